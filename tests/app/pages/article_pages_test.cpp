/*
 * Checks the HTML pages built for a single item, for a feed's preview and for the welcome screen.
 * A page is a style block followed by a template whose ### markers are replaced by escaped texts,
 * checked addresses or sanitised markup. Small templates made up here put each value between known
 * characters, so the rules can be read off exactly; the shipped templates then show that the same
 * rules hold in real pages, which are also searched for leftover markers and active content. Tests
 * start from one shared page context and change only the setting they are about.
 */
#include "app/pages/article_pages.h"

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/look/colour_scheme.h"
#include "app/pages/html_sanitizer.h"
#include "app/pages/inert_html.h"
#include "app/pages/welcome_page.h"
#include "app/texts/texts.h"
#include "fetch/address_scope.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

// Leads from the fixtures folder, fixed at build time, up two levels to the program's resources.
// LoadTemplate adds the "templates" folder itself, so the path stops short of it.
const std::filesystem::path kProgramFolder =
    std::filesystem::path(QH_FIXTURES_DIR) / ".." / ".." / "resources";
// Both pictures use an address scheme other than http, which lets the tests tell the program's own
// pictures from those fetched from the web.
constexpr char kAttachmentPicture[] = "quillhaven:/images/attachment.svg";
constexpr char kPicturePlaceholder[] = "quillhaven:/images/picture-blocked.svg";

// Turns the text lookup into a plain function from number to string, the form in which both the
// page context and the welcome page take their texts.
std::string German(int number) {
  return std::string(GermanText(number));
}

// Picture switches and colours keep the defaults of PageContext; a test that needs others changes
// its own copy. The font size of 12 is what makes the body text 15px in the style block.
PageContext Context() {
  PageContext context;
  context.texts = German;
  context.attachmentPicture = kAttachmentPicture;
  context.picturePlaceholder = kPicturePlaceholder;
  context.fontFace = "Verdana";
  context.fontSize = 12;
  return context;
}

// The page without the style block in front of it.
std::string Body(const std::string& page, const PageContext& context = Context()) {
  // Rebuilt from the same context as the page. A test that changes font or colours has to pass its
  // context here too, or the prefix will not match.
  const std::string style = StyleBlock(context.fontFace, context.fontSize, context.colours);
  EXPECT_TRUE(page.starts_with(style));
  return page.substr(style.size());
}

// A missing template is reported by name and the test goes on with an empty text, because a
// function that returns a value cannot use the ASSERT macros.
std::string Shipped(std::string_view name) {
  const std::optional<std::string> text = LoadTemplate(kProgramFolder, name);
  EXPECT_TRUE(text) << name;
  return text.value_or("");
}

// ---------------------------------------------------------------------------------------------
// Templates and filling

// The style element's opening with the page colours, before the font rules.
std::string StyleOpening(const PageColours& colours = DefaultPageColours()) {
  return "<STYLE TYPE=\"text/css\">" + PageColourProperties(colours);
}

// Each size lies a fixed step above the font size: 3 for body, paragraphs and lists, 5 for h4, 10
// for h3 and 15 for h2. Size 12 therefore gives 15, 17, 22 and 27, and size 11 gives 14, 16, 21
// and 26. A face of several plain words needs no quotes.
TEST(StyleBlock, SizesFollowTheBrowserFont) {
  EXPECT_EQ(StyleBlock("Verdana", 12, DefaultPageColours()),
            StyleOpening() +
                "BODY{font-family:Verdana,sans-serif;font-size:15px}"
                "p{font-family:Verdana,sans-serif;font-size:15px}"
                "h3{font-family:Verdana,sans-serif;font-size:22px}"
                "h2{font-family:Verdana,sans-serif;font-size:27px}"
                "ul{font-family:Verdana,sans-serif;font-size:15px}"
                "h4{font-family:Verdana,sans-serif;font-size:17px}"
                "</STYLE>");
  const std::string arial = StyleBlock("Times New Roman", 11, DefaultPageColours());
  for (const char* rule : {"BODY{font-family:Times New Roman,sans-serif;font-size:14px}",
                           "h3{font-family:Times New Roman,sans-serif;font-size:21px}",
                           "h2{font-family:Times New Roman,sans-serif;font-size:26px}",
                           "h4{font-family:Times New Roman,sans-serif;font-size:16px}"}) {
    EXPECT_NE(arial.find(rule), std::string::npos) << rule;
  }
}

// A face that is not installed (Arial on most Linux desktops) gives way to a sans-serif one,
// not to the browser's serif default.
TEST(StyleBlock, EveryFamilyEndsInTheGenericSansSerif) {
  struct Case {
    const char* face;
    const char* family;
  };
  // A CSS name may not start with a digit, so "1942 report" is put in quotes. The semicolon would
  // end the declaration and is written as \3B, where the blank after it belongs to the escape. An
  // empty face leaves just the generic family, without a comma in front.
  for (const Case& row : {Case{"Arial", "Arial,sans-serif"}, Case{"", "sans-serif"},
                          Case{"1942 report", "\"1942 report\",sans-serif"},
                          Case{"Fira;Sans", "\"Fira\\3B Sans\",sans-serif"}}) {
    EXPECT_NE(StyleBlock(row.face, 11, DefaultPageColours())
                  .find("BODY{font-family:" + std::string(row.family) + ";font-size:14px}"),
              std::string::npos)
        << row.face;
  }
}

TEST(StyleBlock, AFaceCannotLeaveTheStyleElement) {
  const std::string block =
      StyleBlock("Evil}</STYLE><script>alert(1)</script>", 11, DefaultPageColours());
  ASSERT_TRUE(block.starts_with(StyleOpening()));
  // The opening is cut off first, since its own tag contains a "<" that would spoil the searches
  // below.
  const std::string rules = block.substr(StyleOpening().size());
  // "</STYLE>" is eight characters long, so finding the first one eight from the end means that
  // the block's own closing tag is the only one. The next check says the same of any "<".
  EXPECT_EQ(rules.find("</STYLE>"), rules.size() - 8);
  EXPECT_EQ(rules.find('<'), rules.size() - 8);
  // The first closing brace must be the one that ends the BODY rule: "font-size:14px" is 14
  // characters long and the brace follows it. A brace let through from the face would be found
  // earlier.
  EXPECT_EQ(rules.find('}'), rules.find("font-size:14px}") + 14);
  EXPECT_NE(rules.find("font-family:\"Evil\\7D "), std::string::npos) << rules;
}

// The value of A looks like marker B and must stay as it is, while the real B beside it becomes
// "b". The unknown C is left standing. In "####A###" the first # is plain text and the marker
// begins at the second, which gives "####B###".
TEST(FillTemplate, ReplacesEveryMarkerOnceAndNeverRescansValues) {
  EXPECT_EQ(FillTemplate("###A######B###-###A###-###C###-####A###",
                         {{"###A###", "###B###"}, {"###B###", "b"}}),
            "###B###b-###B###-###C###-####B###");
}

// The begin marker stays in the rest as the place where the block stood. Without an end marker, or
// with one that comes only before the begin marker, there is no result.
TEST(CutBlock, KeepsTheBeginMarkerAndDropsTheBlock) {
  const auto cut = CutBlock("head[B]block[E]tail", "[B]", "[E]");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->block, "block");
  EXPECT_EQ(cut->rest, "head[B]tail");
  EXPECT_FALSE(CutBlock("head[B]block", "[B]", "[E]"));
  EXPECT_FALSE(CutBlock("[E]head[B]block", "[B]", "[E]"));
}

