/*
 * Finds the encoding an XML document names for itself and, where that label is taken for
 * Windows-1252, rewrites the bytes as UTF-8. EncodingValue locates the label inside the
 * declaration as an offset and a length, which DeclaredEncoding reads out and Windows1252AsUtf8
 * uses to cut the old label and put another in its place. A charset named by the server counts
 * only when the document itself names none. The functions keep no state, so they can be called in
 * any order.
 */
#include "feeds/xml_encoding.h"

#include <array>
#include <cstddef>
#include <vector>

#include "base/text.h"
#include "base/utf8.h"

namespace quillhaven {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// The declaration's attributes all stand within its first bytes; a longer search finds nothing
// that belongs to it.
constexpr std::size_t kDeclarationSearch = 1024;
constexpr std::string_view kEncodingKeyword = "encoding";

// The labels browsers take for Windows-1252.
constexpr std::array<std::string_view, 17> kWindows1252Labels = {
    "ansi_x3.4-1968", "ascii",           "cp1252",     "cp819",     "csisolatin1",
    "ibm819",         "iso-8859-1",      "iso-ir-100", "iso8859-1", "iso88591",
    "iso_8859-1",     "iso_8859-1:1987", "l1",         "latin1",    "us-ascii",
    "windows-1252",   "x-cp1252",
};

// What Windows-1252 puts at 0x80-0x9F; 0 where it defines nothing (the byte then keeps its
// Latin-1 code point).
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Where the declaration's encoding value stands in the document; length 0 when it names none.
struct ValueSpan {
  std::size_t start = 0;
  std::size_t length = 0;
};

// Offsets count from the start of the document, as the searched text is its prefix: <?xml
// version="1.0" encoding="latin1"?> gives start 30, length 6. Both an absent label and encoding=""
// give length 0, so callers test the length and not the start.
ValueSpan EncodingValue(std::string_view document) {
  if (!document.starts_with("<?xml")) {
    return {};
  }
  std::string_view declaration = document.substr(0, kDeclarationSearch);
  // Cutting at "?>" keeps an "encoding" in the document's content from being taken for the
  // declaration's; without a "?>" the whole search window stays.
  declaration = declaration.substr(0, declaration.find("?>"));
  const std::size_t keyword = declaration.find(kEncodingKeyword);
  if (keyword == std::string_view::npos) {
    return {};
  }
  std::size_t at = keyword + kEncodingKeyword.size();
  const auto skipSpace = [&] {
    while (at < declaration.size() && kXmlWhiteSpace.find(declaration[at]) != std::string::npos) {
      ++at;
    }
  };
  skipSpace();
  if (at >= declaration.size() || declaration[at] != '=') {
    return {};
  }
  ++at;
  skipSpace();
  if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) {
    return {};
  }
  const char quote = declaration[at++];
  const std::size_t end = declaration.find(quote, at);
  if (end == std::string_view::npos) {
    return {};
  }
  return {at, end - at};
}

}  // namespace

std::string DeclaredEncoding(std::string_view document) {
  const ValueSpan value = EncodingValue(document);
  return AsciiLower(document.substr(value.start, value.length));
}

bool HasEncodingMark(std::string_view document) {
  // The last test needs no mark: "<" in UTF-16 is 3C 00 or 00 3C, so a NUL among the first two
  // bytes gives the wide encodings away.
  return document.starts_with(kUtf8ByteOrderMark) || document.starts_with("\xFE\xFF") ||
         document.starts_with("\xFF\xFE") ||
         (document.size() >= 2 && (document[0] == '\0' || document[1] == '\0'));
}

bool IsWindows1252Label(std::string_view label) {
  // The known labels are compared exactly, so each entry of the table has to be in lower case.
  const std::string lower = AsciiLower(Trim(label, kXmlWhiteSpace));
  for (const std::string_view known : kWindows1252Labels) {
    if (lower == known) {
      return true;
    }
  }
  return false;
}

std::string CharsetParameter(std::string_view contentType) {
  const std::vector<std::string_view> parts = SplitAt(contentType, ';');
  // Part 0 is the media type. The first charset parameter ends the search, even with an empty
  // value, and its value keeps its letter case.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string_view parameter = Trim(parts[i], kXmlWhiteSpace);
    const std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos &&
        EqualsIgnoringAsciiCase(Trim(parameter.substr(0, equals), kXmlWhiteSpace), "charset")) {
      return std::string(Trim(Trim(parameter.substr(equals + 1), kXmlWhiteSpace), "\"'"));
    }
  }
  return {};
}

std::optional<std::string> Windows1252AsUtf8(std::string_view document,
                                             std::string_view serverCharset) {
  // This has to come first: UTF-16 bytes under a server's Latin-1 label would otherwise be
  // converted one by one into garbage.
  if (HasEncodingMark(document)) {
    return std::nullopt;
  }
  const ValueSpan declared = EncodingValue(document);
  if (declared.length > 0) {
    if (!IsWindows1252Label(document.substr(declared.start, declared.length))) {
      return std::nullopt;
    }
  } else if (!IsWindows1252Label(serverCharset) || IsUtf8(document)) {
    // A document that declares nothing is UTF-8 when its bytes are; servers name Latin-1 for
    // whatever they serve as text.
    return std::nullopt;
  }
  std::string utf8;
  utf8.reserve(document.size() + document.size() / 8);
  utf8.append(document.substr(0, declared.start));
  if (declared.length > 0) {
    utf8 += "UTF-8";
  }
  // With no label the copy starts at the span's offset, so nothing is lost or doubled. Byte 0x93
  // takes entry 19 and becomes U+201C, 0x81 finds 0 and stays U+0081, 0xE9 becomes U+00E9.
  for (const char c : document.substr(declared.start + declared.length)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else if (byte < 0xA0 && kWindows1252High[byte - 0x80] != 0) {
      AppendUtf8(utf8, kWindows1252High[byte - 0x80]);
    } else {
      AppendUtf8(utf8, byte);
    }
  }
  return utf8;
}

}  // namespace quillhaven
