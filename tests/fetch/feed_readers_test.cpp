#include "fetch/feed_readers.h"

#include <cstddef>
#include <filesystem>
#include <new>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "feeds/dates.h"
#include "feeds/feed_model.h"
#include "feeds/feed_store.h"
#include "feeds/xml_document.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::Fixture;
using test::ReadFile;
using test::TempFolder;

enum class Dialect { kRss, kRdf, kAtom };

const char* DialectName(Dialect dialect) {
  switch (dialect) {
    case Dialect::kRss:
      return "RSS";
    case Dialect::kRdf:
      return "RDF";
    case Dialect::kAtom:
      return "Atom";
  }
  return "?";
}

int ReadWith(Dialect dialect, const XmlDocument& document, CFeedContent& record, const Log& log) {
  switch (dialect) {
    case Dialect::kRss:
      return ReadRss(document, record, log);
    case Dialect::kRdf:
      return ReadRdf(document, record, log);
    case Dialect::kAtom:
      return ReadAtom(document, record, log);
  }
  return 0;
}

std::string LogText(const Log& log) {
  return std::filesystem::exists(log.Path()) ? ReadFile(log.Path()) : std::string();
}

// A fixture feed read by its reader, with the clock read on both sides so that fetch times can be
// checked without depending on how long the read took.
struct ReadOutcome {
  int result = 0;
  CFeedContent record;
  std::string log;
  std::string dateBefore, dateAfter;  // item date shape
  std::string pullBefore, pullAfter;  // fetch time shape
};

ReadOutcome ReadFixture(std::string_view name, Dialect dialect) {
  ReadOutcome outcome;
  TempFolder folder;
  const Log log(folder.Path());
  XmlDocument document;
  const XmlLoadResult loaded = document.LoadFile(Fixture("feeds/" + std::string(name)));
  EXPECT_TRUE(loaded) << name << " does not load: " << loaded.message;
  const DateTime before = Now();
  outcome.result = ReadWith(dialect, document, outcome.record, log);
  const DateTime after = Now();
  outcome.dateBefore = FormatDate(before, kItemDateFormat);
  outcome.dateAfter = FormatDate(after, kItemDateFormat);
  outcome.pullBefore = FormatDate(before, kPullTimeFormat);
  outcome.pullAfter = FormatDate(after, kPullTimeFormat);
  outcome.log = LogText(log);
  return outcome;
}

// ---- Every fixture: result, item order, the state every new item starts with ---------------

struct FixtureCase {
  const char* fixture;
  Dialect dialect;
  std::vector<std::string> titles;  // item titles in record order
};

void PrintTo(const FixtureCase& c, std::ostream* os) {
  *os << c.fixture << " (" << DialectName(c.dialect) << ")";
}

class EveryFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(EveryFixture, ReadsAllItemsInOrderAsNewUnreadActiveItems) {
  const FixtureCase& c = GetParam();
  const ReadOutcome outcome = ReadFixture(c.fixture, c.dialect);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.log, "") << "nothing failed, so nothing is logged";

  std::vector<std::string> titles;
  std::set<unsigned> ids;
  for (const FeedItem& item : outcome.record.items) {
    SCOPED_TRACE(item.title);
    titles.push_back(item.title);
    EXPECT_EQ(item.Readed, 0u);
    EXPECT_EQ(item.Active, 1u);
    EXPECT_LE(item.ID, 32767u);
    EXPECT_TRUE(ids.insert(item.ID).second) << "item ID " << item.ID << " drawn twice";
    EXPECT_GE(item.RealPullTime, outcome.pullBefore);
    EXPECT_LE(item.RealPullTime, outcome.pullAfter);
    EXPECT_EQ(item.pubDate.size(), std::string_view("2005-01-02 10:00:00").size()) << item.pubDate;
  }
  EXPECT_EQ(titles, c.titles);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, EveryFixture,
    ::testing::Values(
        FixtureCase{"rss20_full.xml",
                    Dialect::kRss,
                    {"Full item", "Creator only", "Unreadable date", "Zone dropped"}},
        FixtureCase{"rss_empty.xml", Dialect::kRss, {}},
        // Items under the channel first, then the ones straight under the document element.
        FixtureCase{"rss091_doctype.xml",
                    Dialect::kRss,
                    {"Channel one", "Channel two", "Outside one", "Outside two"}},
        FixtureCase{"rss_cdata_entities.xml",
                    Dialect::kRss,
                    {"Fish & Chips \u2013 \u201Cquoted\u201D", "Example & Sons", "Mixed"}},
        FixtureCase{"rss_iso8859_1.xml", Dialect::kRss, {"Grüße aus Köln"}},
        FixtureCase{"rss_windows1252.xml", Dialect::kRss, {"Preis: 10 €"}},
        // HTML's entities through the RSS 0.91 DTD that is never loaded.
        FixtureCase{
            "rss091_html_entities.xml", Dialect::kRss, {"Café — neu eröffnet", "Über «uns»"}},
        // Labelled Latin-1 or ASCII, written in Windows-1252.
        FixtureCase{"rss_latin1_is_cp1252.xml", Dialect::kRss, {"“Zitat” – 10 €"}},
        FixtureCase{"rss_ascii_is_cp1252.xml", Dialect::kRss, {"„Grüße“ — ™"}},
        FixtureCase{"rss_utf8_bom.xml", Dialect::kRss, {"Mit BOM: Grüße"}},
        FixtureCase{"rdf_full.xml",
                    Dialect::kRdf,
                    {"First RDF item", "Dublin Core title", "No identifier"}},
        // Items at the top level first, then the ones inside the channel.
        FixtureCase{"rdf_items_in_channel.xml",
                    Dialect::kRdf,
                    {"Top level", "Inside channel one", "Inside channel two"}},
        FixtureCase{"atom_full.xml",
                    Dialect::kAtom,
                    {"Edit then alternate", "Single link without rel", "Self then enclosure",
                     "Nothing else", "Type text/html without rel"}},
        FixtureCase{"atom_xhtml.xml", Dialect::kAtom, {"An emphasised title"}},
        FixtureCase{"atom03.xml", Dialect::kAtom, {"Old entry"}},
        FixtureCase{"atom_utf16.xml", Dialect::kAtom, {"日本語のタイトル €"}}));