TEST(LoadTemplate, ReadsOnlyPlainNamesFromTheTemplatesFolder) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder / "templates");
  test::WriteFile(folder / "templates" / "ARTICLE.HTML", "<html>x</html>");
  // This file really exists, next to the templates folder. The refusals below therefore come from
  // the names, which lead out of the folder, and not from a missing file.
  test::WriteFile(folder / "secret.txt", "secret");
  EXPECT_EQ(LoadTemplate(folder.Path(), "ARTICLE.HTML"), "<html>x</html>");
  EXPECT_FALSE(LoadTemplate(folder.Path(), "ARTICLES.HTML"));
  EXPECT_FALSE(LoadTemplate(folder.Path(), "../secret.txt"));
  // Joining a folder with an absolute path yields the absolute path alone, so a name like this
  // would escape the folder without any dots in it.
  EXPECT_FALSE(LoadTemplate(folder.Path(), (folder / "secret.txt").string()));
}

TEST(PageTemplates, ReadsEachTemplateOnceAndLooksAgainForAMissingOne) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder / "templates");
  test::WriteFile(folder / "templates" / "ARTICLE.HTML", "<html>first</html>");
  PageTemplates templates(folder.Path());
  ASSERT_NE(templates.Find("ARTICLE.HTML"), nullptr);
  // Rewritten after the first Find. The old text has to come back, so later changes on disk do not
  // reach a PageTemplates that has already read the file.
  test::WriteFile(folder / "templates" / "ARTICLE.HTML", "<html>second</html>");
  EXPECT_EQ(*templates.Find("ARTICLE.HTML"), "<html>first</html>") << "kept, not read again";
  // A miss is not remembered: once the file has been written, the next Find of the same name has
  // to read it.
  EXPECT_EQ(templates.Find("WELCOME.HTML"), nullptr);
  test::WriteFile(folder / "templates" / "WELCOME.HTML", "<html>w</html>");
  ASSERT_NE(templates.Find("WELCOME.HTML"), nullptr);
  EXPECT_EQ(*templates.Find("WELCOME.HTML"), "<html>w</html>");
  EXPECT_EQ(templates.Find("../secret.txt"), nullptr);
}

struct ShippedTemplate {
  std::string_view name;
  std::vector<std::string_view> markers;
};

class ShippedTemplates : public testing::TestWithParam<ShippedTemplate> {};

// The builders fill in by exact marker text, so a misspelt or missing marker in a shipped file
// would silently drop a value. Some entries include the attribute or the tag around the marker,
// because the value is only right in that place.
TEST_P(ShippedTemplates, HoldEveryMarkerTheBuildersNeed) {
  const std::string text = Shipped(GetParam().name);
  EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos);
  for (std::string_view marker : GetParam().markers) {
    EXPECT_NE(text.find(marker), std::string::npos) << GetParam().name << " " << marker;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShippedTemplates,
    testing::Values(
        ShippedTemplate{
            kArticleTemplate,
            {"###PAGETITLE###", "###TITLE###", "###AUTHOR######DATE###",
             "src=\"###IMAGESOURCE###\"", "href=\"###IMAGELINK###\"", "alt=\"###IMAGETEXT###\"",
             "src=\"###ENCLSOURCE###\"", "href=\"###ENCLLINK###\"", "alt=\"###ENCLTEXT###\"",
             // Block content in the description must not end its container, as it would a <p>.
             "<div><br>###DESCRIPTION###</div>",
             "href=\"###LINKELEMET###\">###LINKNAMEELEMET###</a>",
             "href=\"###COMMENTELEMET###\">###COMMENTNAMEELEMET###</a>",
             "img[src=\"\"] {display:none;}", "linear-gradient"}},
        ShippedTemplate{kArticlesTemplate,
                        {"###PAGETITLE###", "###FEEDTITLE###", "src=\"###IMAGESOURCE###\"",
                         "href=\"###IMAGELINK###\"", "alt=\"###IMAGETEXT###\"", "###ITEMBEGIN###",
                         "###TITLE###", "###AUTHOR######DATE###", "src=\"###ENCLSOURCE###\"",
                         "href=\"###ENCLLINK###\"", "alt=\"###ENCLTEXT###\"", "###DESCRIPTION###",
                         "href=\"###LINKELEMET###\">###LINKNAMEELEMET###</a>",
                         "href=\"###COMMENTELEMET###\">###COMMENTNAMEELEMET###</a>",
                         "###ITEMEND###", "img[src=\"\"] {display:none;}", "linear-gradient"}},
        ShippedTemplate{
            kWelcomeTemplate,
            {"###PAGETITLE###", "###BIGTITLE###", "###SMALLTITLE###",
             "###FUNCTIONS### :", "###FUNCTIONSLISTELEMENTBEGIN###",
             "<li>\n\t\t\t\t\t\t\t###FUNCTIONSLISTELEMENT### ###FUNCTIONSLISTELEMENTEND###</li>",
             "###INETLINKS### :", "###LINKTITLEELEMETBEGIN###",
             "<a href=\"###LINKELEMET###\">###LINKNAMEELEMET###</a> "
             "###LINKTITLEELEMETEND###</li>",
             "linear-gradient"}}),
    [](const testing::TestParamInfo<ShippedTemplate>& row) {
      // Test names may hold only letters, digits and underscores, so the file name is cut at its
      // dot.
      return std::string(row.param.name.substr(0, row.param.name.find('.')));
    });

// Colours written into the template that ignore the scheme: hexadecimal ones, colour functions,
// colour attributes and named colours in a colour-carrying declaration; and custom properties
// that name no page colour.
std::vector<std::string> SchemeBlindColours(const std::string& text) {
  std::vector<std::string> found;
  // The custom properties that pages define, as CSS text. A var() whose name is not declared in
  // here has no colour behind it and is reported below.
  const std::string properties = PageColourProperties(DefaultPageColours());
  const std::regex variable(R"(var\(--([a-z-]+)\))");
  for (auto at = std::sregex_iterator(text.begin(), text.end(), variable);
       at != std::sregex_iterator(); ++at) {
    // The leading dashes and the colon make the name match as a whole, so a shortened name such as
    // "band" is not accepted because of "band-top".
    if (properties.find("--" + (*at)[1].str() + ":") == std::string::npos) {
      found.push_back(at->str());
    }
  }
  // A marker's "#" follows another "#", so "###ADD###" is no colour.
  const std::regex literal(
      R"((^|[^#])(#[0-9a-fA-F]{3,8})\b|\b(rgba?|hsla?)\(|\b(bgcolor|color|text|link|vlink|alink)=)",
      std::regex::icase);
  for (auto at = std::sregex_iterator(text.begin(), text.end(), literal);
       at != std::sregex_iterator(); ++at) {
    found.push_back(at->str());
  }
  // Finds declarations whose property name contains one of the colour words, with the value in the
  // third group up to the next semicolon, brace or quote. Widths and styles match too, which does
  // no harm, as only values that name a colour are kept.
  const std::regex declaration(
      R"(([a-z-]*(color|background|border|shadow|outline)[a-z-]*)\s*:([^;}"]*))",
      std::regex::icase);
  const std::regex named(
      R"(\b(black|white|gr[ae]y|silver|red|maroon|yellow|olive|lime|green|aqua|cyan|teal|blue|navy|fuchsia|magenta|purple|orange|pink|brown)\b)",
      std::regex::icase);
  for (auto at = std::sregex_iterator(text.begin(), text.end(), declaration);
       at != std::sregex_iterator(); ++at) {
    // Looks at the value alone. A declaration is reported once, however many colour names it
    // holds.
    if (std::regex_search((*at)[3].str(), named)) {
      found.push_back(at->str());
    }
  }
  return found;
}

