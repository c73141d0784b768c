// Searching every feed through the shared model: the index follows merges, deletions and the
// clean-up without being asked to catch up, hits are named by their feeds, and a hit opened is
// read in its own feed.
#include "app/search/search_results.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/reading/group_operations.h"
#include "app/reading/item_operations.h"
#include "app/reading/operations_fixture.h"
#include "app/refresh/refresh.h"
#include "app/subscriptions/feed_edit_operations.h"
#include "app/texts/texts.h"
#include "support/recording_events.h"

namespace quillhaven {
namespace {

using Titles = std::vector<std::string>;

FeedItem Item(unsigned id, const std::string& title, const std::string& description = {}) {
  FeedItem item;
  item.ID = id;
  item.title = title;
  item.guid = "guid-" + title;
  item.description = description;
  item.pubDate = "2024-05-0" + std::to_string(id % 9 + 1) + " 10:00:00";
  item.RealPullTime = FormatDate(Now(), kPullTimeFormat);
  return item;
}

CFeedContent Content(std::vector<FeedItem> items) {
  CFeedContent content;
  content.items = std::move(items);
  return content;
}

class SearchResultsTest : public test::OperationsTest {
 protected:
  SearchResultsTest() {
    m_group = NewGroup("Nachrichten");
    m_koeln = AddFeed(m_group, "Köln aktuell",
                      Content({Item(1, "Grüße aus Köln", "<p>Über den <b>Rhein</b></p>"),
                               Item(2, "Dom gesperrt")}));
    m_bonn = AddFeed(m_group, "Bonn heute", Content({Item(4, "Grüße aus Bonn")}));
  }

  FeedKey KeyOf(FeedPosition at) const {
    const auto m = m_model.Locked();
    return *KeyAt(m->settings.groups, at);
  }
  // The hits as "feed: title", without catching up first unless asked: the index must have
  // followed the change itself.
  Titles Find(std::string_view text, CatchUp catchUp = CatchUp::kNone) {
    const SearchResults results = SearchEveryFeed(m_model, text, catchUp);
    EXPECT_FALSE(results.failed);
    Titles titles;
    for (const ListedItem& row : results.rows) {
      titles.push_back(row.feedTitle + ": " + row.item.title);
    }
    return titles;
  }
  ListedItem Row(std::string_view text) {
    const SearchResults results = SearchEveryFeed(m_model, text, CatchUp::kNone);
    EXPECT_EQ(results.rows.size(), 1u) << text;
    return results.rows.empty() ? ListedItem{} : results.rows.front();
  }

