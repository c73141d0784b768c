/*
 * Pins down how a JSON feed document becomes feed items, from the raw bytes to the stored fields.
 * The widest part is a table of documents run through one parameterised test, which calls
 * ReadJsonFeed on an empty record and compares the outcome with the row. Separate tests then cover
 * the steps around that call: recognising JSON by label or first byte, mending text a strict
 * parser would refuse, laying plain text out as HTML, capping the item count and filling the
 * channel. Tests that read a feed make their own temporary folder and log, so no state passes
 * between them.
 */
#include "fetch/json_feed_reader.h"

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "feeds/dates.h"
#include "feeds/feed_model.h"
#include "fetch/feed_readers.h"
#include "fetch/json_repair.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::Fixture;
using test::ReadFile;
using test::TempFolder;

// An expected text for one item. The pointer to member lets a table row choose which string of
// FeedItem to compare, and field carries the same name as text for the failure trace, since a
// pointer to member cannot print its name.
struct TextCheck {
  std::size_t index;
  const char* field;
  std::string FeedItem::*member;
  std::string expected;
};

// The counterpart for unsigned fields. It is a type of its own because a pointer to a std::string
// member and one to an unsigned member are unrelated types and cannot share a field.
struct NumberCheck {
  std::size_t index;
  const char* field;
  unsigned FeedItem::*member;
  unsigned expected;
};

// Supplies two neighbouring initialisers at once, so the printed name and the member cannot drift
// apart: {0, QH_TEXT(link), "x"} becomes {0, "link", &FeedItem::link, "x"}. Both macros expand
// alike; the struct being filled decides the type, so naming an unsigned member in a text check
// does not compile.
#define QH_TEXT(name) #name, &FeedItem::name
#define QH_NUMBER(name) #name, &FeedItem::name