// The sample at the end must give exactly four finds: the bgcolor attribute, #3D7AB2, the black in
// the shadow, and var(--bnad), which no page colour defines. ###ADD### must not count, though ADD
// would pass as three hexadecimal digits. Without this sample an expression that matches nothing
// would let the templates through unnoticed.
TEST_P(ShippedTemplates, TakeEveryColourFromThePageColours) {
  const std::string text = Shipped(GetParam().name);
  EXPECT_EQ(SchemeBlindColours(text), std::vector<std::string>()) << GetParam().name;
  for (const char* used : {"var(--background)", "var(--text)", "var(--link)", "var(--band-top)",
                           "var(--band-bottom)", "var(--title)", "var(--separator)"}) {
    EXPECT_NE(text.find(used), std::string::npos) << GetParam().name << " " << used;
  }
  // The checker itself finds what it is for.
  EXPECT_EQ(SchemeBlindColours("###ADD### <td bgcolor=\"x\"> a{color: #3D7AB2} "
                               "b{text-shadow: 1px 1px black} c{color:var(--bnad)}")
                .size(),
            4u);
}

// A separator row is one pixel high: padding from the table's cellpadding or a line of text in
// the cell would make it a thick band.
TEST_P(ShippedTemplates, SeparatorRowsAreOnePixelWithoutPadding) {
  const std::string text = Shipped(GetParam().name);
  const std::size_t rule = text.find(".separator {");
  // The text is cut from this position next, which would throw if the rule were not found.
  ASSERT_NE(rule, std::string::npos) << GetParam().name;
  // Holds just this one rule, up to its closing brace, so a "height:1px" in some other rule cannot
  // satisfy the check.
  const std::string declarations = text.substr(rule, text.find('}', rule) - rule);
  for (const char* wanted : {"height:1px", "padding:0", "font-size:1px", "line-height:1px"}) {
    EXPECT_NE(declarations.find(wanted), std::string::npos) << GetParam().name << " " << wanted;
  }
  const std::regex cell(R"(<td[^>]*class="separator"[^>]*>([^<]*)</td>)");
  std::size_t cells = 0;
  for (auto at = std::sregex_iterator(text.begin(), text.end(), cell); at != std::sregex_iterator();
       ++at, ++cells) {
    EXPECT_EQ((*at)[1].str(), "") << GetParam().name;
  }
  // Without at least one match the loop would have checked nothing and the test would still pass.
  EXPECT_GE(cells, 1u) << GetParam().name;
}

// ---------------------------------------------------------------------------------------------
// Placeholder rules, on a template that shows each value between bars

constexpr std::string_view kRuleTemplate =
    "|T=###TITLE###|A=###AUTHOR###|D=###DATE###|IS=###IMAGESOURCE###|IL=###IMAGELINK###"
    "|IT=###IMAGETEXT###|ES=###ENCLSOURCE###|EL=###ENCLLINK###|ET=###ENCLTEXT###"
    "|X=###DESCRIPTION###|L=###LINKELEMET###|LN=###LINKNAMEELEMET###|C=###COMMENTELEMET###"
    "|CN=###COMMENTNAMEELEMET###|P=###PAGETITLE###|";

// The value a marker got: the text between "|<key>=" and the next bar.
std::string Value(const std::string& page, const std::string& key) {
  // The bar and the equals sign enclose the key, so that "L" does not find "LN" and "C" does not
  // find "CN".
  const std::size_t start = page.find("|" + key + "=");
  if (start == std::string::npos) {
    // Tells a marker that is absent from the page apart from one that was filled with nothing,
    // which reads as an empty string.
    return "<missing>";
  }
  // Skips the key and the two characters around it: for "IS" the value starts four places after
  // the bar. It ends at the next bar, so test values must not contain one themselves.
  const std::size_t from = start + key.size() + 2;
  return page.substr(from, page.find('|', from) - from);
}

// Builds the item page from the rule template and strips the style block. The channel is empty
// unless given, so the item tests see no channel picture and no base address from it.
std::string ItemPage(const FeedItem& item, const FeedChannel& channel = {},
                     const PageContext& context = Context()) {
  const std::optional<std::string> page = BuildItemPage(kRuleTemplate, item, channel, context);
  EXPECT_TRUE(page);
  return Body(page.value_or(""));
}

struct DateCase {
  const char* author;
  const char* pubDate;
  const char* heading;  // what "###AUTHOR######DATE###" reads
};

class DateRule : public testing::TestWithParam<DateCase> {};

TEST_P(DateRule, HeadingReadsAuthorDashDate) {
  FeedItem item;
  item.author = GetParam().author;
  item.pubDate = GetParam().pubDate;
  const std::string page = ItemPage(item);
  // The two values are joined before comparing, as they stand side by side in the templates. The
  // test leaves open which of the two markers brings the dash.
  EXPECT_EQ(Value(page, "A") + Value(page, "D"), GetParam().heading);
}

// The dash appears only between two parts, so an author or a date alone stands bare. Both are
// escaped, and a date is shown as it came, even when it is no date at all.
INSTANTIATE_TEST_SUITE_P(
    Table, DateRule,
    testing::Values(DateCase{"Ann", "2005-03-01 10:00:00", "Ann - 2005-03-01 10:00:00"},
                    DateCase{"", "2005-03-01 10:00:00", "2005-03-01 10:00:00"},
                    DateCase{"Ann", "", "Ann"}, DateCase{"", "", ""},
                    DateCase{"<b>Ann</b>", "1 & 2", "&lt;b&gt;Ann&lt;/b&gt; - 1 &amp; 2"}));

// A channel picture with the source, link and text it should end up with. The two switches come
// last and default to true, so rows that are not about them leave them out.
struct PictureCase {
  const char* name;
  const char* url;
  const char* link;
  const char* title;
  const char* source;  // IS, IL, IT as they come out
  const char* shownLink;
  const char* shownText;
  bool remotePictures = true;
  bool localPictures = true;
};

class PictureRule : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureRule, ChannelPicture) {
  FeedChannel channel;
  channel.imageUrl = GetParam().url;
  channel.imageLink = GetParam().link;
  channel.imageTitle = GetParam().title;
  PageContext context = Context();
  context.remotePictures = GetParam().remotePictures;
  context.localPictures = GetParam().localPictures;
  // The item is empty on purpose: the three values read below come from the channel alone.
  const std::string page = ItemPage(FeedItem{}, channel, context);
  EXPECT_EQ(Value(page, "IS"), GetParam().source);
  EXPECT_EQ(Value(page, "IL"), GetParam().shownLink);
  EXPECT_EQ(Value(page, "IT"), GetParam().shownText);
}

