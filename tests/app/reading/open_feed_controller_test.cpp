/*
 * Follows one feed through its life as the open feed: loaded from its store file, changed in
 * memory, saved, shown again and left. Open first leaves the feed that was open, and the outcome
 * of that save comes back in `previous`. Whether a save is due depends on the model's
 * openFeedChanged flag, which MarkItems, DeleteItems and the clean-up on loading set and a
 * successful save clears. Tests compare the returned rows with the model and the bytes on disk,
 * because an open feed and its file may differ until the next save.
 */
#include "app/reading/open_feed_controller.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/reading/article_columns.h"
#include "app/reading/item_operations.h"
#include "app/reading/operations_fixture.h"
#include "base/atomic_file.h"

namespace quillhaven {
namespace {

using test::ActiveMarks;
using test::Items;
using test::ReadMarks;

// Keeps the order of the rows, so comparing the ids checks their order as well as which items are
// shown.
std::vector<unsigned> RowIds(const OpenFeedShown& shown) {
  std::vector<unsigned> ids;
  for (const ItemRow& row : shown.rows) {
    ids.push_back(row.itemId);
  }
  return ids;
}

class OpenFeedTest : public test::OperationsTest {
 protected:
  // Opens nothing, so each test controls when its feed is loaded and what state the file is in at
  // that moment.
  OpenFeedTest() {
    const int group = NewGroup("Technik");
    // Newest first: unread, read, a deleted unread one, unread.
    m_feed = AddFeed(group, "Heise", Items({{1, 0}, {2, 1}, {3, 0, 0}, {4, 0}}));
    m_other = AddFeed(group, "Golem", Items({{7, 0}, {8, 0}}));
  }

