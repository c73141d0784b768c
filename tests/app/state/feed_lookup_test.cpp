/*
 * Checks the lookups that turn stored IDs back into list positions and item IDs into items of the
 * open feed. Each test builds its groups and feeds in the fixture's model, then asks with IDs that
 * match, IDs that match nothing and positions out of range.
 */
#include "app/state/feed_lookup.h"

#include <gtest/gtest.h>

#include "app/reading/open_feed_controller.h"
#include "app/reading/operations_fixture.h"

namespace quillhaven {
namespace {

using test::Items;

class FeedLookupTest : public test::OperationsTest {};

TEST_F(FeedLookupTest, FindsAFeedByTheIdsItsTreeNodeCarries) {
  const int deleted = NewGroup("Gone");
  AddFeed(deleted, "Old");
  const int live = NewGroup("Technik");
  AddFeed(live, "Heise");
  const FeedPosition golem = AddFeed(live, "Golem");
  int deletedId = 0;
  int liveId = 0;
  {
    // This block ends before the lookups, so the lock is given back before they are handed the
    // model.
    const auto m = m_model.Locked();
    CFeedGroup& gone = m->settings.groups[static_cast<std::size_t>(deleted)];
    gone.Deleted = 1;
    deletedId = gone.GroupID;
    liveId = m->settings.groups[static_cast<std::size_t>(live)].GroupID;
  }
  const unsigned golemId = FeedCopy(golem).ID;

  EXPECT_EQ(FindFeedById(m_model, liveId, golemId), golem);
  // With a live group but an unknown feed ID the group is still found: the result is {live, -1},
  // not the empty position.
  EXPECT_EQ(FindFeedById(m_model, liveId, golemId + 1u), (FeedPosition{live, -1}));
  EXPECT_EQ(FindFeedById(m_model, deletedId, golemId), FeedPosition{}) << "deleted groups";
  EXPECT_EQ(FeedAt(m_model.Locked()->settings.groups, {deleted, 0}), nullptr);
  EXPECT_EQ(FeedAt(m_model.Locked()->settings.groups, {live, 2}), nullptr);
  EXPECT_EQ(FeedAt(m_model.Locked()->settings.groups, {live, -1}), nullptr);
}

TEST_F(FeedLookupTest, FindsAnItemOfTheOpenFeedByItsId) {
  const FeedPosition feed = AddFeed(NewGroup("Technik"), "Heise", Items({{5, 0}, {6, 1}}));
  // Item 5 is in both feeds, so the last check fails for the feed asked about, not for a missing
  // ID.
  const FeedPosition other = AddFeed(0, "Golem", Items({{5, 0}}));

  EXPECT_FALSE(FindOpenFeedItem(m_model, feed, 6)) << "no feed open yet";
  Open(feed);

  EXPECT_EQ(FindItemIndex(OpenContent(), 6), 1);
  EXPECT_EQ(FindItemIndex(OpenContent(), 9), -1);
  const std::optional<FeedItem> item = FindOpenFeedItem(m_model, feed, 6);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->title, "Item 6");
  EXPECT_FALSE(FindOpenFeedItem(m_model, feed, 9));
  EXPECT_FALSE(FindOpenFeedItem(m_model, other, 5)) << "only the open feed is searched";
}

}  // namespace
}  // namespace quillhaven
