/*
 * Turns one address into a list of feeds by downloading it once and branching on what the answer
 * looks like. A feed is read straight away and returned with its own title; a web page is parsed
 * for its link elements, and only when those yield nothing are the common paths downloaded one
 * after another. The steps fill one Discovery passed by reference and reuse one scratch file, the
 * request's target path, so they must run in sequence and remove the file when done with it.
 * DiscoverFeeds wraps the whole run, turning exceptions into a failure and making the result
 * consistent.
 */
#include "fetch/feed_discovery.h"

#include <climits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "base/file_io.h"
#include "base/text.h"
#include "base/utf8.h"
#include "feeds/xml_encoding.h"
#include "fetch/json_feed_reader.h"
#include "fetch/web_address.h"

namespace quillhaven {
namespace {

// The parser reads what it can and stays quiet; nothing is fetched for the page.
constexpr int kHtmlParseOptions = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                  HTML_PARSE_RECOVER | HTML_PARSE_COMPACT;

constexpr std::array<std::string_view, 5> kFeedTypes = {
    "application/rss+xml", "application/atom+xml", "application/rdf+xml", "application/feed+json",
    "application/json"};
// SniffAnswer compares these with exact letter case, as XML names require, unlike the media types
// around them.
constexpr std::array<std::string_view, 3> kFeedElements = {"rss", "rdf:RDF", "feed"};
constexpr std::array<std::string_view, 2> kPageTypes = {"text/html", "application/xhtml+xml"};

struct HtmlDocDeleter {
  void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using HtmlDoc = std::unique_ptr<xmlDoc, HtmlDocDeleter>;

struct XmlTextDeleter {
  void operator()(xmlChar* text) const { xmlFree(text); }
};

// Discoveries may run on several threads, so call_once makes late callers wait until the parser is
// set up.
void InitialiseLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

template <std::size_t N>
bool IsOneOf(std::string_view text, const std::array<std::string_view, N>& known) {
  for (const std::string_view name : known) {
    if (EqualsIgnoringAsciiCase(text, name)) {
      return true;
    }
  }
  return false;
}

// "Application/RSS+XML; charset=utf-8" gives "Application/RSS+XML".
std::string_view MediaType(std::string_view contentType) {
  // Without a semicolon, find gives npos and substr keeps the whole text.
  return Trim(contentType.substr(0, contentType.find(';')), kXmlWhiteSpace);
}

// The text after a byte order mark, white space, the XML declaration, processing instructions,
// comments and a document type declaration: where the document element starts.
std::string_view FromFirstElement(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  }
  for (;;) {
    // Each pass drops one leading construct. For "<?xml?> <!--a--><rss>" the first pass removes 7
    // characters, the second trims the space and removes the 8 of the comment, and the third
    // returns "<rss>".
    text = TrimStart(text, kXmlWhiteSpace);
    std::size_t end = std::string_view::npos;
    if (text.starts_with("<?")) {
      end = text.find("?>");
      end = end == std::string_view::npos ? end : end + 2;
    } else if (text.starts_with("<!--")) {
      end = text.find("-->");
      end = end == std::string_view::npos ? end : end + 3;
    } else if (text.starts_with("<!")) {
      // A document type declaration may hold an internal subset in brackets.
      const std::size_t bracket = text.find_first_of("[>");
      // In "<!DOCTYPE rss [<!ENTITY a 'b'>]>" the bracket comes before any ">", so the search for
      // the closing ">" starts at "]" and is not stopped by the one that ends the entity. In
      // "<!DOCTYPE html>" the ">" comes first and the search starts at 0.
      const std::size_t from =
          bracket != std::string_view::npos && text[bracket] == '[' ? text.find(']', bracket) : 0;
      end = from == std::string_view::npos ? from : text.find('>', from);
      end = end == std::string_view::npos ? end : end + 1;
    } else {
      return text;
    }
    // An unterminated construct leaves no element to look at; the empty result makes SniffAnswer
    // fall back on the Content-Type.
    if (end == std::string_view::npos) {
      return {};
    }
    text.remove_prefix(end);
  }
}

// Without a byte order mark, a zero among the first two bytes gives wide text away: "<" is 3C 00
// in little-endian UTF-16 and 00 3C in big-endian. The size test keeps both index reads in range.
bool IsWideText(std::string_view bytes) {
  return bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE") ||
         (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0'));
}

// A missing attribute and an empty one both give "", so a caller that must tell them apart has to
// ask xmlHasProp. The copy libxml2 allocates is freed here.
std::string Attribute(const xmlNode* node, const char* name) {
  const std::unique_ptr<xmlChar, XmlTextDeleter> value(
      xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)));
  return value ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
}

bool IsElement(const xmlNode* node, std::string_view name) {
  return node->type == XML_ELEMENT_NODE && node->name != nullptr &&
         EqualsIgnoringAsciiCase(reinterpret_cast<const char*>(node->name), name);
}

// Whether the rel attribute's space-separated tokens hold "alternate".
bool IsAlternate(std::string_view rel) {
  // Whole tokens are compared, so "alternates" does not match. For "feed  alternate" the first
  // token spans 0 to 4, the next starts at 6 and ends at 15, the end of the text.
  std::size_t at = 0;
  while (at < rel.size()) {
    const std::size_t start = rel.find_first_not_of(kCWhiteSpace, at);
    if (start == std::string_view::npos) {
      break;
    }
    std::size_t end = rel.find_first_of(kCWhiteSpace, start);
    end = end == std::string_view::npos ? rel.size() : end;
    if (EqualsIgnoringAsciiCase(rel.substr(start, end - start), "alternate")) {
      return true;
    }
    at = end;
  }
  return false;
}

// Every element of the page in document order, without recursion: hostile nesting costs no stack.
template <typename Visit>
void VisitElements(xmlNode* root, Visit visit) {
  xmlNode* node = root;
  while (node != nullptr) {
    if (node->type == XML_ELEMENT_NODE) {
      visit(node);
    }
    if (node->children != nullptr && node->type == XML_ELEMENT_NODE) {
      node = node->children;
      continue;
    }
    // With no sibling left, climb until an ancestor has one. The parent links stand in for a
    // stack, and ancestors were visited on the way down, so they are not visited again. Reaching
    // the document node ends the walk.
    while (node != nullptr && node->next == nullptr) {
      node = node->parent;
      if (node == nullptr || node->type == XML_DOCUMENT_NODE ||
          node->type == XML_HTML_DOCUMENT_NODE) {
        return;
      }
    }
    if (node != nullptr) {
      node = node->next;
    }
  }
}

// Validators could bring a 304 without a body, leaving nothing to sniff or read. The target path,
// size limit and cancel flag stay as in the request.
DownloadRequest Unconditional(const DownloadRequest& request, std::string url) {
  DownloadRequest plain = request;
  plain.url = std::move(url);
  plain.conditGet = 0;
  plain.lastCheck.clear();
  plain.etag.clear();
  return plain;
}

// The error_code overload keeps a file that is already gone from raising an exception, which
// matters in the catch block of DiscoverFeeds.
void RemoveTarget(const DownloadRequest& request) {
  std::error_code ignored;
  std::filesystem::remove(request.targetPath, ignored);
}

// Status 0 means no HTTP answer came, so the download's own reason is kept; otherwise the status
// is the reason, such as 404.
FailureReason DownloadReason(const DownloadResult& download) {
  return download.status == 0 ? download.reason
                              : FailureReason{FailureCode::kHttpStatus, download.status};
}

// A common path: read only when its answer looks like a feed, so that a site answering every
// address with its home page costs one download, not a repair.
std::optional<FetchResult> FeedAt(const DownloadRequest& request, const Log& log) {
  const DownloadResult download = Download(request);
  if (download.status != 200) {
    return std::nullopt;
  }
  std::optional<FetchResult> found;
  const std::optional<std::string> bytes = ReadBytes(request.targetPath, request.maxBodyBytes);
  // These bytes serve the sniffing only; ReadDownloadedFeed reads the file again, so it must stay
  // on disk until after that call.
  if (bytes && IsFeedAnswer(SniffAnswer(download.contentType, *bytes))) {
    FetchResult read = ReadDownloadedFeed(request, log, download.contentType);
    if (read.kind == FetchKind::Fetched) {
      found = std::move(read);
    }
  }
  RemoveTarget(request);
  return found;
}

void FindAtCommonPaths(const DownloadRequest& request, const Log& log, Discovery& discovery) {
  const std::optional<web::Address> page = web::Split(discovery.pageUrl, nullptr);
  if (page) {
    for (const std::string_view path : kCommonFeedPaths) {
      // Checked before each candidate, so a cancelled run starts no further download and is
      // reported as cancelled rather than as having no feed.
      if (request.cancel != nullptr && request.cancel->load()) {
        discovery.kind = DiscoveryKind::kFailed;
        discovery.failure = DiscoveryFailure::kDownload;
        discovery.reason = {FailureCode::kCancelled};
        return;
      }
      // The paths start with a slash, so they resolve from the root of the origin: a page at
      // /blog/post gives /feed, not /blog/feed.
      const std::optional<web::Address> candidate = web::Split(path, page->url.get());
      if (!candidate) {
        continue;
      }
      if (std::optional<FetchResult> feed = FeedAt(Unconditional(request, candidate->text), log)) {
        discovery.kind = DiscoveryKind::kCommonPath;
        discovery.feeds = {{candidate->text, std::move(feed->channelTitle), true}};
        return;
      }
    }
  }
  // Also reached when the page address does not split, since there is then no origin to try.
  discovery.kind = DiscoveryKind::kFailed;
  discovery.failure = DiscoveryFailure::kNoFeed;
}

// The failing branches set only the failure and its reason: kind starts as kFailed and changes
// when feeds are found.
void Discover(const DownloadRequest& request, const Log& log, Discovery& discovery) {
  const DownloadRequest page = Unconditional(request, request.url);
  const DownloadResult download = Download(page);
  // Relative links must resolve against the place the page really came from, so the address after
  // redirections is preferred.
  discovery.pageUrl = download.finalUrl.empty() ? request.url : download.finalUrl;
  if (download.status != 200) {
    discovery.failure = DiscoveryFailure::kDownload;
    discovery.reason = DownloadReason(download);
    return;
  }
  std::optional<std::string> bytes = ReadBytes(page.targetPath, page.maxBodyBytes);
  if (!bytes) {
    RemoveTarget(page);
    discovery.failure = DiscoveryFailure::kDownload;
    discovery.reason = {FailureCode::kTargetFile};
    return;
  }
  switch (SniffAnswer(download.contentType, *bytes)) {
    case AnswerKind::kJsonFeed:
    case AnswerKind::kXmlFeed: {
      // The reader loads the file itself, so this copy is released first to avoid holding the body
      // twice.
      bytes.reset();
      FetchResult read = ReadDownloadedFeed(page, log, download.contentType);
      RemoveTarget(page);
      if (read.kind != FetchKind::Fetched) {
        discovery.failure = DiscoveryFailure::kUnreadableFeed;
        discovery.reason = read.reason;
        return;
      }
      // The address as typed: a redirection on the way may be a temporary one.
      discovery.kind = DiscoveryKind::kFeed;
      discovery.feeds = {{request.url, std::move(read.channelTitle), true}};
      return;
    }
    case AnswerKind::kWebPage:
      // The page is already in memory, and the common path downloads write to this same target
      // path.
      RemoveTarget(page);
      discovery.feeds =
          AnnouncedFeeds(*bytes, discovery.pageUrl, CharsetParameter(download.contentType));
      // Released only after AnnouncedFeeds has parsed it, and before up to six further downloads.
      bytes.reset();
      if (!discovery.feeds.empty()) {
        discovery.kind = DiscoveryKind::kAnnounced;
        return;
      }
      FindAtCommonPaths(request, log, discovery);
      return;
    case AnswerKind::kOther:
      RemoveTarget(page);
      discovery.failure = DiscoveryFailure::kNotPageOrFeed;
      return;
  }
}

}  // namespace

