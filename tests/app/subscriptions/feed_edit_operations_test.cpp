/*
 * Checks the operations behind the feed and group dialogs: adding, editing, renaming and deleting
 * in the shared model. Each takes a position, refuses one that is deleted or out of range, and
 * reports this by an empty or false result. Deleted groups keep their place in the list, so the
 * expected indexes count them. The last test runs a deletion on a second thread against a claim on
 * the feed's files.
 */
#include "app/subscriptions/feed_edit_operations.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/reading/operations_fixture.h"
#include "feeds/feed_store.h"

namespace quillhaven {
namespace {

using test::Items;

class FeedEditTest : public test::OperationsTest {};

TEST_F(FeedEditTest, AddsAFeedWithAFreshIdToALiveGroupOnly) {
  const int group = NewGroup("Technik");
  const int deleted = NewGroup("Alt");
  m_model.Locked()->settings.groups[static_cast<std::size_t>(deleted)].Deleted = 1;

  const std::optional<AddedFeed> added =
      AddFeedToGroup(m_model, group, "Heise", "http://127.0.0.1/heise");

  ASSERT_TRUE(added);
  EXPECT_EQ(added->at, (FeedPosition{group, 0}));
  const Feed feed = FeedCopy(added->at);
  EXPECT_EQ(feed.ID, added->id);
  EXPECT_EQ(feed.Title, "Heise");
  EXPECT_EQ(feed.Link, "http://127.0.0.1/heise");
  EXPECT_EQ(feed.Unread, 0u);
  EXPECT_EQ(m_model.Locked()->settings.groups.TotalFeedCount, 1);
  EXPECT_FALSE(HasStoreFile(added->at)) << "the first refresh makes it";

  // Both refusals leave the total at 1: the first group is deleted, and index 5 lies beyond the
  // two groups there are.
  EXPECT_FALSE(AddFeedToGroup(m_model, deleted, "Alt", "http://127.0.0.1/alt"));
  EXPECT_FALSE(AddFeedToGroup(m_model, 5, "Alt", "http://127.0.0.1/alt"));
  EXPECT_EQ(m_model.Locked()->settings.groups.TotalFeedCount, 1);
}

TEST_F(FeedEditTest, EditingAFeedKeepsItsIdItemsAndValidators) {
  const FeedPosition at = AddFeed(NewGroup("Technik"), "News", Items({{1, 0}, {2, 0}}));
  {
    Feed* feed = FeedAt(m_model.Locked()->settings.groups, at);
    feed->LastCheck = "Mon, 14 Dec 2026 10:00:00 GMT";
    feed->eTag = "\"v1\"";
  }
  const Feed before = FeedCopy(at);
  // The stored bytes are taken before the edit and compared after it, which shows that changing
  // properties does not rewrite the feed's file.
  const std::string storedBytes = test::ReadFile(StorePath(at));

  const std::optional<FeedProperties> shown = ReadFeedProperties(m_model, at);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->Title, "News");
  // Starts from the properties just read, so fields the test does not set go back as they were.
  FeedProperties edited = *shown;
  edited.Title = "World";
  edited.Link = "http://127.0.0.1/world";
  edited.User = "anna";
  edited.Pass = "geheim";
  edited.Auth = 0;  // unticked: user and password are kept all the same
  ASSERT_TRUE(EditFeedProperties(m_model, at, edited));

  const Feed after = FeedCopy(at);
  EXPECT_EQ(after.Title, "World");
  EXPECT_EQ(after.Link, "http://127.0.0.1/world");
  EXPECT_EQ(after.User, "anna");
  EXPECT_EQ(after.Pass, "geheim");
  EXPECT_EQ(after.Auth, 0);
  EXPECT_EQ(after.ID, before.ID);
  EXPECT_EQ(after.FileName, before.FileName);
  EXPECT_EQ(after.LastCheck, before.LastCheck);
  EXPECT_EQ(after.eTag, before.eTag);
  EXPECT_EQ(after.Unread, 2u);
  EXPECT_EQ(test::ReadFile(StorePath(at)), storedBytes);