// One document: whether it reads, the item titles in order, and fields of chosen items.
struct JsonCase {
  // Rows are written as plain brace lists, so the order of these members is the order of the
  // values in the table. Moving or inserting a member shifts the rows.
  const char* name;
  std::string document;
  bool reads = true;
  std::string feedTitle;
  std::vector<std::string> titles;
  // Lists only the fields a row cares about. An empty list leaves just the checks made for every
  // document that reads: feed title, item titles and the values common to all items.
  std::vector<TextCheck> texts;
  std::vector<NumberCheck> numbers;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// JsonCase. Without it a failing row would be shown as a dump of the object's bytes.
void PrintTo(const JsonCase& c, std::ostream* os) {
  *os << c.name;
}

// The name is copied into a std::string first because operator+ does not join a std::string with a
// std::string_view here.
std::string FixtureText(std::string_view name) {
  return ReadFile(Fixture("feeds/" + std::string(name)));
}

// Pastes the items between the brackets unchecked, so a caller may pass several objects,
// non-objects or broken JSON. A trailing comma, for example, ends up as [{"title": "a"},]. Rows
// built with this expect "T" as the feed title.
std::string Feed(const std::string& items) {
  return R"({"version": "https://jsonfeed.org/version/1.1", "title": "T", "items": [)" + items +
         "]}";
}

// Nested lists deeper than any feed needs, inside an otherwise good feed.
std::string DeeplyNested(std::size_t depth) {
  // The enclosing object adds a level of its own: depth 2 gives "_x": [[]], which is three levels
  // counting the object. So kMaxJsonDepth - 1 lists make kMaxJsonDepth levels in all.
  return R"({"version": "https://jsonfeed.org/version/1.1", "items": [], "_x": )" +
         std::string(depth, '[') + std::string(depth, ']') + "}";
}

// A document that must not read.
JsonCase Fails(const char* name, std::string document) {
  // The empty title and lists are placeholders that are not compared, because the test returns for
  // a failing row before it reaches them.
  return JsonCase{name, std::move(document), false, "", {}, {}, {}};
}

class JsonFeedDocument : public ::testing::TestWithParam<JsonCase> {};

// Takes one row through either of two paths: a refused document must give a reason and leave the
// record untouched, while an accepted one is checked for its title, its items and then the chosen
// fields.
TEST_P(JsonFeedDocument, ReadsAsTheXmlReadersWouldOrFailsCleanly) {
  const JsonCase& c = GetParam();
  // Declared before the log so that it is destroyed after it; the log's path lies in this folder.
  TempFolder folder;
  const Log log(folder.Path());
  CFeedContent record;
  // The time is taken on both sides of the read because the clock may tick in between, so an exact
  // match would fail now and then. The comparisons below are on text, which works only while
  // kPullTimeFormat sorts as text in time order.
  const std::string pullBefore = FormatDate(Now(), kPullTimeFormat);
  const JsonFeedReading reading = ReadJsonFeed(c.document, record, log);
  const std::string pullAfter = FormatDate(Now(), kPullTimeFormat);

  // Fatal on purpose: with the wrong outcome the checks below would only add noise. The reader's
  // own error is printed, which explains an unexpected refusal.
  ASSERT_EQ(reading.ok, c.reads) << reading.error;
  if (!c.reads) {
    EXPECT_FALSE(reading.error.empty()) << "a failure says why";
    // The record started out empty, so equality with a new CFeedContent shows that no item or
    // channel value was stored before the failure was noticed.
    EXPECT_EQ(record, CFeedContent()) << "a failed read leaves the record as it was";
    return;
  }
  EXPECT_EQ(reading.error, "");
  EXPECT_EQ(reading.title, c.feedTitle);
  std::vector<std::string> titles;
  std::set<unsigned> ids;
  for (const FeedItem& item : record.items) {
    SCOPED_TRACE(item.title);
    titles.push_back(item.title);
    EXPECT_EQ(item.Readed, 0u);
    EXPECT_EQ(item.Active, 1u);
    // insert reports false in second when the ID is already in the set, so this catches a repeat
    // within one document.
    EXPECT_TRUE(ids.insert(item.ID).second) << "item ID " << item.ID << " drawn twice";
    EXPECT_GE(item.RealPullTime, pullBefore);
    EXPECT_LE(item.RealPullTime, pullAfter);
    // Only the length, 19 characters, is checked here, since this also runs for items whose
    // document gives no date and the row then states no expected value.
    EXPECT_EQ(item.pubDate.size(), std::string_view("2005-01-02 10:00:00").size()) << item.pubDate;
  }
  EXPECT_EQ(titles, c.titles);
  for (const TextCheck& check : c.texts) {
    SCOPED_TRACE(std::string("item ") + std::to_string(check.index) + " " + check.field);
    // The title comparison above does not stop the test, so the list may be shorter than the row
    // assumes. operator[] does not check its index, hence a fatal check first.
    ASSERT_LT(check.index, record.items.size());
    // Indexing and the plain dot bind tighter than .*, so this reads as
    // (items[index]).*(check.member) without parentheses.
    EXPECT_EQ(record.items[check.index].*check.member, check.expected);
  }
  for (const NumberCheck& check : c.numbers) {
    SCOPED_TRACE(std::string("item ") + std::to_string(check.index) + " " + check.field);
    ASSERT_LT(check.index, record.items.size());
    EXPECT_EQ(record.items[check.index].*check.member, check.expected);
  }
}

// The arguments are evaluated when the tests are registered, so the fixtures are read before the
// first test runs. No name generator is given, so tests are numbered by position and the row's
// name appears only as the printed parameter. Indexes count accepted items: in the wrong-type row
// the text, the 7 and the null are skipped, which puts "second" at index 1. Sizes are cut to whole
// numbers and capped at 2147483647, so 2.5 gives 2 and 1e300 gives the cap.
INSTANTIATE_TEST_SUITE_P(
    Documents, JsonFeedDocument,
    ::testing::Values(
        JsonCase{"version 1.1 with everything",
                 FixtureText("json_feed_11.json"),
                 true,
                 "Kölner Blog",
                 {"Grüße aus Köln", "Text only"},
                 {
                     {0, QH_TEXT(link), "https://blog.example.org/2024/erster"},
                     {0, QH_TEXT(guid), "https://blog.example.org/2024/erster"},
                     // Published wins over modified; the zone is dropped as everywhere.
                     {0, QH_TEXT(pubDate), "2024-03-01 10:00:00"},
                     // 1.1's first author wins over a 1.0 author object.
                     {0, QH_TEXT(author), "Anna Schmidt"},
                     {0, QH_TEXT(category), "Köln"},
                     {0, QH_TEXT(description), "<p>Hallo <b>Welt</b></p>"},
                     {0, QH_TEXT(enclosureUrl), "https://blog.example.org/folge1.mp3"},
                     {0, QH_TEXT(enclosureType), "audio/mpeg"},
                     {1, QH_TEXT(link), "https://elsewhere.example.com/story"},
                     {1, QH_TEXT(guid), "tag:blog.example.org,2024:2"},
                     {1, QH_TEXT(pubDate), "2024-03-02 08:30:00"},
                     {1, QH_TEXT(author), ""},
                     {1, QH_TEXT(enclosureUrl), ""},
                     // Plain text is escaped and laid out as paragraphs.
                     {1, QH_TEXT(description),
                      "<p>a &lt; b &amp; c</p>\n<p>Neuer Absatz<br>\nzweite Zeile</p>"},
                 },
                 {
                     {0, QH_NUMBER(enclosureLength), 12345678},
                     {0, QH_NUMBER(isPermaLink), 1},
                     {1, QH_NUMBER(isPermaLink), 0},
                     {1, QH_NUMBER(enclosureLength), 0},
                 }},
        JsonCase{"version 1.0 with its author object and a number as id",
                 FixtureText("json_feed_10.json"),
                 true,
                 "Version One",
                 {"Old author"},
                 {
                     {0, QH_TEXT(author), "Manton"},
                     {0, QH_TEXT(guid), "1001"},
                     {0, QH_TEXT(pubDate), "2017-05-17 08:02:12"},
                     // A summary is plain text too.
                     {0, QH_TEXT(description), "<p>Short &lt;summary&gt;</p>"},
                 },
                 {}},
        JsonCase{"an item without title, link or date",
                 Feed(R"({"id": "x", "content_html": "<i>body</i>"})"),
                 true,
                 "T",
                 {""},
                 {{0, QH_TEXT(description), "<i>body</i>"}, {0, QH_TEXT(link), ""}},
                 {}},
        JsonCase{"an empty html content falls back to the text",
                 Feed(R"({"id": "x", "content_html": "  ", "content_text": "plain"})"),
                 true,
                 "T",
                 {""},
                 {{0, QH_TEXT(description), "<p>plain</p>"}},
                 {}},
        JsonCase{"members of the wrong type read as missing",
                 Feed(R"({"id": {"no": 1}, "title": 5, "url": ["x"], "external_url": "http://e/",
                          "date_published": 20240101, "authors": "Anna", "author": {"name": 3},
                          "tags": "one", "content_html": null, "content_text": true,
                          "summary": "kept", "attachments": {"url": "http://e/a.mp3"}},
                         "not an item", 7, null,
                         {"title": "second", "attachments": [{"url": 1, "size_in_bytes": "12"}]})"),
                 true,
                 "T",
                 {"", "second"},
                 {{0, QH_TEXT(guid), ""},
                  {0, QH_TEXT(link), "http://e/"},
                  {0, QH_TEXT(author), ""},
                  {0, QH_TEXT(category), ""},
                  {0, QH_TEXT(description), "<p>kept</p>"},
                  {0, QH_TEXT(enclosureUrl), ""},
                  {1, QH_TEXT(enclosureUrl), ""}},
                 {{1, QH_NUMBER(enclosureLength), 0}}},
        JsonCase{
            "sizes beyond the range saturate, negative ones read as 0",
            Feed(
                R"({"title": "big", "attachments": [{"url": "http://e/1", "size_in_bytes": 1e300}]},
                         {"title": "huge", "attachments": [{"url": "http://e/2", "size_in_bytes": 99999999999999999999999}]},
                         {"title": "negative", "attachments": [{"url": "http://e/3", "size_in_bytes": -5}]},
                         {"title": "fraction", "attachments": [{"url": "http://e/4", "size_in_bytes": 2.5}]})"),
            true,
            "T",
            {"big", "huge", "negative", "fraction"},
            {},
            {{0, QH_NUMBER(enclosureLength), 2147483647},
             {1, QH_NUMBER(enclosureLength), 2147483647},
             {2, QH_NUMBER(enclosureLength), 0},
             {3, QH_NUMBER(enclosureLength), 2}}},
        JsonCase{"a feed without items",
                 R"({"version": "https://jsonfeed.org/version/1"})",
                 true,
                 "",
                 {},
                 {},
                 {}},
        JsonCase{"no version but a list of items",
                 R"({"title": "Bare", "items": [{"title": "a"}]})",
                 true,
                 "Bare",
                 {"a"},
                 {},
                 {}},
        Fails("not JSON", "{\"version\": \"https://jsonfeed.org/version/1.1\", \"items\": ["),
        Fails("a trailing comma", Feed(R"({"title": "a"},)")),
        // One bad text or number costs that text, not the feed, as with the XML feeds.
        JsonCase{"malformed UTF-8 becomes U+FFFD, each bad byte one",
                 Feed("{\"title\": \"M\xFCnchen \xE2\x82\"}, {\"title\": \"ok\"}"),
                 true,
                 "T",
                 {"M\uFFFDnchen \uFFFD\uFFFD", "ok"},
                 {},
                 {}},
        JsonCase{"a surrogate escape without its partner becomes U+FFFD",
                 Feed(R"({"title": "a\ud800b", "summary": "\uDC00 \uD83D\uDE00 \uD800\u0041"})"),
                 true,
                 "T",
                 {"a\uFFFDb"},
                 {{0, QH_TEXT(description), "<p>\uFFFD \U0001F600 \uFFFDA</p>"}},
                 {}},
        JsonCase{"a backslash that starts no escape stands for itself",
                 Feed(R"({"title": "C:\Programme\q \u12G4 \x"})"),
                 true,
                 "T",
                 {"C:\\Programme\\q \\u12G4 \\x"},
                 {},
                 {}},
        JsonCase{"control characters written raw into a text",
                 Feed("{\"title\": \"Zeile\teins\", \"content_text\": \"a\nb\"}"),
                 true,
                 "T",
                 {"Zeile\teins"},
                 {{0, QH_TEXT(description), "<p>a<br>\nb</p>"}},
                 {}},
        JsonCase{"numbers too large for a double, in fields read and not",
                 Feed(R"({"title": "a", "x": 1e999, "y": -2E+400, "z": )" + std::string(400, '9') +
                      R"(, "attachments": [{"url": "http://e/1", "size_in_bytes": 1e999}]},
                        {"title": "b", "tiny": 1e-999})"),
                 true,
                 "T",
                 {"a", "b"},
                 {},
                 {{0, QH_NUMBER(enclosureLength), 2147483647}}},
        Fails("a list at the top", R"([{"version": "https://jsonfeed.org/version/1"}])"),
        Fails("a version of another format", R"({"version": "2.0", "items": []})"),
        Fails("a version that is no text", R"({"version": 1, "items": []})"),
        Fails("items that are no list",
              R"({"version": "https://jsonfeed.org/version/1.1", "items": {"a": 1}})"),
        Fails("any other JSON object", R"({"name": "value"})"),
        Fails("nesting deeper than allowed", DeeplyNested(kMaxJsonDepth + 1)),
        JsonCase{
            "nesting just within the limit", DeeplyNested(kMaxJsonDepth - 1), true, "", {}, {}, {}},
        JsonCase{"brackets inside texts do not count as nesting",
                 Feed(R"({"title": ")" + std::string(200, '[') + R"(\"{"})"),
                 true,
                 "T",
                 {std::string(200, '[') + "\"{"},
                 {},
                 {}}));

// A failure names its cause: bytes that are no JSON at all, or JSON that is no feed we read.
TEST(JsonFeedReader, SaysWhetherTheBytesWereJsonAtAll) {
  const struct {
    const char* name;
    std::string document;
    // True where parsing itself fails, which includes an empty document and one cut short. Too
    // deep a document is well-formed JSON that is refused for its depth, so it expects false, like
    // a list or an unrelated object.
    bool notJson;
  } cases[] = {
      {"a greeting", "Hello, world", true},
      {"nothing", "", true},
      {"an error page", "<html><body>Fehler</body></html>", true},
      {"cut short", R"({"version": "https://jsonfeed.org/version/1.1", "items": [)", true},
      {"a list", R"(["a", "b"])", false},
      {"another object", R"({"name": "value"})", false},
      {"too deep", DeeplyNested(kMaxJsonDepth + 1), false},
  };
  TempFolder folder;
  const Log log(folder.Path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so nothing from an earlier document can influence the next.
    CFeedContent record;
    const JsonFeedReading reading = ReadJsonFeed(c.document, record, log);
    EXPECT_FALSE(reading.ok);
    EXPECT_EQ(reading.notJson, c.notJson) << reading.error;
  }
}

TEST(JsonRepair, MendsOnlyWhatAStrictParserRefuses) {
  const struct {
    const char* name;
    std::string document;
    std::string mended;
  } cases[] = {
      {"lone surrogates", R"(["\ud800", "\uDFFF\uD800x", "\ud83d\ude00"])",
       R"(["\uFFFD", "\uFFFD\uFFFDx", "\ud83d\ude00"])"},
      {"numbers beyond a double", "[1e999, -1E+999, 1e-999, 1.5e308, 0.01e312, 10]",
       "[1.7976931348623157e308, -1.7976931348623157e308, 1e-999, 1.5e308, "
       "1.7976931348623157e308, 10]"},
      {"no number, or one inside a text", R"(["1e999", 01e999, 1e999e5, --1e999])",
       R"(["1e999", 01e999, 1e999e5, --1e999])"},
      {"malformed bytes, in a text and outside", "[\"a\xFF\xC3\", \xFE]",
       "[\"a\xEF\xBF\xBD\xEF\xBF\xBD\", \xEF\xBF\xBD]"},
      {"backslashes that start no escape", R"(["a\qb", "\u00e", "\"])",
       R"(["a\\qb", "\\u00e", "\"])"},
      {"a backslash before the end", "[\"a\\", "[\"a\\\\"},
      {"raw controls in a text, not outside", "[\"a\x01\tb\",\n1]", "[\"a\\u0001\\u0009b\",\n1]"},
      // Where the parser stops reading, the mending stops too.
      {"a NUL byte outside a text ends it, inside it is escaped",
       std::string("[\"a\0b\"]\0\xFF junk", 14), "[\"a\\u0000b\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string mended = MendJsonText(c.document);
    EXPECT_EQ(mended, c.mended);
    // Guards against escaping what is already escaped: a\qb becomes a\\qb, and a second pass must
    // see a complete escape there and not double the backslashes again.
    EXPECT_EQ(MendJsonText(mended), mended) << "mending again changes nothing";
  }
  for (const char* name :
       {"json_feed_10.json", "json_feed_11.json", "nested.json", "wrong_types.json"}) {
    SCOPED_TRACE(name);
    const std::string document = FixtureText(name);
    // Documents with nothing to mend must come back byte for byte, including their spacing and
    // non-ASCII text.
    EXPECT_EQ(MendJsonText(document), document);
  }
}

TEST(JsonFeedReader, KeepsTheFirstItemsOfAHugeFeedAndSaysHowManyWent) {
  std::string items;
  // Three items over the limit, a number that the log message has to repeat below.
  for (std::size_t i = 0; i < kMaxItemsPerDocument + 3; ++i) {
    // The comma goes in front of every item but the first, because a trailing one would make the
    // whole document unreadable.
    items += (i == 0 ? "" : ",");
    items += R"({"id": ")" + std::to_string(i) + R"("})";
  }
  TempFolder folder;
  const Log log(folder.Path());
  CFeedContent record;
  // Going over the limit is not a failure: the read still succeeds with a shortened list.
  ASSERT_TRUE(ReadJsonFeed(Feed(items), record, log).ok);
  // Fatal because front and back below are undefined on an empty vector.
  ASSERT_EQ(record.items.size(), kMaxItemsPerDocument);
  EXPECT_EQ(record.items.front().guid, "0");
  // The ids count up from 0, so a last guid of kMaxItemsPerDocument - 1 proves that the surplus
  // was taken from the end and the order kept.
  EXPECT_EQ(record.items.back().guid, std::to_string(kMaxItemsPerDocument - 1));
  // Reads the file while the log object is still alive, so the message must have reached the disk
  // by the time ReadJsonFeed returns.
  EXPECT_NE(ReadFile(log.Path()).find("dropped 3"), std::string::npos);
}

TEST(JsonFeedReader, FillsTheChannelFromTheFeed) {
  TempFolder folder;
  const Log log(folder.Path());
  CFeedContent record;
  ASSERT_TRUE(ReadJsonFeed(FixtureText("json_feed_11.json"), record, log).ok);
  EXPECT_EQ(record.channel.link, "https://blog.example.org/");
  EXPECT_EQ(record.channel.description, "Neues aus Köln");
  EXPECT_EQ(record.channel.language, "de-DE");
  // Relies on the log creating its file no earlier than the first message; constructing a Log must
  // leave the folder empty.
  EXPECT_FALSE(std::filesystem::exists(log.Path())) << "nothing failed, so nothing is logged";
}

// The first byte that is neither whitespace nor part of a byte order mark outweighs the label: {
// means JSON even as text/plain, and < rules it out even as application/json. The label is
// compared without regard to case and without its parameters, but as a whole, so application/jsonp
// does not match. Being a candidate promises no successful read: an empty body labelled JSON
// counts as one, yet ReadJsonFeed refuses an empty document.
TEST(JsonFeedRecognition, TakesJsonByItsFirstByteOrByTheServersLabel) {
  const struct {
    const char* contentType;
    std::string_view bytes;
    bool json;
  } cases[] = {
      {"text/plain", "  \r\n{\"version\": 1}", true},
      {"", "\xEF\xBB\xBF{}", true},
      {"application/feed+json", "{}", true},
      {"Application/JSON; charset=utf-8", "[]", true},
      {"application/json", "", true},
      // A server that calls its RSS JSON still serves RSS.
      {"application/json", "<?xml version=\"1.0\"?><rss/>", false},
      {"application/rss+xml", "<rss/>", false},
      {"text/html", "hello", false},
      {"application/jsonp", "x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.contentType) + " | " + std::string(c.bytes));
    EXPECT_EQ(IsJsonFeedCandidate(c.contentType, c.bytes), c.json);
  }
}

// Blank lines separate paragraphs, however many there are, and a single line break becomes <br>.
// CR LF counts as one break and a lone CR as one too, so "a\r\nb\rc" gives three lines in one
// paragraph. Spaces around a paragraph are trimmed, and text of nothing but whitespace gives an
// empty string, not an empty paragraph.
TEST(JsonFeedText, BecomesEscapedParagraphs) {
  const struct {
    std::string_view text;
    std::string_view html;
  } cases[] = {
      {"", ""},
      {" \n \r\n", ""},
      {"one", "<p>one</p>"},
      {"<script>alert('x')</script> & \"q\"",
       "<p>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;</p>"},
      {"a\r\nb\rc", "<p>a<br>\nb<br>\nc</p>"},
      {"\n\nfirst\n\n\n  second  \n", "<p>first</p>\n<p>second</p>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Compared exactly, so the newline after each <br> and between paragraphs is part of the
    // expected result, as is escaping just once: < must give &lt; and not &amp;lt;.
    EXPECT_EQ(TextAsHtmlParagraphs(c.text), c.html);
  }
}

}  // namespace
}  // namespace quillhaven
