/*
 * Checks the functions that load, save, show and leave the one open feed, all working on the
 * shared model passed to them. LoadOpenFeed saves and leaves the feed open before, then reads the
 * new store file; SaveOpenFeed keeps the feed open, LeaveOpenFeed closes it, and ShowOpenFeedAgain
 * lists the items in memory and carries a selection over. Save results come back as plain
 * OpenFeedSave values, or as previousFeedSave when a load caused the save. The tests check these
 * results against the model and the file on disk.
 */
#include "app/reading/open_feed_operations.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/reading/item_operations.h"
#include "base/atomic_file.h"
#include "operations_fixture.h"

namespace quillhaven {
namespace {

using test::ActiveMarks;
using test::Items;
using test::ReadMarks;

// Keeps the order of the rows, so that comparisons with a list of ids also check the sorting.
std::vector<unsigned> RowIds(const OpenFeedShown& shown) {
  std::vector<unsigned> ids;
  for (const ArticleRow& row : shown.rows) {
    ids.push_back(row.itemId);
  }
  return ids;
}

// Prepares two stored feeds in one group and opens neither; each test loads the feed it needs.
class OpenFeedTest : public test::OperationsTest {
 protected:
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
  // Loading must replace this wrong count with the real one: items 1 and 4 are unread and active,
  // which gives 2.
  SetUnread(m_feed, 42);