// A missing or unusable source clears link and text as well, while an unusable link is cleared on
// its own and leaves the picture standing. With the placeholder, the text is the address instead
// of the title. Script sources get no placeholder even when pictures are off; that is kept for
// pictures which could have been loaded.
INSTANTIATE_TEST_SUITE_P(
    Table, PictureRule,
    testing::Values(
        PictureCase{"None", "", "https://site.example/", "Site", "", "", ""},
        PictureCase{"Shown", "https://site.example/logo.png", "https://site.example/", "Site",
                    "https://site.example/logo.png", "https://site.example/", "Site"},
        PictureCase{"QuotesEscaped", "https://site.example/a\"onerror=\"x.png",
                    "https://site.example/?a=1&b=2", "\"Site\"",
                    "https://site.example/a&quot;onerror=&quot;x.png",
                    "https://site.example/?a=1&amp;b=2", "&quot;Site&quot;"},
        PictureCase{"ScriptSourceHidden", "javascript:alert(1)", "https://site.example/", "Site",
                    "", "", ""},
        PictureCase{"LocalFileHidden", "file:///etc/passwd", "", "", "", "", ""},
        PictureCase{"ScriptLinkEmptied", "https://site.example/logo.png", "javascript:alert(1)",
                    "Site", "https://site.example/logo.png", "", "Site"},
        // Without remote pictures the placeholder shows the address as its text.
        PictureCase{"OffShowsThePlaceholder", "https://site.example/logo.png",
                    "https://site.example/", "Site", kPicturePlaceholder, "https://site.example/",
                    "https://site.example/logo.png", false},
        PictureCase{"OffEscapesTheAddress", "https://site.example/a\"b.png", "", "",
                    kPicturePlaceholder, "", "https://site.example/a&quot;b.png", false},
        PictureCase{"OffWithoutPictureHidden", "", "https://site.example/", "Site", "", "", "",
                    false},
        PictureCase{"OffScriptSourceHidden", "javascript:alert(1)", "", "", "", "", "", false},
        // A feed from out there fetches nothing from the user's own network.
        PictureCase{"LocalOfAPublicFeedShowsThePlaceholder", "http://192.168.1.1/logo.png",
                    "https://site.example/", "Site", kPicturePlaceholder, "https://site.example/",
                    "http://192.168.1.1/logo.png", true, false},
        PictureCase{"PublicOfAPublicFeedShown", "https://site.example/logo.png", "", "Site",
                    "https://site.example/logo.png", "", "Site", true, false},
        PictureCase{"LocalOfALocalFeedShown", "http://192.168.1.1/logo.png", "", "Router",
                    "http://192.168.1.1/logo.png", "", "Router", true, true}),
    [](const testing::TestParamInfo<PictureCase>& row) { return std::string(row.param.name); });

// Only a web page goes to the system's browser from the item's link.
TEST(ItemWebPage, IsTheItemsLinkWhenItIsAnAbsoluteWebAddress) {
  // Blanks around an address are trimmed, but an address without a web scheme gives nothing. The
  // tab inside "java\tscript:" matters because browsers drop tabs when they read an address, so to
  // them this one is a script.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://site.example/a?b=1", "https://site.example/a?b=1"},
      {" http://site.example/a ", "http://site.example/a"},
      {"/relative/page.html", ""},
      {"mailto:someone@site.example", ""},
      {"java\tscript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"", ""},
  };
  for (const auto& [link, page] : cases) {
    FeedItem item;
    item.link = link;
    EXPECT_EQ(ItemWebPage(item), page) << link;
  }
}

struct AttachmentCase {
  const char* name;
  const char* url;
  const char* type;
  const char* source;
  const char* link;
  const char* text;
};

class AttachmentRule : public testing::TestWithParam<AttachmentCase> {};

TEST_P(AttachmentRule, AttachmentPictureLinksTheEnclosure) {
  FeedItem item;
  item.enclosureUrl = GetParam().url;
  item.enclosureType = GetParam().type;
  const std::string page = ItemPage(item);
  EXPECT_EQ(Value(page, "ES"), GetParam().source);
  EXPECT_EQ(Value(page, "EL"), GetParam().link);
  EXPECT_EQ(Value(page, "ET"), GetParam().text);
  // The article list asks for the link separately, so it is checked against the same rows: where
  // the page shows no attachment, the list must have no link either.
  EXPECT_EQ(AttachmentLink(item), GetParam().link) << "the list's attachment picture follows it";
}

// A known type is added after "Anhang Typ : ", and without one the text is just "Anhang". A type
// without an address shows nothing, and a script address clears picture, link and text together.
INSTANTIATE_TEST_SUITE_P(
    Table, AttachmentRule,
    testing::Values(
        AttachmentCase{"None", "", "audio/mpeg", "", "", ""},
        AttachmentCase{"WithType", "http://a.example/e.mp3", "audio/mpeg", kAttachmentPicture,
                       "http://a.example/e.mp3", "Anhang Typ : audio/mpeg"},
        AttachmentCase{"WithoutType", "http://a.example/e.mp3", "", kAttachmentPicture,
                       "http://a.example/e.mp3", "Anhang"},
        AttachmentCase{"TypeEscaped", "http://a.example/e", "x\"><b>", kAttachmentPicture,
                       "http://a.example/e", "Anhang Typ : x&quot;&gt;&lt;b&gt;"},
        AttachmentCase{"ScriptUrlShowsNone", "javascript:alert(1)", "audio/mpeg", "", "", ""}),
    [](const testing::TestParamInfo<AttachmentCase>& row) { return std::string(row.param.name); });

struct LinkCase {
  const char* name;
  const char* link;
  const char* comments;
  const char* shownLink;
  const char* linkText;
  const char* shownComments;
  const char* commentsText;
};

class LinkRule : public testing::TestWithParam<LinkCase> {};

// Item link and comments link are judged independently, and each text appears only beside its own
// link. Otherwise the page would offer "Weiter lesen..." with nowhere to go.
TEST_P(LinkRule, LinkTextsOnlyForLinksThatExist) {
  FeedItem item;
  item.link = GetParam().link;
  item.comments = GetParam().comments;
  const std::string page = ItemPage(item);
  EXPECT_EQ(Value(page, "L"), GetParam().shownLink);
  EXPECT_EQ(Value(page, "LN"), GetParam().linkText);
  EXPECT_EQ(Value(page, "C"), GetParam().shownComments);
  EXPECT_EQ(Value(page, "CN"), GetParam().commentsText);
}

// A relative item link is dropped along with its text, while a mail address is accepted for the
// comments. Script and data addresses are refused in both places.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkRule,
    testing::Values(
        LinkCase{"Both", "https://a.example/1", "https://a.example/1#c", "https://a.example/1",
                 "Weiter lesen...", "https://a.example/1#c", "Kommentare lesen..."},
        LinkCase{"NoLink", "", "https://a.example/c", "", "", "https://a.example/c",
                 "Kommentare lesen..."},
        LinkCase{"NoComments", "https://a.example/1", "", "https://a.example/1", "Weiter lesen...",
                 "", ""},
        LinkCase{"ScriptLinks", "javascript:alert(1)", "data:text/html,x", "", "", "", ""},
        LinkCase{"RelativeLink", "/news/1", "mailto:ed@a.example", "", "", "mailto:ed@a.example",
                 "Kommentare lesen..."},
        LinkCase{"Escaped", "https://a.example/?a=1&b=\"2\"", "",
                 "https://a.example/?a=1&amp;b=&quot;2&quot;", "Weiter lesen...", "", ""}),
    [](const testing::TestParamInfo<LinkCase>& row) { return std::string(row.param.name); });

// A description with a relative address and the two links it could be resolved against.
struct DescriptionBaseCase {
  const char* name;
  const char* itemLink;
  const char* channelLink;
  const char* description;
  const char* shown;
};

class DescriptionBase : public testing::TestWithParam<DescriptionBaseCase> {};

TEST_P(DescriptionBase, RelativeAddressesFollowTheItemLinkElseTheChannelLink) {
  FeedItem item;
  item.link = GetParam().itemLink;
  item.description = GetParam().description;
  FeedChannel channel;
  channel.link = GetParam().channelLink;
  EXPECT_EQ(Value(ItemPage(item, channel), "X"), GetParam().shown);
}

