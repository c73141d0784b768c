/*
 * Tests decoding, encoding and measuring UTF-8, and preparing text for display. DecodeUtf8 looks
 * at the first sequence of a text and gives length 0 if that is malformed or missing, and the
 * encoding test feeds the output of AppendUtf8 back into it. Malformed bytes do not stop the other
 * functions: Utf8Offset counts them one by one and ShownLine puts a replacement character in their
 * place.
 */
#include "base/utf8.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

struct DecodeCase {
  const char* name;
  std::string_view bytes;
  std::size_t length;  // 0: malformed
  char32_t codePoint;
};

TEST(Utf8Decoding, TakesWellFormedSequencesAndRefusesEveryOtherForm) {
  // The rows sit on both sides of each limit. E0 9F BF would give 0x7FF, which fits into two bytes
  // and is therefore overlong, and F4 90 80 80 would give 0x110000, just above the highest code
  // point. The NUL row states its length because a plain literal would end there.
  const DecodeCase cases[] = {
      {"ASCII", "A", 1, U'A'},
      {"NUL is a character", std::string_view("\0", 1), 1, 0},
      {"highest one-byte", "\x7F", 1, 0x7F},
      {"lowest two-byte", "\xC2\x80", 2, 0x80},
      {"highest two-byte", "\xDF\xBF", 2, 0x7FF},
      {"lowest three-byte", "\xE0\xA0\x80", 3, 0x800},
      {"last before the surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
      {"first after the surrogates", "\xEE\x80\x80", 3, 0xE000},
      {"highest three-byte", "\xEF\xBF\xBF", 3, 0xFFFF},
      {"lowest four-byte", "\xF0\x90\x80\x80", 4, 0x10000},
      {"highest code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"only the first sequence counts", "\xC3\xA4rger", 2, U'ä'},

      {"empty text", "", 0, 0},
      {"stray continuation byte", "\x80", 0, 0},
      {"last continuation byte", "\xBF", 0, 0},
      {"overlong two-byte C0", "\xC0\x80", 0, 0},
      {"overlong two-byte C1", "\xC1\xBF", 0, 0},
      {"overlong three-byte", "\xE0\x9F\xBF", 0, 0},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0, 0},
      {"first surrogate", "\xED\xA0\x80", 0, 0},
      {"last surrogate", "\xED\xBF\xBF", 0, 0},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"lead byte F5", "\xF5\x80\x80\x80", 0, 0},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", 0, 0},
      {"byte FE", "\xFE", 0, 0},
      {"byte FF", "\xFF", 0, 0},
      {"two-byte cut short", "\xC3", 0, 0},
      {"three-byte cut short", "\xE2\x82", 0, 0},
      {"four-byte cut short", "\xF0\x9F\x98", 0, 0},
      {"broken by ASCII",
       "\xC3"
       "A",
       0, 0},
      {"broken by a lead byte", "\xE2\xC3\xA4", 0, 0},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Sequence sequence = DecodeUtf8(c.bytes);
    EXPECT_EQ(sequence.length, c.length);
    // For a malformed sequence only the length is checked.
    if (c.length != 0) {
      EXPECT_EQ(sequence.codePoint, c.codePoint);
    }
    // IsUtf8 judges the whole text, so the empty one is valid although it has no first sequence to
    // decode.
    EXPECT_EQ(IsUtf8(c.bytes), c.length != 0 || c.bytes.empty());
  }
}

TEST(Utf8Encoding, RoundTripsEveryBoundaryAndReplacesWhatHasNoForm) {
  // These are the last and first values around each change of length, such as 0x7FF with two bytes
  // and 0x800 with three, and the neighbours of the surrogate range.
  for (const char32_t codePoint : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xD7FF',
                                   U'\xE000', U'\xFFFF', U'\x10000', U'\x10FFFF'}) {
    SCOPED_TRACE(static_cast<unsigned>(codePoint));
    std::string bytes;
    AppendUtf8(bytes, codePoint);
    const Utf8Sequence sequence = DecodeUtf8(bytes);
    EXPECT_EQ(sequence.length, bytes.size());
    EXPECT_EQ(sequence.codePoint, codePoint);
  }
  for (const char32_t noForm : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    std::string bytes;
    AppendUtf8(bytes, noForm);
    // The three bytes are U+FFFD, the replacement character.
    EXPECT_EQ(bytes, "\xEF\xBF\xBD") << static_cast<unsigned>(noForm);
  }
}

TEST(Utf8Offset, CountsCharactersAndAMalformedByteAsOne) {
  // In "Grüße" the first three characters take 1 + 1 + 2 bytes, so the offset is 4. A count beyond
  // the end stops at the end. A lone C3 counts as one character, and so does each byte of a
  // sequence cut short.
  const struct {
    std::string_view text;
    std::size_t count;
    std::size_t offset;
  } cases[] = {
      {"abc", 2, 2},
      {"abc", 5, 3},
      {"abc", 0, 0},
      {"Grüße", 3, 4},
      {"\xF0\x9F\x98\x80x", 1, 4},
      {"\x80\x80\x80", 2, 2},
      {"\xC3"
       "a\xC3\xA4",
       2, 2},
      {"\xE2\x82", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.count));
    EXPECT_EQ(Utf8Offset(c.text, c.count), c.offset);
  }
}

TEST(ShownLine, DropsDirectionControlsAndFlattensControls) {
  // Direction controls vanish without a trace, while line breaks, tabs and other controls each
  // become one blank, so words stay apart. An override before "gnp.exe" would make it appear as
  // "exe.png"; without it the stored order is what is shown.
  const struct {
    std::string in;
    std::string shown;
  } cases[] = {
      {"Plain Ärger", "Plain Ärger"},
      {"\u202Egnp.exe", "gnp.exe"},                // right-to-left override
      {"a\u2066b\u2069c\u200Fd\u061Ce", "abcde"},  // isolates and marks
      {"\u202A\u202B\u202C\u202D", ""},            // embeddings
      {"line\none\ttab\x7F", "line one tab "},     // controls
      {"x\u2028y", "x y"},                         // line separator
      {"bad\xFFtail", "bad\uFFFDtail"},            // malformed byte
      {"\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A", "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A"},  // Arabic stays
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownLine(c.in), c.shown) << c.in;
  }
}

}  // namespace
}  // namespace quillhaven