// ---- Item fields --------------------------------------------------------------------------

struct ItemTextCase {
  const char* fixture;
  Dialect dialect;
  std::size_t index;
  const char* field;
  std::string FeedItem::*member;
  const char* expected;
};

void PrintTo(const ItemTextCase& c, std::ostream* os) {
  *os << c.fixture << " item " << c.index << " " << c.field;
}

#define QH_FIELD(name) #name, &FeedItem::name

class ItemText : public ::testing::TestWithParam<ItemTextCase> {};

TEST_P(ItemText, IsReadFromItsPath) {
  const ItemTextCase& c = GetParam();
  const ReadOutcome outcome = ReadFixture(c.fixture, c.dialect);
  ASSERT_LT(c.index, outcome.record.items.size());
  EXPECT_EQ(outcome.record.items[c.index].*c.member, c.expected);
}

constexpr Dialect kRss = Dialect::kRss;
constexpr Dialect kRdf = Dialect::kRdf;
constexpr Dialect kAtom = Dialect::kAtom;

INSTANTIATE_TEST_SUITE_P(
    Rss, ItemText,
    ::testing::Values(
        ItemTextCase{"rss20_full.xml", kRss, 0, QH_FIELD(title), "Full item"},
        ItemTextCase{"rss20_full.xml", kRss, 0, QH_FIELD(link), "http://example.com/1"},
        ItemTextCase{"rss20_full.xml", kRss, 0, QH_FIELD(description), "Everything is set"},
        ItemTextCase{"rss20_full.xml", kRss, 0, QH_FIELD(pubDate), "2003-06-10 04:00:00"},
        // With both, author wins over the Dublin Core creator.
        ItemTextCase{"rss20_full.xml", kRss, 0, QH_FIELD(author), "ann@example.com"},
        // Only the first category, guid, source and enclosure count.
        ItemTextCase{"rss20_full.xml", kRss, 0, QH_FIELD(category), "Travel"},
        ItemTextCase{"rss20_full.xml", kRss, 0, QH_FIELD(categoryDomain),
                     "http://example.com/travel"},
        ItemTextCase{"rss20_full.xml", kRss, 0, QH_FIELD(guid), "urn:example:1"},
        ItemTextCase{"rss20_full.xml", kRss, 0, QH_FIELD(comments),
                     "http://example.com/1#comments"},
        ItemTextCase{"rss20_full.xml", kRss, 0, QH_FIELD(source), "Other feed"},
        ItemTextCase{"rss20_full.xml", kRss, 0, QH_FIELD(sourceUrl),
                     "http://other.example.com/rss"},
        ItemTextCase{"rss20_full.xml", kRss, 0, QH_FIELD(enclosureUrl), "http://example.com/1.mp3"},
        ItemTextCase{"rss20_full.xml", kRss, 0, QH_FIELD(enclosureType), "audio/mpeg"},
        ItemTextCase{"rss20_full.xml", kRss, 1, QH_FIELD(author), "Bob Builder"},
        ItemTextCase{"rss20_full.xml", kRss, 1, QH_FIELD(link), ""},
        ItemTextCase{"rss20_full.xml", kRss, 1, QH_FIELD(description), ""},
        ItemTextCase{"rss20_full.xml", kRss, 1, QH_FIELD(category), ""},
        ItemTextCase{"rss20_full.xml", kRss, 1, QH_FIELD(source), ""},
        // The zone is dropped, not applied.
        ItemTextCase{"rss20_full.xml", kRss, 3, QH_FIELD(pubDate), "2005-10-05 14:30:00"},
        ItemTextCase{"rss20_full.xml", kRss, 3, QH_FIELD(guid), ""},
        ItemTextCase{"rss091_doctype.xml", kRss, 2, QH_FIELD(link), "http://old.example.com/o1"},
        ItemTextCase{"rss_cdata_entities.xml", kRss, 0, QH_FIELD(description),
                     "<p>Markup <b>kept</b> as text &amp; not decoded</p>"},
        ItemTextCase{"rss_cdata_entities.xml", kRss, 1, QH_FIELD(description),
                     "<p>Escaped <a href=\"http://example.com/?a=1&amp;b=2\">link</a> &euro; "
                     "€</p>"},
        ItemTextCase{"rss_cdata_entities.xml", kRss, 2, QH_FIELD(description),
                     "Before <i>inside</i> after"},
        ItemTextCase{"rss_iso8859_1.xml", kRss, 0, QH_FIELD(description), "Straße, Ärger, ½ Preis"},
        ItemTextCase{"rss_windows1252.xml", kRss, 0, QH_FIELD(description), "„Zitat“ … – Ende"}));

