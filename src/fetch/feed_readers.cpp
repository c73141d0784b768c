#include "fetch/feed_readers.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/decimal_text.h"
#include "feeds/channel_fields.h"
#include "feeds/dates.h"
#include "feeds/new_id.h"

namespace quillhaven {
namespace {

// The room the platform's URL splitter had for a host name and for a path.
constexpr std::size_t kMaxUrlPart = 2047;

// Paths tried in order; the first that exists wins and the others are not looked at. Empty
// entries (unused slots of a table row) never exist.
using PathList = std::span<const std::string_view>;

template <typename Base>
XmlNode FirstExisting(const Base& base, PathList paths) {
  for (const std::string_view path : paths) {
    if (XmlNode node = base.SelectSingleNode(path)) {
      return node;
    }
  }
  return XmlNode();
}

template <typename Base>
std::optional<std::string> FirstText(const Base& base, PathList paths) {
  if (const XmlNode node = FirstExisting(base, paths)) {
    return node.Text();
  }
  return std::nullopt;
}

template <typename Base>
std::optional<std::string> FirstText(const Base& base,
                                     std::initializer_list<std::string_view> paths) {
  return FirstText(base, PathList(paths.begin(), paths.size()));
}

// The text of the first existing path, empty when none exists. The component already trims, which
// is what titles and descriptions need and what every other text came back as anyway.
template <typename Base>
std::string TextOf(const Base& base, std::initializer_list<std::string_view> paths) {
  return FirstText(base, paths).value_or(std::string());
}

std::string AttributeOf(const XmlNode& node, std::string_view name) {
  return node.Attribute(name).value_or(std::string());
}

// Widths, heights and lengths: the decimal number at the start of the text; a word reads as 0,
// and so does a negative number, which no size can be.
unsigned NumberOf(std::string_view text) {
  const int value = ParseLeadingDecimal(text);
  return value > 0 ? static_cast<unsigned>(value) : 0;
}

// One channel field from the first existing of up to three paths.
struct ChannelRow {
  std::string FeedChannel::*field;
  std::array<std::string_view, 3> paths;
};

void ReadChannelRows(const XmlDocument& doc, std::span<const ChannelRow> rows,
                     FeedChannel& channel) {
  for (const ChannelRow& row : rows) {
    channel.*row.field = FirstText(doc, PathList(row.paths)).value_or(std::string());
  }
}

// The item date from the first existing date element only: one that does not read gives the
// fetch time even when a later element would have read.
std::string ItemDate(const XmlNode& item, std::initializer_list<std::string_view> paths) {
  return ItemDateText(FirstText(item, paths));
}

// An item is appended only once it is complete, so a failure part-way leaves whole items only.
template <typename ReadItem>
void AppendItems(const XmlDocument& doc, std::initializer_list<std::string_view> itemPaths,
                 CFeedContent& record, ReadItem readItem) {
  ItemIdDraw ids(record.items);
  for (const std::string_view path : itemPaths) {
    for (const XmlNode& node : doc.SelectNodes(path)) {
      record.items.push_back(readItem(node, ids));
    }
  }
}

// ---- RSS 0.91 to 2.0 ------------------------------------------------------------------------

void ReadRssChannel(const XmlDocument& doc, FeedChannel& channel) {
  static constexpr std::array<ChannelRow, 8> kBeforeCategory = {{
      {&FeedChannel::link, {"rss/channel/link"}},
      {&FeedChannel::description, {"rss/channel/description"}},
      {&FeedChannel::pubDate, {"rss/channel/pubDate"}},
      {&FeedChannel::lastBuildDate, {"rss/channel/lastBuildDate"}},
      {&FeedChannel::managingEditor, {"rss/channel/managingEditor"}},
      {&FeedChannel::webMaster, {"rss/channel/webMaster"}},
      {&FeedChannel::copyright, {"rss/channel/copyright"}},
      {&FeedChannel::category, {"rss/channel/category"}},
  }};
  static constexpr std::array<ChannelRow, 5> kAfterCategory = {{
      {&FeedChannel::rating, {"rss/channel/rating"}},
      {&FeedChannel::generator, {"rss/channel/generator"}},
      {&FeedChannel::language, {"rss/channel/language"}},
      {&FeedChannel::docs, {"rss/channel/docs"}},
      {&FeedChannel::ttl, {"rss/channel/ttl"}},
  }};
  static constexpr std::array<ChannelRow, 4> kImage = {{
      {&FeedChannel::imageUrl, {"rss/channel/image/url"}},
      {&FeedChannel::imageTitle, {"rss/channel/image/title"}},
      {&FeedChannel::imageLink, {"rss/channel/image/link"}},
      {&FeedChannel::imageDescription, {"rss/channel/image/description"}},
  }};
  ReadChannelRows(doc, kBeforeCategory, channel);
  channel.categoryDomain = AttributeOf(doc.SelectSingleNode("rss/channel/category"), "domain");
  ReadChannelRows(doc, kAfterCategory, channel);
  if (const XmlNode hours = doc.SelectSingleNode("rss/channel/skipHours")) {
    channel.skipHours = JoinedChildTexts(hours);
  }
  if (const XmlNode days = doc.SelectSingleNode("rss/channel/skipDays")) {
    channel.skipDays = JoinedChildTexts(days);
  }
  ReadChannelRows(doc, kImage, channel);
  channel.imageWidth = NumberOf(TextOf(doc, {"rss/channel/image/width"}));
  channel.imageHeight = NumberOf(TextOf(doc, {"rss/channel/image/height"}));
}

FeedItem ReadRssItem(const XmlNode& node, ItemIdDraw& ids) {
  FeedItem item = NewFetchedItem(ids);
  item.title = TextOf(node, {"title"});
  item.link = TextOf(node, {"link"});
  item.description = TextOf(node, {"description"});
  item.pubDate = ItemDate(node, {"pubDate"});
  item.author = TextOf(node, {"author", "dc:creator"});
  // Only the first category, guid, source and enclosure count.
  const XmlNode category = node.SelectSingleNode("category");
  item.category = category.Text();
  item.categoryDomain = AttributeOf(category, "domain");
  const XmlNode guid = node.SelectSingleNode("guid");
  item.guid = guid.Text();
  item.isPermaLink = guid.Attribute("isPermaLink") == "false" ? 0 : 1;
  item.comments = TextOf(node, {"comments"});
  const XmlNode source = node.SelectSingleNode("source");
  item.source = source.Text();
  item.sourceUrl = AttributeOf(source, "url");
  const XmlNode enclosure = node.SelectSingleNode("enclosure");
  item.enclosureUrl = AttributeOf(enclosure, "url");
  item.enclosureLength = NumberOf(AttributeOf(enclosure, "length"));
  item.enclosureType = AttributeOf(enclosure, "type");
  return item;
}

void ReadRssDocument(const XmlDocument& doc, CFeedContent& record) {
  ReadStylesheet(doc, record.channel);
  ReadRssChannel(doc, record.channel);
  // RSS 0.91 feeds also put items straight under the document element; those come after.
  AppendItems(doc, {"rss/channel/item", "rss/item"}, record, ReadRssItem);
}

// ---- RSS 1.0 (RDF) --------------------------------------------------------------------------

void ReadRdfChannel(const XmlDocument& doc, FeedChannel& channel) {
  // Dublin Core stands in for what RSS 1.0 lacks; the channel date is the last build date.
  static constexpr std::array<ChannelRow, 13> kRows = {{
      {&FeedChannel::link, {"rdf:RDF/channel/link"}},
      {&FeedChannel::description,
       {"rdf:RDF/channel/description", "rdf:RDF/channel/dc:description"}},
      {&FeedChannel::lastBuildDate, {"rdf:RDF/channel/dc:date"}},
      {&FeedChannel::managingEditor, {"rdf:RDF/channel/dc:contributor"}},
      {&FeedChannel::webMaster, {"rdf:RDF/channel/dc:publisher"}},
      {&FeedChannel::copyright, {"rdf:RDF/channel/dc:rights"}},
      {&FeedChannel::generator, {"rdf:RDF/channel/dc:creator"}},
      {&FeedChannel::language, {"rdf:RDF/channel/dc:language"}},
      {&FeedChannel::docs, {"rdf:RDF/xmlns/docs"}},
      {&FeedChannel::imageUrl,
       {"rdf:RDF/image/url", "rdf:RDF/channel/image/rdf:resource", "rdf:RDF/channel/image/url"}},
      {&FeedChannel::imageTitle,
       {"rdf:RDF/image/title", "rdf:RDF/image/dc:title", "rdf:RDF/channel/image/title"}},
      {&FeedChannel::imageLink, {"rdf:RDF/image/link", "rdf:RDF/channel/image/link"}},
      {&FeedChannel::imageDescription, {"rdf:RDF/channel/image/dc:description"}},
  }};
  ReadChannelRows(doc, kRows, channel);
}

FeedItem ReadRdfItem(const XmlNode& node, ItemIdDraw& ids) {
  FeedItem item = NewFetchedItem(ids);
  item.title = TextOf(node, {"title", "dc:title"});
  item.link = TextOf(node, {"link"});
  item.description = TextOf(node, {"description", "dc:description"});
  item.pubDate = ItemDate(node, {"dc:date"});
  item.author = TextOf(node, {"dc:creator"});
  item.category = TextOf(node, {"dc:type"});
  // An identifier that is a link is a permanent link; a tag or serial number is not.
  if (std::optional<std::string> identifier = FirstText(node, {"dc:identifier"})) {
    item.isPermaLink = IsUrl(*identifier) ? 1 : 0;
    item.guid = std::move(*identifier);
  } else {
    item.isPermaLink = 1;
  }
  item.comments = TextOf(node, {"dc:coverage"});
  if (std::optional<std::string> source = FirstText(node, {"dc:source"})) {
    (IsUrl(*source) ? item.sourceUrl : item.source) = std::move(*source);
  }
  const XmlNode enclosure = node.SelectSingleNode("enc:Enclosure");
  item.enclosureUrl = AttributeOf(enclosure, "enc:url");
  item.enclosureLength = NumberOf(AttributeOf(enclosure, "enc:length"));
  item.enclosureType = AttributeOf(enclosure, "enc:type");
  return item;
}

void ReadRdfDocument(const XmlDocument& doc, CFeedContent& record) {
  ReadStylesheet(doc, record.channel);
  ReadRdfChannel(doc, record.channel);
  AppendItems(doc, {"rdf:RDF/item", "rdf:RDF/channel/item"}, record, ReadRdfItem);
}

// ---- Atom 1.0 and 0.3 -----------------------------------------------------------------------

// The page a feed or entry points to: the first link that is HTML or the alternate, else the
// first link of all. A link without rel is not taken as the alternate.
std::string ChooseLink(const std::vector<XmlNode>& links) {
  for (const XmlNode& link : links) {
    if (link.Attribute("type") == "text/html" || link.Attribute("rel") == "alternate") {
      return AttributeOf(link, "href");
    }
  }
  return links.empty() ? std::string() : AttributeOf(links.front(), "href");
}

// A category's readable label, else its term.
std::string CategoryName(const XmlNode& category) {
  if (std::optional<std::string> label = category.Attribute("label")) {
    return std::move(*label);
  }
  return AttributeOf(category, "term");
}

void ReadAtomChannel(const XmlDocument& doc, FeedChannel& channel) {
  static constexpr std::array<ChannelRow, 5> kBeforeCategory = {{
      {&FeedChannel::description, {"feed/subtitle"}},
      {&FeedChannel::lastBuildDate, {"feed/updated", "feed/modified"}},
      {&FeedChannel::managingEditor, {"feed/author/name", "feed/author/email", "feed/author"}},
      {&FeedChannel::webMaster,
       {"feed/contributor/name", "feed/contributor/email", "feed/contributor"}},
      {&FeedChannel::copyright, {"feed/rights", "feed/copyright"}},
  }};
  static constexpr std::array<ChannelRow, 1> kGenerator = {{
      {&FeedChannel::generator, {"feed/generator"}},
  }};
  channel.link = ChooseLink(doc.SelectNodes("feed/link"));
  ReadChannelRows(doc, kBeforeCategory, channel);
  if (const XmlNode category = doc.SelectSingleNode("feed/category")) {
    channel.category = CategoryName(category);
    channel.categoryDomain = AttributeOf(category, "scheme");
  }
  ReadChannelRows(doc, kGenerator, channel);
  channel.language = AttributeOf(doc.SelectSingleNode("feed"), "xml:lang");
  channel.imageUrl = TextOf(doc, {"feed/logo"});
}

FeedItem ReadAtomEntry(const XmlNode& node, ItemIdDraw& ids) {
  FeedItem item = NewFetchedItem(ids);
  item.title = TextOf(node, {"title"});
  item.link = ChooseLink(node.SelectNodes("link"));
  item.description = TextOf(node, {"content", "summary"});
  item.pubDate = ItemDate(node, {"updated", "published", "modified", "created"});
  item.author = TextOf(node, {"author/name", "author/email", "author", "contributor/name",
                              "contributor/email", "contributor"});
  if (const XmlNode category = node.SelectSingleNode("category")) {
    item.category = CategoryName(category);
    item.categoryDomain = AttributeOf(category, "scheme");
  }
  item.guid = TextOf(node, {"id"});
  item.isPermaLink = 1;
  return item;
}

void ReadAtomDocument(const XmlDocument& doc, CFeedContent& record) {
  ReadStylesheet(doc, record.channel);
  ReadAtomChannel(doc, record.channel);
  AppendItems(doc, {"feed/entry"}, record, ReadAtomEntry);
}

// ---- URL test -------------------------------------------------------------------------------

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsSchemeCharacter(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '+' || c == '-' || c == '.';
}

// A port is digits only and fits 16 bits; an empty port ("host:/") means the default.
bool IsPort(std::string_view port) {
  unsigned value = 0;
  for (const char c : port) {
    if (!IsAsciiDigit(c)) {
      return false;
    }
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 65535) {
      return false;
    }
  }
  return true;
}

// Host names hold no white space or control characters; escaping applies to paths only.
bool IsHost(std::string_view host) {
  if (host.empty() || host.size() > kMaxUrlPart) {
    return false;
  }
  for (const char c : host) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
      return false;
    }
  }
  return true;
}

}  // namespace

