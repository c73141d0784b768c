#pragma once

#include <cstddef>
#include <string_view>

#include "base/log.h"
#include "feeds/feed_model.h"
#include "feeds/new_id.h"
#include "feeds/xml_document.h"

namespace quillhaven {

// The three readers turn a loaded feed document into a fresh record: stylesheet, channel fields and
// one item per entry, each item active, unread, with a new item ID and the fetch time. They only
// append to the record and always return 1; a failure part-way keeps what was read and is logged.
int ReadRss(const XmlDocument& document, CFeedContent& record, const Log& log);
int ReadRdf(const XmlDocument& document, CFeedContent& record, const Log& log);
int ReadAtom(const XmlDocument& document, CFeedContent& record, const Log& log);

// A fetched document gives at most this many items, the first ones in document order (feeds list
// newest first): a runaway or hostile feed must not grow a store without bound.
inline constexpr std::size_t kMaxItemsPerDocument = 10000;

// Writes to the log, once, how many items past kMaxItemsPerDocument a document lost; nothing when
// it lost none.
void LogDroppedItems(const Log& log, std::size_t dropped) noexcept;

// Drops the items past kMaxItemsPerDocument and logs how many went, once; the readers do this
// themselves. Returns the number dropped.
std::size_t KeepFirstItems(CFeedContent& record, const Log& log) noexcept;

// Runs one reader's work: a failure part-way keeps what the work appended so far, writes the load
// failure to the log, and still counts as read (1) so that the refresh merges what was read. The
// record keeps at most kMaxItemsPerDocument items.
using ReaderWork = void (*)(const XmlDocument& document, CFeedContent& record);
int RunReader(ReaderWork work, const XmlDocument& document, CFeedContent& record,
              const Log& log) noexcept;

// A new item as every reader starts one, before any of its fields is read: unread, active, with a
// fresh ID and the fetch time.
FeedItem NewFetchedItem(ItemIdDraw& ids);

// The feed's own title: "rss/channel/title", "rdf:RDF/channel/title" or "feed/title", trimmed;
// "" when the document has none. The readers leave it out of the record (a subscription keeps the
// title its user gave); finding a feed by its site's address offers it.
std::string ChannelTitle(const XmlDocument& document);

// Whether a text is an absolute URL: a scheme ([A-Za-z][A-Za-z0-9+.-]*), "://", a non-empty host
// of at most 2047 characters (an optional user part before "@" and numeric port after ":"), and a
// path (query and fragment included) of at most 2047 characters. Characters that would need
// escaping are allowed; a text with no scheme, such as a tag or a bare name, is not a URL.
bool IsUrl(std::string_view text);

}  // namespace quillhaven
