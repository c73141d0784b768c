/*
 * Decodes, checks and writes UTF-8 one code point at a time. DecodeUtf8 is the base: it reports a
 * malformed start as length 0, and each loop over a text must handle that case itself, since
 * removing 0 bytes would never end. IsUtf8 stops there, while Utf8Offset and ShownLine step over a
 * single byte and go on.
 */
#include "base/utf8.h"

namespace quillhaven {

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t codePoint) {
  return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0u) == 0x80u;
}

}  // namespace

Utf8Sequence DecodeUtf8(std::string_view text) noexcept {
  if (text.empty()) {
    return {};
  }
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t codePoint = 0;
  // The bytes C0 AF would decode to 0x2F, which is below 0x80 and is therefore refused.
  char32_t smallest = 0;  // below it the sequence is an overlong form
  if (lead < 0x80) {
    return {1, lead};
  } else if ((lead & 0xE0u) == 0xC0u) {
    length = 2;
    codePoint = lead & 0x1Fu;
    smallest = 0x80;
  } else if ((lead & 0xF0u) == 0xE0u) {
    length = 3;
    codePoint = lead & 0x0Fu;
    smallest = 0x800;
  } else if ((lead & 0xF8u) == 0xF0u) {
    length = 4;
    codePoint = lead & 0x07u;
    smallest = 0x10000;
  } else {
    // Continuation bytes (80 to BF) and F8 to FF cannot start a sequence.
    return {};
  }
  // A sequence cut off by the end of the text is malformed too; this also keeps the loop below
  // within bounds.
  if (text.size() < length) {
    return {};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(byte(i))) {
      return {};
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
  }
  // These values pass the bit patterns and need a test of their own: F4 90 80 80 decodes to
  // 0x110000, just past the maximum.
  if (codePoint < smallest || codePoint > kMaxCodePoint || IsSurrogate(codePoint)) {
    return {};
  }
  return {length, codePoint};
}

bool IsUtf8(std::string_view text) noexcept {
  while (!text.empty()) {
    const std::size_t length = DecodeUtf8(text).length;
    if (length == 0) {
      return false;
    }
    text.remove_prefix(length);
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  // Replacing an invalid value here keeps the output well-formed for any argument.
  if (codePoint > kMaxCodePoint || IsSurrogate(codePoint)) {
    codePoint = kReplacement;
  }
  const auto add = [&](char32_t bits) { out += static_cast<char>(bits); };
  if (codePoint < 0x80) {
    add(codePoint);
  } else if (codePoint < 0x800) {
    add(0xC0 | (codePoint >> 6));
    add(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    add(0xE0 | (codePoint >> 12));
    add(0x80 | ((codePoint >> 6) & 0x3F));
    add(0x80 | (codePoint & 0x3F));
  } else {
    add(0xF0 | (codePoint >> 18));
    add(0x80 | ((codePoint >> 12) & 0x3F));
    add(0x80 | ((codePoint >> 6) & 0x3F));
    add(0x80 | (codePoint & 0x3F));
  }
}

// Turns a count of characters into a byte offset. A malformed byte counts as one character, and a
// count beyond the end gives the size of the text.
std::size_t Utf8Offset(std::string_view text, std::size_t count) noexcept {
  std::size_t offset = 0;
  for (std::size_t seen = 0; seen < count && offset < text.size(); ++seen) {
    const std::size_t length = DecodeUtf8(text.substr(offset)).length;
    offset += length == 0 ? 1 : length;
  }
  return offset;
}

namespace {

// Marks, embeddings, overrides and isolates that steer the direction of text and could make a line
// show in another order than it is stored.
bool IsDirectionControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

// Besides the C0 range this takes DEL, the C1 range and the Unicode line and paragraph separators,
// which can break a line as well.
bool IsControlCharacter(char32_t c) noexcept {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

std::string ShownLine(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const Utf8Sequence sequence = DecodeUtf8(text);
    if (sequence.length == 0) {
      // Each malformed byte gets its own replacement character, three bytes long, so the result
      // can outgrow the reserved size.
      AppendUtf8(shown, U'\uFFFD');
      text.remove_prefix(1);
      continue;
    }
    if (IsControlCharacter(sequence.codePoint)) {
      // A space keeps the words on both sides apart: "a\nb" shows as "a b". Direction controls are
      // dropped without one.
      shown += ' ';
    } else if (!IsDirectionControl(sequence.codePoint)) {
      shown.append(text.substr(0, sequence.length));
    }
    text.remove_prefix(sequence.length);
  }
  return shown;
}

}  // namespace quillhaven
