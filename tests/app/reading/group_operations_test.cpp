/*
 * Marks and cleans whole groups of feeds and checks the three places where the result lands: the
 * store files, the open feed in memory and the unread counts in the settings. The fixture builds
 * one model with a feed for each special case, and the tests call MarkGroup, MarkAllGroups or
 * CleanAllNow on it. The returned FeedsChanged is compared with what really happened to files and
 * counts. Changes to the open feed reach its file only when it is left, so its file is expected to
 * stay the same until then.
 */
#include "app/reading/group_operations.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/reading/open_feed_controller.h"
#include "app/reading/operations_fixture.h"

namespace quillhaven {
namespace {

using test::ActiveMarks;
using test::Items;
using test::ReadMarks;

// Two groups and a deleted one. Group 0: a stored feed, a feed without store file, the open feed
// and a feed whose store file is damaged. Group 1: one stored feed.
class GroupOperationsTest : public test::OperationsTest {
 protected:
  // In Items each entry is an id, a read mark and, where given, an active mark: {3, 0, 0} is
  // unread but deleted. The counts 3 and 6 match no stored items on purpose, so a test can tell a
  // recounted feed from one left alone. The last group is flagged as deleted only after its feed
  // has a store file, which lets the tests check that the file is not touched.
  GroupOperationsTest() {
    const int first = NewGroup("Technik");
    m_stored = AddFeed(first, "Heise", Items({{1, 0}, {2, 1}, {3, 0, 0}}));
    m_noFile = AddFeed(first, "Neu");
    m_open = AddFeed(first, "Golem", Items({{4, 0}, {5, 0}}));
    m_broken = AddFeed(first, "Kaputt");
    test::WriteFile(StorePath(m_broken), kBroken);
    SetUnread(m_noFile, 3);
    SetUnread(m_broken, 6);
    m_second = AddFeed(NewGroup("Sport"), "Kicker", Items({{6, 0}, {7, 0}}));
    m_deleted = AddFeed(NewGroup("Alt"), "Alt", Items({{8, 0}}));
    m_model.Locked()->settings.groups[static_cast<std::size_t>(m_deleted.group)].Deleted = 1;
    Open(m_open);
  }

  // Turns the count rule on: each feed keeps that many items.
  void KeepOnly(int items) {
    // One handle covers both writes, so the switch and the number change together. It is released
    // when the helper returns, before a test starts an operation on the model.
    const auto m = m_model.Locked();
    m->settings.LimitFCount = 1;
    m->settings.LimitFCountNumber = items;
  }

  static bool Contains(const std::vector<FeedPosition>& list, FeedPosition at) {
    return std::find(list.begin(), list.end(), at) != list.end();
  }

