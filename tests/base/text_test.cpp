/*
 * Tests small text helpers: trimming, hex digits, HTML escaping, splitting and ASCII case. The
 * trimming test sends each row through the functions that return a result and through the two that
 * change a string in place, so both kinds must agree.
 */
#include "base/text.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

// Each format trims its own characters; what one set trims another keeps.
TEST(Trimming, RemovesOnlyTheCharactersOfTheGivenSet) {
  const struct {
    const char* name;
    std::string_view text;
    std::string_view characters;
    std::string_view both;
    std::string_view start;
    std::string_view end;
  } cases[] = {
      {"XML white space", " \t\r\nx y\n\r\t ", kXmlWhiteSpace, "x y", "x y\n\r\t ", " \t\r\nx y"},
      {"XML keeps vertical tab and form feed", "\v x \f", kXmlWhiteSpace, "\v x \f", "\v x \f",
       "\v x \f"},
      {"C white space takes them", "\v\f x \f\v", kCWhiteSpace, "x", "x \f\v", "\v\f x"},
      {"blanks keep tabs", " \tx\t ", kBlank, "\tx\t", "\tx\t ", " \tx\t"},
      {"nothing to trim", "x", kCWhiteSpace, "x", "x", "x"},
      {"only white space", " \t\n ", kCWhiteSpace, "", "", ""},
      {"empty", "", kXmlWhiteSpace, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Trim(c.text, c.characters), c.both);
    EXPECT_EQ(TrimStart(c.text, c.characters), c.start);
    EXPECT_EQ(TrimEnd(c.text, c.characters), c.end);
    // The in-place functions change their argument, so each gets a fresh copy of the text.
    std::string inPlace(c.text);
    TrimInPlace(inPlace, c.characters);
    EXPECT_EQ(inPlace, c.both);
    std::string endInPlace(c.text);
    TrimEndInPlace(endInPlace, c.characters);
    EXPECT_EQ(endInPlace, c.end);
  }
}

TEST(HexDigits, ReadEitherCaseAndRefuseTheRest) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('a'), 10);
  EXPECT_EQ(HexDigitValue('F'), 15);
  // Most of these are direct neighbours of the accepted ranges: / and : enclose the digits, @ and
  // G the upper-case letters, ` and g the lower-case ones.
  for (const char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0'}) {
    EXPECT_EQ(HexDigitValue(c), -1) << int(c);
  }
}

TEST(HtmlEscaping, WritesTheFiveMarkupCharactersAsReferencesAndAppends) {
  // Starts with text in it to show that the function adds to the string and does not clear it.
  std::string out = "kept ";
  AppendHtmlEscaped(out, "<a href=\"x\">Tom & Jerry's</a> \u00e9");
  EXPECT_EQ(out, "kept &lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt; \u00e9");
}

TEST(Splitting, KeepsEmptyPiecesButNoneAfterAFinalSeparator) {
  using Pieces = std::vector<std::string_view>;
  // A separator ends a piece, so "a;;b;" gives a, an empty piece and b, with nothing after the
  // last semicolon. By the same rule ";" gives one empty piece and an empty text none.
  EXPECT_EQ(SplitAt("", ';'), Pieces{});
  EXPECT_EQ(SplitAt("a", ';'), Pieces{"a"});
  EXPECT_EQ(SplitAt("a;;b;", ';'), (Pieces{"a", "", "b"}));
  EXPECT_EQ(SplitAt(";", ';'), Pieces{""});
  EXPECT_EQ(SplitAt("line\n\nlast", '\n'), (Pieces{"line", "", "last"}));
}

TEST(AsciiCase, FoldsAsciiLettersOnly) {
  EXPECT_EQ(AsciiLower("FaLsE-1 Ä"), "false-1 Ä");
  EXPECT_EQ(AsciiUpper('q'), 'Q');
  EXPECT_EQ(AsciiUpper('@'), '@');
  EXPECT_TRUE(EqualsIgnoringAsciiCase("FALSE", "false"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("false ", "false"));
  // The two letters differ only in case but lie outside ASCII, so they count as different.
  EXPECT_FALSE(EqualsIgnoringAsciiCase("Ä", "ä"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("", ""));
}

}  // namespace
}  // namespace quillhaven