// "rel.png" under /a/b.html becomes /a/rel.png, and "../x" under /d/ becomes /x. An address
// starting with two slashes takes only the scheme from its base. An item link that is a script or
// a mail address is passed over for the channel's. With no usable base a link loses its address
// but keeps its text, whereas a picture disappears altogether.
INSTANTIATE_TEST_SUITE_P(
    Table, DescriptionBase,
    testing::Values(
        DescriptionBaseCase{"ItemLink", "http://h.example/a/b.html", "http://c.example/",
                            "<img src=\"rel.png\">", "<img src=\"http://h.example/a/rel.png\">"},
        DescriptionBaseCase{"ChannelLinkWithoutItemLink", "", "http://c.example/d/",
                            "<a href=\"../x\">x</a>", "<a href=\"http://c.example/x\">x</a>"},
        DescriptionBaseCase{"ChannelLinkForAScriptItemLink", "javascript:alert(1)//",
                            "http://c.example/d/", "<img src=\"rel.png\">",
                            "<img src=\"http://c.example/d/rel.png\">"},
        DescriptionBaseCase{"ChannelLinkForAMailItemLink", "mailto:ed@h.example",
                            "https://c.example/", "<img src=\"//cdn.example/p.png\">",
                            "<img src=\"https://cdn.example/p.png\">"},
        DescriptionBaseCase{"NeitherDropsRelative", "", "", "<a href=\"x\">x</a><img src=\"p\">",
                            "<a>x</a>"},
        DescriptionBaseCase{"UnsafeLinksAreNoBase", "file:///home/", "javascript:alert(1)//",
                            "<a href=\"x\">x</a>", "<a>x</a>"},
        DescriptionBaseCase{"AbsoluteNeedsNoBase", "", "", "<img src=\"https://e.example/p.png\">",
                            "<img src=\"https://e.example/p.png\">"}),
    [](const testing::TestParamInfo<DescriptionBaseCase>& row) {
      return std::string(row.param.name);
    });

TEST(ItemPage, TitleIsTextAndDescriptionIsSanitisedMarkup) {
  FeedItem item;
  // The marker inside the title must come out as plain text. If filled values were searched again,
  // the description would appear inside the heading.
  item.title = "<b>T&C</b> ###DESCRIPTION###";
  item.description = "<p>Hello <em>world</em></p><script>alert(1)</script>";
  const std::string page = ItemPage(item);
  EXPECT_EQ(Value(page, "T"), "&lt;b&gt;T&amp;C&lt;/b&gt; ###DESCRIPTION###");
  // The script goes together with its contents, not just its tags, while the harmless markup
  // around it is kept.
  EXPECT_EQ(Value(page, "X"), "<p>Hello <em>world</em></p>");
  EXPECT_EQ(Value(page, "P"), "");
}

// No page at all is the answer to an empty template, rather than a page made of the style block
// alone.
TEST(ItemPage, AnEmptyTemplateBuildsNothing) {
  EXPECT_FALSE(BuildItemPage("", FeedItem{}, FeedChannel{}, Context()));
}

// A hostile item through the shipped template: the page parses with nothing active in it.
TEST(ItemPage, HostileItemGivesAnInertPage) {
  // Each field tries another way into the page: closing a tag early, breaking out of an attribute,
  // a frame, or a script address. The numbers in the alerts differ between most fields, so a
  // failure message shows which one got through.
  FeedItem item;
  item.title = "</h2><script>alert(1)</script>";
  item.author = "\"><img src=x onerror=alert(1)>";
  item.pubDate = "<iframe src=https://evil.example/>";
  item.description = "<img src=x onerror=alert(2)><a href=javascript:alert(3)>x</a>";
  item.link = "javascript:alert(4)";
  item.comments = "\" onclick=\"alert(5)";
  item.enclosureUrl = "https://a.example/e\" onerror=\"alert(6)";
  item.enclosureType = "<script>";
  FeedChannel channel;
  channel.imageUrl = "data:image/svg+xml,<svg onload=alert(7)>";
  const std::optional<std::string> page =
      BuildItemPage(Shipped(kArticleTemplate), item, channel, Context());
  ASSERT_TRUE(page);
  EXPECT_EQ(test::InertProblems(*page, true), std::vector<std::string>()) << *page;
  // None of the values contains a marker, so any "###" in the page would be one that the builder
  // left unfilled.
  EXPECT_EQ(page->find("###"), std::string::npos);
}

// Every picture source of the page that the browser would fetch from the web.
bool FetchesFromTheWeb(const std::string& page) {
  // The prefix covers http and https alike. Links do not count, as they use href and load nothing
  // until they are followed.
  return page.find("src=\"http") != std::string::npos;
}

TEST(ItemPage, ShippedPageResolvesAddressesAndKeepsPicturesOffTheWeb) {
  FeedItem item;
  item.link = "http://h.example/news/1.html";
  // Mixes a relative link, a picture given from the server's root and a table nested straight
  // inside another. The first two are resolved against the item's link, and the tables come out as
  // a single empty one.
  item.description =
      "<p>See <a href=\"2.html\">next</a><img src=\"/p.png\" alt=\"P\"></p>"
      "<table><table></table></table><h1>x</h1>";
  FeedChannel channel;
  channel.imageUrl = "https://site.example/logo.png";
  channel.imageLink = "https://site.example/";
  channel.imageTitle = "Site";
  PageContext context = Context();

  const std::optional<std::string> shown =
      BuildItemPage(Shipped(kArticleTemplate), item, channel, context);
  ASSERT_TRUE(shown);
  EXPECT_NE(shown->find("<div><br><p>See <a href=\"http://h.example/news/2.html\">next</a>"
                        "<img src=\"http://h.example/p.png\" alt=\"P\"></p>"
                        "<table></table><h1>x</h1></div>"),
            std::string::npos)
      << *shown;
  EXPECT_NE(shown->find("src=\"https://site.example/logo.png\" alt=\"Site\""), std::string::npos);

  // Switched off for a second page from the same item. The description's picture then keeps its
  // alt text and shows its address as the title, while the channel's picture carries its address
  // in the alt text.
  context.remotePictures = false;
  const std::optional<std::string> blocked =
      BuildItemPage(Shipped(kArticleTemplate), item, channel, context);
  ASSERT_TRUE(blocked);
  EXPECT_NE(blocked->find("<img src=\"quillhaven:/images/picture-blocked.svg\" "
                          "title=\"http://h.example/p.png\" alt=\"P\">"),
            std::string::npos)
      << *blocked;
  EXPECT_NE(blocked->find("src=\"quillhaven:/images/picture-blocked.svg\" "
                          "alt=\"https://site.example/logo.png\""),
            std::string::npos)
      << *blocked;
  EXPECT_FALSE(FetchesFromTheWeb(*blocked)) << *blocked;
  EXPECT_EQ(test::InertProblems(*blocked, true), std::vector<std::string>()) << *blocked;
}

TEST(ItemPage, APublicFeedsPageFetchesNoPictureFromTheLocalNetwork) {
  FeedItem item;
  // The item's own link is a local address, so "relative.png" becomes a local picture as well,
  // although nothing in its text says so.
  item.link = "http://10.0.0.7/news/1.html";
  item.description =
      "<img src=\"http://127.0.0.1/a.png\"><img src=\"http://192.168.1.1/b.png\">"
      "<img src=\"http://[::1]/c.png\"><img src=\"http://localhost/d.png\">"
      "<img src=\"http://0x7f.1/e.png\"><img src=\"http:169.254.169.254/f.png\">"
      "<img src=\"relative.png\"><img src=\"https://cdn.example/shown.png\">";
  FeedChannel channel;
  channel.imageUrl = "http://127.0.0.1:8080/logo.png";
  PageContext context = Context();
  // What a feed from a public address gets. Remote pictures remain switched on, so a placeholder
  // here is due to the local address alone.
  context.localPictures = false;

  const std::optional<std::string> page =
      BuildItemPage(Shipped(kArticleTemplate), item, channel, context);
  ASSERT_TRUE(page);
  std::size_t placeholders = 0;
  // Goes through the sources of the finished page instead of searching for known addresses, so a
  // local one in a form nobody listed would be caught too.
  for (std::size_t at = page->find("src=\""); at != std::string::npos;
       at = page->find("src=\"", at + 1)) {
    // The five characters of src=" are skipped and the text up to the closing quote is taken. The
    // selector for empty sources in the template's own style rules matches as well and gives an
    // empty string, which must not count as local.
    const std::string source = page->substr(at + 5, page->find('"', at + 5) - at - 5);
    SCOPED_TRACE(source);
    EXPECT_NE(ScopeOfUrlHost(source), AddressScope::kLocal);
    placeholders += source == kPicturePlaceholder ? 1 : 0;
  }
  EXPECT_EQ(placeholders, 8u) << "seven pictures and the channel's: " << *page;
  EXPECT_NE(page->find("src=\"https://cdn.example/shown.png\""), std::string::npos);
  EXPECT_NE(page->find("title=\"http://10.0.0.7/news/relative.png\""), std::string::npos)
      << "the address stays readable";

  // The same feed kept on the user's own network shows them all.
  context.localPictures = true;
  const std::optional<std::string> local =
      BuildItemPage(Shipped(kArticleTemplate), item, channel, context);
  ASSERT_TRUE(local);
  EXPECT_EQ(local->find(kPicturePlaceholder), std::string::npos) << *local;
  EXPECT_NE(local->find("src=\"http://127.0.0.1:8080/logo.png\""), std::string::npos);
}

