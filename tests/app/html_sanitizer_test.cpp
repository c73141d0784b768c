/*
 * Checks that feed HTML comes out of the sanitizer harmless without losing ordinary formatting.
 * One table sends hostile markup through SanitizeHtml and hands the result to InertProblems, whose
 * empty list means nothing active was found; a second compares ordinary markup with its exact
 * expected output. A third table covers the address rules for links and pictures, and single tests
 * cover deep nesting, oversized input and escaping. A change that tightens or loosens the rules
 * should therefore be checked against both the hostile and the ordinary table.
 */
#include "app/html_sanitizer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/inert_html.h"
#include "base/utf8.h"

namespace quillhaven {
namespace {

using test::InertProblems;

// One row of the hostile table. The name becomes part of the test's name, so it must be unique and
// made of letters, digits and underscores only.
struct HostileCase {
  const char* name;
  const char* html;
  // Text of the hostile part that must not come out at all (empty: only inertness is checked,
  // because the parser leaves harmless text of the broken markup behind).
  const char* gone;
};

class HostileDescription : public testing::TestWithParam<HostileCase> {};

// Runs once for each row of the table below. Inertness and valid UTF-8 are required of every row,
// the missing text only of those that name one. The output is printed on failure, since the input
// alone doesn't show what slipped through.
TEST_P(HostileDescription, ComesOutInert) {
  const std::string out = SanitizeHtml(GetParam().html);
  EXPECT_EQ(InertProblems(out), std::vector<std::string>()) << out;
  // An empty string has to be skipped here: find("") returns 0 and not npos, so the check would
  // fail for each row that leaves the text empty.
  if (*GetParam().gone != '\0') {
    EXPECT_EQ(out.find(GetParam().gone), std::string::npos) << out;
  }
  // Matters most for the InvalidUtf8 row, whose input holds bytes that can't stand in UTF-8; they
  // must not be passed on as they are.
  EXPECT_TRUE(IsUtf8(out));
}

// The search for the text that must be gone is case-sensitive, so choose a part that would come
// out unchanged. JavascriptLinkInMixedCase looks for "alert", because "javascript" would not match
// "JaVaScRiPt" even if the link survived. Rows such as NestedScriptTags leave the text empty, as
// "alert(1)" may stay behind there as plain words. The entity, tab and line break rows spell one
// scheme in ways that a comparison with the raw attribute would miss.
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
        HostileCase{"TemplateElement", "<template><script>alert(1)</script></template>", "alert"}),
    [](const testing::TestParamInfo<HostileCase>& row) { return std::string(row.param.name); });

// One row of the ordinary table: the markup given and the exact bytes expected back, with the name
// under the same limits as in the hostile table.
struct OrdinaryCase {
  const char* name;
  const char* html;
  const char* expected;
};

class OrdinaryMarkup : public testing::TestWithParam<OrdinaryCase> {};

// Compares the whole string, so white space, attribute order, quoting and the spelling of entities
// count as well. A change in how the output is written shows up here even if a browser would
// display the same thing.
TEST_P(OrdinaryMarkup, Survives) {
  EXPECT_EQ(SanitizeHtml(GetParam().html), GetParam().expected);
}

// Most rows expect their input back; the others fix how much is lost when something isn't allowed.
// A bad attribute goes alone: width="100;x" vanishes and the picture stays. A bad picture address
// takes the whole tag, giving "xy", whereas a bad link address leaves <a>text</a>, since a link
// has text worth keeping and a picture without its source shows nothing. Unknown tags and table
// cells outside a table lose the tags but keep their text, and elements still open at the end are
// closed.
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
        OrdinaryCase{"RelativeLink", "<a href=\"/news/1.html\">more</a>",
                     "<a href=\"/news/1.html\">more</a>"},
        OrdinaryCase{"LinkWithoutTarget", "<a href=\"x\" target=\"_blank\" rel=\"x\">t</a>",
                     "<a href=\"x\">t</a>"},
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
        OrdinaryCase{"BadNumberGoes", "<img src=\"a.png\" width=\"100;x\">", "<img src=\"a.png\">"},
        OrdinaryCase{"UnsafePictureGoesWhole", "x<img src=\"javascript:alert(1)\">y", "xy"},
        OrdinaryCase{"UnsafeLinkKeepsText", "<a href=\"javascript:alert(1)\">text</a>",
                     "<a>text</a>"},
        OrdinaryCase{"StrayCellsLoseTheirTags", "<td>cell</td> <tr><td>x</td></tr>", "cell x"},
        OrdinaryCase{"ClosesWhatIsOpen", "<p><b>bold", "<p><b>bold</b></p>"}),
    [](const testing::TestParamInfo<OrdinaryCase>& row) { return std::string(row.param.name); });