bool IsFeedAnswer(AnswerKind kind) {
  return kind == AnswerKind::kJsonFeed || kind == AnswerKind::kXmlFeed;
}

// The order of the tests matters: JSON is settled first, then wide text, because the prolog scan
// after them compares single bytes and could not recognise markup in UTF-16.
AnswerKind SniffAnswer(std::string_view contentType, std::string_view bytes) {
  if (IsJsonFeedCandidate(contentType, bytes)) {
    return AnswerKind::kJsonFeed;
  }
  if (IsWideText(bytes)) {
    return AnswerKind::kXmlFeed;
  }
  const std::string_view element = FromFirstElement(bytes);
  if (element.starts_with('<')) {
    // For "<rss version='2.0'>" the space at 4 ends the name, and substr(1, 3) gives "rss".
    // Without any delimiter the rest of the text is the name.
    const std::size_t end = element.find_first_of(" \t\r\n/>", 1);
    const std::string_view name =
        element.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
    for (const std::string_view feed : kFeedElements) {
      if (name == feed) {
        return AnswerKind::kXmlFeed;
      }
    }
    // Any other leading markup counts as a page, whatever the Content-Type says.
    return AnswerKind::kWebPage;
  }
  return IsOneOf(MediaType(contentType), kPageTypes) ? AnswerKind::kWebPage : AnswerKind::kOther;
}

