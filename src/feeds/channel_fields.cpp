/*
 * Moves channel values between XML and FeedChannel. Reading takes the first matching instruction
 * and pulls out each field by plain text search; writing composes the same text and runs it
 * through that same search before accepting it, so the two directions must change together.
 * Joining child texts is independent of both.
 */
#include "feeds/channel_fields.h"

#include <string_view>

namespace quillhaven {

namespace {

// The stylesheet instruction is parsed the way earlier versions wrote it: the character after
// "name=" is taken as the opening quote and the value ends at the next single quote.
std::string StylesheetValue(std::string_view data, std::string_view key) {
  // The first hit counts, even inside another value. For type='text/css' and the key type= the hit
  // is at 0, start is 6 and the value runs up to the quote at 14.
  const std::size_t at = data.find(key);
  if (at == std::string_view::npos) {
    return {};
  }
  const std::size_t start = at + key.size() + 1;
  if (start > data.size()) {
    return {};
  }
  const std::size_t end = data.find('\'', start);
  if (end == std::string_view::npos) {
    return {};
  }
  return std::string(data.substr(start, end - start));
}

// The five stylesheet fields from an instruction's data.
void ParseStylesheet(std::string_view data, FeedChannel& channel) {
  channel.styleType = StylesheetValue(data, "type=");
  channel.styleHref = StylesheetValue(data, "href=");
  channel.styleTitle = StylesheetValue(data, "title=");
  channel.styleCharset = StylesheetValue(data, "charset=");
  channel.styleMedia = StylesheetValue(data, "media=");
}

std::string ComposeStylesheet(const FeedChannel& c) {
  std::string data = "type='" + c.styleType + "' href='" + c.styleHref + "'";
  // An omitted field reads back as empty, which is what the channel holds.
  if (!c.styleTitle.empty()) {
    data += " title='" + c.styleTitle + "'";
  }
  if (!c.styleCharset.empty()) {
    data += " charset='" + c.styleCharset + "'";
  }
  if (!c.styleMedia.empty()) {
    data += " media='" + c.styleMedia + "'";
  }
  return data;
}

bool ReadsBackAsWritten(const std::string& data, const FeedChannel& written) {
  FeedChannel back;
  ParseStylesheet(data, back);
  return back.styleType == written.styleType && back.styleHref == written.styleHref &&
         back.styleTitle == written.styleTitle && back.styleCharset == written.styleCharset &&
         back.styleMedia == written.styleMedia;
}

}  // namespace

void ReadStylesheet(const XmlDocument& doc, FeedChannel& channel) {
  for (const XmlNode& node : doc.ChildNodes()) {
    if (!node.IsProcessingInstruction() || node.Name() != "xml-stylesheet") {
      continue;
    }
    ParseStylesheet(node.Data(), channel);
    return;
  }
}

std::string StylesheetData(const FeedChannel& channel) {
  if (channel.styleType.empty() || channel.styleHref.empty()) {
    return {};
  }
  std::string data = ComposeStylesheet(channel);
  // With no charset set, a media value of charset=bc would read back as charset c, so the shorter
  // form is tried next.
  if (ReadsBackAsWritten(data, channel)) {
    return data;
  }
  FeedChannel essential;
  essential.styleType = channel.styleType;
  essential.styleHref = channel.styleHref;
  data = ComposeStylesheet(essential);
  return ReadsBackAsWritten(data, essential) ? data : std::string();
}

// White space between the children is layout, not a value.
std::string JoinedChildTexts(const XmlNode& node) {
  std::string joined;
  // A flag rather than a test for empty joined text: an empty first element followed by 2 must
  // give ;2 and keep its place.
  bool first = true;
  for (const XmlNode& child : node.ChildNodes()) {
    std::string text = child.Text();
    if (!child.IsElement() && text.empty()) {
      continue;
    }
    if (!first) {
      joined += ';';
    }
    joined += text;
    first = false;
  }
  return joined;
}

}  // namespace quillhaven
