// The search index over store files in a folder of their own: made from the files, kept up to date
// with what changes, asked in every spelling a German reader types, and made anew when its file
// is damaged or of another layout.
#include "app/index/search_index.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "feeds/feed_store.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

FeedItem Item(unsigned id, std::string title, std::string description = {},
              std::string pubDate = "2024-05-01 10:00:00") {
  FeedItem item;
  item.ID = id;
  item.title = std::move(title);
  item.description = std::move(description);
  item.pubDate = std::move(pubDate);
  item.RealPullTime = "2024-05-01 10:00";
  item.Active = 1;
  return item;
}

class SearchIndexTest : public testing::Test {
 protected:
  SearchIndexTest() : m_log(m_data.Path()) {}

  std::filesystem::path IndexFile() const { return m_data / "Cache" / kSearchIndexFileName; }
  SearchIndex& Index() {
    if (!m_index) {
      m_index = std::make_unique<SearchIndex>(IndexFile(), m_log);
    }
    return *m_index;
  }
  void CloseIndex() { m_index.reset(); }

  IndexedFeed Feed(int group, unsigned feed) const {
    return {{group, feed}, m_data / (std::to_string(group) + std::to_string(feed) + ".rss")};
  }
  void Store(const IndexedFeed& feed, std::vector<FeedItem> items) {
    CFeedContent content;
    content.items = std::move(items);
    ASSERT_EQ(WriteStoreFile(feed.storeFile, content, "Feed", m_log), 1);
  }
  IndexCatchUp CatchUp(const std::vector<IndexedFeed>& feeds) {
    return Index().BringUpToDate(feeds, Index().ChangeMark());
  }
  // The titles of the hits, in their order.
  std::vector<std::string> Found(std::string_view text, std::size_t limit = kSearchLimit) {
    const SearchAnswer answer = Index().Search(text, limit);
    EXPECT_FALSE(answer.failed) << text;
    std::vector<std::string> titles;
    for (const SearchHit& hit : answer.hits) {
      titles.push_back(hit.title);
    }
    return titles;
  }

  test::TempFolder m_data;
  Log m_log;
  std::unique_ptr<SearchIndex> m_index;
};

using Titles = std::vector<std::string>;

TEST_F(SearchIndexTest, IsMadeFromTheStoreFilesAndReadsOnlyWhatChanged) {
  const IndexedFeed a = Feed(1, 2);
  const IndexedFeed b = Feed(3, 4);
  Store(a, {Item(1, "Wetter in Köln", {}, "2024-05-02 08:00:00"), Item(2, "Verkehr")});
  Store(b, {Item(1, "Wetter in Bonn")});

  const IndexCatchUp first = CatchUp({a, b});
  EXPECT_EQ(first.feedsRead, 2u);
  EXPECT_EQ(first.place, IndexPlace::kFile);
  EXPECT_TRUE(std::filesystem::exists(IndexFile()));
  const SearchAnswer answer = Index().Search("wetter");
  ASSERT_EQ(answer.hits.size(), 2u);
  // Each hit knows its feed and its item.
  EXPECT_EQ(answer.hits[0].feed, a.key);
  EXPECT_EQ(answer.hits[1].feed, b.key);
  EXPECT_EQ(answer.hits[0].itemId, 1u);
  EXPECT_EQ(answer.hits[0].date, "2024-05-02 08:00:00");

  // Nothing changed: nothing is read; a new index over the same file reads nothing either.
  EXPECT_EQ(CatchUp({a, b}).feedsRead, 0u);
  CloseIndex();
  EXPECT_EQ(CatchUp({a, b}).feedsRead, 0u);
  EXPECT_EQ(Found("bonn"), Titles{"Wetter in Bonn"});

  // A store file written anew is read again; the other is not.
  Store(b, {Item(1, "Wetter in Bonn"), Item(7, "Neues aus Bonn")});
  EXPECT_EQ(CatchUp({a, b}).feedsRead, 1u);
  EXPECT_EQ(Found("bonn").size(), 2u);

  // A store file that is gone takes its items along; a feed no longer listed too.
  std::filesystem::remove(b.storeFile);
  EXPECT_EQ(CatchUp({a, b}).feedsRead, 1u);
  EXPECT_TRUE(Found("bonn").empty());
  const IndexCatchUp dropped = CatchUp({b});
  EXPECT_EQ(dropped.feedsDropped, 1u);
  EXPECT_TRUE(Found("köln").empty());
}

