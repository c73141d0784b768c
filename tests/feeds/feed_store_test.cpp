/*
 * Checks how a feed's record travels between memory and its store file. A filled record is written
 * as XML, read back and compared, either as bytes against fixture files or as records with
 * operator==. The early tests call WriteStoreFile and ReadStoreFile with a path; the later ones go
 * through FeedStore, which finds the path from its folder and the feed's FileName. Both levels
 * return 1 for success and 0 for failure, and a failed read has to leave an empty record. Each
 * test works in its own temporary folder with its own log. A separate table at the end covers the
 * parsing of leading decimal numbers.
 */
#include "feeds/feed_store.h"

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "base/decimal_text.h"
#include "base/log.h"
#include "feeds/dates.h"
#include "feeds/feed_model.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::Fixture;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// A record that uses every element and attribute rule of the store file once.
CFeedContent GoldenRecord() {
  CFeedContent record;
  FeedChannel& c = record.channel;
  c.styleType = "text/xsl";
  c.styleHref = "feed.xsl";
  c.styleTitle = "Plain";
  c.styleCharset = "UTF-8";
  c.styleMedia = "screen";
  c.link = "http://example.com/";
  c.description = "All about examples";
  c.pubDate = "Sun, 02 Jan 2005 10:00:00 GMT";
  c.lastBuildDate = "Mon, 03 Jan 2005 11:30:00 GMT";
  c.managingEditor = "editor@example.com";
  c.webMaster = "web@example.com";
  c.copyright = "(c) 2005 Example";
  c.category = "News";
  c.categoryDomain = "http://example.com/cats";
  c.rating = "PICS";
  c.generator = "Example Press";
  c.language = "de-de";
  c.docs = "http://blogs.law.harvard.edu/tech/rss";
  c.ttl = "60";
  c.skipHours = "0;6;12";
  c.skipDays = "Saturday;Sunday";
  // Just the width is set and imageHeight keeps its default, so the golden file also shows that
  // one image number can be written without the other.
  c.imageWidth = 88;

  FeedItem full;
  full.title = "Grüße aus Köln";
  full.link = "http://example.com/1";
  full.description = "Everything is set";
  full.pubDate = "2005-01-02 10:00:00";
  full.author = "ann@example.com";
  full.guid = "urn:example:1";
  full.isPermaLink = 0;
  full.comments = "http://example.com/1#comments";
  full.category = "Travel";
  full.categoryDomain = "http://example.com/travel";
  full.source = "Other feed";
  full.sourceUrl = "http://other.example.com/rss";
  full.enclosureUrl = "http://example.com/1.mp3";
  full.enclosureLength = 12345;
  full.enclosureType = "audio/mpeg";
  full.ID = 4711;
  full.RealPullTime = "2005-01-02 10:05";
  full.Readed = 1;
  full.Active = 1;

  FeedItem permaLink;
  permaLink.title = "Perma";
  permaLink.guid = "http://example.com/2";
  permaLink.isPermaLink = 1;
  permaLink.ID = 2;
  permaLink.RealPullTime = "2005-01-02 10:05";

  // A source address without source text does not survive a write and a read. Tests that compare
  // whole records therefore clear items[2].sourceUrl on the expected side first.
  FeedItem sourceWithoutText;
  sourceWithoutText.title = "Source link only";
  sourceWithoutText.sourceUrl = "http://lost.example.com/rss";
  sourceWithoutText.ID = 3;
  sourceWithoutText.RealPullTime = "2005-01-02 10:05";

  FeedItem inactive;
  inactive.title = "Deleted";
  inactive.ID = 4;
  inactive.Readed = 1;
  inactive.Active = 0;
  inactive.RealPullTime = "2005-01-01 09:00";

  FeedItem markup;
  // The text contains markup and something that looks like an entity. It must be escaped on
  // writing so that these same characters come back, not a bold tag and a lone ampersand.
  markup.description = "<b>&amp;";
  markup.ID = 5;
  markup.RealPullTime = "2005-01-01 09:00";

  // Tests address these items by position: items[0] is the full one and items[2] the one whose
  // sourceUrl gets lost. A new item belongs at the end.
  record.items = {full, permaLink, sourceWithoutText, inactive, markup};
  return record;
}

class FeedStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path StorePath() const { return m_folder / "517.rss"; }
  std::string LogText() const { return ReadFile(m_log.Path()); }

  // Must stay declared before m_log. Members are initialised in the order of declaration, and
  // m_log's initialiser asks m_folder for its path.
  TempFolder m_folder;
  Log m_log{m_folder.Path()};
};

TEST_F(FeedStoreTest, WritesTheGoldenFile) {
  // The feed title is passed on its own because it is not taken from the record. The comparison
  // below is byte for byte, so a change in indentation or element order fails here too.
  ASSERT_EQ(WriteStoreFile(StorePath(), GoldenRecord(), "Example feed", m_log), 1);
  EXPECT_EQ(ReadFile(StorePath()), ReadFile(Fixture("store/golden.rss")));
}

TEST_F(FeedStoreTest, ReadsTheGoldenFileBackWithoutTheTextlessSource) {
  CFeedContent expected = GoldenRecord();
  expected.items[2].sourceUrl.clear();

  CFeedContent record;
  // Reads the checked-in fixture and not a freshly written file, so a mistake made alike by the
  // writer and the reader cannot cancel itself out.
  ASSERT_EQ(ReadStoreFile(Fixture("store/golden.rss"), record, m_log), 1);
  EXPECT_EQ(record.channel, expected.channel);
  // Has to be an ASSERT: the loop below indexes both item lists up to the expected count and would
  // run past the end of a shorter one.
  ASSERT_EQ(record.ItemCount(), expected.ItemCount());
  for (std::size_t i = 0; i < expected.ItemCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(record.items[i], expected.items[i]);
  }
}

