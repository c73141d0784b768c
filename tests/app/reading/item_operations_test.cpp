/*
 * Marks and deletes single items of the open feed and checks the result against the feed in
 * memory, its unread count and its store file. Each operation takes the model, a feed position and
 * item ids, and does nothing unless that position is the open feed. The changes stay in memory
 * with a flag set, and leaving the feed writes them. The last test checks separately, on plain row
 * numbers, which row is selected after a deletion.
 */
#include "app/reading/item_operations.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/reading/open_feed_controller.h"
#include "app/reading/operations_fixture.h"

namespace quillhaven {
namespace {

using test::ActiveMarks;
using test::Items;
using test::ReadMarks;

// One group with a feed shown in the article list: unread 1, read 2, unread 3, and a deleted
// unread 4 that the list does not show.
class ItemOperationsTest : public test::OperationsTest {
 protected:
  // Opens the first feed because the operations work on the open feed alone. The second one stays
  // closed and serves as the wrong target.
  ItemOperationsTest() {
    const int group = NewGroup("Technik");
    m_feed = AddFeed(group, "Heise", Items({{1, 0}, {2, 1}, {3, 0}, {4, 0, 0}}));
    m_other = AddFeed(group, "Golem", Items({{7, 0}}));
    Open(m_feed);
  }