// One address with the use it is meant for, and what each of the two functions must return. An
// empty string means that the address is refused.
struct UrlCase {
  const char* url;
  UrlUse use;
  const char* relative;  // SafeRelativeUrl
  const char* absolute;  // SafeAbsoluteUrl
};

class UrlRule : public testing::TestWithParam<UrlCase> {};

// Asks both functions about the same address, so a row also shows where they differ: "/path/a.png"
// passes as relative and is refused as absolute.
TEST_P(UrlRule, PassesOnlyWebAndMail) {
  EXPECT_EQ(SafeRelativeUrl(GetParam().url, GetParam().use), GetParam().relative);
  EXPECT_EQ(SafeAbsoluteUrl(GetParam().url, GetParam().use), GetParam().absolute);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlRule,
    testing::Values(
        UrlCase{"http://a.example/x", UrlUse::kLink, "http://a.example/x", "http://a.example/x"},
        UrlCase{"HTTPS://a.example/", UrlUse::kPicture, "HTTPS://a.example/", "HTTPS://a.example/"},
        UrlCase{"  https://a.example/ \n", UrlUse::kLink, "https://a.example/",
                "https://a.example/"},
        UrlCase{"mailto:a@b.example", UrlUse::kLink, "mailto:a@b.example", "mailto:a@b.example"},
        UrlCase{"mailto:a@b.example", UrlUse::kPicture, "", ""},
        UrlCase{"javascript:alert(1)", UrlUse::kLink, "", ""},
        UrlCase{"\x01javascript:alert(1)", UrlUse::kLink, "", ""},
        UrlCase{"jav\tascript:alert(1)", UrlUse::kLink, "", ""},
        UrlCase{"data:image/png;base64,AAAA", UrlUse::kPicture, "", ""},
        UrlCase{"file:///etc/passwd", UrlUse::kPicture, "", ""},
        UrlCase{"ftp://a.example/f", UrlUse::kLink, "", ""},
        UrlCase{"jav ascript:x", UrlUse::kLink, "", ""},
        UrlCase{"/path/a.png", UrlUse::kPicture, "/path/a.png", ""},
        UrlCase{"page.html?a=b:c", UrlUse::kLink, "page.html?a=b:c", ""},
        UrlCase{"\\\\host\\share", UrlUse::kLink, "", ""}, UrlCase{"", UrlUse::kLink, "", ""}));

// Nesting has to be limited, not merely survived. One <div></div> pair takes 5 + 6 = 11 bytes, so
// 5000 pairs with "deep" inside would make 55004 bytes and miss the bound of 55000. The test
// passes only if some of the levels are left out.
TEST(SanitizeHtml, BoundsDeepNesting) {
  std::string html;
  for (int i = 0; i < 5000; ++i) {
    html += "<div>";
  }
  html += "deep";
  const std::string out = SanitizeHtml(html);
  EXPECT_LT(out.size(), 5000u * 11u);
  EXPECT_TRUE(IsUtf8(out));
}

// The letters alone fill 5 MiB and the output may hold 4 MiB at most, so the input has to be cut.
// The script begins 1 MiB beyond that limit and must not turn up in what is left.
TEST(SanitizeHtml, CutsHugeInputAtACharacterBoundary) {
  const std::string huge(5u * 1024u * 1024u, 'a');
  const std::string out = SanitizeHtml(huge + "<script>alert(1)</script>");
  EXPECT_LE(out.size(), 4u * 1024u * 1024u);
  EXPECT_EQ(out.find("alert"), std::string::npos);
}

// Covers both kinds of quotes, so the result fits into an attribute quoted either way. Each
// character is escaped once: the single & becomes &amp;, but the & of a new &lt; is not escaped
// again, which would happen if & were replaced after <.
TEST(EscapeHtml, EscapesEveryMarkupCharacter) {
  EXPECT_EQ(EscapeHtml("<a href=\"x\" title='y'>&</a>"),
            "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;");
}

}  // namespace
}  // namespace quillhaven
