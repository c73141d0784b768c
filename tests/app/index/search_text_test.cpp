// What of a feed's text the search index sees: markup turned into plain words, and the one form
// in which German spellings and letter cases meet.
#include "app/index/search_text.h"

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

// One row for either table in these tests. The texts are std::string because some hold bytes that
// are not valid UTF-8.
struct TextCase {
  const char* name;
  std::string input;
  std::string expected;
};

// GoogleTest finds this overload by the type's namespace and prints a row by its name; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const TextCase& textCase, std::ostream* out) {
  *out << textCase.name;
}

// Turns a readable row name into one GoogleTest accepts: "latin-1 capitals" becomes
// "latin_1_capitals". Names that differ only in such characters would collide, and names must be
// unique within a table.
std::string CaseName(const testing::TestParamInfo<TextCase>& param) {
  std::string name;
  for (const char c : std::string(param.param.name)) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
  }
  return name;
}

class PlainText : public testing::TestWithParam<TextCase> {};

TEST_P(PlainText, KeepsWhatAReaderSees) {
  EXPECT_EQ(PlainTextOfMarkup(GetParam().input), GetParam().expected);
}

// Tags and comments act as word breaks, so "a<!-- hidden -->b" gives "a b" and not "ab". A
// malformed byte becomes a space and the next character is kept: \xC3 announces a second byte, but
// the bracket after it isn't one and stays. A number beyond Unicode gives the replacement
// character. The literal after \xFF is split because the hex escape would otherwise swallow the
// "b".
INSTANTIATE_TEST_SUITE_P(
    Markup, PlainText,
    testing::Values(
        TextCase{"plain", "Grüße aus Köln", "Grüße aus Köln"},
        TextCase{"tags leave words apart", "<p>Über den <b>Rhein</b></p><br>fahren",
                 "Über den Rhein fahren"},
        TextCase{"attributes are no words", "<div class=\"teaser\" title='x > y'>Text</div>",
                 "Text"},
        TextCase{"named entities", "Tom &amp; Jerry &uuml;ber &Auml;pfel &szlig;",
                 "Tom & Jerry über Äpfel ß"},
        TextCase{"numbers", "&#252;ber &#xFC;ber &#xfc;", "über über ü"},
        TextCase{"escaped markup is text", "&lt;div&gt;", "<div>"},
        TextCase{"unknown entity stays", "a &bogus; b & c", "a &bogus; b & c"},
        TextCase{"scripts and styles hold no words",
                 "a<script>var secret = 1;</script>b<STYLE>p{color:red}</STYLE>c", "a b c"},
        TextCase{"comments", "a<!-- hidden -->b", "a b"},
        TextCase{"cdata is text", "<![CDATA[x < y]]>", "x < y"},
        TextCase{"malformed bytes in cdata", std::string("<![CDATA[a\xC3(b]]>"), "a (b"},
        TextCase{"a lone bracket is text", "1 < 2 and 3>2", "1 < 2 and 3>2"},
        TextCase{"white space runs", "  a\t\n\r b&nbsp;c  ", "a b c"},
        TextCase{"a cut tag at the end", "text <a href=\"", "text"},
        TextCase{"an unclosed script", "a<script>never ends", "a"},
        TextCase{"malformed bytes",
                 std::string("a\xFF"
                             "b"),
                 "a b"},
        TextCase{"a reference past Unicode", "&#x110000;", "\xEF\xBF\xBD"}),
    CaseName);

class Form : public testing::TestWithParam<TextCase> {};

TEST_P(Form, MakesSpellingsMeet) {
  EXPECT_EQ(SearchForm(GetParam().input), GetParam().expected);
}

// Letters followed by a combining accent are joined with it, so "o" plus \xCC\x88 meets "ö"; an
// accent with no letter before it stays as it is. The × sits among the Latin-1 capitals but is no
// letter: lowering it by the usual offset of 32 would give ÷. Greek capitals are left unchanged
// here.
INSTANTIATE_TEST_SUITE_P(
    Spellings, Form,
    testing::Values(TextCase{"sharp s", "Grüße", "grüsse"},
                    TextCase{"capital sharp s", "GRÜẞE", "grüsse"},
                    TextCase{"capitals", "GRÜSSE AUS KÖLN", "grüsse aus köln"},
                    TextCase{"latin-1 capitals", "ÀÉÎÕÜÝÆØ×", "àéîõüýæø×"},
                    TextCase{"combining accents",
                             "Ko\xCC\x88ln Gru\xCC\x88\xC3\x9F"
                             "e",
                             "köln grüsse"},
                    TextCase{"accent on a capital",
                             "U\xCC\x88"
                             "BER",
                             "über"},
                    TextCase{"accent without a letter", "\xCC\x88x", "\xCC\x88x"},
                    TextCase{"other scripts stay for the tokenizer", "ΑΘΉΝΑ", "ΑΘΉΝΑ"},
                    TextCase{"malformed bytes", std::string("a\xC3"), "a "}),
    CaseName);

// Builds 640000 bytes of markup from 20000 paragraphs, enough for work that grows with the square
// of the length to be felt as a long run.
TEST(PlainText, ALongDescriptionStaysLinear) {
  std::string markup;
  for (int i = 0; i < 20000; ++i) {
    markup += "<p class=\"x\">Wort &amp; Wort</p>";
  }
  const std::string plain = PlainTextOfMarkup(markup);
  // Sixteen characters reach past the first paragraph into the next, so this also checks the
  // single space between the two.
  EXPECT_EQ(plain.substr(0, 16), "Wort & Wort Wort");
}

}  // namespace
}  // namespace quillhaven
