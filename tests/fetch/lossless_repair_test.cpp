/*
 * Checks the repair that MendLosslessly makes on XML that a strict parser would refuse: stray
 * ampersands, HTML entities, control characters and bytes that do not fit the encoding. The main
 * table compares the repaired bytes and the two flags that tell which kind of repair took place.
 * The other tests cover the charset named by the server, line breaks, the limit on growth and
 * IsDeclaredUtf8, which tells whether a document counts as UTF-8.
 */
#include "fetch/lossless_repair.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

// The two flags are expected separately, since a document can need one kind of repair, both or
// neither.
struct MendCase {
  const char* name;
  std::string in;
  std::string out;
  bool encoding;
  bool entities;
};

// Several inputs split a string literal after a hex escape because the escape takes in every hex
// digit that follows: "\x01b" would be one character, not a control byte and a b. In UTF-8 text
// each stray byte becomes one U+FFFD, so two Latin-1 letters give two of them.
TEST(LosslessRepair, MendsOnlyWhatLosesNothing) {
  const MendCase cases[] = {
      {"well-formed text stays", "<t>Fish &amp; chips &#233; &#xE9;</t>",
       "<t>Fish &amp; chips &#233; &#xE9;</t>", false, false},
      {"HTML entity", "<t>Caf&eacute;</t>", "<t>Caf\u00e9</t>", false, true},
      {"no-break space", "<t>a&nbsp;b</t>", "<t>a\u00a0b</t>", false, true},
      {"copyright and upper-case name", "<t>&copy; &Eacute;</t>", "<t>\u00a9 \u00c9</t>", false,
       true},
      {"the five XML entities stay", "<t>&lt;&gt;&amp;&quot;&apos;&eacute;</t>",
       "<t>&lt;&gt;&amp;&quot;&apos;\u00e9</t>", false, true},
      {"bare ampersand", "<t>Tom & Jerry</t>", "<t>Tom &amp; Jerry</t>", false, true},
      {"query in an attribute", "<a href=\"?a=1&b=2\"/>", "<a href=\"?a=1&amp;b=2\"/>", false,
       true},
      {"ampersand at the end", "<t>&", "<t>&amp;", false, true},
      {"broken numeric references", "<t>&#; &#x; &#12</t>", "<t>&amp;#; &amp;#x; &amp;#12</t>",
       false, true},
      {"unknown names stay for the document to declare", "<t>&custom; &nbsp;</t>",
       "<t>&custom; \u00a0</t>", false, true},
      {"CDATA, comments and instructions are left alone",
       "<?pi a&b?><!-- x & y --><t><![CDATA[Q&A &eacute;]]>&eacute;</t>",
       "<?pi a&b?><!-- x & y --><t><![CDATA[Q&A &eacute;]]>\u00e9</t>", false, true},
      {"Latin-1 byte in UTF-8", "<t>Gr\xFC\xDF</t>", "<t>Gr\uFFFD\uFFFD</t>", true, false},
      {"control characters dropped",
       "<t>a\x01"
       "b\x0B"
       "c\tx\r\ny</t>",
       "<t>abc\tx\r\ny</t>", true, false},
      {"both at once", "<t>\xFC & x</t>", "<t>\uFFFD &amp; x</t>", true, true},
      {"other encodings are left to the parser",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?><t>\xCC\xE8\xF0\x01</t>",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?><t>\xCC\xE8\xF0\x01</t>", false, false},
      {"entities of other encodings become references",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?><t>\xCC &mdash; &eacute;</t>",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?><t>\xCC &#8212; &#233;</t>", false, true},
      // Mended as the Windows-1252 it is read as, so an entity written out is no mojibake.
      {"Latin-1 is mended as the UTF-8 it is read as",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t>Caf&eacute; \x93q\x94 \xE9</t>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><t>Caf\u00e9 \u201cq\u201d \u00e9</t>", false,
       true},
      {"Latin-1 with a control byte",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t>Gr\xFC\x01</t>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><t>Gr\u00fc</t>", true, false},
  };
  for (const MendCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MendedDocument mended = MendLosslessly(c.in);
    EXPECT_EQ(mended.bytes, c.out);
    EXPECT_EQ(mended.encodingMended, c.encoding);
    EXPECT_EQ(mended.entitiesMended, c.entities);
    // Ties Changed() to the flags, so that a change of the bytes cannot go unreported in the cases
    // above.
    EXPECT_EQ(mended.Changed(), c.encoding || c.entities);
  }
}

// A document that declares nothing is read in the charset its server named when it is no UTF-8.
TEST(LosslessRepair, TakesTheServersLatin1ForAnUndeclaredDocumentThatIsNoUtf8) {
  // In Windows-1252 the bytes 0x84 and 0x93 are the quotation marks U+201E and U+201C, while in
  // strict ISO-8859-1 they would be control characters. The result shows that the label is read as
  // Windows-1252.
  const MendedDocument latin1 = MendLosslessly(
      "<t>\x84"
      "Caf&eacute;\x93</t>",
      "ISO-8859-1");
  EXPECT_EQ(latin1.bytes, "<t>\u201eCaf\u00e9\u201c</t>");
  // Reading the text in the server's charset does not count as mending the encoding, because no
  // byte was replaced or dropped.
  EXPECT_FALSE(latin1.encodingMended);
  const MendedDocument utf8 = MendLosslessly("<t>Caf\u00e9 &amp; Tom & Jerry</t>", "ISO-8859-1");
  EXPECT_EQ(utf8.bytes, "<t>Caf\u00e9 &amp; Tom &amp; Jerry</t>") << "valid UTF-8 stays UTF-8";
}

TEST(LosslessRepair, KeepsLineBreaksSoParserLinesStayValid) {
  // Holds four newlines next to an ampersand that grows and a control byte that goes. The count
  // must stay at four so that a line number reported by a parser also fits the original document.
  const std::string in = "<r>\n<t>a & b</t>\r\n<t>&eacute;\x01</t>\n</r>\n";
  const MendedDocument mended = MendLosslessly(in);
  EXPECT_EQ(std::count(mended.bytes.begin(), mended.bytes.end(), '\n'),
            std::count(in.begin(), in.end(), '\n'));
}

TEST(LosslessRepair, LeavesEntitiesAloneRatherThanGrowPastDoubleTheSize) {
  // Written out as &amp; each ampersand takes five bytes, so 100,000 of them would grow to
  // 500,000, well past double the input. The entity repair is then given up as a whole and not
  // applied in part.
  const std::string ampersands(100000, '&');
  const MendedDocument mended = MendLosslessly("<t>" + ampersands + "</t>");
  EXPECT_FALSE(mended.entitiesMended);
  EXPECT_EQ(mended.bytes, "<t>" + ampersands + "</t>");
}

// A UTF-8 byte order mark wins over a declaration that names another encoding. The two UTF-16 rows
// contain zero bytes and need explicit lengths, because a string_view built from the bare literal
// would end at the first zero.
TEST(LosslessRepair, ReadsTheDeclaredEncoding) {
  const struct {
    std::string_view document;
    bool utf8;
  } cases[] = {
      {"<rss/>", true},
      {"<?xml version=\"1.0\"?><rss/>", true},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss/>", true},
      {"<?xml version='1.0' encoding = 'utf8' ?><rss/>", true},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1252\"?><rss/>", true},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss/>", false},
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><rss/>", false},
      {std::string_view("\xFF\xFE<\0r\0", 6), false},
      {std::string_view("<\0r\0", 4), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    EXPECT_EQ(IsDeclaredUtf8(c.document), c.utf8);
  }
}

}  // namespace
}  // namespace quillhaven