  FeedPosition m_feed;
  FeedPosition m_other;
};

TEST_F(ItemOperationsTest, MarkingChangesOnlyListedItemsWhoseMarkDiffers) {
  struct Case {
    const char* name;
    std::vector<unsigned> ids;
    ReadMark mark;
    std::vector<unsigned> changed;
    unsigned unread;
  };
  // `changed` lists only ids whose mark really flipped: of 1, 99 and 3 the unknown 99 drops out,
  // and the unread count goes from 2 to 0. Item 4 is deleted, so marking it changes nothing and
  // the count stays at 2.
  const std::vector<Case> cases = {
      {"one unread item read", {1}, ReadMark::Read, {1}, 1},
      {"an item already read", {2}, ReadMark::Read, {}, 2},
      {"a read item unread", {2}, ReadMark::Unread, {2}, 3},
      {"two items and one that is gone", {1, 99, 3}, ReadMark::Read, {1, 3}, 0},
      {"a deleted item", {4}, ReadMark::Read, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(m_feed);          // back to the stored marks
    SetUnread(m_feed, 7);  // a stale count is corrected too

    const ItemsMarked marked = MarkItems(m_model, m_feed, c.ids, c.mark);

    EXPECT_TRUE(marked.done);
    EXPECT_EQ(marked.changedItemIds, c.changed);
    EXPECT_EQ(marked.unread, c.unread);
    EXPECT_EQ(Unread(m_feed), c.unread);
    EXPECT_EQ(OpenFeedChanged(), !c.changed.empty());
    // Only in memory until the user leaves the feed.
    EXPECT_EQ(ReadMarks(Stored(m_feed)), (std::vector<unsigned>{0, 1, 0, 0}));
    // Without this, the Open at the start of the next round would save this case's marks first,
    // and the later cases would start from a changed file.
    m_model.Locked()->openFeedChanged = false;
  }
}

// `done` separates a refused call from one that found nothing to change. Item 7 exists in the
// other feed, so it is the position that causes the refusal, not the id.
TEST_F(ItemOperationsTest, ItemOperationsOnAFeedThatIsNotOpenDoNothing) {
  SetUnread(m_other, 1);

  EXPECT_FALSE(MarkItems(m_model, m_other, {7}, ReadMark::Read).done);
  EXPECT_FALSE(MarkAllListed(m_model, m_other, ReadMark::Read).done);
  EXPECT_FALSE(DeleteItems(m_model, m_other, {7}, {0}).done);
  EXPECT_FALSE(MarkItems(m_model, FeedPosition{}, {1}, ReadMark::Read).done);

  EXPECT_EQ(Unread(m_other), 1u);
  EXPECT_EQ(ReadMarks(OpenContent()), (std::vector<unsigned>{0, 1, 0, 0}));
  EXPECT_FALSE(OpenFeedChanged());
}

TEST_F(ItemOperationsTest, MarkingEverythingListedLeavesDeletedItemsAlone) {
  const ItemsMarked read = MarkAllListed(m_model, m_feed, ReadMark::Read);

  EXPECT_EQ(read.changedItemIds, (std::vector<unsigned>{1, 3}));
  EXPECT_EQ(read.unread, 0u);
  EXPECT_EQ(ReadMarks(OpenContent()), (std::vector<unsigned>{1, 1, 1, 0}));

  // A repeat is still done, only with an empty list of changes.
  const ItemsMarked again = MarkAllListed(m_model, m_feed, ReadMark::Read);
  EXPECT_TRUE(again.done);
  EXPECT_TRUE(again.changedItemIds.empty());

  const ItemsMarked unread = MarkAllListed(m_model, m_feed, ReadMark::Unread);
  EXPECT_EQ(unread.changedItemIds, (std::vector<unsigned>{1, 2, 3}));
  EXPECT_EQ(unread.unread, 3u);
  EXPECT_EQ(Unread(m_feed), 3u);
}

TEST_F(ItemOperationsTest, DeletedItemsStayAsTombstonesInTheStoreFile) {
  // The list is sorted by the user: rows 3, 1, 2; rows 0 and 2 are selected.
  const ItemsDeleted deleted = DeleteItems(m_model, m_feed, {3, 1, 2}, {0, 2});

  EXPECT_TRUE(deleted.done);
  EXPECT_EQ(deleted.deletedItems, 2u);
  EXPECT_EQ(deleted.unread, 1u);
  EXPECT_EQ(Unread(m_feed), 1u);
  EXPECT_EQ(deleted.selectRow, std::optional<std::size_t>(0)) << "row 1 (item 1) moved up";
  EXPECT_TRUE(OpenFeedChanged());

  EXPECT_EQ(Leave(), OpenFeedSave::Saved);
  const CFeedContent stored = Stored(m_feed);
  EXPECT_EQ(stored.ItemCount(), 4u);
  EXPECT_EQ(ActiveMarks(stored), (std::vector<unsigned>{1, 0, 0, 0}));
}

TEST_F(ItemOperationsTest, DeletingEveryRowLeavesNothingUnreadAndNothingToSelect) {
  const ItemsDeleted deleted = DeleteItems(m_model, m_feed, {1, 2, 3}, {0, 1, 2});

  EXPECT_EQ(deleted.unread, 0u);
  EXPECT_FALSE(deleted.selectRow);
  EXPECT_FALSE(DeleteItems(m_model, m_feed, {}, {}).done) << "no row selected";
}

// The result is a row number in the list as it is after the deletion. With rows 1 and 3 of 5
// selected, row 4 follows the last selected one and becomes row 2, as two rows above it are gone.
// With 3 and 4 selected nothing follows, so row 2 above them is taken. Repeated rows count once,
// rows past the end are ignored, and no selection or an emptied list gives no row.
TEST(RowToSelectAfterDeleting, TakesTheRowThatMovedUpElseTheOneAbove) {
  struct Case {
    std::vector<std::size_t> selected;
    std::size_t rowCount;
    std::optional<std::size_t> expected;
  };
  const std::vector<Case> cases = {
      {{2}, 5, 2},           {{4}, 5, 3},
      {{0}, 3, 0},           {{0}, 1, std::nullopt},
      {{1, 3}, 5, 2},        {{3, 4}, 5, 2},
      {{4, 1, 1}, 5, 2},     {{0, 1, 2, 3, 4}, 5, std::nullopt},
      {{}, 5, std::nullopt}, {{7}, 3, std::nullopt},
      {{2, 7}, 3, 1},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::size_t row : c.selected) {
      name += std::to_string(row) + " ";
    }
    SCOPED_TRACE(name + "of " + std::to_string(c.rowCount));
    EXPECT_EQ(RowToSelectAfterDeleting(c.selected, c.rowCount), c.expected);
  }
}

}  // namespace
}  // namespace quillhaven
