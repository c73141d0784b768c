// The claim on feeds' store files: what it names, and that two claims never hold one feed at once.
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/state/shared_model.h"
#include "support/ends_within.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using namespace std::chrono_literals;
using test::EndsWithin;

// Long enough for a second claim to reach the held feed and wait for it. Correctness never
// depends on it: a claim that comes later simply finds the feed free.
constexpr auto kHold = 50ms;

class FeedFilesClaimTest : public testing::Test {
 protected:
  FeedFilesClaimTest() : m_model(Folders{{}, m_data.Path(), m_data.Path() / "Cache"}) {}

  test::TempFolder m_data;
  SharedModel m_model;
};

TEST_F(FeedFilesClaimTest, NamesTheFeedsItCoversAndHoldsTheLockUntilLetGo) {
  FeedFilesClaim claim = m_model.ClaimFeedFiles({{0, 1}, {0, 2}});

  EXPECT_EQ(claim.Feeds(), (std::vector<FeedPlace>{{0, 1}, {0, 2}}));
  EXPECT_TRUE(claim.Names(0, 1));
  EXPECT_TRUE(claim.Names(0, 2));
  EXPECT_FALSE(claim.Names(0, 0));
  EXPECT_FALSE(claim.Names(1, 1));
  claim->openFeedChanged = true;  // the state is reachable while the lock is held
  claim.Unlock();
  EXPECT_TRUE(m_model.Locked()->openFeedChanged) << "the lock is free once let go";
}

TEST_F(FeedFilesClaimTest, TwoClaimsOnTheSameFeedExcludeEachOther) {
  std::optional<FeedFilesClaim> first(m_model.ClaimFeedFiles(0, 1));
  first->Unlock();
  std::atomic<bool> firstHeld{true};
  std::atomic<bool> secondOverlapped{false};
  std::thread second([&] {
    // Also claims a free feed beside the held one: it gets neither until it can have both.
    FeedFilesClaim claim = m_model.ClaimFeedFiles({{0, 0}, {0, 1}});
    secondOverlapped = firstHeld.load();
  });
  std::this_thread::sleep_for(kHold);
  firstHeld = false;
  first.reset();
  EndsWithin(30s, "the second claim", [&] { second.join(); });
  EXPECT_FALSE(secondOverlapped.load()) << "both claims held the feed at once";
}

TEST_F(FeedFilesClaimTest, AClaimOnOtherFeedsDoesNotWait) {
  FeedFilesClaim held = m_model.ClaimFeedFiles(0, 1);
  held.Unlock();
  EndsWithin(30s, "claims on other feeds", [&] {
    // The same feed index in another group, and another feed of the same group.
    FeedFilesClaim otherGroup = m_model.ClaimFeedFiles(1, 1);
    otherGroup.Unlock();
    const FeedFilesClaim sameGroup = m_model.ClaimFeedFiles(0, 2);
  });
}

TEST_F(FeedFilesClaimTest, AWaitingClaimHoldsNothingWhileItWaits) {
  std::optional<FeedFilesClaim> merge(m_model.ClaimFeedFiles(0, 2));
  merge->Unlock();
  std::atomic<bool> deleted{false};
  // A deletion claims the feed and every later one; it waits for feed 2 without holding feed 1.
  std::thread deletion([&] {
    const FeedFilesClaim claim = m_model.ClaimFeedFiles({{0, 1}, {0, 2}});
    deleted = true;
  });
  std::this_thread::sleep_for(kHold);
  EndsWithin(30s, "a claim on the feed the waiting deletion also wants",
             [&] { const FeedFilesClaim open = m_model.ClaimFeedFiles(0, 1); });
  EXPECT_FALSE(deleted.load()) << "the deletion went ahead while feed 2 was held";
  merge.reset();
  EndsWithin(30s, "the deletion", [&] { deletion.join(); });
  EXPECT_TRUE(deleted.load());
}

}  // namespace
}  // namespace quillhaven