  FeedPosition m_feed;
  FeedPosition m_other;
};

TEST_F(OpenFeedTest, LoadingListsTheActiveItemsNewestFirstAndCountsTheUnreadOnes) {
  // A count that matches no items. Loading has to replace it with the two active unread ones,
  // items 1 and 4; item 3 is unread but deleted.
  SetUnread(m_feed, 42);

  const OpenFeedShown shown = m_openFeed.Open(m_feed);

  ASSERT_TRUE(shown.shown);
  EXPECT_EQ(shown.title, "Heise");
  EXPECT_EQ(RowIds(shown), (std::vector<unsigned>{1, 2, 4}));
  EXPECT_FALSE(shown.rows[0].read);
  EXPECT_TRUE(shown.rows[1].read);
  EXPECT_EQ(shown.rows[0].title, "Item 1");
  EXPECT_EQ(shown.unread, 2u);
  EXPECT_EQ(Unread(m_feed), 2u);
  EXPECT_EQ(OpenPosition(), m_feed);
  EXPECT_EQ(OpenContent().ItemCount(), 4u) << "tombstones stay in the open feed";
  EXPECT_FALSE(OpenFeedChanged());
  EXPECT_FALSE(shown.storeFileUnreadable);
}

TEST_F(OpenFeedTest, LoadingAppliesTheCleanUpRulesAndLeavingSavesTheirChange) {
  {
    // The braces end this handle before Open starts to work on the same model.
    const auto m = m_model.Locked();
    m->settings.LimitFCount = 1;
    m->settings.LimitFCountNumber = 1;
  }
  const std::string before = test::ReadFile(StorePath(m_feed));

  // The limit of one turns items 2 and 4 into tombstones while loading. That counts as a change
  // like any made by the user, so the flag is set and leaving writes it.
  const OpenFeedShown shown = m_openFeed.Open(m_feed);

  EXPECT_EQ(RowIds(shown), (std::vector<unsigned>{1}));
  EXPECT_EQ(shown.unread, 1u);
  EXPECT_TRUE(OpenFeedChanged());
  EXPECT_EQ(test::ReadFile(StorePath(m_feed)), before) << "nothing is written while it is open";

  EXPECT_EQ(m_openFeed.Leave().outcome, OpenFeedSave::Saved);
  EXPECT_EQ(ActiveMarks(Stored(m_feed)), (std::vector<unsigned>{1, 0, 0, 0}));
  EXPECT_EQ(OpenPosition(), FeedPosition{});
  EXPECT_FALSE(OpenFeedChanged());
}

// Covers the default position, a negative and a too large feed index, a too large group index, and
// a feed that exists inside a deleted group.
TEST_F(OpenFeedTest, APositionThatNamesNoFeedShowsNothing) {
  const int deleted = NewGroup("Gone");
  AddFeed(deleted, "Old");
  m_model.Locked()->settings.groups[static_cast<std::size_t>(deleted)].Deleted = 1;
  for (const FeedPosition at : {FeedPosition{}, FeedPosition{0, -1}, FeedPosition{0, 9},
                                FeedPosition{9, 0}, FeedPosition{deleted, 0}}) {
    SCOPED_TRACE(std::to_string(at.group) + "/" + std::to_string(at.feed));
    // Opened anew in each round, so there is a feed to leave and the empty position afterwards
    // shows that it was left.
    ASSERT_TRUE(m_openFeed.Open(m_feed).shown);

    const OpenFeedShown shown = m_openFeed.Open(at);

    EXPECT_FALSE(shown.shown);
    EXPECT_TRUE(shown.rows.empty());
    EXPECT_EQ(OpenPosition(), FeedPosition{}) << "the feed shown before was left";
  }
}

// Even SaveWhen::Always writes nothing here, so looking at a new feed does not leave an empty
// store file behind. The stale count of 5 still becomes 0.
TEST_F(OpenFeedTest, AFeedWithoutStoreFileShowsNoRowsAndGetsNoFileUnlessItChanges) {
  const FeedPosition empty = AddFeed(0, "Neu");
  SetUnread(empty, 5);

  const OpenFeedShown shown = m_openFeed.Open(empty);

  EXPECT_TRUE(shown.shown);
  EXPECT_TRUE(shown.rows.empty());
  EXPECT_EQ(Unread(empty), 0u);
  EXPECT_FALSE(shown.storeFileUnreadable);
  EXPECT_EQ(m_openFeed.Save(SaveWhen::Always).outcome, OpenFeedSave::NothingToSave);
  EXPECT_EQ(m_openFeed.Leave().outcome, OpenFeedSave::NothingToSave);
  EXPECT_FALSE(HasStoreFile(empty));
}

// The damaged feed opens empty, so saving it replaces the old file with one that has no items. The
// copy made beforehand is then the one place where the old bytes remain.
TEST_F(OpenFeedTest, AnUnreadableStoreFileIsKeptAsideBeforeAnySaveCanReplaceIt) {
  test::WriteFile(StorePath(m_other), "<rss><channel><item>");

  const OpenFeedShown shown = m_openFeed.Open(m_other);

  EXPECT_TRUE(shown.shown);
  EXPECT_TRUE(shown.rows.empty());
  EXPECT_TRUE(shown.storeFileUnreadable);
  EXPECT_EQ(m_openFeed.Save(SaveWhen::Always).outcome, OpenFeedSave::Saved);
  std::filesystem::path copy = StorePath(m_other);
  // Appends to the file name itself; the / operator would add a path level instead.
  copy += kUnreadableSuffix;
  EXPECT_EQ(test::ReadFile(copy), "<rss><channel><item>");
}

TEST_F(OpenFeedTest, OpeningAnotherFeedSavesTheOpenOneOnlyWhenItChanged) {
  ASSERT_TRUE(m_openFeed.Open(m_feed).shown);
  // Both values are taken after opening, so they show whether switching away writes the file, even
  // with the same content.
  const auto unchangedTime = std::filesystem::last_write_time(StorePath(m_feed));
  const std::string unchangedBytes = test::ReadFile(StorePath(m_feed));

  const OpenFeedShown other = m_openFeed.Open(m_other);

  EXPECT_EQ(other.previous.outcome, OpenFeedSave::NothingToSave);
  EXPECT_EQ(test::ReadFile(StorePath(m_feed)), unchangedBytes);
  EXPECT_EQ(std::filesystem::last_write_time(StorePath(m_feed)), unchangedTime);
  EXPECT_EQ(OpenPosition(), m_other);

  // The first switch had nothing to save. This mark makes the second one write, which shows that
  // the change decides and not the switch.
  ASSERT_TRUE(MarkItems(m_model, m_other, {8}, ReadMark::Read).done);
  const OpenFeedShown back = m_openFeed.Open(m_feed);

  EXPECT_EQ(back.previous.outcome, OpenFeedSave::Saved);
  EXPECT_EQ(ReadMarks(Stored(m_other)), (std::vector<unsigned>{0, 1}));
  EXPECT_EQ(Unread(m_other), 1u);
  EXPECT_EQ(OpenPosition(), m_feed);
}

// If the file were read before the save, item 1 would come back unread and the mark would be lost.
// In the right order the count is 1, from item 4 alone.
TEST_F(OpenFeedTest, ReopeningTheOpenFeedSavesItsChangesBeforeReadingTheFile) {
  ASSERT_TRUE(m_openFeed.Open(m_feed).shown);
  ASSERT_TRUE(MarkItems(m_model, m_feed, {1}, ReadMark::Read).done);

  const OpenFeedShown shown = m_openFeed.Open(m_feed);

  EXPECT_EQ(shown.previous.outcome, OpenFeedSave::Saved);
  EXPECT_TRUE(shown.rows[0].read);
  EXPECT_EQ(shown.unread, 1u);
}

TEST_F(OpenFeedTest, SavingKeepsTheFeedOpenAndWritesEvenWithoutChangeWhenAskedTo) {
  ASSERT_TRUE(m_openFeed.Open(m_feed).shown);
  // With the file gone, its presence alone tells whether a save wrote anything.
  std::filesystem::remove(StorePath(m_feed));

  EXPECT_EQ(m_openFeed.Save(SaveWhen::Changed).outcome, OpenFeedSave::NothingToSave);
  EXPECT_FALSE(HasStoreFile(m_feed));

  // Writes the whole feed from memory, including the tombstone, which is why four items come back
  // and not three.
  EXPECT_EQ(m_openFeed.Save(SaveWhen::Always).outcome, OpenFeedSave::Saved);
  EXPECT_EQ(Stored(m_feed).ItemCount(), 4u);
  EXPECT_EQ(OpenPosition(), m_feed);

  // Now there is a change, so SaveWhen::Changed is enough. The feed stays open, and the flag is
  // cleared once the file is written.
  ASSERT_TRUE(MarkItems(m_model, m_feed, {4}, ReadMark::Read).done);
  EXPECT_EQ(m_openFeed.Save(SaveWhen::Changed).outcome, OpenFeedSave::Saved);
  EXPECT_FALSE(OpenFeedChanged());
  EXPECT_EQ(ReadMarks(Stored(m_feed)), (std::vector<unsigned>{0, 1, 0, 1}));
}

// The flag may be cleared only after a successful write. If a failed save cleared it, the next one
// would report that there was nothing to save and the mark would be lost without notice.
TEST_F(OpenFeedTest, AFailedSaveKeepsTheChangeToSaveLater) {
  ASSERT_TRUE(m_openFeed.Open(m_feed).shown);
  ASSERT_TRUE(MarkItems(m_model, m_feed, {1}, ReadMark::Read).done);
  // A store-file name that is no plain name is never written.
  FeedAt(m_model.Locked()->settings.groups, m_feed)->FileName = "../elsewhere.rss";

  EXPECT_EQ(m_openFeed.Save(SaveWhen::Changed).outcome, OpenFeedSave::Failed);
  EXPECT_TRUE(OpenFeedChanged());
  EXPECT_EQ(m_openFeed.Leave().outcome, OpenFeedSave::Failed);
}

// Item 9 exists only in memory. If ShowAgain read the store file, the new row would be missing and
// the count would be 2 instead of 3.
TEST_F(OpenFeedTest, ShowingAgainUsesTheItemsInMemory) {
  ASSERT_TRUE(m_openFeed.Open(m_feed).shown);
  // A refresh merged a new item into the open feed.
  {
    const auto m = m_model.Locked();
    const CFeedContent fetched = Items({{9, 0}});
    // Puts the fetched item in front of the others, where the rows below expect the newest one.
    m->openFeed.content.InsertItemFrom(fetched, 0, 0);
  }

  const OpenFeedShown shown = m_openFeed.ShowAgain(m_feed);

  EXPECT_EQ(RowIds(shown), (std::vector<unsigned>{9, 1, 2, 4}));
  EXPECT_EQ(shown.unread, 3u);
  EXPECT_EQ(Unread(m_feed), 3u);
  EXPECT_EQ(shown.previous.outcome, OpenFeedSave::NothingToSave) << "nothing was left";

  // Row 3 is item 4. The deletion shows at once, although nothing has been written to the store
  // file.
  ASSERT_TRUE(DeleteItems(m_model, m_feed, {9, 1, 2, 4}, {3}).done);
  EXPECT_EQ(RowIds(m_openFeed.ShowAgain(m_feed)), (std::vector<unsigned>{9, 1, 2}));
}

// ShowAgain falls back to loading when the position is not the open feed. The controller's own
// position and the one in the model must then agree.
TEST_F(OpenFeedTest, ShowingAgainAFeedThatIsNotOpenLoadsIt) {
  ASSERT_TRUE(m_openFeed.Open(m_feed).shown);

  const OpenFeedShown shown = m_openFeed.ShowAgain(m_other);

  EXPECT_EQ(OpenPosition(), m_other);
  EXPECT_EQ(m_openFeed.Position(), m_other);
  EXPECT_EQ(RowIds(shown), (std::vector<unsigned>{7, 8}));
}

TEST_F(OpenFeedTest, AFeedOpensWithItsOwnSortOrder) {
  {
    const auto m = m_model.Locked();
    FeedAt(m->settings.groups, m_feed)->SortColumn = kTitleColumn;
    FeedAt(m->settings.groups, m_feed)->SortAsc = 0;
  }
  // The controller only passes the sort column and direction on. The rows stay in record order, so
  // sorting them is left to the caller.
  const OpenFeedShown sorted = m_openFeed.Open(m_feed);
  EXPECT_EQ(sorted.sortColumn, kTitleColumn);
  EXPECT_FALSE(sorted.sortAscending);
  EXPECT_EQ(RowIds(sorted), (std::vector<unsigned>{1, 2, 4})) << "rows come in record order";

  const OpenFeedShown unsorted = m_openFeed.Open(m_other);
  // No column is chosen for this feed. SortedRowOrder takes the same -1 to mean that rows stay as
  // they are.
  EXPECT_EQ(unsorted.sortColumn, -1);
  EXPECT_TRUE(unsorted.sortAscending);
}

// A store file that even root cannot replace: a folder stands in its place.
TEST_F(OpenFeedTest, AStoreFileThatCannotBeWrittenIsReportedWithTheFeedsTitle) {
  ASSERT_TRUE(m_openFeed.Open(m_feed).shown);
  ASSERT_TRUE(MarkItems(m_model, m_feed, {1}, ReadMark::Read).done);
  std::filesystem::remove(StorePath(m_feed));
  // A directory cannot be replaced by a regular file, so the save fails whatever rights the test
  // runs with.
  std::filesystem::create_directory(StorePath(m_feed));

  const OpenFeedSaved saved = m_openFeed.Save(SaveWhen::Always);
  EXPECT_TRUE(saved.Failed());
  EXPECT_EQ(saved.title, "Heise");
  EXPECT_TRUE(OpenFeedChanged()) << "the change waits for the next save";

  // A failed save does not keep the user in the old feed: the other one opens, and the failure
  // comes back in `previous` with the title of the feed it concerns.
  const OpenFeedShown other = m_openFeed.Open(m_other);
  EXPECT_TRUE(other.previous.Failed()) << "leaving the feed says so too";
  EXPECT_EQ(other.previous.title, "Heise");
  EXPECT_TRUE(std::filesystem::is_directory(StorePath(m_feed)));
}

TEST_F(OpenFeedTest, LeavingSaysWhichFeedWasSaved) {
  ASSERT_TRUE(m_openFeed.Open(m_other).shown);
  ASSERT_TRUE(MarkItems(m_model, m_other, {7}, ReadMark::Read).done);

  // The title is returned with the outcome because no feed is open afterwards from which a caller
  // could read it.
  const OpenFeedSaved left = m_openFeed.Leave();

  EXPECT_EQ(left.outcome, OpenFeedSave::Saved);
  EXPECT_EQ(left.title, "Golem");
  EXPECT_FALSE(m_openFeed.Position().NamesFeed());
  EXPECT_EQ(m_openFeed.Leave().outcome, OpenFeedSave::NothingToSave) << "no feed is open any more";
}

// A count of zero leaves out the brackets altogether instead of showing "(0)".
TEST(FeedLabel, ShowsTheCountOnlyWhileAnythingIsUnread) {
  EXPECT_EQ(FeedLabel("News", 3), "News (3)");
  EXPECT_EQ(FeedLabel("News", 0), "News");
}

}  // namespace
}  // namespace quillhaven