  const OpenFeedShown shown = LoadOpenFeed(m_model, m_feed);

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
  // A plain load has no earlier selection to restore, so no item is named.
  EXPECT_FALSE(shown.selectItemId);
}

TEST_F(OpenFeedTest, LoadingAppliesTheCleanUpRulesAndLeavingSavesTheirChange) {
  {
    // The lock is held only for this block and released before LoadOpenFeed uses the model.
    const auto m = m_model.Locked();
    m->settings.LimitFCount = 1;
    m->settings.LimitFCountNumber = 1;
  }
  const std::string before = test::ReadFile(StorePath(m_feed));

  const OpenFeedShown shown = LoadOpenFeed(m_model, m_feed);

  // One item may stay, the newest. Items 2 and 4 are marked deleted in memory, and the file learns
  // of it only when the feed is left.
  EXPECT_EQ(RowIds(shown), (std::vector<unsigned>{1}));
  EXPECT_EQ(shown.unread, 1u);
  EXPECT_TRUE(OpenFeedChanged());
  EXPECT_EQ(test::ReadFile(StorePath(m_feed)), before) << "nothing is written while it is open";

  EXPECT_EQ(LeaveOpenFeed(m_model), OpenFeedSave::Saved);
  EXPECT_EQ(ActiveMarks(Stored(m_feed)), (std::vector<unsigned>{1, 0, 0, 0}));
  EXPECT_EQ(OpenPosition(), FeedPosition{});
  EXPECT_FALSE(OpenFeedChanged());
}

TEST_F(OpenFeedTest, APositionThatNamesNoFeedShowsNothing) {
  const int deleted = NewGroup("Gone");
  AddFeed(deleted, "Old");
  m_model.Locked()->settings.groups[static_cast<std::size_t>(deleted)].Deleted = 1;
  // In order: the default position, a negative feed, a feed past the end, a group past the end,
  // and a feed that exists but lies in a deleted group.
  for (const FeedPosition at : {FeedPosition{}, FeedPosition{0, -1}, FeedPosition{0, 9},
                                FeedPosition{9, 0}, FeedPosition{deleted, 0}}) {
    SCOPED_TRACE(std::to_string(at.group) + "/" + std::to_string(at.feed));
    // Opens a valid feed again in each round, so that the failing load has something to leave.
    LoadOpenFeed(m_model, m_feed);

    const OpenFeedShown shown = LoadOpenFeed(m_model, at);

    EXPECT_FALSE(shown.shown);
    EXPECT_TRUE(shown.rows.empty());
    EXPECT_EQ(OpenPosition(), FeedPosition{}) << "the feed shown before was left";
  }
}

TEST_F(OpenFeedTest, AFeedWithoutStoreFileShowsNoRowsAndGetsNoFileUnlessItChanges) {
  const FeedPosition empty = AddFeed(0, "Neu");
  SetUnread(empty, 5);

  const OpenFeedShown shown = LoadOpenFeed(m_model, empty);

  EXPECT_TRUE(shown.shown);
  EXPECT_TRUE(shown.rows.empty());
  EXPECT_EQ(Unread(empty), 0u);
  EXPECT_FALSE(shown.storeFileUnreadable);
  // Always skips the check for changes, yet with no items and no file there is still nothing to
  // write.
  EXPECT_EQ(SaveOpenFeed(m_model, SaveWhen::Always), OpenFeedSave::NothingToSave);
  EXPECT_EQ(LeaveOpenFeed(m_model), OpenFeedSave::NothingToSave);
  EXPECT_FALSE(HasStoreFile(empty));
}

TEST_F(OpenFeedTest, AnUnreadableStoreFileIsKeptAsideBeforeAnySaveCanReplaceIt) {
  test::WriteFile(StorePath(m_other), "<rss><channel><item>");

  const OpenFeedShown shown = LoadOpenFeed(m_model, m_other);

  EXPECT_TRUE(shown.shown);
  EXPECT_TRUE(shown.rows.empty());
  EXPECT_TRUE(shown.storeFileUnreadable);
  // The save writes over the damaged file, so the copy beside it is then the only place with the
  // original bytes.
  EXPECT_EQ(SaveOpenFeed(m_model, SaveWhen::Always), OpenFeedSave::Saved);
  std::filesystem::path copy = StorePath(m_other);
  copy += kUnreadableSuffix;
  EXPECT_EQ(test::ReadFile(copy), "<rss><channel><item>");
}

TEST_F(OpenFeedTest, OpeningAnotherFeedSavesTheOpenOneOnlyWhenItChanged) {
  LoadOpenFeed(m_model, m_feed);
  // An unchanged time rules out a rewrite with identical content, which the bytes alone could not
  // show.
  const auto unchangedTime = std::filesystem::last_write_time(StorePath(m_feed));
  const std::string unchangedBytes = test::ReadFile(StorePath(m_feed));

  const OpenFeedShown other = LoadOpenFeed(m_model, m_other);

  EXPECT_EQ(other.previousFeedSave, OpenFeedSave::NothingToSave);
  EXPECT_EQ(test::ReadFile(StorePath(m_feed)), unchangedBytes);
  EXPECT_EQ(std::filesystem::last_write_time(StorePath(m_feed)), unchangedTime);
  EXPECT_EQ(OpenPosition(), m_other);

  // Changes only the open feed in memory; the file follows when the next load leaves m_other.
  MarkItems(m_model, m_other, {8}, ReadMark::Read);
  const OpenFeedShown back = LoadOpenFeed(m_model, m_feed);

  EXPECT_EQ(back.previousFeedSave, OpenFeedSave::Saved);
  EXPECT_EQ(ReadMarks(Stored(m_other)), (std::vector<unsigned>{0, 1}));
  EXPECT_EQ(Unread(m_other), 1u);
  EXPECT_EQ(OpenPosition(), m_feed);
}

TEST_F(OpenFeedTest, ReopeningTheOpenFeedSavesItsChangesBeforeReadingTheFile) {
  LoadOpenFeed(m_model, m_feed);
  MarkItems(m_model, m_feed, {1}, ReadMark::Read);

  // Saving has to come before reading: the other way round, the old file would bring item 1 back
  // as unread.
  const OpenFeedShown shown = LoadOpenFeed(m_model, m_feed);

  EXPECT_EQ(shown.previousFeedSave, OpenFeedSave::Saved);
  EXPECT_TRUE(shown.rows[0].read);
  EXPECT_EQ(shown.unread, 1u);
}

TEST_F(OpenFeedTest, SavingKeepsTheFeedOpenAndWritesEvenWithoutChangeWhenAskedTo) {
  LoadOpenFeed(m_model, m_feed);
  // Removing the file makes a write visible: Changed leaves it missing, Always creates it again
  // from the four records in memory.
  std::filesystem::remove(StorePath(m_feed));

  EXPECT_EQ(SaveOpenFeed(m_model, SaveWhen::Changed), OpenFeedSave::NothingToSave);
  EXPECT_FALSE(HasStoreFile(m_feed));

  EXPECT_EQ(SaveOpenFeed(m_model, SaveWhen::Always), OpenFeedSave::Saved);
  EXPECT_EQ(Stored(m_feed).ItemCount(), 4u);
  EXPECT_EQ(OpenPosition(), m_feed);

  MarkItems(m_model, m_feed, {4}, ReadMark::Read);
  EXPECT_EQ(SaveOpenFeed(m_model, SaveWhen::Changed), OpenFeedSave::Saved);
  EXPECT_FALSE(OpenFeedChanged());
  // Item 2 was read from the start and item 4 is new; the deleted item 3 keeps its unread mark.
  EXPECT_EQ(ReadMarks(Stored(m_feed)), (std::vector<unsigned>{0, 1, 0, 1}));
}

TEST_F(OpenFeedTest, AFailedSaveKeepsTheChangeToSaveLater) {
  LoadOpenFeed(m_model, m_feed);
  MarkItems(m_model, m_feed, {1}, ReadMark::Read);
  // A store-file name that is no plain name is never written.
  FeedAt(m_model.Locked()->settings.groups, m_feed)->FileName = "../elsewhere.rss";

  EXPECT_EQ(SaveOpenFeed(m_model, SaveWhen::Changed), OpenFeedSave::Failed);
  // The flag has to survive the failure, since it is what makes the next save try again.
  EXPECT_TRUE(OpenFeedChanged());
  EXPECT_EQ(LeaveOpenFeed(m_model), OpenFeedSave::Failed);
}

TEST_F(OpenFeedTest, ShowingAgainUsesTheItemsInMemoryAndKeepsTheSelectionWhileListed) {
  LoadOpenFeed(m_model, m_feed);
  // A refresh merged a new item into the open feed.
  {
    // Stands in for the merge: item 9 is put first in memory while the file stays as it was, so
    // seeing it listed shows that nothing was reloaded.
    const auto m = m_model.Locked();
    const CFeedContent fetched = Items({{9, 0}});
    m->openFeed.content.InsertItemFrom(fetched, 0, 0);
  }

  const OpenFeedShown shown = ShowOpenFeedAgain(m_model, m_feed, 4u);

  EXPECT_EQ(RowIds(shown), (std::vector<unsigned>{9, 1, 2, 4}));
  EXPECT_EQ(shown.unread, 3u);
  EXPECT_EQ(Unread(m_feed), 3u);
  // The wanted item 4 is still among the rows, so it stays selected although its row moved down by
  // one.
  EXPECT_EQ(shown.selectItemId, 4u);

  // The 3 is a row number in the list of ids, which makes it item 4. Once deleted it is no longer
  // listed, and the selection is dropped without picking another item.
  DeleteItems(m_model, m_feed, {9, 1, 2, 4}, {3});
  EXPECT_FALSE(ShowOpenFeedAgain(m_model, m_feed, 4u).selectItemId) << "item 4 is deleted";
}

TEST_F(OpenFeedTest, ShowingAgainAFeedThatIsNotOpenLoadsIt) {
  LoadOpenFeed(m_model, m_feed);

  // Item 8 belongs to m_other and not to the feed now open, so the selection can only be checked
  // after the load.
  const OpenFeedShown shown = ShowOpenFeedAgain(m_model, m_other, 8u);

  EXPECT_EQ(OpenPosition(), m_other);
  EXPECT_EQ(RowIds(shown), (std::vector<unsigned>{7, 8}));
  EXPECT_EQ(shown.selectItemId, 8u);
}

// The label carries the number in brackets for 3 unread items and is the bare title for 0.
TEST(FeedLabel, ShowsTheCountOnlyWhileAnythingIsUnread) {
  EXPECT_EQ(FeedLabel("News", 3), "News (3)");
  EXPECT_EQ(FeedLabel("News", 0), "News");
}

}  // namespace
}  // namespace quillhaven