// Feeds as old servers write them: an RSS 0.91 DTD for HTML's entities, a Latin-1 or ASCII label
// on Windows-1252 bytes.
INSTANTIATE_TEST_SUITE_P(
    OldAndMislabelled, ItemText,
    ::testing::Values(
        ItemTextCase{"rss091_html_entities.xml", kRss, 0, QH_FIELD(description),
                     "<b>Preis</b>: 3\u00a0€ © …"},
        ItemTextCase{"rss091_html_entities.xml", kRss, 0, QH_FIELD(link),
                     "http://cafe.example.com/?a=1&b=2"},
        // Bytes Windows-1252 leaves undefined keep their Latin-1 code points, as in browsers.
        ItemTextCase{"rss_latin1_is_cp1252.xml", kRss, 0, QH_FIELD(description),
                     "Straße … ‘x’ \u0081"}));

INSTANTIATE_TEST_SUITE_P(
    Rdf, ItemText,
    ::testing::Values(
        ItemTextCase{"rdf_full.xml", kRdf, 0, QH_FIELD(title), "First RDF item"},
        ItemTextCase{"rdf_full.xml", kRdf, 0, QH_FIELD(link), "http://rdf.example.com/1"},
        ItemTextCase{"rdf_full.xml", kRdf, 0, QH_FIELD(description), "Plain description"},
        ItemTextCase{"rdf_full.xml", kRdf, 0, QH_FIELD(pubDate), "2004-05-06 07:08:09"},
        ItemTextCase{"rdf_full.xml", kRdf, 0, QH_FIELD(author), "Carla"},
        ItemTextCase{"rdf_full.xml", kRdf, 0, QH_FIELD(category), "Article"},
        ItemTextCase{"rdf_full.xml", kRdf, 0, QH_FIELD(categoryDomain), ""},
        ItemTextCase{"rdf_full.xml", kRdf, 0, QH_FIELD(guid), "http://rdf.example.com/1"},
        ItemTextCase{"rdf_full.xml", kRdf, 0, QH_FIELD(comments),
                     "http://rdf.example.com/1#comments"},
        // A source that is a link goes to the source url, a plain name to the source text.
        ItemTextCase{"rdf_full.xml", kRdf, 0, QH_FIELD(sourceUrl),
                     "http://source.example.com/feed.rdf"},
        ItemTextCase{"rdf_full.xml", kRdf, 0, QH_FIELD(source), ""},
        ItemTextCase{"rdf_full.xml", kRdf, 0, QH_FIELD(enclosureUrl),
                     "http://rdf.example.com/1.mp3"},
        ItemTextCase{"rdf_full.xml", kRdf, 0, QH_FIELD(enclosureType), "audio/mpeg"},
        ItemTextCase{"rdf_full.xml", kRdf, 1, QH_FIELD(title), "Dublin Core title"},
        ItemTextCase{"rdf_full.xml", kRdf, 1, QH_FIELD(description), "Dublin Core description"},
        ItemTextCase{"rdf_full.xml", kRdf, 1, QH_FIELD(guid), "abc-123"},
        ItemTextCase{"rdf_full.xml", kRdf, 1, QH_FIELD(source), "Example Wire"},
        ItemTextCase{"rdf_full.xml", kRdf, 1, QH_FIELD(sourceUrl), ""},
        ItemTextCase{"rdf_full.xml", kRdf, 1, QH_FIELD(enclosureType), ""},
        // The next item still gets its own description.
        ItemTextCase{"rdf_full.xml", kRdf, 2, QH_FIELD(description), "Own description"},
        ItemTextCase{"rdf_full.xml", kRdf, 2, QH_FIELD(guid), ""},
        ItemTextCase{"rdf_full.xml", kRdf, 2, QH_FIELD(author), ""}));