FeedItem NewFetchedItem(ItemIdDraw& ids) {
  FeedItem item;
  item.ID = ids.Draw();
  item.Readed = 0;
  item.Active = 1;
  item.RealPullTime = FormatDate(Now(), kPullTimeFormat);
  return item;
}

std::string ChannelTitle(const XmlDocument& document) {
  return TextOf(document, {"rss/channel/title", "rdf:RDF/channel/title", "feed/title"});
}

void LogDroppedItems(const Log& log, std::size_t dropped) noexcept {
  if (dropped == 0) {
    return;
  }
  try {
    log.WriteLog("Feed document holds too many items: kept the first " +
                 std::to_string(kMaxItemsPerDocument) + ", dropped " + std::to_string(dropped));
  } catch (...) {
    // Out of memory for the message: the items are dropped all the same.
  }
}

std::size_t KeepFirstItems(CFeedContent& record, const Log& log) noexcept {
  if (record.items.size() <= kMaxItemsPerDocument) {
    return 0;
  }
  const std::size_t dropped = record.items.size() - kMaxItemsPerDocument;
  record.items.erase(record.items.begin() + static_cast<std::ptrdiff_t>(kMaxItemsPerDocument),
                     record.items.end());
  LogDroppedItems(log, dropped);
  return dropped;
}

