#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillhaven {

// One UTF-8 sequence: its length in bytes and the code point it stands for. Length 0 when the
// bytes are no well-formed sequence.
struct Utf8Sequence {
  std::size_t length = 0;
  char32_t codePoint = 0;
};

// Decodes the sequence at the start of text. Malformed (length 0): an empty text, a stray
// continuation byte, a lead byte that no sequence starts with, a sequence cut short or broken by a
// byte that is no continuation, an overlong form, a surrogate, anything above U+10FFFF.
Utf8Sequence DecodeUtf8(std::string_view text) noexcept;

// Whether every byte of the text belongs to a well-formed sequence.
bool IsUtf8(std::string_view text) noexcept;

// Appends the code point's UTF-8 form; a surrogate or a value above U+10FFFF becomes U+FFFD, so
// the result is always well-formed.
void AppendUtf8(std::string& out, char32_t codePoint);

// Byte offset just after the first `count` characters, or the text's size when it has fewer.
// A malformed byte counts as one character, so a cut never splits a well-formed sequence.
std::size_t Utf8Offset(std::string_view text, std::size_t count) noexcept;

// The controls: C0, DEL, C1 and the line and paragraph separators, each of which can end or
// disturb a line where it is shown or written.
bool IsControlCharacter(char32_t codePoint) noexcept;

// Outside text made fit to stand on one line of a window (a tree label, a list cell, a caption):
// controls become spaces, malformed bytes U+FFFD, and the invisible direction marks, embeddings,
// overrides and isolates are dropped, so a title can neither flip its row nor hide text.
std::string ShownLine(std::string_view text);

}  // namespace quillhaven