INSTANTIATE_TEST_SUITE_P(
    Atom, ItemText,
    ::testing::Values(
        ItemTextCase{"atom_full.xml", kAtom, 0, QH_FIELD(title), "Edit then alternate"},
        // Link choice: the alternate after an edit link; a lone link without rel; with no HTML
        // or alternate link the first link; a text/html link without rel.
        ItemTextCase{"atom_full.xml", kAtom, 0, QH_FIELD(link), "http://atom.example.com/1"},
        ItemTextCase{"atom_full.xml", kAtom, 1, QH_FIELD(link), "http://atom.example.com/2"},
        ItemTextCase{"atom_full.xml", kAtom, 2, QH_FIELD(link), "http://atom.example.com/3.atom"},
        ItemTextCase{"atom_full.xml", kAtom, 3, QH_FIELD(link), ""},
        ItemTextCase{"atom_full.xml", kAtom, 4, QH_FIELD(link), "http://atom.example.com/5.html"},
        // Content over summary; an empty content still is the content.
        ItemTextCase{"atom_full.xml", kAtom, 0, QH_FIELD(description), "<p>The content</p>"},
        ItemTextCase{"atom_full.xml", kAtom, 1, QH_FIELD(description), "Only a summary"},
        ItemTextCase{"atom_full.xml", kAtom, 4, QH_FIELD(description), ""},
        // The first existing date element: updated over published; published alone; created.
        ItemTextCase{"atom_full.xml", kAtom, 0, QH_FIELD(pubDate), "2005-07-31 12:29:29"},
        ItemTextCase{"atom_full.xml", kAtom, 1, QH_FIELD(pubDate), "2005-07-31 12:29:29"},
        ItemTextCase{"atom_full.xml", kAtom, 4, QH_FIELD(pubDate), "2003-12-13 18:30:02"},
        ItemTextCase{"atom_full.xml", kAtom, 0, QH_FIELD(author), "Erika"},
        ItemTextCase{"atom_full.xml", kAtom, 1, QH_FIELD(author), "mail-only@example.com"},
        ItemTextCase{"atom_full.xml", kAtom, 2, QH_FIELD(author), "Only a contributor"},
        ItemTextCase{"atom_full.xml", kAtom, 3, QH_FIELD(author), ""},
        ItemTextCase{"atom_full.xml", kAtom, 4, QH_FIELD(author), "Plain person text"},
        // Label over term, of the first category only; the scheme is the domain.
        ItemTextCase{"atom_full.xml", kAtom, 0, QH_FIELD(category), "News"},
        ItemTextCase{"atom_full.xml", kAtom, 0, QH_FIELD(categoryDomain),
                     "http://atom.example.com/cats"},
        ItemTextCase{"atom_full.xml", kAtom, 1, QH_FIELD(category), "news"},
        ItemTextCase{"atom_full.xml", kAtom, 1, QH_FIELD(categoryDomain), ""},
        ItemTextCase{"atom_full.xml", kAtom, 0, QH_FIELD(guid), "urn:uuid:1"},
        ItemTextCase{"atom_full.xml", kAtom, 3, QH_FIELD(guid), ""},
        ItemTextCase{"atom_full.xml", kAtom, 0, QH_FIELD(comments), ""},
        ItemTextCase{"atom_full.xml", kAtom, 0, QH_FIELD(source), ""},
        ItemTextCase{"atom_full.xml", kAtom, 0, QH_FIELD(sourceUrl), ""},
        ItemTextCase{"atom_full.xml", kAtom, 0, QH_FIELD(enclosureUrl), ""},
        ItemTextCase{"atom_full.xml", kAtom, 0, QH_FIELD(enclosureType), ""},
        // xhtml content comes back as its character data.
        ItemTextCase{"atom_xhtml.xml", kAtom, 0, QH_FIELD(description),
                     "First paragraph with bold text."},
        ItemTextCase{"atom03.xml", kAtom, 0, QH_FIELD(pubDate), "2004-03-31 10:00:00"},
        ItemTextCase{"atom03.xml", kAtom, 0, QH_FIELD(description), "An old summary"},
        ItemTextCase{"atom03.xml", kAtom, 0, QH_FIELD(link), "http://old-atom.example.com/1"},
        ItemTextCase{"atom_utf16.xml", kAtom, 0, QH_FIELD(description), "Zusammenfassung: Grüße"},
        ItemTextCase{"atom_utf16.xml", kAtom, 0, QH_FIELD(pubDate), "2005-07-31 12:29:29"}));

#undef QH_FIELD

struct ItemNumberCase {
  const char* fixture;
  Dialect dialect;
  std::size_t index;
  const char* field;
  unsigned FeedItem::*member;
  unsigned expected;
};

void PrintTo(const ItemNumberCase& c, std::ostream* os) {
  *os << c.fixture << " item " << c.index << " " << c.field;
}

class ItemNumber : public ::testing::TestWithParam<ItemNumberCase> {};

TEST_P(ItemNumber, IsReadFromItsPath) {
  const ItemNumberCase& c = GetParam();
  const ReadOutcome outcome = ReadFixture(c.fixture, c.dialect);
  ASSERT_LT(c.index, outcome.record.items.size());
  EXPECT_EQ(outcome.record.items[c.index].*c.member, c.expected);
}

#define QH_NUMBER(name) #name, &FeedItem::name