std::vector<FoundFeed> AnnouncedFeeds(std::string_view html, const std::string& pageUrl,
                                      std::string_view charset) {
  std::vector<FoundFeed> feeds;
  // htmlReadMemory takes its length as an int, so a larger page would not survive the cast below.
  if (html.empty() || html.size() > static_cast<std::size_t>(INT_MAX)) {
    return feeds;
  }
  InitialiseLibrary();
  // Without a charset from the server, UTF-8 bytes are UTF-8; otherwise the page's own meta
  // element decides.
  const std::string encoding =
      !charset.empty() ? std::string(charset) : (IsUtf8(html) ? "UTF-8" : "");
  const HtmlDoc doc(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr,
                                   encoding.empty() ? nullptr : encoding.c_str(),
                                   kHtmlParseOptions));
  if (!doc) {
    return feeds;
  }
  // Links are collected first and resolved later, because a base element may follow them in the
  // page. The pointers belong to doc and are valid only while it lives.
  std::vector<const xmlNode*> links;
  std::optional<std::string> baseHref;
  VisitElements(xmlDocGetRootElement(doc.get()), [&](const xmlNode* node) {
    if (IsElement(node, "link")) {
      links.push_back(node);
    } else if (!baseHref && IsElement(node, "base") && xmlHasProp(node, BAD_CAST "href")) {
      // The first base element with an href wins, even when its value is empty.
      baseHref = Attribute(node, "href");
    }
  });
  const std::optional<web::Address> page = web::Split(pageUrl, nullptr);
  std::optional<web::Address> base;
  if (baseHref) {
    base = web::Split(*baseHref, page ? page->url.get() : nullptr);
  }
  // A borrowed handle: base and page own it and must outlive the loop. A base that does not split
  // falls back to the page address.
  CURLU* resolveAgainst = base ? base->url.get() : (page ? page->url.get() : nullptr);
  std::set<std::string> seen;
  for (const xmlNode* link : links) {
    // MediaType returns a view into the temporary string from Attribute, valid only until this
    // condition has been evaluated.
    if (!IsAlternate(Attribute(link, "rel")) ||
        !IsOneOf(MediaType(Attribute(link, "type")), kFeedTypes)) {
      continue;
    }
    const std::optional<web::Address> address = web::Split(Attribute(link, "href"), resolveAgainst);
    // A failed insert means the address was already listed, so the first link to it keeps its
    // place and title.
    if (!address || !seen.insert(web::ComparisonKey(*address)).second) {
      continue;
    }
    feeds.push_back(
        {address->text, std::string(Trim(Attribute(link, "title"), kCWhiteSpace)), false});
    if (feeds.size() == kMaxAnnouncedFeeds) {
      break;
    }
  }
  return feeds;
}

Discovery DiscoverFeeds(const DownloadRequest& request, const Log& log) {
  Discovery discovery;
  try {
    Discover(request, log, discovery);
  } catch (const std::exception& error) {
    // The exception may have struck between a download and its clean-up. The discovery is then
    // reset, so nothing half-filled is returned.
    RemoveTarget(request);
    discovery = {};
    discovery.failure = DiscoveryFailure::kDownload;
    discovery.reason = {FailureCode::kUnexpected, 0, error.what()};
  }
  // Brings kind and feeds into line with the failure, so a failed result carries no feeds
  // whichever branch set it.
  if (discovery.failure != DiscoveryFailure::kNone) {
    discovery.kind = DiscoveryKind::kFailed;
    discovery.feeds.clear();
  }
  return discovery;
}

// Without validators the server has no condition to answer with a 304, so an unchanged feed is
// still sent and read in full.
FetchResult FetchFeedOnce(const DownloadRequest& request, const Log& log) {
  return FetchFeed(Unconditional(request, request.url), log);
}

}  // namespace quillhaven