  // Group 0 exists but holds one feed, so feed index 4 is refused for reading and for editing.
  EXPECT_FALSE(ReadFeedProperties(m_model, {0, 4}));
  EXPECT_FALSE(EditFeedProperties(m_model, {0, 4}, edited));
}

TEST_F(FeedEditTest, AddsAndRenamesGroupsWithIdsNoGroupHad) {
  const int first = NewGroup("Technik");
  m_model.Locked()->settings.groups[0].Deleted = 1;

  const AddedGroup added = AddGroup(m_model, "Technik");

  // The deleted group still takes up its index, so the new one comes right after it and does not
  // reuse the place.
  EXPECT_EQ(added.index, first + 1);
  const auto m = m_model.Locked();
  const GroupList& groups = m->settings.groups;
  EXPECT_EQ(groups[1].Name, "Technik") << "names may repeat";
  EXPECT_EQ(groups[1].GroupID, added.groupId);
  EXPECT_NE(added.groupId, groups[0].GroupID) << "not even a deleted group's ID";
  EXPECT_EQ(groups[1].Expanded, 1);
}

TEST_F(FeedEditTest, RenamesOnlyLiveGroups) {
  const int live = NewGroup("Technik");
  const int deleted = NewGroup("Alt");
  m_model.Locked()->settings.groups[static_cast<std::size_t>(deleted)].Deleted = 1;

  EXPECT_TRUE(RenameGroup(m_model, live, "Computer"));
  EXPECT_FALSE(RenameGroup(m_model, deleted, "Neu"));
  EXPECT_FALSE(RenameGroup(m_model, -1, "Neu"));
  EXPECT_EQ(m_model.Locked()->settings.groups[static_cast<std::size_t>(live)].Name, "Computer");
}

TEST_F(FeedEditTest, TheDefaultGroupComesOnlyWhenNoLiveGroupIsLeft) {
  NewGroup("Alt");
  m_model.Locked()->settings.groups[0].Deleted = 1;

  const std::optional<AddedGroup> created = AddDefaultGroupIfNone(m_model, "Meine Feeds");

  ASSERT_TRUE(created);
  // The deleted "Alt" stays at index 0. The new group at index 1 is live, so the second call makes
  // none and returns no value.
  EXPECT_EQ(created->index, 1);
  EXPECT_FALSE(AddDefaultGroupIfNone(m_model, "Meine Feeds"));
  // Only live groups are offered as choices, hence one entry although the list holds two groups.
  const std::vector<GroupChoice> choices = LiveGroupChoices(m_model);
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].name, "Meine Feeds");
  EXPECT_EQ(choices[0].groupId, created->groupId);
}

// A refresh that works on the feed's file when it is deleted must not leave the file behind, and
// the open feed must keep naming its own feed.
TEST_F(FeedEditTest, DeletingAFeedWaitsForItsFileWorkAndKeepsTheOpenFeedOnItsOwnFeed) {
  const int group = NewGroup("Technik");
  const FeedPosition first = AddFeed(group, "First", Items({{1}}));
  AddFeed(group, "Second", Items({{2}}));
  const FeedPosition third = AddFeed(group, "Third", Items({{3}}));
  // Path and ID are taken now, because after the deletion the same positions name other feeds.
  const std::filesystem::path firstFile = StorePath(first);
  const unsigned thirdId = FeedCopy(third).ID;
  {
    const auto m = m_model.Locked();
    // The open feed is kept as two indexes and not as an ID, so a deletion in front of it has to
    // move feedIndex.
    m->openFeed.groupIndex = third.group;
    m->openFeed.feedIndex = third.feed;
  }

  std::atomic<bool> deleted{false};
  std::thread user;
  {
    // A merge's file work on the first feed: the deletion waits for it to end.
    FeedFilesClaim claim = m_model.ClaimFeedFiles(first.group, first.feed);
    // Gives back the model's lock but keeps the claim on the files. DeleteFeed can then reach the
    // model and is held up by the claim alone, which is what this test is about.
    claim.Unlock();
    user = std::thread([&] { deleted = DeleteFeed(m_model, first); });
    // Gives the other thread time to finish the deletion if it did not wait for the claim.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(deleted.load());
    EXPECT_TRUE(std::filesystem::exists(firstFile));
  }
  // The join must come after the block that holds the claim. Inside it, this thread would wait for
  // a deletion that itself waits for the claim, and neither would end.
  user.join();

  EXPECT_TRUE(deleted.load());
  EXPECT_FALSE(std::filesystem::exists(firstFile));
  EXPECT_EQ(m_model.Locked()->settings.groups.TotalFeedCount, 2);
  // The third feed was at index 2; with index 0 gone it is at 1. The ID check below shows that the
  // position still names the same feed.
  EXPECT_EQ(OpenPosition(), (FeedPosition{group, 1}));
  EXPECT_EQ(FeedCopy(OpenPosition()).ID, thirdId);

  EXPECT_TRUE(DeleteGroup(m_model, group));
  // Deleting the group that holds the open feed leaves no feed open, so both indexes become -1,
  // and its two remaining feeds leave the total.
  EXPECT_EQ(OpenPosition(), (FeedPosition{-1, -1}));
  EXPECT_EQ(m_model.Locked()->settings.groups.TotalFeedCount, 0);
  EXPECT_FALSE(DeleteGroup(m_model, group)) << "a deleted group is no longer live";
  EXPECT_FALSE(DeleteFeed(m_model, {group, 0}));
}

}  // namespace
}  // namespace quillhaven