INSTANTIATE_TEST_SUITE_P(
    AllDialects, ItemNumber,
    ::testing::Values(
        // isPermaLink is 0 only for "false" exactly as written.
        ItemNumberCase{"rss20_full.xml", kRss, 0, QH_NUMBER(isPermaLink), 0},
        ItemNumberCase{"rss20_full.xml", kRss, 1, QH_NUMBER(isPermaLink), 1},
        ItemNumberCase{"rss20_full.xml", kRss, 2, QH_NUMBER(isPermaLink), 1},
        ItemNumberCase{"rss20_full.xml", kRss, 3, QH_NUMBER(isPermaLink), 1},
        // Lengths from leading digits: a word and a negative number read as 0.
        ItemNumberCase{"rss20_full.xml", kRss, 0, QH_NUMBER(enclosureLength), 12345},
        ItemNumberCase{"rss20_full.xml", kRss, 1, QH_NUMBER(enclosureLength), 0},
        ItemNumberCase{"rss20_full.xml", kRss, 3, QH_NUMBER(enclosureLength), 0},
        // An identifier that is a link is a permanent link, a tag is not, none counts as one.
        ItemNumberCase{"rdf_full.xml", kRdf, 0, QH_NUMBER(isPermaLink), 1},
        ItemNumberCase{"rdf_full.xml", kRdf, 1, QH_NUMBER(isPermaLink), 0},
        ItemNumberCase{"rdf_full.xml", kRdf, 2, QH_NUMBER(isPermaLink), 1},
        ItemNumberCase{"rdf_full.xml", kRdf, 0, QH_NUMBER(enclosureLength), 4096},
        ItemNumberCase{"rdf_full.xml", kRdf, 1, QH_NUMBER(enclosureLength), 0},
        ItemNumberCase{"atom_full.xml", kAtom, 0, QH_NUMBER(isPermaLink), 1},
        ItemNumberCase{"atom_full.xml", kAtom, 0, QH_NUMBER(enclosureLength), 0}));

#undef QH_NUMBER

// Items without a date, or with one that does not read, carry the time of the refresh.
struct FetchTimeCase {
  const char* fixture;
  Dialect dialect;
  std::size_t index;
  const char* why;
};

void PrintTo(const FetchTimeCase& c, std::ostream* os) {
  *os << c.fixture << " item " << c.index << ": " << c.why;
}

class ItemDateIsFetchTime : public ::testing::TestWithParam<FetchTimeCase> {};

TEST_P(ItemDateIsFetchTime, WhenTheDateIsMissingOrUnreadable) {
  const FetchTimeCase& c = GetParam();
  const ReadOutcome outcome = ReadFixture(c.fixture, c.dialect);
  ASSERT_LT(c.index, outcome.record.items.size());
  const std::string& pubDate = outcome.record.items[c.index].pubDate;
  EXPECT_GE(pubDate, outcome.dateBefore);
  EXPECT_LE(pubDate, outcome.dateAfter);
}

INSTANTIATE_TEST_SUITE_P(
    AllDialects, ItemDateIsFetchTime,
    ::testing::Values(FetchTimeCase{"rss20_full.xml", kRss, 1, "no pubDate"},
                      FetchTimeCase{"rss20_full.xml", kRss, 2, "pubDate yesterday"},
                      FetchTimeCase{"rss091_doctype.xml", kRss, 0, "RSS 0.91 items carry no date"},
                      FetchTimeCase{"rdf_full.xml", kRdf, 2, "no dc:date"},
                      FetchTimeCase{"atom_full.xml", kAtom, 2,
                                    "updated does not read; published is not tried"},
                      FetchTimeCase{"atom_full.xml", kAtom, 3, "no date element"}));

// ---- Channel fields -----------------------------------------------------------------------

struct ChannelTextCase {
  const char* fixture;
  Dialect dialect;
  const char* field;
  std::string FeedChannel::*member;
  const char* expected;
};

void PrintTo(const ChannelTextCase& c, std::ostream* os) {
  *os << c.fixture << " channel " << c.field;
}

class ChannelText : public ::testing::TestWithParam<ChannelTextCase> {};

TEST_P(ChannelText, IsReadFromTheFirstExistingPath) {
  const ChannelTextCase& c = GetParam();
  const ReadOutcome outcome = ReadFixture(c.fixture, c.dialect);
  EXPECT_EQ(outcome.record.channel.*c.member, c.expected);
}

#define QH_CHANNEL(name) #name, &FeedChannel::name