TEST_F(FeedStoreTest, RecordsRoundTrip) {
  struct Case {
    const char* name;
    // Changes the golden record into the variant under test before it is written.
    std::function<void(CFeedContent&)> shape;
  };
  const std::vector<Case> cases = {
      {"every item inactive",
       [](CFeedContent& r) {
         for (FeedItem& item : r.items) {
           item.Active = 0;
         }
       }},
      {"numbers beyond the int range",
       [](CFeedContent& r) {
         // Both numbers exceed 2147483647, the largest 32-bit int, but fit into 32 unsigned bits,
         // whose maximum is 4294967295. A reader or writer that went through int would change
         // them.
         r.items[0].enclosureLength = 3000000000u;
         r.channel.imageHeight = 4000000000u;
       }},
      {"empty list pieces", [](CFeedContent& r) { r.channel.skipDays = ";Monday;"; }},
      {"no items", [](CFeedContent& r) { r.items.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFeedContent written = GoldenRecord();
    // Must come before shape runs, because the case without items empties the list and items[2]
    // would then not exist.
    written.items[2].sourceUrl.clear();
    c.shape(written);
    // Every case writes to the same path, so from the second case on this also checks that a save
    // fully replaces the earlier content.
    ASSERT_EQ(WriteStoreFile(StorePath(), written, "Title", m_log), 1);
    CFeedContent read;
    ASSERT_EQ(ReadStoreFile(StorePath(), read, m_log), 1);
    EXPECT_EQ(read, written);
  }
}

TEST_F(FeedStoreTest, WritesOnlyTheElementsThatHaveValues) {
  struct Case {
    const char* name;
    std::function<void(CFeedContent&)> shape;
    // Pieces of text the written file must contain; absent lists those it must not contain. An
    // empty list checks nothing for that side.
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const std::vector<Case> cases = {
      {"empty record",
       [](CFeedContent&) {},
       {"<?xml version='1.0'?>\n<rss version=\"2.0\">", "<title>Title</title>"},
       {"xml-stylesheet", "<image", "<skipHours", "<item"}},
      {"stylesheet without href",
       [](CFeedContent& r) { r.channel.styleType = "text/xsl"; },
       {},
       {"xml-stylesheet"}},
      {"stylesheet with type and href only",
       [](CFeedContent& r) {
         r.channel.styleType = "text/css";
         r.channel.styleHref = "a.css";
       },
       {"<?xml-stylesheet type='text/css' href='a.css'?>"},
       {"title='", "media='"}},
      {"category domain without category",
       [](CFeedContent& r) { r.channel.categoryDomain = "http://example.com/cats"; },
       {},
       {"<category", "example.com/cats"}},
      {"image height only",
       [](CFeedContent& r) { r.channel.imageHeight = 31; },
       {"<image>\n      <height>31</height>\n    </image>"},
       {"<width"}},
      {"enclosure with only a length",
       [](CFeedContent& r) {
         // The pull time is left empty here, and the case expects no element for it. The enclosure
         // is written for its length alone, without an empty url attribute.
         FeedItem item;
         item.enclosureLength = 99;
         r.items.push_back(item);
       },
       {"<enclosure length=\"99\"/>"},
       {"url=", "<tovrikQH-RealPullTime"}},
      {"item without any text still carries its state",
       [](CFeedContent& r) {
         // The expected text fixes the order ID, Readed, Active, and shows that a Readed of 0 is
         // written out. Leaving it out would change the meaning, since an item without that
         // element loads as read.
         FeedItem item;
         item.ID = 7;
         item.Readed = 0;
         item.Active = 1;
         r.items.push_back(item);
       },
       {"<item>\n      <tovrikQH-ID>7</tovrikQH-ID>\n      <tovrikQH-Readed>0</tovrikQH-Readed>\n"
        "      <tovrikQH-Active>1</tovrikQH-Active>\n    </item>"},
       {"<guid", "<enclosure"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFeedContent record;
    c.shape(record);
    ASSERT_EQ(WriteStoreFile(StorePath(), record, "Title", m_log), 1);
    const std::string text = ReadFile(StorePath());
    for (const std::string& piece : c.present) {
      EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    }
    for (const std::string& piece : c.absent) {
      EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n" << text;
    }
  }
}

// Accepts a date with minutes but no seconds: "2005-01-02 10:05" has 10 + 1 + 5 = 16 characters,
// while the form with seconds has 19. The length alone would let any 16 characters pass, hence the
// parse.
bool IsPullTimeText(const std::string& text) {
  return text.size() == 16 && ParseDate(text).has_value();
}

TEST_F(FeedStoreTest, PlainRss2ItemsLoadAsReadAndInactive) {
  CFeedContent record;
  ASSERT_EQ(ReadStoreFile(Fixture("store/plain.rss"), record, m_log), 1);

  EXPECT_EQ(record.channel.link, "http://plain.example.com/");
  EXPECT_EQ(record.channel.skipHours, "1;2");
  EXPECT_EQ(record.channel.imageUrl, "http://plain.example.com/logo.png");
  // A missing image width reads as 0, while the height in the same image is still taken.
  EXPECT_EQ(record.channel.imageWidth, 0u);
  EXPECT_EQ(record.channel.imageHeight, 31u);
  ASSERT_EQ(record.ItemCount(), 3u);
  for (const FeedItem& item : record.items) {
    SCOPED_TRACE(item.title);
    EXPECT_EQ(item.Readed, 1u);
    EXPECT_EQ(item.Active, 0u);
    // The expected value is checked by its form alone, because these items get a pull time that
    // the test cannot know beforehand.
    EXPECT_TRUE(IsPullTimeText(item.RealPullTime)) << item.RealPullTime;
  }
  EXPECT_EQ(record.items[0].guid, "a-1");
  EXPECT_EQ(record.items[0].isPermaLink, 0u);
  EXPECT_EQ(record.items[1].isPermaLink, 1u) << "only \"false\" as written counts";
  EXPECT_EQ(record.items[2].guid, "");
  EXPECT_EQ(record.items[2].isPermaLink, 1u) << "no guid is a permanent link";
  EXPECT_EQ(record.items[0].title, "First") << "the first element of a name counts";
  EXPECT_EQ(record.items[0].enclosureLength, 2048u);
  EXPECT_EQ(record.items[0].enclosureType, "audio/ogg");
  // This item must come out with the fixed ID 12. The other two IDs are not fixed, so the three
  // comparisons below just require that no two of the three are equal.
  EXPECT_EQ(record.items[1].ID, 12u);
  EXPECT_NE(record.items[0].ID, record.items[1].ID);
  EXPECT_NE(record.items[0].ID, record.items[2].ID);
  EXPECT_NE(record.items[2].ID, record.items[1].ID);
}

TEST_F(FeedStoreTest, DoubleQuotedStylesheetReadsEmptyAndIsNotWrittenAgain) {
  CFeedContent record;
  ASSERT_EQ(ReadStoreFile(Fixture("store/double_quoted_stylesheet.rss"), record, m_log), 1);
  // The values of the instruction are recognised in single quotes, so double-quoted ones come out
  // empty. The rest of the channel must still load, which the link shows.
  EXPECT_EQ(record.channel.styleType, "");
  EXPECT_EQ(record.channel.styleHref, "");
  EXPECT_EQ(record.channel.styleMedia, "");
  EXPECT_EQ(record.channel.link, "http://example.com/");

  // With an empty href the writer leaves the instruction out, so loading and saving such a file
  // drops its stylesheet.
  ASSERT_EQ(WriteStoreFile(StorePath(), record, "Title", m_log), 1);
  EXPECT_EQ(ReadFile(StorePath()).find("xml-stylesheet"), std::string::npos);
}

TEST_F(FeedStoreTest, AStylesheetTheInstructionCannotHoldIsNotChangedByEverySave) {
  const struct {
    const char* name;
    FeedChannel channel;
    std::string kept;  // the instruction's data after the first save
  } cases[] = {
      {"a value that reads as another pseudo-attribute",
       [] {
         FeedChannel c;
         c.styleType = "text/xsl";
         c.styleHref = "a.xsl";
         c.styleCharset = "title=ab";  // would read back as the title "b"
         // This value is harmless in itself, yet the expected instruction ends after href. When
         // one of the optional values cannot be held, all of them are left out and type and href
         // remain.
         c.styleMedia = "screen";
         return c;
       }(),
       "type='text/xsl' href='a.xsl'"},
      {"a single quote in a value",
       [] {
         FeedChannel c;
         c.styleType = "text/css";
         c.styleHref = "a.css";
         // The values are written between single quotes, so this apostrophe would end the title
         // early.
         c.styleTitle = "it's";
         return c;
       }(),
       "type='text/css' href='a.css'"},
      {"a broken href",
       [] {
         FeedChannel c;
         c.styleType = "text/css";
         // Without a usable href there is nothing worth keeping, so the whole instruction is
         // expected to be missing.
         c.styleHref = "a'b";
         return c;
       }(),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFeedContent record;
    record.channel = c.channel;
    ASSERT_EQ(WriteStoreFile(StorePath(), record, "T", m_log), 1);
    const std::string first = ReadFile(StorePath());
    // Compares two truth values: the instruction may be missing exactly when nothing was to be
    // kept.
    EXPECT_EQ(first.find("<?xml-stylesheet") == std::string::npos, c.kept.empty());
    if (!c.kept.empty()) {
      // The closing mark directly after the kept data proves that no further value follows it.
      EXPECT_NE(first.find("<?xml-stylesheet " + c.kept + "?>"), std::string::npos) << first;
    }
    // Reads the first save and writes it again. Equal bytes mean that whatever had to be dropped
    // went in the first save, so repeated saves do not wear the stylesheet down further.
    CFeedContent once;
    ASSERT_EQ(ReadStoreFile(StorePath(), once, m_log), 1);
    ASSERT_EQ(WriteStoreFile(StorePath(), once, "T", m_log), 1);
    EXPECT_EQ(ReadFile(StorePath()), first) << "a second save writes what the first wrote";
  }
}

TEST_F(FeedStoreTest, ReadsTheLegacyLayout) {
  CFeedContent record;
  ASSERT_EQ(ReadStoreFile(Fixture("store/legacy.config"), record, m_log), 1);

  FeedChannel expectedChannel;
  // Everything else in the expected channel stays at its default, so the comparison fails if any
  // other channel value is picked up from this layout.
  expectedChannel.imageUrl = "http://example.com/second.png";
  EXPECT_EQ(record.channel, expectedChannel) << "only the image url, the last one, is read";

  ASSERT_EQ(record.ItemCount(), 4u);
  const FeedItem& dated = record.items[0];
  EXPECT_EQ(dated.title, "Dated");
  EXPECT_EQ(dated.description, "padded body");
  EXPECT_EQ(dated.author, "Ann");
  EXPECT_EQ(dated.link, "http://example.com/1");
  EXPECT_EQ(dated.pubDate, "2005-01-02 10:00:00");
  EXPECT_EQ(dated.RealPullTime, "2005-01-03 08:15");
  EXPECT_EQ(dated.Readed, 0u);
  EXPECT_EQ(dated.Active, 1u);

  const FeedItem& undated = record.items[1];
  EXPECT_EQ(undated.pubDate, "2005-01-04 09:30") << "the pull time stands in for the date";
  EXPECT_EQ(undated.Readed, 1u) << "missing Readed is read";
  EXPECT_EQ(undated.Active, 0u) << "missing Active is inactive";

  const FeedItem& unreadable = record.items[2];
  EXPECT_EQ(unreadable.pubDate, "2005-01-05 07:00");
  EXPECT_EQ(unreadable.Readed, 1u) << "only \"false\" clears a flag";
  EXPECT_EQ(unreadable.Active, 0u);

  const FeedItem& bare = record.items[3];
  EXPECT_TRUE(IsPullTimeText(bare.RealPullTime)) << bare.RealPullTime;
  // With neither a pull time nor a date in the file, the generated pull time also serves as the
  // date, so both fields must hold the very same text.
  EXPECT_EQ(bare.pubDate, bare.RealPullTime);

  // No item of this layout is expected to carry a guid, a source or an enclosure. A missing guid
  // leaves isPermaLink at 1, as it does for plain RSS items.
  for (const FeedItem& item : record.items) {
    SCOPED_TRACE(item.title);
    EXPECT_EQ(item.guid, "");
    EXPECT_EQ(item.isPermaLink, 1u);
    EXPECT_EQ(item.source, "");
    EXPECT_EQ(item.enclosureLength, 0u);
  }
  // Compares each pair once; the four items give six pairs. The IDs themselves are not fixed, just
  // their being different.
  for (std::size_t i = 0; i < record.ItemCount(); ++i) {
    for (std::size_t j = i + 1; j < record.ItemCount(); ++j) {
      EXPECT_NE(record.items[i].ID, record.items[j].ID) << i << " " << j;
    }
  }
}

TEST_F(FeedStoreTest, UnreadableFilesGiveAnEmptyRecordAndStayUntouched) {
  WriteFile(m_folder / "broken.rss", "this is <not xml");
  WriteFile(m_folder / "empty.rss", "");
  const std::vector<std::string> names = {"broken.rss", "empty.rss", "missing.rss"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = m_folder / name;
    const bool existed = std::filesystem::exists(path);
    const std::string before = ReadFile(path);
    // Starts from a filled record on purpose: a failed read has to empty what the caller passed
    // in, not merely leave it as it was.
    CFeedContent record = GoldenRecord();
    EXPECT_EQ(ReadStoreFile(path, record, m_log), 0);
    EXPECT_EQ(record, CFeedContent());
    EXPECT_EQ(std::filesystem::exists(path), existed);
    EXPECT_EQ(ReadFile(path), before);
  }
}

TEST_F(FeedStoreTest, WriteIntoAMissingFolderFailsAndIsLogged) {
  const std::filesystem::path path = m_folder / "no such folder" / "517.rss";
  EXPECT_EQ(WriteStoreFile(path, GoldenRecord(), "Title", m_log), 0);
  // The writer must not create the missing folder as a side effect of failing.
  EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
  EXPECT_NE(LogText().find(kLogSaveFeedFile), std::string::npos) << LogText();
}

// Lowers the process's file size limit for one scope, so that writing a large file fails even for
// a user that file permissions do not stop.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error instead, so this has to happen before the limit is lowered.
    m_savedHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = m_saved;
    // Lowers the soft limit and keeps the hard one as it was. An unprivileged process may raise
    // its soft limit again up to the hard limit, which the destructor relies on.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    // Undoes the steps in reverse, so the signal gets its old handling back after the old limit is
    // in force again.
    setrlimit(RLIMIT_FSIZE, &m_saved);
    signal(SIGXFSZ, m_savedHandler);
  }
  // A copy would restore the limit and the handler a second time, possibly while another scope
  // still needs them lowered.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_saved{};
  void (*m_savedHandler)(int) = nullptr;
};

TEST_F(FeedStoreTest, FailedWriteKeepsTheEarlierFile) {
  ASSERT_EQ(WriteStoreFile(StorePath(), GoldenRecord(), "Title", m_log), 1);
  const std::string before = ReadFile(StorePath());

  CFeedContent large = GoldenRecord();
  // 64 KiB of description alone is four times the 16 KiB allowed below, so the write is bound to
  // hit the limit partway.
  large.items[0].description.assign(64 * 1024, 'x');
  int result = -1;
  {
    // The limit holds for all files the process writes. The inner block ends it before the
    // expectations run and report.
    FileSizeLimit limit(16 * 1024);
    result = WriteStoreFile(StorePath(), large, "Title", m_log);
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(StorePath()), before);
}

TEST_F(FeedStoreTest, LoadAndSaveUseTheFeedsFileAndTitle) {
  CFeedGroup group;
  group.GroupID = 5;
  group.Feeds.resize(2);
  // Feed 0 keeps an empty FileName, and index 2 lies past the end of the two feeds. Both serve
  // below as requests that must fail.
  group.Feeds[1].FileName = "517.rss";
  group.Feeds[1].Title = "Feed seventeen";
  const FeedStore store(m_folder.Path(), m_log);

  CFeedContent written = GoldenRecord();
  written.items[2].sourceUrl.clear();
  ASSERT_EQ(store.SaveItems(group, 1, written), 1);
  EXPECT_NE(ReadFile(StorePath()).find("<title>Feed seventeen</title>"), std::string::npos);

  CFeedContent read;
  ASSERT_EQ(store.LoadItems(group, 1, read), 1);
  EXPECT_EQ(read, written);

  // The record still holds the items loaded just before, so the next line shows that this failure
  // empties it.
  EXPECT_EQ(store.LoadItems(group, 0, read), 0) << "a feed without a store file has no items";
  EXPECT_EQ(read, CFeedContent());
  EXPECT_EQ(store.LoadItems(group, 2, read), 0);
  EXPECT_EQ(store.SaveItems(group, 2, written), 0);
}

TEST_F(FeedStoreTest, ChangeItemsWritesOnlyAChangeAndNeverOverAnUnreadableFile) {
  enum class Before { NoFile, GoodFile, BrokenFile };
  struct Case {
    const char* name;
    Before before;
    bool changes;
    StoredChange expected;
  };
  const std::vector<Case> cases = {
      {"a change to a good file is written", Before::GoodFile, true, StoredChange::Saved},
      {"no change writes nothing", Before::GoodFile, false, StoredChange::Unchanged},
      {"a feed without a file has no items", Before::NoFile, false, StoredChange::Unchanged},
      {"an unreadable file is left alone", Before::BrokenFile, true, StoredChange::Unreadable},
  };
  const FeedStore store(m_folder.Path(), m_log);
  Feed feed;
  feed.FileName = "517.rss";
  feed.Title = "Feed seventeen";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a file. Removing one that does not exist is no error, which covers
    // the first case and the one after NoFile.
    std::filesystem::remove(StorePath());
    CFeedContent stored = GoldenRecord();
    stored.items[2].sourceUrl.clear();
    if (c.before == Before::GoodFile) {
      ASSERT_EQ(WriteStoreFile(StorePath(), stored, feed.Title, m_log), 1);
    } else if (c.before == Before::BrokenFile) {
      WriteFile(StorePath(), "<rss><channel>");
    }
    const std::string bytesBefore = c.before == Before::NoFile ? "" : ReadFile(StorePath());
    std::size_t itemsSeen = 0;
    bool called = false;

    // The callback edits the loaded items in place, and its return value tells ChangeItems whether
    // to write them back. It records what it saw so that the checks below can tell an empty record
    // from a call that did not happen.
    const StoredChange outcome = store.ChangeItems(feed, [&](CFeedContent& items) {
      called = true;
      itemsSeen = items.ItemCount();
      if (c.changes) {
        items.Deactivate(0);
      }
      return c.changes;
    });

    EXPECT_EQ(outcome, c.expected);
    EXPECT_EQ(itemsSeen, c.before == Before::GoodFile ? stored.ItemCount() : 0u);
    // A missing file counts as an empty record, so the callback runs and sees 0 items. A file that
    // cannot be parsed must stop the work before the callback.
    EXPECT_EQ(called, c.before != Before::BrokenFile);
    if (c.expected == StoredChange::Saved) {
      CFeedContent read;
      ASSERT_EQ(ReadStoreFile(StorePath(), read, m_log), 1);
      // Applies the same change to the expected record, since the file should now differ from the
      // golden items in that one point.
      stored.Deactivate(0);
      EXPECT_EQ(read, stored);
    } else if (c.before == Before::NoFile) {
      EXPECT_FALSE(std::filesystem::exists(StorePath()));
    } else {
      EXPECT_EQ(ReadFile(StorePath()), bytesBefore);
    }
  }
}

TEST_F(FeedStoreTest, AFileNameThatIsNoPlainNameNeverReachesOutsideTheDataFolder) {
  const std::filesystem::path data = m_folder / "data";
  // The folder must exist for "sub/../../victim.rss" to resolve on disk: from data/sub it climbs
  // two levels and lands on the victim file beside data.
  std::filesystem::create_directories(data / "sub");
  WriteFile(m_folder / "victim.rss", "precious");
  const FeedStore store(data, m_log);
  // Covers climbing out directly and through a subfolder, an absolute path, which would replace
  // the data folder when joined to it, and the two names that denote a folder and not a file.
  for (const char* name : {"../victim.rss", "sub/../../victim.rss", "/etc/hostname", "", ".."}) {
    SCOPED_TRACE(name);
    CFeedGroup group;
    group.Feeds.resize(1);
    group.Feeds[0].FileName = name;
    CFeedContent read;
    EXPECT_EQ(store.LoadItems(group, 0, read), 0);
    EXPECT_EQ(store.SaveItems(group, 0, GoldenRecord()), 0);
  }
  EXPECT_EQ(ReadFile(m_folder / "victim.rss"), "precious");
}

TEST(ParseLeadingDecimal, ReadsLeadingDigitsWithOptionalSign) {
  struct Case {
    const char* text;
    int value;
  };
  // Leading spaces and a sign are accepted and reading stops at the first other character, so
  // "12.9" gives 12. Text without digits gives 0, and values outside the int range stop at its
  // ends: 99999999999 becomes 2147483647.
  const std::vector<Case> cases = {
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {"42", 42},
      {"  -7px", -7},
      {"+5", 5},
      {"12.9", 12},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseLeadingDecimal(c.text), c.value);
  }
}

}  // namespace
}  // namespace quillhaven