TEST(MayShowLocalPictures, OnlyForAFeedOnTheUsersOwnNetwork) {
  const struct {
    const char* feed;
    bool local;
  } cases[] = {
      {"http://127.0.0.1:8080/feed.xml", true},
      {"http://localhost/rss", true},
      {"http://192.168.1.10/feed", true},
      {"https://[::1]/feed", true},
      {"http://nas.local/feed", true},
      {"http://intranet/feed", true},
      {"https://feeds.example.org/rss", false},
      {"http://93.184.216.34/feed", false},
      {"", false},
      {"not an address", false},
  };
  // Besides loopback and private number addresses, a host name without a dot and one ending in
  // .local count as the user's own network. A public number address does not, and neither does an
  // empty or unreadable address, so doubtful input leaves local pictures off.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feed);
    EXPECT_EQ(MayShowLocalPictures(c.feed), c.local);
  }
}

// ---------------------------------------------------------------------------------------------
// Preview page

constexpr std::string_view kPreviewTemplate =
    "HEAD[###FEEDTITLE###|###IMAGESOURCE###|###PAGETITLE###]###ITEMBEGIN###"
    "<###TITLE###:###AUTHOR######DATE###:###LINKNAMEELEMET###:###ENCLTEXT###>"
    "###ITEMEND###TAIL";

struct PreviewItem {
  const char* title;
  unsigned Active;
  unsigned Readed;
};

// A list of items, the preview settings, and the result: what the window should do and, if a page
// is shown, which titles it holds.
struct PreviewCase {
  const char* name;
  std::vector<PreviewItem> items;
  PreviewSettings settings;
  PreviewAction action;
  const char* titles;  // the titles of the blocks shown, in order
};

class PreviewCounting : public testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewCounting, ShowsTheFirstPositionsThatQualify) {
  CFeedContent content;
  for (const PreviewItem& entry : GetParam().items) {
    FeedItem item;
    item.title = entry.title;
    item.Active = entry.Active;
    item.Readed = entry.Readed;
    content.items.push_back(item);
  }
  const PreviewResult result = BuildPreviewPage(std::string(kPreviewTemplate), content, "Feed",
                                                GetParam().settings, Context());
  EXPECT_EQ(result.action, GetParam().action);
  std::string titles;
  if (result.action == PreviewAction::kShowPage) {
    // The style block has to go first, because its tags would be taken for items: the loop treats
    // each "<" as the start of a block.
    const std::string page = Body(result.page);
    for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
      // A block begins with "<title:", so the title lies between the bracket and the next colon.
      // Titles in the table must therefore contain neither character.
      titles += page.substr(at + 1, page.find(':', at) - at - 1);
    }
  } else {
    // A page is delivered only when it is to be shown; the other actions leave it empty.
    EXPECT_EQ(result.page, "");
  }
  EXPECT_EQ(titles, GetParam().titles);
}

// In order: preview on, up to 99 positions, unread items only.
constexpr PreviewSettings kDefaults{1, 99, 1};

// The count limits positions looked at, not items shown. With a limit of 2 and an inactive first
// item only "b" appears, and "c" is not reached. With three read items and a limit of 3 the unread
// "d" is not reached either; as the list does have rows, its first is selected. A blank page is
// left for feeds with no active item.
INSTANTIATE_TEST_SUITE_P(
    Table, PreviewCounting,
    testing::Values(
        PreviewCase{"AllUnread",
                    {{"a", 1, 0}, {"b", 1, 0}, {"c", 1, 0}},
                    kDefaults,
                    PreviewAction::kShowPage,
                    "abc"},
        PreviewCase{"CountLimitsPositions",
                    {{"a", 1, 0}, {"b", 1, 0}, {"c", 1, 0}},
                    {1, 2, 1},
                    PreviewAction::kShowPage,
                    "ab"},
        PreviewCase{"ReadSkipped",
                    {{"a", 1, 1}, {"b", 1, 0}, {"c", 1, 1}, {"d", 1, 0}},
                    kDefaults,
                    PreviewAction::kShowPage,
                    "bd"},
        PreviewCase{"ReadShownWhenNotUnreadOnly",
                    {{"a", 1, 1}, {"b", 1, 0}},
                    {1, 99, 0},
                    PreviewAction::kShowPage,
                    "ab"},
        PreviewCase{"InactiveSkippedButCounted",
                    {{"a", 0, 0}, {"b", 1, 0}, {"c", 1, 0}},
                    {1, 2, 1},
                    PreviewAction::kShowPage,
                    "b"},
        PreviewCase{"ThreeNewestReadSelectsFirstRow",
                    {{"a", 1, 1}, {"b", 1, 1}, {"c", 1, 1}, {"d", 1, 0}},
                    {1, 3, 1},
                    PreviewAction::kSelectFirstRow,
                    ""},
        PreviewCase{"NoPreviewSelectsFirstRow",
                    {{"a", 1, 0}},
                    {0, 99, 1},
                    PreviewAction::kSelectFirstRow,
                    ""},
        PreviewCase{"NoPreviewEmptyListShowsBlank", {}, {0, 99, 1}, PreviewAction::kShowBlank, ""},
        PreviewCase{"EmptyFeedShowsBlank", {}, kDefaults, PreviewAction::kShowBlank, ""},
        PreviewCase{"OnlyInactiveShowsBlank",
                    {{"a", 0, 0}, {"b", 0, 0}},
                    kDefaults,
                    PreviewAction::kShowBlank,
                    ""},
        PreviewCase{"CountZeroSelectsFirstRow",
                    {{"a", 1, 0}},
                    {1, 0, 1},
                    PreviewAction::kSelectFirstRow,
                    ""}),
    [](const testing::TestParamInfo<PreviewCase>& row) { return std::string(row.param.name); });

TEST(PreviewPage, FillsThePageOnceAndEachBlockWithItsItem) {
  CFeedContent content;
  FeedItem item;
  item.title = "One";
  item.author = "Ann";
  item.pubDate = "2005-03-01 10:00:00";
  item.link = "https://a.example/1";
  item.enclosureUrl = "https://a.example/1.mp3";
  // The second item starts as a copy and is then stripped of author and link and given a type. A
  // value carried over from the first block would show up in the second.
  content.items = {item, item};
  content.items[1].title = "Two";
  content.items[1].author.clear();
  content.items[1].link.clear();
  content.items[1].enclosureType = "audio/mpeg";
  const PreviewResult result =
      BuildPreviewPage(std::string(kPreviewTemplate), content, "My <feed>", kDefaults, Context());
  ASSERT_EQ(result.action, PreviewAction::kShowPage);
  // Both image source and page title are empty here, hence the two bars with nothing after them.
  // The second block has the date without a dash and nothing where the link text would be.
  EXPECT_EQ(Body(result.page),
            "HEAD[Feed Vorschau : My &lt;feed&gt;||]"
            "<One:Ann - 2005-03-01 10:00:00:Weiter lesen...:Anhang>"
            "<Two:2005-03-01 10:00:00::Anhang Typ : audio/mpeg>TAIL");
}