INSTANTIATE_TEST_SUITE_P(
    Rss, ChannelText,
    ::testing::Values(
        // Only the first stylesheet instruction counts.
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(styleType), "text/xsl"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(styleHref), "rss.xsl"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(styleTitle), "Plain"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(styleCharset), "UTF-8"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(styleMedia), "screen"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(link), "http://example.com/"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(description), "All about examples"},
        // Channel dates stay as written.
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(pubDate),
                        "Sun, 02 Jan 2005 10:00:00 GMT"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(lastBuildDate),
                        "Mon, 03 Jan 2005 11:30:00 +0100"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(managingEditor),
                        "editor@example.com (Ed)"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(webMaster), "web@example.com"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(copyright), "(c) 2005 Example"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(category), "News"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(categoryDomain),
                        "http://example.com/cats"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(rating), "PICS-label"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(generator), "Example Press 1.0"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(language), "en-us"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(docs),
                        "http://blogs.law.harvard.edu/tech/rss"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(ttl), "60"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(skipHours), "1;2;3"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(skipDays), "Saturday;Sunday"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(imageUrl),
                        "http://example.com/logo.png"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(imageTitle), "Example logo"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(imageLink), "http://example.com/"},
        ChannelTextCase{"rss20_full.xml", kRss, QH_CHANNEL(imageDescription), "The logo"},
        ChannelTextCase{"rss091_doctype.xml", kRss, QH_CHANNEL(link), "http://old.example.com/"},
        ChannelTextCase{"rss091_doctype.xml", kRss, QH_CHANNEL(language), "en"},
        ChannelTextCase{"rss091_doctype.xml", kRss, QH_CHANNEL(styleType), ""},
        ChannelTextCase{"rss_utf8_bom.xml", kRss, QH_CHANNEL(link), "http://example.com/bom"},
        ChannelTextCase{"rss091_html_entities.xml", kRss, QH_CHANNEL(description),
                        "Kaffee\u00a0&\u00a0Kuchen"}));

INSTANTIATE_TEST_SUITE_P(
    Rdf, ChannelText,
    ::testing::Values(
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(styleType), "text/xsl"},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(styleHref), "rdf.xsl"},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(link), "http://rdf.example.com/"},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(description),
                        "Channel description from Dublin Core"},
        // The channel date is the last build date, as written.
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(lastBuildDate),
                        "2004-05-06T07:08:09+02:00"},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(pubDate), ""},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(managingEditor),
                        "contributor@example.com"},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(webMaster), "publisher@example.com"},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(copyright), "Copyright 2004"},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(generator), "RDF Generator"},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(language), "de"},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(imageUrl),
                        "http://rdf.example.com/logo.png"},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(imageTitle), "Logo from Dublin Core"},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(imageLink), "http://rdf.example.com/"},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(category), ""},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(ttl), ""},
        ChannelTextCase{"rdf_full.xml", kRdf, QH_CHANNEL(skipHours), ""},
        ChannelTextCase{"rdf_items_in_channel.xml", kRdf, QH_CHANNEL(description),
                        "Plain description wins"},
        ChannelTextCase{"rdf_items_in_channel.xml", kRdf, QH_CHANNEL(imageUrl),
                        "http://rdf.example.com/channel-logo.png"},
        ChannelTextCase{"rdf_items_in_channel.xml", kRdf, QH_CHANNEL(imageTitle), "Channel logo"},
        ChannelTextCase{"rdf_items_in_channel.xml", kRdf, QH_CHANNEL(imageLink),
                        "http://rdf.example.com/logo-link"},
        ChannelTextCase{"rdf_items_in_channel.xml", kRdf, QH_CHANNEL(docs),
                        "http://rdf.example.com/docs"}));

INSTANTIATE_TEST_SUITE_P(
    Atom, ChannelText,
    ::testing::Values(
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(styleHref), "atom.xsl"},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(styleMedia), "all"},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(link), "http://atom.example.com/"},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(description), "What the feed is about"},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(lastBuildDate), "2005-07-31T12:29:29Z"},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(managingEditor), "Anna Autorin"},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(webMaster), "helper@example.com"},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(copyright), "Copyright (c) 2005"},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(category), "News"},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(categoryDomain),
                        "http://atom.example.com/cats"},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(generator), "Example Generator"},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(language), "de"},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(imageUrl),
                        "http://atom.example.com/logo.png"},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(pubDate), ""},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(docs), ""},
        ChannelTextCase{"atom_full.xml", kAtom, QH_CHANNEL(imageTitle), ""},
        ChannelTextCase{"atom03.xml", kAtom, QH_CHANNEL(link), "http://old-atom.example.com/"},
        ChannelTextCase{"atom03.xml", kAtom, QH_CHANNEL(lastBuildDate), "2004-04-01T10:00:00Z"},
        ChannelTextCase{"atom03.xml", kAtom, QH_CHANNEL(copyright), "Copyright 2004 Old Atom"},
        ChannelTextCase{"atom03.xml", kAtom, QH_CHANNEL(managingEditor), "Old Author"},
        ChannelTextCase{"atom03.xml", kAtom, QH_CHANNEL(language), ""},
        ChannelTextCase{"atom_xhtml.xml", kAtom, QH_CHANNEL(link), "http://xhtml.example.com/"},
        ChannelTextCase{"atom_utf16.xml", kAtom, QH_CHANNEL(language), "ja"},
        ChannelTextCase{"atom_utf16.xml", kAtom, QH_CHANNEL(link), "http://example.jp/"}));

#undef QH_CHANNEL

