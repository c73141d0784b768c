#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "fetch/failure_reason.h"
#include "fetch/feed_fetch.h"
#include "fetch/http_download.h"

namespace quillhaven {

// A page lists at most this many feeds; more are left out, in document order.
inline constexpr std::size_t kMaxAnnouncedFeeds = 20;

// Where sites that announce no feed keep one most often, tried in this order on the page's origin.
inline constexpr std::array<std::string_view, 6> kCommonFeedPaths = {
    "/feed", "/rss", "/rss.xml", "/atom.xml", "/index.xml", "/feed.xml"};

// A feed a site offers.
struct FoundFeed {
  std::string link;
  // The link element's title attribute, trimmed (may be empty); for a feed that was read, the
  // feed's own title.
  std::string title;
  bool ownTitle = false;  // the title is the feed's own, read from the feed

  friend bool operator==(const FoundFeed&, const FoundFeed&) = default;
};

// How finding the feeds of an address ended.
enum class DiscoveryKind {
  kFeed,        // the address is a feed itself: `feeds` holds it with its own title
  kAnnounced,   // the page announces `feeds`, with their title attributes
  kCommonPath,  // the page announces none, a common path holds one: `feeds` holds it
  kFailed,      // see `failure`
};

enum class DiscoveryFailure {
  kNone,
  kDownload,        // the address gave no page: `reason` says why (host, status, time-out...)
  kNotPageOrFeed,   // the answer is neither a web page nor a feed
  kUnreadableFeed,  // the answer looks like a feed but does not read: `reason` says why
  kNoFeed,          // a page that announces no feed, and none of the common paths holds one
};

struct Discovery {
  DiscoveryKind kind = DiscoveryKind::kFailed;
  std::vector<FoundFeed> feeds;
  std::string pageUrl;  // the address the answer came from, after redirections
  DiscoveryFailure failure = DiscoveryFailure::kNone;
  FailureReason reason;
};

// What a downloaded answer is, by its Content-Type and first bytes.
enum class AnswerKind {
  kJsonFeed,  // read by the JSON Feed reader (IsJsonFeedCandidate)
  kXmlFeed,   // XML whose document element is rss, rdf:RDF or feed, or UTF-16/32 text to try
  kWebPage,   // served as HTML, or other markup
  kOther,     // anything else: a picture, plain text...
};
AnswerKind SniffAnswer(std::string_view contentType, std::string_view bytes);
bool IsFeedAnswer(AnswerKind kind);

// The feeds an HTML page announces: every <link> whose rel holds the token "alternate" and whose
// type is application/rss+xml, application/atom+xml, application/rdf+xml, application/feed+json
// or application/json (letter case aside), its href resolved against the page's <base href> or
// else `pageUrl`, http and https only, each address once, in document order, at most
// kMaxAnnouncedFeeds. libxml2's HTML parser reads the page in `charset` (the one the server named;
// without one, UTF-8 when the bytes are, else what the page's meta element says); it never
// touches the network.
std::vector<FoundFeed> AnnouncedFeeds(std::string_view html, const std::string& pageUrl,
                                      std::string_view charset = {});

// Finds the feeds behind an address a user typed, with the download rules of `request` (its url
// is the address; its target path a scratch file that never survives; validators are not sent).
// An answer that is a feed is the one feed found, with its own title. Otherwise a web page is read
// for the feeds it announces; when it announces none, the common paths of its origin are fetched
// in order, each once, and the first that reads as a feed is found. Runs on the calling thread.
Discovery DiscoverFeeds(const DownloadRequest& request, const Log& log);

// Fetches and reads a feed with the download rules of `request` (its url is the feed's address),
// unconditionally: what the refresh would read, its own title included.
FetchResult FetchFeedOnce(const DownloadRequest& request, const Log& log);

}  // namespace quillhaven