TEST(PreviewPage, MissingOrBrokenTemplateKeepsThePage) {
  CFeedContent content;
  // One item is present, so an empty feed cannot be the reason for the result. What is on show
  // stays there when no page can be built.
  content.items.resize(1);
  EXPECT_EQ(BuildPreviewPage(std::nullopt, content, "F", kDefaults, Context()).action,
            PreviewAction::kKeepPage);
  EXPECT_EQ(BuildPreviewPage(std::string("no markers"), content, "F", kDefaults, Context()).action,
            PreviewAction::kKeepPage);
}

TEST(PreviewPage, ShippedTemplateGivesAnInertPageWithoutMarkers) {
  CFeedContent content;
  FeedItem item;
  item.title = "<script>alert(1)</script>";
  item.description = "<p onclick=alert(2)>Text</p><iframe src=https://evil.example/></iframe>";
  item.link = "https://a.example/";
  // The same item twice, so that a marker filled in the first block but left in the second would
  // be noticed.
  content.items = {item, item};
  content.channel.imageUrl = "https://a.example/logo.png";
  const PreviewResult result =
      BuildPreviewPage(Shipped(kArticlesTemplate), content, "Feed", kDefaults, Context());
  ASSERT_EQ(result.action, PreviewAction::kShowPage);
  EXPECT_EQ(result.page.find("###"), std::string::npos);
  EXPECT_EQ(test::InertProblems(result.page, true), std::vector<std::string>()) << result.page;
  EXPECT_NE(result.page.find("src=\"https://a.example/logo.png\""), std::string::npos);
}

// Why the feed's last refresh failed stands above its items, or alone when it has none; it is the
// program's own text around the server's, so it is escaped like every other.
TEST(PreviewPage, ANoticeStandsAboveTheItemsOrAlone) {
  constexpr std::string_view kNoticeTemplate =
      "HEAD###NOTICEBEGIN###{###NOTICE###}###NOTICEEND######ITEMBEGIN###<###TITLE###:>"
      "###ITEMEND###TAIL";
  CFeedContent one;
  // An item as constructed counts as active and unread: the default settings show it in the rows
  // below.
  one.items.resize(1);
  one.items[0].title = "a";
  const std::string notice = "keine Verbindung zu <b>host</b>";
  // The feed is held by reference. The empty feeds written directly into the table live as long as
  // the table itself, because they are bound while it is being initialised with braces.
  const struct {
    const char* name;
    const CFeedContent& content;
    PreviewSettings settings;
    std::string_view notice;
    PreviewAction action;
    const char* body;
  } cases[] = {
      {"above the items", one, kDefaults, notice, PreviewAction::kShowPage,
       "HEAD{keine Verbindung zu &lt;b&gt;host&lt;/b&gt;}<a:>TAIL"},
      {"alone", CFeedContent(), kDefaults, notice, PreviewAction::kShowPage,
       "HEAD{keine Verbindung zu &lt;b&gt;host&lt;/b&gt;}TAIL"},
      {"alone without preview",
       CFeedContent(),
       {0, 99, 1},
       notice,
       PreviewAction::kShowPage,
       "HEAD{keine Verbindung zu &lt;b&gt;host&lt;/b&gt;}TAIL"},
      {"items without preview", one, {0, 99, 1}, notice, PreviewAction::kSelectFirstRow, ""},
      {"no notice", one, kDefaults, "", PreviewAction::kShowPage, "HEAD<a:>TAIL"},
      {"no notice, no items", CFeedContent(), kDefaults, "", PreviewAction::kShowBlank, ""},
  };
  // A notice alone is enough for a page, even with the preview switched off. But when there are
  // items and no preview, selecting the first row wins and the notice is not shown here.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PreviewResult result = BuildPreviewPage(std::string(kNoticeTemplate), c.content, "F",
                                                  c.settings, Context(), c.notice);
    EXPECT_EQ(result.action, c.action);
    // Only a shown page starts with the style block that Body removes and checks for; for the
    // other actions the page itself is compared and must be empty.
    EXPECT_EQ(result.action == PreviewAction::kShowPage ? Body(result.page) : result.page, c.body);
  }

  // An empty feed with a notice, through the shipped template: the item block has to disappear
  // with its markers, and the server's markup must come out as readable text.
  const PreviewResult shipped = BuildPreviewPage(Shipped(kArticlesTemplate), CFeedContent(), "F",
                                                 kDefaults, Context(), "<script>alert(1)</script>");
  ASSERT_EQ(shipped.action, PreviewAction::kShowPage);
  EXPECT_EQ(shipped.page.find("###"), std::string::npos);
  EXPECT_NE(shipped.page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(test::InertProblems(shipped.page, true), std::vector<std::string>()) << shipped.page;
}

TEST(PreviewPage, EachBlockResolvesAgainstItsOwnItem) {
  CFeedContent content;
  content.channel.link = "http://c.example/feed/";
  FeedItem item;
  item.description = "<img src=\"p.png\" alt=\"A\">";
  item.link = "http://a.example/x/1.html";
  content.items = {item, item};
  // Without a link of its own the second item falls back on the channel's, so the same "p.png"
  // leads to a.example/x/ in the first block and to c.example/feed/ in the second. The alt texts
  // tell the two pictures apart.
  content.items[1].link.clear();
  content.items[1].description = "<img src=\"p.png\" alt=\"B\">";
  PageContext context = Context();

  const PreviewResult shown =
      BuildPreviewPage(Shipped(kArticlesTemplate), content, "Feed", kDefaults, context);
  ASSERT_EQ(shown.action, PreviewAction::kShowPage);
  const std::size_t first = shown.page.find("<img src=\"http://a.example/x/p.png\" alt=\"A\">");
  EXPECT_NE(first, std::string::npos) << shown.page;
  EXPECT_GT(shown.page.find("<img src=\"http://c.example/feed/p.png\" alt=\"B\">"), first);

  context.remotePictures = false;
  const PreviewResult blocked =
      BuildPreviewPage(Shipped(kArticlesTemplate), content, "Feed", kDefaults, context);
  ASSERT_EQ(blocked.action, PreviewAction::kShowPage);
  EXPECT_NE(blocked.page.find("<img src=\"quillhaven:/images/picture-blocked.svg\" "
                              "title=\"http://c.example/feed/p.png\" alt=\"B\">"),
            std::string::npos)
      << blocked.page;
  EXPECT_FALSE(FetchesFromTheWeb(blocked.page)) << blocked.page;
}

// ---------------------------------------------------------------------------------------------
// Colours: every page in the scheme's colours

class SchemePages : public testing::TestWithParam<int> {};