int RunReader(ReaderWork work, const XmlDocument& document, CFeedContent& record,
              const Log& log) noexcept {
  try {
    if (work != nullptr) {
      work(document, record);
    }
  } catch (...) {
    // Keep what was read: the refresh still merges the items completed before the failure.
    log.WriteLog(kLogLoadFeed);
  }
  KeepFirstItems(record, log);
  return 1;
}

int ReadRss(const XmlDocument& document, CFeedContent& record, const Log& log) {
  return RunReader(ReadRssDocument, document, record, log);
}

int ReadRdf(const XmlDocument& document, CFeedContent& record, const Log& log) {
  return RunReader(ReadRdfDocument, document, record, log);
}

int ReadAtom(const XmlDocument& document, CFeedContent& record, const Log& log) {
  return RunReader(ReadAtomDocument, document, record, log);
}

bool IsUrl(std::string_view text) {
  const std::size_t schemeEnd = text.find("://");
  if (schemeEnd == std::string_view::npos || schemeEnd == 0 || !IsAsciiLetter(text.front())) {
    return false;
  }
  for (std::size_t i = 1; i < schemeEnd; ++i) {
    if (!IsSchemeCharacter(text[i])) {
      return false;
    }
  }
  const std::string_view rest = text.substr(schemeEnd + 3);
  const std::size_t pathStart = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, pathStart);
  const std::string_view path =
      pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
  if (path.size() > kMaxUrlPart) {
    return false;
  }
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);  // user name and password
  }
  std::string_view host = authority;
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    // A bracketed IPv6 literal holds colons of its own.
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      return false;
    }
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') {
        return false;
      }
      port = after.substr(1);
    }
  } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  return IsHost(host) && IsPort(port);
}

}  // namespace quillhaven
