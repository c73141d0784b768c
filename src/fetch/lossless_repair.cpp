#include "fetch/lossless_repair.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include <libxml/HTMLparser.h>

#include "base/utf8.h"
#include "feeds/xml_document.h"
#include "feeds/xml_encoding.h"

namespace quillhaven {

namespace {

constexpr std::array<std::string_view, 5> kXmlEntities = {"lt", "gt", "amp", "quot", "apos"};

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Bytes of non-ASCII characters count as name characters, as XML allows most of them.
bool IsNameStart(char c) {
  return IsAsciiLetter(c) || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameChar(char c) {
  return IsNameStart(c) || IsDigit(c) || c == '-' || c == '.';
}

// Length of a numeric character reference ("&#233;", "&#xE9;") at the start of text, or 0.
std::size_t NumericReferenceLength(std::string_view text) {
  if (text.size() < 4 || text[0] != '&' || text[1] != '#') {
    return 0;
  }
  const bool hex = text[2] == 'x';
  std::size_t at = hex ? 3 : 2;
  const std::size_t digitsStart = at;
  while (at < text.size() && (hex ? IsHexDigit(text[at]) : IsDigit(text[at]))) {
    ++at;
  }
  return at > digitsStart && at < text.size() && text[at] == ';' ? at + 1 : 0;
}

// The name of an entity reference ("&name;") at the start of text, or nothing.
std::string_view EntityName(std::string_view text) {
  if (text.size() < 3 || !IsNameStart(text[1])) {
    return {};
  }
  std::size_t at = 2;
  while (at < text.size() && IsNameChar(text[at])) {
    ++at;
  }
  return at < text.size() && text[at] == ';' ? text.substr(1, at - 1) : std::string_view();
}

bool IsXmlEntity(std::string_view name) {
  for (const std::string_view entity : kXmlEntities) {
    if (name == entity) {
      return true;
    }
  }
  return false;
}

// Writes the character an HTML entity stands for; false when HTML knows no such name. In a
// document that is not UTF-8 the character is written as a reference, which every encoding holds.
bool AppendHtmlEntity(std::string_view name, bool utf8, std::string& out) {
  const std::string key(name);
  const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(key.c_str()));
  if (entity == nullptr) {
    return false;
  }
  const char32_t value = entity->value;
  if (!utf8 || value == U'<' || value == U'>' || value == U'&' || value == U'"' || value == U'\'') {
    // Markup characters stay references, or the mended text would open tags.
    out += "&#" + std::to_string(static_cast<unsigned>(value)) + ";";
  } else {
    AppendUtf8(out, value);
  }
  return true;
}

// Where a section that holds no references ends (just after its closing mark), when one starts
// at the beginning of text; 0 otherwise. An unclosed section runs to the end.
std::size_t VerbatimSectionLength(std::string_view text) {
  struct Section {
    std::string_view open;
    std::string_view close;
  };
  static constexpr std::array<Section, 3> kSections = {Section{"<![CDATA[", "]]>"},
                                                       Section{"<!--", "-->"}, Section{"<?", "?>"}};
  for (const Section& section : kSections) {
    if (text.starts_with(section.open)) {
      const std::size_t close = text.find(section.close, section.open.size());
      return close == std::string_view::npos ? text.size() : close + section.close.size();
    }
  }
  return 0;
}

// Writes out HTML entities and escapes bare ampersands; false when nothing needed it or the
// result would grow past `limit`.
bool MendEntities(std::string_view text, bool utf8, std::string& out, std::size_t limit) {
  out.clear();
  out.reserve(text.size());
  bool changed = false;
  std::size_t copied = 0;  // text before this offset is already in `out`
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t next = text.find_first_of("<&", at);
    if (next == std::string_view::npos) {
      break;
    }
    const std::string_view rest = text.substr(next);
    if (rest[0] == '<') {
      const std::size_t verbatim = VerbatimSectionLength(rest);
      at = next + (verbatim > 0 ? verbatim : 1);
      continue;
    }
    if (const std::size_t numeric = NumericReferenceLength(rest); numeric > 0) {
      at = next + numeric;
      continue;
    }
    const std::string_view name = EntityName(rest);
    if (!name.empty() && IsXmlEntity(name)) {
      at = next + name.size() + 2;
      continue;
    }
    out.append(text.substr(copied, next - copied));
    if (!name.empty() && AppendHtmlEntity(name, utf8, out)) {
      at = next + name.size() + 2;
    } else if (!name.empty()) {
      // A name HTML does not know may be declared by the document itself.
      out.append(rest.substr(0, name.size() + 2));
      at = next + name.size() + 2;
    } else {
      out += "&amp;";
      at = next + 1;
    }
    copied = at;
    changed = true;
    if (out.size() > limit) {
      return false;
    }
  }
  if (!changed) {
    return false;
  }
  out.append(text.substr(copied));
  return out.size() <= limit;
}

}  // namespace

bool IsDeclaredUtf8(std::string_view document) {
  if (document.starts_with("\xEF\xBB\xBF")) {
    return true;
  }
  // UTF-16 or UTF-32, with or without a byte order mark: libxml2 reads those itself.
  if (HasEncodingMark(document)) {
    return false;
  }
  const std::string name = DeclaredEncoding(document);
  return name.empty() || name == "utf-8" || name == "utf8";
}

MendedDocument MendLosslessly(std::string_view document, std::string_view serverCharset) {
  MendedDocument mended;
  // Mended as what it will be read as: a Latin-1 label means Windows-1252 in UTF-8.
  std::optional<std::string> converted = Windows1252AsUtf8(document, serverCharset);
  const bool utf8 = converted || IsDeclaredUtf8(document);
  std::string readable;
  if (utf8) {
    const std::string_view source = converted ? std::string_view(*converted) : document;
    readable = XmlSafeText(source);
    mended.encodingMended = readable != source;
  } else {
    readable = std::string(document);
  }
  converted.reset();
  const std::size_t limit = 2 * readable.size() + 4096;
  std::string escaped;
  mended.entitiesMended = MendEntities(readable, utf8, escaped, limit);
  if (mended.entitiesMended) {
    mended.bytes = std::move(escaped);
  } else if (mended.encodingMended) {
    mended.bytes = std::move(readable);
  } else {
    // Nothing mended: the document as it came, its label still saying how to read it.
    mended.bytes = std::string(document);
  }
  return mended;
}

}  // namespace quillhaven
