/*
 * Rewrites text one code point at a time, copying ordinary sequences unchanged and putting visible
 * replacements in place of the rest.
 */
#include "cli/console_text.h"

#include <cstdio>

#include "base/utf8.h"

namespace quillhaven {

namespace {

bool IsUnsafe(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string ConsoleSafe(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  while (!text.empty()) {
    const Utf8Sequence sequence = DecodeUtf8(text);
    if (sequence.length == 0) {
      AppendUtf8(safe, U'\uFFFD');
      // Drops a single byte, so decoding can resume at the next valid sequence and the loop still
      // advances.
      text.remove_prefix(1);
      continue;
    }
    if (IsUnsafe(sequence.codePoint)) {
      char escaped[16];
      std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(sequence.codePoint));
      safe += escaped;
    } else {
      safe.append(text.substr(0, sequence.length));
    }
    text.remove_prefix(sequence.length);
  }
  return safe;
}

}  // namespace quillhaven