TEST_F(SearchIndexTest, FindsWordsInEverySpellingButNotTheMarkup) {
  const IndexedFeed feed = Feed(1, 1);
  std::vector<FeedItem> items = {
      Item(1, "Grüße aus Köln", "<p>Über den <b>Rhein</b> &amp; die Brücken</p>",
           "2024-05-03 10:00:00"),
      Item(2, "Rock and Roll", "<div class=\"teaser\"><span>Musik</span></div>",
           "2024-05-02 10:00:00"),
      Item(3, "Nichts", "<div><img src=\"rhein.png\" alt=\"\"></div>", "2024-05-01 10:00:00"),
  };
  items[1].author = "Elvis Presley";
  items[1].category = "Konzerte";
  Index().UpdateFeed(feed, items);

  struct Case {
    const char* text;
    Titles found;
  };
  const Titles greeting{"Grüße aus Köln"};
  for (const Case& c : std::vector<Case>{
           {"grüße", greeting},
           {"GRÜSSE", greeting},
           {"Grüsse", greeting},
           {"GRÜẞE", greeting},
           {"Köln", greeting},
           {"köln", greeting},
           {"KÖLN", greeting},
           {"rhein", greeting},  // a word of the description, not of the picture's address
           {"ÜBER", greeting},
           {"brücken grüße", greeting},
           {"köln bonn", {}},
           {"koln", {}},  // umlauts are letters of their own
           {"div", {}},   // markup is no text
           {"class", {}},
           {"teaser", {}},
           {"span", {}},
           {"musik", {"Rock and Roll"}},
           {"presley", {"Rock and Roll"}},   // the author
           {"konzerte", {"Rock and Roll"}},  // the category
           {"amp", {}},
           // The last word is also the start of a longer one, from two letters on.
           {"Grü", greeting},
           {"rhe", greeting},
           {"rhe ", {}},
           {"k", {}},
           {"ro", {"Rock and Roll"}},
           // So is a word with a star typed after it, wherever it stands.
           {"Grü*", greeting},
           {"rhe*", greeting},
           {"rhe* ", greeting},
           {"rhe* köln", greeting},
           {"köln rhe**", greeting},
           {"br*cken", {}},  // no star inside a word: "br" then "cken"
           {"k*", {}},
           {"ro* roll", {"Rock and Roll"}},
       }) {
    EXPECT_EQ(Found(c.text), c.found) << c.text;
  }
}

TEST_F(SearchIndexTest, TakesQuerySyntaxAsPlainCharacters) {
  const IndexedFeed feed = Feed(1, 1);
  Index().UpdateFeed(feed, {Item(1, "Rock and Roll"), Item(2, "a b"), Item(3, "Near or far")});
  struct Case {
    std::string text;
    Titles found;
  };
  for (const Case& c : std::vector<Case>{
           {"AND", {"Rock and Roll"}},
           {"and", {"Rock and Roll"}},
           {"OR", {"Near or far"}},
           {"NEAR(", {"Near or far"}},
           {"a\"b", {"a b"}},
           {"\"", {}},
           {"*", {}},
           {"**", {}},
           {"* *", {}},
           {"*rock", {"Rock and Roll"}},
           {"a*b", {"a b"}},
           {"ro*ll", {}},
           {"\"ro*\"", {"Rock and Roll"}},
           {"ro*:", {"Rock and Roll"}},
           {"NEAR(ro* far)", {}},
           {"(", {}},
           {")", {}},
           {"title:rock", {}},
           {"rock:", {"Rock and Roll"}},
           {"-rock", {"Rock and Roll"}},
           {"^rock", {"Rock and Roll"}},
           {"rock AND (roll", {"Rock and Roll"}},
           {"{title}", {}},
           {"", {}},
           {"   ", {}},
           {"\\", {}},
           {std::string(5000, '('), {}},
           // Words past the sixteenth are left out.
           {[] {
              std::string many;
              for (int i = 0; i < 40; ++i) {
                many += "rock ";
              }
              return many + "zzz";
            }(),
            {"Rock and Roll"}},
       }) {
    SCOPED_TRACE(c.text);
    const SearchAnswer answer = Index().Search(c.text);
    EXPECT_FALSE(answer.failed);
    Titles titles;
    for (const SearchHit& hit : answer.hits) {
      titles.push_back(hit.title);
    }
    EXPECT_EQ(titles, c.found);
  }
}

TEST_F(SearchIndexTest, AnswersNewestFirstUpToTheLimit) {
  const IndexedFeed feed = Feed(1, 1);
  std::vector<FeedItem> items = {
      Item(1, "Wort mittel", {}, "2024-03-01 00:00:00"),
      Item(2, "Wort neu", {}, "2025-01-01 00:00:00"),
      Item(3, "Wort alt", {}, "2001-01-01 00:00:00"),
      // Without a publication date the item counts from the time it was fetched.
      Item(4, "Wort abgeholt", {}, ""),
      Item(5, "Wort gleichzeitig", {}, "2024-03-01 00:00:00"),
  };
  items[3].RealPullTime = "2024-06-01 12:00";
  Index().UpdateFeed(feed, items);
  const Titles all = Found("wort");
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0], "Wort neu");
  EXPECT_EQ(all[1], "Wort abgeholt");
  EXPECT_EQ(all[4], "Wort alt");
  EXPECT_EQ(Found("wort", 2), (Titles{"Wort neu", "Wort abgeholt"}));
  EXPECT_EQ(Index().Search("abgeholt").hits.at(0).date, "2024-06-01 12:00");
}