  test::RecordingEvents m_recorder;
  int m_group = -1;
  FeedPosition m_koeln;
  FeedPosition m_bonn;
};

TEST_F(SearchResultsTest, FindsTheItemsOfEveryFeedNamedByTheirFeeds) {
  // Newest first, whatever the feed.
  EXPECT_EQ(Find("GRÜSSE", CatchUp::kFirst),
            (Titles{"Bonn heute: Grüße aus Bonn", "Köln aktuell: Grüße aus Köln"}));
  EXPECT_EQ(Find("rhein"), Titles{"Köln aktuell: Grüße aus Köln"});
  // A renamed feed names its hits by its new title.
  FeedAt(m_model.Locked()->settings.groups, m_bonn)->Title = "Bonn morgen";
  EXPECT_EQ(Find("bonn"), Titles{"Bonn morgen: Grüße aus Bonn"});
  // A feed that left the list behind the index's back has no hits any more.
  {
    const auto m = m_model.Locked();
    m->settings.groups[static_cast<std::size_t>(m_group)].Feeds.pop_back();
  }
  EXPECT_TRUE(Find("bonn").empty());
  EXPECT_EQ(Find("dom", CatchUp::kFirst), Titles{"Köln aktuell: Dom gesperrt"});
}

TEST_F(SearchResultsTest, MergesAreFoundInTheStoreFileAfterACatchUpAndInTheOpenFeedAtOnce) {
  static_cast<void>(BringSearchIndexUpToDate(m_model));
  // The refresh leaves the indexing of what it wrote to the next catch-up, off its own time.
  EXPECT_EQ(Merge(m_model, m_recorder, KeyOf(m_bonn), Content({Item(5, "Hochwasser am Rhein")})),
            1);
  EXPECT_EQ(BringSearchIndexUpToDate(m_model).feedsRead, 1u);
  EXPECT_EQ(Find("hochwasser"), Titles{"Bonn heute: Hochwasser am Rhein"});

  Open(m_koeln);
  EXPECT_EQ(Merge(m_model, m_recorder, KeyOf(m_koeln), Content({Item(6, "Karneval")})), 1);
  EXPECT_EQ(Find("karneval"), Titles{"Köln aktuell: Karneval"});
  // The open feed's new item is in memory only; a catch-up does not take it away.
  EXPECT_EQ(BringSearchIndexUpToDate(m_model).feedsRead, 0u);
  EXPECT_EQ(Find("karneval", CatchUp::kFirst), Titles{"Köln aktuell: Karneval"});
  // Leaving the feed writes what the index holds already: nothing to read again.
  EXPECT_EQ(Leave(), OpenFeedSave::Saved);
  EXPECT_EQ(BringSearchIndexUpToDate(m_model).feedsRead, 0u);
  EXPECT_EQ(Find("karneval"), Titles{"Köln aktuell: Karneval"});
}

TEST_F(SearchResultsTest, DeletedItemsFeedsAndGroupsAreNotFound) {
  static_cast<void>(BringSearchIndexUpToDate(m_model));
  Open(m_koeln);
  const ItemsDeleted deleted = DeleteItems(m_model, m_koeln, {1, 2}, {1});
  ASSERT_TRUE(deleted.done);
  EXPECT_TRUE(Find("dom").empty());
  EXPECT_EQ(Find("grüße").size(), 2u);
  EXPECT_EQ(Leave(), OpenFeedSave::Saved);
  EXPECT_TRUE(Find("dom", CatchUp::kFirst).empty());

  ASSERT_TRUE(DeleteFeed(m_model, m_koeln));
  EXPECT_EQ(Find("grüße"), Titles{"Bonn heute: Grüße aus Bonn"});
  ASSERT_TRUE(DeleteGroup(m_model, m_group));
  EXPECT_TRUE(Find("grüße").empty());
  EXPECT_TRUE(Find("grüße", CatchUp::kFirst).empty());
}

TEST_F(SearchResultsTest, TheCleanUpTakesExpiredItemsOutOfTheIndex) {
  static_cast<void>(BringSearchIndexUpToDate(m_model));
  Open(m_bonn);  // one feed in memory, the other in its file
  {
    const auto m = m_model.Locked();
    m->settings.LimitFCount = 1;
    m->settings.LimitFCountNumber = 1;
  }
  const FeedsChanged changed = CleanAllNow(m_model);
  EXPECT_TRUE(changed.notSaved.empty());
  EXPECT_EQ(Find("grüße").size(), 2u);
  EXPECT_TRUE(Find("dom").empty());  // the older item of Köln's two expired
}

TEST_F(SearchResultsTest, AHitOpensInItsFeedAndIsRead) {
  static_cast<void>(BringSearchIndexUpToDate(m_model));
  ASSERT_EQ(Unread(m_koeln), 2u);
  Open(m_bonn);

  const OpenedItem opened = OpenListedItem(m_model, m_openFeed, Row("dom"));
  EXPECT_TRUE(opened.found);
  EXPECT_EQ(opened.at, m_koeln);
  EXPECT_EQ(OpenPosition(), m_koeln);
  EXPECT_EQ(opened.unread, 1u);
  EXPECT_EQ(Unread(m_koeln), 1u);
  EXPECT_EQ(Unread(m_bonn), 1u);
  // Opening it again changes no count.
  EXPECT_EQ(OpenListedItem(m_model, m_openFeed, Row("dom")).unread, 1u);

  // An item deleted since the index saw it is not found, and nothing is marked.
  const ListedItem row = Row("rhein");
  const ItemsDeleted deleted = DeleteItems(m_model, m_koeln, {row.item.itemId}, {0});
  ASSERT_TRUE(deleted.done);
  EXPECT_FALSE(OpenListedItem(m_model, m_openFeed, row).found);
  // A feed that is gone opens nothing.
  ListedItem gone = row;
  gone.feed.feedId += 1000;
  const OpenedItem none = OpenListedItem(m_model, m_openFeed, gone);
  EXPECT_FALSE(none.found);
  EXPECT_FALSE(none.at.NamesFeed());
}

}  // namespace
}  // namespace quillhaven