  // XML that ends inside an open element, so it cannot be parsed. Tests also compare the file with
  // this text to see that an unreadable store file is not overwritten.
  static constexpr const char* kBroken = "<rss><channel><item>";
  FeedPosition m_stored, m_noFile, m_open, m_broken, m_second, m_deleted;
};

// One call meets all four kinds of feed in group 0. The stored feed is rewritten, the one without
// a file only gets its count set to 0, the open one changes in memory, and the damaged one is
// reported while its file and its count of 6 stay as they were.
TEST_F(GroupOperationsTest, MarkingAGroupReadWritesItsStoreFilesAndTheOpenFeedInMemory) {
  const std::string openBytes = test::ReadFile(StorePath(m_open));
  const std::string secondBytes = test::ReadFile(StorePath(m_second));

  const FeedsChanged changed = MarkGroup(m_model, 0, ReadMark::Read);

  EXPECT_EQ(ReadMarks(Stored(m_stored)), (std::vector<unsigned>{1, 1, 0}))
      << "a deleted item keeps its mark";
  EXPECT_EQ(Unread(m_stored), 0u);
  EXPECT_FALSE(HasStoreFile(m_noFile));
  EXPECT_EQ(Unread(m_noFile), 0u) << "a feed without store file has nothing unread";
  EXPECT_EQ(ReadMarks(OpenContent()), (std::vector<unsigned>{1, 1}));
  EXPECT_EQ(test::ReadFile(StorePath(m_open)), openBytes) << "saved when the user leaves it";
  EXPECT_TRUE(OpenFeedChanged());
  EXPECT_EQ(test::ReadFile(StorePath(m_broken)), kBroken);
  EXPECT_EQ(Unread(m_broken), 6u);
  EXPECT_EQ(test::ReadFile(StorePath(m_second)), secondBytes) << "another group";

  // The positions come in feed order. The damaged feed is missing here because its count was not
  // touched; it appears under `unreadable` instead.
  EXPECT_EQ(changed.unreadChanged, (std::vector<FeedPosition>{m_stored, m_noFile, m_open}));
  EXPECT_TRUE(changed.openFeedChanged);
  EXPECT_EQ(changed.unreadable, std::vector<FeedPosition>{m_broken});
  EXPECT_TRUE(changed.notSaved.empty());

  // Leaving the feed is what writes the marks set above to its store file.
  EXPECT_EQ(Leave(), OpenFeedSave::Saved);
  EXPECT_EQ(ReadMarks(Stored(m_open)), (std::vector<unsigned>{1, 1}));
}

// Item 2 turns unread, which takes the stored feed's count from 1 to 2. The feed without a file is
// listed as changed because its count falls from 3 to 0, even under a mark that makes things
// unread.
TEST_F(GroupOperationsTest, MarkingEveryGroupUnreadSkipsTheDeletedGroup) {
  const std::string deletedBytes = test::ReadFile(StorePath(m_deleted));

  const FeedsChanged changed = MarkAllGroups(m_model, ReadMark::Unread);

  EXPECT_EQ(ReadMarks(Stored(m_stored)), (std::vector<unsigned>{0, 0, 0}));
  EXPECT_EQ(Unread(m_stored), 2u) << "the deleted item is not counted";
  EXPECT_EQ(Unread(m_second), 2u);
  EXPECT_EQ(test::ReadFile(StorePath(m_deleted)), deletedBytes);
  EXPECT_TRUE(Contains(changed.unreadChanged, m_stored));
  EXPECT_TRUE(Contains(changed.unreadChanged, m_noFile));
  EXPECT_FALSE(Contains(changed.unreadChanged, m_second)) << "its count was right already";
  EXPECT_FALSE(changed.openFeedChanged) << "everything in it was unread already";
}

// The first call brings the marks into line and may write the file; only the second call is under
// test, and it must find nothing to do.
TEST_F(GroupOperationsTest, AFeedWhoseMarksAlreadyFitIsNotWrittenAgain) {
  const auto time = std::filesystem::last_write_time(StorePath(m_second));
  ASSERT_TRUE(MarkGroup(m_model, m_second.group, ReadMark::Read).unreadable.empty());
  const std::string bytes = test::ReadFile(StorePath(m_second));
  // Puts the earlier time back after the first call's write. A second write would then leave a
  // newer time, even if it came right after the first and wrote the same bytes.
  std::filesystem::last_write_time(StorePath(m_second), time);

  ASSERT_TRUE(MarkGroup(m_model, m_second.group, ReadMark::Read).unreadable.empty());

  EXPECT_EQ(test::ReadFile(StorePath(m_second)), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(StorePath(m_second)), time);
}

TEST_F(GroupOperationsTest, AGroupIndexThatNamesNoLiveGroupChangesNothing) {
  // Below the range, a group flagged as deleted, and past the end of the list.
  for (const int group : {-1, m_deleted.group, 9}) {
    const FeedsChanged changed = MarkGroup(m_model, group, ReadMark::Read);
    EXPECT_TRUE(changed.unreadChanged.empty());
    EXPECT_TRUE(changed.unreadable.empty());
  }
  EXPECT_EQ(ReadMarks(Stored(m_deleted)), std::vector<unsigned>{0});
}

// With a limit of one, each feed keeps its first active item and the others become tombstones. The
// second group's feed goes from {1, 1} to {1, 0} and its count from 2 to 1. The open feed changes
// in the same way, but only in memory.
TEST_F(GroupOperationsTest, CleaningUpAppliesTheRulesToEveryFeedAndReportsWhatChanged) {
  KeepOnly(1);
  const std::string openBytes = test::ReadFile(StorePath(m_open));
  const std::string deletedBytes = test::ReadFile(StorePath(m_deleted));

  const FeedsChanged changed = CleanAllNow(m_model);

  EXPECT_EQ(ActiveMarks(Stored(m_stored)), (std::vector<unsigned>{1, 0, 0}));
  EXPECT_EQ(Unread(m_stored), 1u);
  EXPECT_EQ(ActiveMarks(Stored(m_second)), (std::vector<unsigned>{1, 0}));
  EXPECT_EQ(Unread(m_second), 1u);
  EXPECT_EQ(ActiveMarks(OpenContent()), (std::vector<unsigned>{1, 0}));
  EXPECT_EQ(Unread(m_open), 1u);
  EXPECT_EQ(test::ReadFile(StorePath(m_open)), openBytes);
  EXPECT_EQ(test::ReadFile(StorePath(m_broken)), kBroken);
  EXPECT_EQ(test::ReadFile(StorePath(m_deleted)), deletedBytes);

  // The stored feed lost a read item only: its count stays.
  EXPECT_EQ(changed.unreadChanged, (std::vector<FeedPosition>{m_open, m_second}));
  EXPECT_TRUE(changed.openFeedChanged);
  EXPECT_EQ(changed.unreadable, std::vector<FeedPosition>{m_broken});
}

// With no rule on, the clean-up leaves the stale count of 3 alone, whereas marking the group would
// have set it to 0.
TEST_F(GroupOperationsTest, CleaningUpWithTheRulesOffChangesNoFile) {
  const auto time = std::filesystem::last_write_time(StorePath(m_stored));
  const std::string bytes = test::ReadFile(StorePath(m_stored));

  const FeedsChanged changed = CleanAllNow(m_model);

  EXPECT_EQ(test::ReadFile(StorePath(m_stored)), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(StorePath(m_stored)), time);
  EXPECT_TRUE(changed.unreadChanged.empty());
  EXPECT_FALSE(changed.openFeedChanged);
  EXPECT_EQ(Unread(m_noFile), 3u) << "the clean-up recounts only what it changed";
}

// A tombstone does not count towards the limit: the stored feed has three items, but two active
// ones, so a limit of two removes nothing from it.
TEST_F(GroupOperationsTest, CleaningUpWritesOnlyTheStoreFilesItChanged) {
  KeepOnly(2);
  const auto time = std::filesystem::last_write_time(StorePath(m_second));
  const std::string bytes = test::ReadFile(StorePath(m_second));

  const FeedsChanged changed = CleanAllNow(m_model);

  EXPECT_EQ(ActiveMarks(Stored(m_stored)), (std::vector<unsigned>{1, 1, 0}));
  EXPECT_EQ(test::ReadFile(StorePath(m_second)), bytes) << "two items are within the limit";
  EXPECT_EQ(std::filesystem::last_write_time(StorePath(m_second)), time);
  EXPECT_FALSE(changed.openFeedChanged);
  EXPECT_TRUE(changed.notSaved.empty());
}

// The clean-up claims each feed's files in turn: a feed a refresh merge holds is cleaned once the
// merge lets go of it, and the feeds before it do not wait for that.
TEST_F(GroupOperationsTest, CleaningUpWaitsForTheFeedARefreshHoldsAndCleansItAfterwards) {
  KeepOnly(1);
  const std::string storedBytes = test::ReadFile(StorePath(m_stored));
  const std::string secondBytes = test::ReadFile(StorePath(m_second));
  // Plays the part of a refresh merge that holds the files of the second group's feed. The claim
  // on the files lasts beyond Unlock and ends only with the reset further down.
  std::optional<FeedFilesClaim> merge(m_model.ClaimFeedFiles(m_second.group, m_second.feed));
  merge->Unlock();

  // A failed ASSERT_TRUE returns from the lambda only, so the thread still ends and can be joined.
  std::thread cleaner([&] { ASSERT_TRUE(CleanAllNow(m_model).notSaved.empty()); });
  // The first group is cleaned while the second one's feed is held.
  bool firstCleaned = false;
  // Gives up after 6000 polls of 10 ms, about a minute, so a clean-up that is stuck fails the test
  // instead of hanging it here.
  for (int poll = 0; poll < 6000 && !firstCleaned; ++poll) {
    firstCleaned = test::ReadFile(StorePath(m_stored)) != storedBytes;
    if (!firstCleaned) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Has to be read before the claim is released; afterwards the cleaner is free to write the file.
  const std::string secondWhileHeld = test::ReadFile(StorePath(m_second));
  // Must come before the join: the cleaner waits for this claim, so joining first would never
  // return.
  merge.reset();
  cleaner.join();

  EXPECT_TRUE(firstCleaned);
  EXPECT_EQ(secondWhileHeld, secondBytes) << "a held feed's file was written";
  EXPECT_EQ(ActiveMarks(Stored(m_second)), (std::vector<unsigned>{1, 0}));
  EXPECT_EQ(Unread(m_second), 1u);
}

}  // namespace
}  // namespace quillhaven
