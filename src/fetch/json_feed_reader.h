#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/log.h"
#include "feeds/feed_model.h"

namespace quillhaven {

// Objects and arrays nest at most this deep in a JSON Feed we read; a JSON Feed itself needs four
// levels, the rest is room for extensions.
inline constexpr std::size_t kMaxJsonDepth = 64;

// How reading a JSON Feed ended.
struct JsonFeedReading {
  bool ok = false;
  std::string title;     // the feed's own title, trimmed
  std::string error;     // why it did not read, for the log; "" when it read
  bool notJson = false;  // it did not read because the bytes are no JSON, even mended
};

// Whether the media type of a Content-Type value (parameters and letter case aside) is
// application/feed+json or application/json.
bool IsJsonMediaType(std::string_view contentType);

// Whether a downloaded answer goes to the JSON Feed reader rather than the XML readers: its first
// byte that is no white space (after a UTF-8 byte order mark) is "{", or, when that byte is not
// "<", the server labelled it JSON.
bool IsJsonFeedCandidate(std::string_view contentType, std::string_view bytes);

// Reads a JSON Feed (1.0 or 1.1) into the record the way the XML readers fill it: channel link
// (home_page_url), description and language; per item, in document order and at most
// kMaxItemsPerDocument of them, a fresh unread active item with title, link (url, else
// external_url), guid (id), date (date_published, else date_modified, as ItemDateText stores it),
// author (authors[0].name, else author.name), category (the first tag), description
// (content_html, else content_text or summary as escaped HTML paragraphs) and enclosure (the first
// attachment: url, mime_type, size_in_bytes). A member of another type than JSON Feed gives it
// reads as missing, and so does an empty text where a fallback exists. The bytes are read as
// MendJsonText mends them: a stray byte, a broken escape or a huge number no longer costs the feed.
// Fails, leaving the record as it was, when the bytes are no JSON (notJson), nest deeper than
// kMaxJsonDepth, or are no JSON Feed: not an object, a version that does not name jsonfeed.org, or
// items that are not a list (a document without version must have a list of items).
JsonFeedReading ReadJsonFeed(std::string_view bytes, CFeedContent& record, const Log& log);

// Plain text as HTML: markup characters escaped, lines separated by a blank line become
// paragraphs, other line breaks become <br>. Empty or blank text gives "".
std::string TextAsHtmlParagraphs(std::string_view text);

}  // namespace quillhaven