TEST_F(SearchIndexTest, FollowsUpdatesDeletionsAndTheFirstItemOfAnId) {
  const IndexedFeed feed = Feed(1, 1);
  std::vector<FeedItem> items = {Item(1, "Eins"), Item(2, "Zwei"), Item(3, "Drei")};
  items[2].Active = 0;
  Index().UpdateFeed(feed, items);
  EXPECT_EQ(Found("eins"), Titles{"Eins"});
  EXPECT_TRUE(Found("drei").empty());  // inactive items are not listed, so not found

  // New items come in, one changes its text, one becomes inactive.
  items.insert(items.begin(), Item(4, "Vier"));
  items[1].title = "Eins neu";
  items[2].Active = 0;
  Index().UpdateFeed(feed, items);
  EXPECT_EQ(Found("vier"), Titles{"Vier"});
  EXPECT_EQ(Found("eins"), Titles{"Eins neu"});
  EXPECT_TRUE(Found("zwei").empty());

  // An ID that repeats names its first item only.
  Index().UpdateFeed(feed, {Item(9, "Erster"), Item(9, "Zweiter")});
  EXPECT_EQ(Found("erster"), Titles{"Erster"});
  EXPECT_TRUE(Found("zweiter").empty());
  EXPECT_TRUE(Found("vier").empty());

  Index().RemoveItems(feed.key, {9});
  EXPECT_TRUE(Found("erster").empty());
  Index().UpdateFeed(feed, {Item(1, "Wieder da")});
  Index().RemoveFeed(feed.key);
  EXPECT_TRUE(Found("wieder").empty());
}

TEST_F(SearchIndexTest, ACatchUpKeepsWhatChangedWhileTheListWasCopied) {
  const IndexedFeed old = Feed(1, 1);
  const IndexedFeed added = Feed(2, 2);
  Store(old, {Item(1, "Alt")});
  const std::uint64_t mark = Index().ChangeMark();
  // A feed added and merged after the list was copied is not taken for a deleted one.
  Index().UpdateFeed(added, {Item(1, "Frisch")});
  static_cast<void>(Index().BringUpToDate({old}, mark));
  EXPECT_EQ(Found("frisch"), Titles{"Frisch"});
  EXPECT_EQ(Found("alt"), Titles{"Alt"});
  // Items held in memory (no store file yet) outlive a catch-up of the same feed.
  EXPECT_EQ(CatchUp({old, added}).feedsRead, 0u);
  EXPECT_EQ(Found("frisch"), Titles{"Frisch"});
}

TEST_F(SearchIndexTest, ADamagedOrOutdatedFileIsMadeAnew) {
  const IndexedFeed feed = Feed(1, 1);
  Store(feed, {Item(1, "Grüße aus Köln")});
  const auto findsAgain = [&] {
    static_cast<void>(CatchUp({feed}));
    SearchAnswer answer = Index().Search("köln");
    if (answer.rebuilt) {
      static_cast<void>(CatchUp({feed}));
      answer = Index().Search("köln");
    }
    EXPECT_FALSE(answer.failed);
    EXPECT_EQ(answer.hits.size(), 1u);
    EXPECT_EQ(Index().Place(), IndexPlace::kFile);
  };

  // Not a database at all.
  std::filesystem::create_directories(IndexFile().parent_path());
  test::WriteFile(IndexFile(), std::string(10000, 'x'));
  findsAgain();

  // A database whose pages after the first are garbage.
  CloseIndex();
  {
    const std::string bytes = test::ReadFile(IndexFile());
    ASSERT_GT(bytes.size(), 4096u);
    test::WriteFile(IndexFile(), bytes.substr(0, 4096) + std::string(bytes.size() - 4096, '\x5A'));
  }
  findsAgain();

  // A file of another layout.
  CloseIndex();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(IndexFile().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  const IndexCatchUp remade = CatchUp({feed});
  EXPECT_EQ(remade.feedsRead, 1u);
  findsAgain();
}

TEST_F(SearchIndexTest, AnIndexThatCannotBeWrittenLivesInMemory) {
  // The cache folder's place is taken by a file: nothing can be made there.
  test::WriteFile(m_data / "Cache", "in the way");
  const IndexedFeed feed = Feed(1, 1);
  Store(feed, {Item(1, "Grüße")});
  const IndexCatchUp caughtUp = CatchUp({feed});
  EXPECT_EQ(caughtUp.place, IndexPlace::kMemory);
  const SearchAnswer answer = Index().Search("GRÜSSE");
  EXPECT_EQ(answer.place, IndexPlace::kMemory);
  EXPECT_EQ(answer.hits.size(), 1u);
  // The log says why, once.
  const std::string log = test::ReadFile(m_data / kLogFileName);
  EXPECT_NE(log.find("Search index"), std::string::npos);
}

}  // namespace
}  // namespace quillhaven