TEST(RssReader, ReadsImageSizesFromLeadingDigits) {
  const ReadOutcome outcome = ReadFixture("rss20_full.xml", kRss);
  EXPECT_EQ(outcome.record.channel.imageWidth, 88u) << "88px";
  EXPECT_EQ(outcome.record.channel.imageHeight, 31u);
}

TEST(RssReader, LeavesARecordEmptyForAFeedWithoutChannelOrItems) {
  const ReadOutcome outcome = ReadFixture("rss_empty.xml", kRss);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.record, CFeedContent());
}

TEST(Readers, FindNothingInADocumentOfAnotherDialectOrNoDocument) {
  struct Case {
    const char* fixture;
    Dialect reader;
  };
  for (const Case& c :
       {Case{"atom_full.xml", kRss}, Case{"rss20_full.xml", kRdf}, Case{"rdf_full.xml", kAtom}}) {
    SCOPED_TRACE(std::string(c.fixture) + " read as " + DialectName(c.reader));
    const ReadOutcome outcome = ReadFixture(c.fixture, c.reader);
    EXPECT_EQ(outcome.result, 1);
    // The stylesheet instruction is the document's, whatever its dialect.
    CFeedContent expected;
    expected.channel.styleType = outcome.record.channel.styleType;
    expected.channel.styleHref = outcome.record.channel.styleHref;
    expected.channel.styleTitle = outcome.record.channel.styleTitle;
    expected.channel.styleCharset = outcome.record.channel.styleCharset;
    expected.channel.styleMedia = outcome.record.channel.styleMedia;
    EXPECT_EQ(outcome.record, expected);
  }
  TempFolder folder;
  const Log log(folder.Path());
  const XmlDocument unloaded;
  for (const Dialect dialect : {kRss, kRdf, kAtom}) {
    SCOPED_TRACE(DialectName(dialect));
    CFeedContent record;
    EXPECT_EQ(ReadWith(dialect, unloaded, record, log), 1);
    EXPECT_EQ(record, CFeedContent());
  }
}

TEST(Readers, DrawDistinctIdsForManyItems) {
  std::string feed = "<rss><channel>";
  constexpr int kItems = 3000;
  for (int i = 0; i < kItems; ++i) {
    feed += "<item><title>" + std::to_string(i) + "</title></item>";
  }
  feed += "</channel></rss>";
  XmlDocument document;
  ASSERT_TRUE(document.LoadMemory(feed));
  TempFolder folder;
  const Log log(folder.Path());
  CFeedContent record;
  ASSERT_EQ(ReadRss(document, record, log), 1);
  ASSERT_EQ(record.items.size(), static_cast<std::size_t>(kItems));
  std::set<unsigned> ids;
  for (const FeedItem& item : record.items) {
    ids.insert(item.ID);
  }
  EXPECT_EQ(ids.size(), record.items.size());
  EXPECT_EQ(record.items.back().title, std::to_string(kItems - 1));
}

TEST(RdfReader, SourceWithOnlyALinkIsNotKeptByTheStoreFile) {
  const ReadOutcome outcome = ReadFixture("rdf_full.xml", kRdf);
  TempFolder folder;
  const Log log(folder.Path());
  ASSERT_EQ(WriteStoreFile(folder / "1.rss", outcome.record, "RDF", log), 1);
  CFeedContent stored;
  ASSERT_EQ(ReadStoreFile(folder / "1.rss", stored, log), 1);
  ASSERT_EQ(stored.items.size(), outcome.record.items.size());
  EXPECT_EQ(stored.items[0].sourceUrl, "");
  EXPECT_EQ(stored.items[1].source, "Example Wire");
}

// ---- A runaway document ----------------------------------------------------------------------

// A document of `count` items titled 0, 1, 2, ... in the dialect's own shape.
std::string DocumentOfItems(Dialect dialect, std::size_t count) {
  std::string open;
  std::string item;  // split at the title
  std::string close;
  switch (dialect) {
    case Dialect::kRss:
      open = "<rss version=\"2.0\"><channel><title>T</title>";
      item = "<item><title>";
      close = "</channel></rss>";
      break;
    case Dialect::kRdf:
      open =
          "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
          "xmlns=\"http://purl.org/rss/1.0/\"><channel><title>T</title></channel>";
      item = "<item><title>";
      close = "</rdf:RDF>";
      break;
    case Dialect::kAtom:
      open = "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>T</title>";
      item = "<entry><title>";
      close = "</feed>";
      break;
  }
  const std::string itemEnd = dialect == Dialect::kAtom ? "</title></entry>" : "</title></item>";
  std::string text = open;
  for (std::size_t index = 0; index < count; ++index) {
    text += item + std::to_string(index) + itemEnd;
  }
  return text + close;
}

