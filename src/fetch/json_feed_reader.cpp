#include "fetch/json_feed_reader.h"

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/text.h"
#include "feeds/dates.h"
#include "feeds/new_id.h"
#include "fetch/feed_readers.h"
#include "fetch/json_repair.h"

namespace quillhaven {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// Early feeds wrote the address without TLS; both name the same format.
constexpr std::array<std::string_view, 2> kVersionPrefixes = {"https://jsonfeed.org/version/",
                                                              "http://jsonfeed.org/version/"};
constexpr std::array<std::string_view, 2> kJsonMediaTypes = {"application/feed+json",
                                                             "application/json"};

// The bytes from the first one that is no white space, after a byte order mark.
std::string_view FromFirstCharacter(std::string_view bytes) {
  if (bytes.starts_with(kUtf8ByteOrderMark)) {
    bytes.remove_prefix(kUtf8ByteOrderMark.size());
  }
  return TrimStart(bytes, kXmlWhiteSpace);
}

// Whether objects and arrays nest deeper than `limit`, counted outside strings. The parser and
// the tree it builds would follow any depth; this keeps hostile nesting out before either runs.
bool NestsDeeperThan(std::string_view bytes, std::size_t limit) {
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : bytes) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > limit) {
        return true;
      }
    } else if ((c == '}' || c == ']') && depth > 0) {
      --depth;
    }
  }
  return false;
}

const Json* Member(const Json& object, const char* name) {
  if (!object.is_object()) {
    return nullptr;
  }
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

// A text member; a missing one, or one of another type, reads as nothing.
std::optional<std::string> TextMember(const Json& object, const char* name) {
  const Json* member = Member(object, name);
  if (member == nullptr || !member->is_string()) {
    return std::nullopt;
  }
  return member->get<std::string>();
}

// The first of the members that holds a text that is not blank, trimmed; "" when none does.
std::string FirstFilledText(const Json& object, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (const std::optional<std::string> text = TextMember(object, name)) {
      const std::string_view trimmed = Trim(*text, kXmlWhiteSpace);
      if (!trimmed.empty()) {
        return std::string(trimmed);
      }
    }
  }
  return {};
}

// Ids are texts; JSON Feed 1.0 publishers also wrote whole numbers.
std::string IdText(const Json& item) {
  const Json* id = Member(item, "id");
  if (id == nullptr) {
    return {};
  }
  if (id->is_string()) {
    return std::string(Trim(id->get<std::string>(), kXmlWhiteSpace));
  }
  if (id->is_number_unsigned()) {
    return std::to_string(id->get<std::uint64_t>());
  }
  if (id->is_number_integer()) {
    return std::to_string(id->get<std::int64_t>());
  }
  return {};
}

// Sizes as the RSS reader reads enclosure lengths: negative or no number gives 0, a number beyond
// the range saturates.
unsigned SizeMember(const Json& object, const char* name) {
  const Json* member = Member(object, name);
  if (member == nullptr) {
    return 0;
  }
  constexpr auto kLargest = static_cast<unsigned>(INT_MAX);
  if (member->is_number_unsigned()) {
    const std::uint64_t value = member->get<std::uint64_t>();
    return value > kLargest ? kLargest : static_cast<unsigned>(value);
  }
  if (member->is_number_integer()) {
    const std::int64_t value = member->get<std::int64_t>();
    return value <= 0 ? 0 : (value > INT_MAX ? kLargest : static_cast<unsigned>(value));
  }
  if (member->is_number_float()) {
    const double value = member->get<double>();
    if (!(value > 0)) {
      return 0;  // NaN included
    }
    return value >= static_cast<double>(INT_MAX) ? kLargest : static_cast<unsigned>(value);
  }
  return 0;
}

// The first element of a list member, when it is of the wanted kind.
const Json* FirstElement(const Json& object, const char* name) {
  const Json* list = Member(object, name);
  if (list == nullptr || !list->is_array() || list->empty()) {
    return nullptr;
  }
  return &list->front();
}

// JSON Feed 1.1 lists authors; 1.0 had one author object.
std::string AuthorName(const Json& item) {
  if (const Json* first = FirstElement(item, "authors")) {
    std::string name = FirstFilledText(*first, {"name"});
    if (!name.empty()) {
      return name;
    }
  }
  if (const Json* author = Member(item, "author")) {
    return FirstFilledText(*author, {"name"});
  }
  return {};
}

std::string Description(const Json& item) {
  std::string html = FirstFilledText(item, {"content_html"});
  if (!html.empty()) {
    return html;
  }
  // Both are plain text; shown as HTML, their markup characters must stay characters.
  return TextAsHtmlParagraphs(FirstFilledText(item, {"content_text", "summary"}));
}