TEST_P(SchemePages, CarryTheSchemesColours) {
  const ColourScheme* scheme = FindColourScheme(GetParam());
  // An unknown scheme number gives null, and the scheme is read right after this.
  ASSERT_NE(scheme, nullptr);
  PageContext context = Context();
  context.colours = DerivePageColours(scheme->Background, scheme->Effect);
  // Item and preview pages carry the colours as custom properties in this opening, so comparing
  // how the pages start is enough for them.
  const std::string opening = StyleOpening(context.colours);

  FeedItem item;
  item.title = "var(--text)";
  item.Active = 1;
  const std::optional<std::string> itemPage =
      BuildItemPage(Shipped(kArticleTemplate), item, FeedChannel{}, context);
  ASSERT_TRUE(itemPage);
  EXPECT_TRUE(itemPage->starts_with(opening));
  CFeedContent content;
  content.items = {item};
  // The notice ensures that there is a page to compare, whatever the default preview settings make
  // of the item.
  const PreviewResult preview = BuildPreviewPage(Shipped(kArticlesTemplate), content, "F",
                                                 PreviewSettings{}, context, "notice");
  EXPECT_TRUE(preview.page.starts_with(opening)) << preview.page;

  // The welcome page's text view knows no custom properties: the colours stand there as values,
  // and a text that reads like one stays text.
  const auto texts = [](int number) {
    // Puts a text that looks like a colour reference into the main heading and leaves the others
    // in German.
    return number == kTextWelcomeBigTitle ? std::string("var(--text)") : German(number);
  };
  const std::optional<std::string> welcome =
      BuildWelcomePage(Shipped(kWelcomeTemplate), texts, "Verdana", 12, context.colours);
  ASSERT_TRUE(welcome);
  const std::string body = Body(*welcome, context);
  // The first "var(--" must be the one in the heading, four characters in, just after "<h2>". The
  // line below makes it the last one too, so each real reference was replaced by its value and the
  // heading's text was not.
  EXPECT_EQ(body.find("var(--"), body.find("<h2>var(--text)</h2>") + 4);
  EXPECT_EQ(body.find("var(--"), body.rfind("var(--"));
  for (const Rgb colour :
       {context.colours.Background, context.colours.Text, context.colours.Link,
        context.colours.Title, context.colours.BandBottom, context.colours.Separator}) {
    EXPECT_NE(body.find(CssHex(colour)), std::string::npos) << CssHex(colour);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SchemePages, testing::Values(kBlueScheme, 4, kDarkScheme));

TEST(SchemePages, ADarkSchemeGivesADarkPageAndFreshSettingsTheBlueOne) {
  const ColourScheme* dark = FindColourScheme(kDarkScheme);
  ASSERT_NE(dark, nullptr);
  PageContext context;
  // A context nobody has touched must already hold the colours derived from the default settings;
  // otherwise pages would change colour as soon as settings were applied.
  EXPECT_EQ(
      PageColourProperties(context.colours),
      PageColourProperties(DerivePageColours(kDefaultColours.Background, kDefaultColours.Effect)));
  context.colours = DerivePageColours(dark->Background, dark->Effect);
  EXPECT_TRUE(IsDarkColour(context.colours.Background));
  const std::optional<std::string> welcome =
      BuildWelcomePage(Shipped(kWelcomeTemplate), German, "Arial", 11, context.colours);
  ASSERT_TRUE(welcome);
  // The welcome page writes the value itself into its body rule, where the other pages refer to a
  // custom property.
  EXPECT_NE(welcome->find("body {background-color: " + CssHex(context.colours.Background)),
            std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Welcome page

TEST(WelcomePage, ListsTheFeaturesInOrderAndTheWebSite) {
  const std::optional<std::string> page =
      BuildWelcomePage(Shipped(kWelcomeTemplate), German, "Arial", 11);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->find("###"), std::string::npos);
  EXPECT_NE(page->find("<h2>Willkommen bei Quillhaven</h2>"), std::string::npos);
  EXPECT_NE(page->find("<p>Quillhaven ist ein leistungsstarker RSS News Reader</p>"),
            std::string::npos);
  const std::size_t functions = page->find("<h4>Funktionen :</h4>");
  const std::size_t internet = page->find("<h4>Quillhaven im Internet :</h4>");
  // Both headings serve as limits for the searches below, so the test cannot go on without them.
  ASSERT_NE(functions, std::string::npos);
  ASSERT_NE(internet, std::string::npos);
  std::size_t previous = functions;
  for (int feature : kWelcomeFeatures) {
    // Rebuilt with the line break and tabs of the shipped template, so reformatting that list
    // there means changing this string. The blank at the end is the one before the block's end
    // marker; it stops a text from matching a longer one that begins the same way.
    const std::string entry = "<li>\n\t\t\t\t\t\t\t" + EscapeHtml(German(feature)) + " ";
    // The search starts at the entry found before, which is what enforces the order: a feature
    // listed too early is not found.
    const std::size_t at = page->find(entry, previous);
    EXPECT_NE(at, std::string::npos) << feature;
    EXPECT_LT(at, internet) << feature;
    previous = at;
  }
  const std::string link = "<a href=\"https://quillhaven.example/\">Quillhaven Webseite</a>";
  EXPECT_GT(page->find(link), internet);
  EXPECT_EQ(page->find(link), page->rfind(link));
  std::size_t items = 0;
  for (std::size_t at = page->find("<li>"); at != std::string::npos;
       at = page->find("<li>", at + 1)) {
    ++items;
  }
  // One entry for each feature and one for the web site. A block repeated once too often would
  // pass the order check but not this count.
  EXPECT_EQ(items, kWelcomeFeatures.size() + 1);
}

TEST(WelcomePage, FollowsTheLanguageAndTheFont) {
  // Each text becomes its own number, so the page shows which text numbers went into it,
  // independent of any language.
  const auto numbered = [](int number) { return "T" + std::to_string(number); };
  const std::optional<std::string> page =
      BuildWelcomePage(Shipped(kWelcomeTemplate), numbered, "Arial", 14);
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->starts_with(StyleBlock("Arial", 14, DefaultPageColours())));
  // Size 14 follows the same steps as elsewhere: 3 more for the body and 15 more for h2.
  EXPECT_NE(page->find("BODY{font-family:Arial,sans-serif;font-size:17px}"), std::string::npos);
  EXPECT_NE(page->find("h2{font-family:Arial,sans-serif;font-size:29px}"), std::string::npos);
  // The blank and colon after two of the headings come from the template and not from the language
  // text.
  for (const char* text : {"T13001", "T13002", "T13003 :", "T13015 :", "T13004", "T13012"}) {
    EXPECT_NE(page->find(text), std::string::npos) << text;
  }
  // "T12002" is no web address: the link goes nowhere, its text still shows.
  EXPECT_NE(page->find("<a href=\"\">T13013</a>"), std::string::npos);
}

TEST(WelcomePage, HostileLanguageTextsStayText) {
  // The text for the web site is used as an address and so gets a script address; the others are
  // used as text and get a script element. A language file thus has no more say over the page than
  // a feed has.
  const auto hostile = [](int number) {
    return number == kTextMakerWebSite ? std::string("javascript:alert(1)")
                                       : "<script>alert(" + std::to_string(number) + ")</script>";
  };
  const std::optional<std::string> page =
      BuildWelcomePage(Shipped(kWelcomeTemplate), hostile, "Arial", 11);
  ASSERT_TRUE(page);
  EXPECT_EQ(test::InertProblems(*page, true), std::vector<std::string>()) << *page;
}

// Three ways to get no page: no template at all, a function block that is opened but not closed,
// and a complete function block in a template that lacks the block for the links.
TEST(WelcomePage, MissingTemplateOrMarkersBuildNothing) {
  EXPECT_FALSE(BuildWelcomePage(std::nullopt, German, "Arial", 11));
  EXPECT_FALSE(BuildWelcomePage(std::string("<html>###FUNCTIONSLISTELEMENTBEGIN###</html>"), German,
                                "Arial", 11));
  EXPECT_FALSE(
      BuildWelcomePage(std::string("###FUNCTIONSLISTELEMENTBEGIN###x###FUNCTIONSLISTELEMENTEND###"),
                       German, "Arial", 11));
}

}  // namespace
}  // namespace quillhaven