TEST(Readers, KeepTheFirstItemsOfARunawayDocumentAndLogItOnce) {
  constexpr std::size_t kGiven = kMaxItemsPerDocument + 2000;
  for (const Dialect dialect : {Dialect::kRss, Dialect::kRdf, Dialect::kAtom}) {
    SCOPED_TRACE(DialectName(dialect));
    TempFolder folder;
    const Log log(folder.Path());
    XmlDocument document;
    ASSERT_TRUE(document.LoadMemory(DocumentOfItems(dialect, kGiven)));
    CFeedContent record;
    EXPECT_EQ(ReadWith(dialect, document, record, log), 1);
    ASSERT_EQ(record.items.size(), kMaxItemsPerDocument);
    EXPECT_EQ(record.items.front().title, "0");
    EXPECT_EQ(record.items.back().title, std::to_string(kMaxItemsPerDocument - 1));
    std::set<unsigned> ids;
    for (const FeedItem& item : record.items) {
      ids.insert(item.ID);
    }
    EXPECT_EQ(ids.size(), kMaxItemsPerDocument) << "two items share an ID";
    const std::string logged = LogText(log);
    EXPECT_NE(logged.find("dropped 2000"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("dropped"), logged.rfind("dropped")) << "logged more than once";
  }
}

TEST(KeepFirstItems, LeavesADocumentAtTheLimitAlone) {
  TempFolder folder;
  const Log log(folder.Path());
  CFeedContent record;
  record.items.resize(kMaxItemsPerDocument);
  EXPECT_EQ(KeepFirstItems(record, log), 0u);
  EXPECT_EQ(record.items.size(), kMaxItemsPerDocument);
  EXPECT_EQ(LogText(log), "");
  record.items.emplace_back();
  EXPECT_EQ(KeepFirstItems(record, log), 1u);
  EXPECT_EQ(record.items.size(), kMaxItemsPerDocument);
}

// ---- A failure part-way ---------------------------------------------------------------------

TEST(RunReader, KeepsWhatWasReadLogsTheFailureAndStillReportsRead) {
  struct Case {
    const char* what;
    ReaderWork work;
  };
  const Case cases[] = {
      {"runtime error",
       [](const XmlDocument&, CFeedContent& record) {
         record.channel.link = "http://example.com/";
         record.items.emplace_back().title = "complete";
         throw std::runtime_error("component failed");
       }},
      {"out of memory",
       [](const XmlDocument&, CFeedContent& record) {
         record.channel.link = "http://example.com/";
         record.items.emplace_back().title = "complete";
         throw std::bad_alloc();
       }},
      {"not an exception type",
       [](const XmlDocument&, CFeedContent& record) {
         record.channel.link = "http://example.com/";
         record.items.emplace_back().title = "complete";
         throw 42;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const Log log(folder.Path());
    const XmlDocument document;
    CFeedContent record;
    EXPECT_EQ(RunReader(c.work, document, record, log), 1);
    EXPECT_EQ(record.channel.link, "http://example.com/");
    ASSERT_EQ(record.items.size(), 1u);
    EXPECT_EQ(record.items[0].title, "complete");
    const std::string logged = LogText(log);
    EXPECT_NE(logged.find(std::string(kLogLoadFeed)), std::string::npos) << logged;
  }
}

TEST(RunReader, LogsNothingWhenTheWorkSucceeds) {
  TempFolder folder;
  const Log log(folder.Path());
  const XmlDocument document;
  CFeedContent record;
  EXPECT_EQ(RunReader([](const XmlDocument&, CFeedContent&) {}, document, record, log), 1);
  EXPECT_EQ(LogText(log), "");
}

// ---- URL test -----------------------------------------------------------------------------

TEST(IsUrl, AcceptsAbsoluteUrlsOnly) {
  const std::string longHost(2047, 'h');
  const std::string tooLongHost(2048, 'h');
  const std::string longPath = "/" + std::string(2046, 'p');
  const std::string tooLongPath = "/" + std::string(2047, 'p');
  struct Case {
    std::string text;
    bool expected;
  };
  const Case cases[] = {
      {"http://rdf.example.com/1", true},
      {"https://example.com", true},
      {"ftp://user:secret@files.example.com:2121/pub/file.txt", true},
      {"http://example.com/with space?q=a b#frag", true},  // escaping is allowed
      {"http://example.com?query", true},
      {"http://[2001:db8::1]:8080/feed", true},
      {"svn+ssh://example.com/repo", true},
      {"http://example.com:/", true},
      {"http://" + longHost + "/", true},
      {"http://example.com" + longPath, true},
      {"abc-123", false},
      {"Example Wire", false},
      {"", false},
      {"urn:uuid:1225c695-cfb8-4ebb-aaaa-80da344efa6a", false},
      {"tag:example.com,2004:1", false},
      {"mailto:someone@example.com", false},
      {"//example.com/no-scheme", false},
      {"://example.com/", false},
      {"1http://example.com/", false},
      {"ht tp://example.com/", false},
      {"http:///path-only", false},
      {"http://exa mple.com/", false},
      {"http://example.com:80a/", false},
      {"http://example.com:99999/", false},
      {"http://[2001:db8::1/feed", false},
      {"http://" + tooLongHost + "/", false},
      {"http://example.com" + tooLongPath, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    EXPECT_EQ(IsUrl(c.text), c.expected);
  }
}

}  // namespace
}  // namespace quillhaven