FeedItem ReadItem(const Json& node, ItemIdDraw& ids) {
  FeedItem item = NewFetchedItem(ids);
  item.title = FirstFilledText(node, {"title"});
  item.link = FirstFilledText(node, {"url", "external_url"});
  item.guid = IdText(node);
  // An id that is a link is a permanent link, as with RSS 1.0's identifiers.
  item.isPermaLink = item.guid.empty() || IsUrl(item.guid) ? 1 : 0;
  std::optional<std::string> date = TextMember(node, "date_published");
  if (!date) {
    date = TextMember(node, "date_modified");
  }
  item.pubDate = ItemDateText(date);
  item.author = AuthorName(node);
  if (const Json* tag = FirstElement(node, "tags"); tag != nullptr && tag->is_string()) {
    item.category = std::string(Trim(tag->get<std::string>(), kXmlWhiteSpace));
  }
  item.description = Description(node);
  if (const Json* attachment = FirstElement(node, "attachments")) {
    item.enclosureUrl = FirstFilledText(*attachment, {"url"});
    item.enclosureType = FirstFilledText(*attachment, {"mime_type"});
    item.enclosureLength = SizeMember(*attachment, "size_in_bytes");
  }
  return item;
}

bool NamesJsonFeed(std::string_view version) {
  for (const std::string_view prefix : kVersionPrefixes) {
    if (version.starts_with(prefix)) {
      return true;
    }
  }
  return false;
}

// Why the parsed document is no JSON Feed; "" when it is one.
std::string NotAFeed(const Json& document) {
  if (!document.is_object()) {
    return "the document is no JSON object";
  }
  const Json* version = Member(document, "version");
  const Json* items = Member(document, "items");
  if (version != nullptr &&
      (!version->is_string() || !NamesJsonFeed(version->get<std::string>()))) {
    return "the version names no JSON Feed";
  }
  if (items != nullptr && !items->is_array()) {
    return "the items are no list";
  }
  if (version == nullptr && items == nullptr) {
    return "neither a JSON Feed version nor items";
  }
  return {};
}

// Parses the mended bytes; a null document when they are no JSON or nest too deep, with why.
Json Parse(std::string_view bytes, JsonFeedReading& reading) {
  const std::string mended = MendJsonText(bytes);
  if (NestsDeeperThan(mended, kMaxJsonDepth)) {
    reading.error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return {};
  }
  try {
    return Json::parse(mended);
  } catch (const Json::exception& error) {
    reading.notJson = true;
    reading.error = error.what();
    return {};
  }
}

JsonFeedReading Read(std::string_view bytes, CFeedContent& record, const Log& log) {
  JsonFeedReading reading;
  const Json document = Parse(bytes, reading);
  if (!reading.error.empty()) {
    return reading;
  }
  reading.error = NotAFeed(document);
  if (!reading.error.empty()) {
    return reading;
  }
  reading.title = FirstFilledText(document, {"title"});
  FeedChannel channel;
  channel.link = FirstFilledText(document, {"home_page_url"});
  channel.description = FirstFilledText(document, {"description"});
  channel.language = FirstFilledText(document, {"language"});
  std::vector<FeedItem> items;
  std::size_t dropped = 0;
  if (const Json* list = Member(document, "items")) {
    ItemIdDraw ids(items);
    for (const Json& node : *list) {
      if (!node.is_object()) {
        continue;
      }
      if (items.size() < kMaxItemsPerDocument) {
        items.push_back(ReadItem(node, ids));
      } else {
        ++dropped;
      }
    }
  }
  LogDroppedItems(log, dropped);
  record.channel = std::move(channel);
  record.items.insert(record.items.end(), std::make_move_iterator(items.begin()),
                      std::make_move_iterator(items.end()));
  reading.ok = true;
  return reading;
}

}  // namespace

bool IsJsonMediaType(std::string_view contentType) {
  const std::string_view mediaType =
      Trim(contentType.substr(0, contentType.find(';')), kXmlWhiteSpace);
  for (const std::string_view known : kJsonMediaTypes) {
    if (EqualsIgnoringAsciiCase(mediaType, known)) {
      return true;
    }
  }
  return false;
}

bool IsJsonFeedCandidate(std::string_view contentType, std::string_view bytes) {
  const std::string_view start = FromFirstCharacter(bytes);
  if (start.starts_with('{')) {
    return true;
  }
  return !start.starts_with('<') && IsJsonMediaType(contentType);
}

JsonFeedReading ReadJsonFeed(std::string_view bytes, CFeedContent& record, const Log& log) {
  try {
    return Read(bytes, record, log);
  } catch (const std::exception& error) {
    // Out of memory, or a surprise of the library: the record is as it was.
    JsonFeedReading failed;
    failed.error = error.what();
    return failed;
  }
}

std::string TextAsHtmlParagraphs(std::string_view text) {
  std::string html;
  bool inParagraph = false;
  bool lineOpen = false;  // a line of the current paragraph was written
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view line = text.substr(at, end - at);
    if (Trim(line, kXmlWhiteSpace).empty()) {
      if (inParagraph) {
        html += "</p>";
        inParagraph = false;
      }
    } else {
      if (!inParagraph) {
        html += html.empty() ? "<p>" : "\n<p>";
        inParagraph = true;
        lineOpen = false;
      }
      if (lineOpen) {
        html += "<br>\n";
      }
      AppendHtmlEscaped(html, Trim(line, kXmlWhiteSpace));
      lineOpen = true;
    }
    if (end == text.size()) {
      break;
    }
    // A CR LF pair is one line break.
    at = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  if (inParagraph) {
    html += "</p>";
  }
  return html;
}

}  // namespace quillhaven
