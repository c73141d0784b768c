// Operations of the windows against a refresh merge that holds the same feed's files: whichever
// runs first, neither loses what the other wrote.

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/reading/group_operations.h"
#include "app/reading/item_operations.h"
#include "app/reading/open_feed_controller.h"
#include "app/reading/operations_fixture.h"
#include "support/ends_within.h"

namespace quillhaven {
namespace {

using test::ActiveMarks;
using test::Items;
using test::ReadMarks;

constexpr unsigned kMergedId = 99;
constexpr int kRounds = 3;
// Long enough for the operation to reach the claimed feed and wait for it. Correctness never
// depends on it: an operation that comes later simply finds the merge done.
constexpr auto kHold = std::chrono::milliseconds(20);
// Far beyond any claim of an idle feed.
constexpr auto kSurelyClaimed = std::chrono::seconds(30);

// Does to one feed what a refresh merge does, holding its files for a while: a new item goes
// into the open feed in memory when the feed is open, else into its store file, read and written
// without the model lock; the count follows.
void MergeOneItem(SharedModel& model, FeedPosition at, std::promise<void>& claimed) {
  FeedFilesClaim claim = model.ClaimFeedFiles(at.group, at.feed);
  const Feed copy = *FeedAt(claim->settings.groups, at);
  claim.Unlock();
  claimed.set_value();
  std::this_thread::sleep_for(kHold);
  const CFeedContent fetched = Items({{kMergedId, 0}});
  {
    const auto m = model.Locked();
    if (m->openFeed.Is(at.group, at.feed)) {
      m->openFeed.content.InsertItemFrom(fetched, 0, 0);
      FeedAt(m->settings.groups, at)->Unread += 1;
      m->openFeedChanged = true;
      return;
    }
  }
  const auto path = model.Store().StorePath(copy);
  CFeedContent stored;
  EXPECT_EQ(ReadStoreFile(*path, stored, model.GetLog()), 1);
  stored.InsertItemFrom(fetched, 0, 0);
  EXPECT_EQ(WriteStoreFile(*path, stored, copy.Title, model.GetLog()), 1);
  const auto m = model.Locked();
  FeedAt(m->settings.groups, at)->Unread = static_cast<unsigned>(stored.CountUnread());
  ++m->storeWrites;
}

// What the feed holds once both are done.
struct Outcome {
  CFeedContent stored;
  std::optional<CFeedContent> open;  // when the feed is open at the end
  unsigned unread = 0;

  const CFeedContent& Current() const { return open ? *open : stored; }
};

struct Contender {
  const char* name;
  // Prepares the feed (two unread items stored) before the merge claims it.
  std::function<void(SharedModel&, OpenFeedController&, FeedPosition)> prepare;
  std::function<void(SharedModel&, OpenFeedController&, FeedPosition)> operation;
  // Checks that the operation's own change arrived too.
  std::function<void(const Outcome&)> check;
};

void PrintTo(const Contender& contender, std::ostream* out) {
  *out << contender.name;
}

bool HasMergedItem(const CFeedContent& content) {
  return !content.items.empty() && content.items[0].ID == kMergedId;
}

void Nothing(SharedModel&, OpenFeedController&, FeedPosition) {}

void Open(OpenFeedController& open, FeedPosition at) {
  ASSERT_TRUE(open.Open(at).shown);
}

void OpenAndReadFirst(SharedModel& model, OpenFeedController& open, FeedPosition at) {
  Open(open, at);
  ASSERT_TRUE(MarkItems(model, at, {1}, ReadMark::Read).done);
}

void KeepOnlyTwo(SharedModel& model, OpenFeedController&, FeedPosition) {
  const auto m = model.Locked();
  m->settings.LimitFCount = 1;
  m->settings.LimitFCountNumber = 2;
}

std::vector<Contender> Contenders() {
  return {
      {"OpeningTheFeed", Nothing,
       [](SharedModel&, OpenFeedController& open, FeedPosition at) { Open(open, at); },
       [](const Outcome& outcome) {
         ASSERT_TRUE(outcome.open);
         EXPECT_EQ(outcome.open->ItemCount(), 3u);
       }},
      {"MarkingItsGroupRead", Nothing,
       [](SharedModel& model, OpenFeedController&, FeedPosition at) {
         EXPECT_TRUE(MarkGroup(model, at.group, ReadMark::Read).notSaved.empty());
       },
       [](const Outcome& outcome) {
         EXPECT_EQ(outcome.stored.CountUnread(), 0u);
         EXPECT_EQ(outcome.stored.ItemCount(), 3u);
       }},
      {"CleaningUp", KeepOnlyTwo,
       [](SharedModel& model, OpenFeedController&, FeedPosition) {
         EXPECT_TRUE(CleanAllNow(model).notSaved.empty());
       },
       [](const Outcome& outcome) {
         EXPECT_EQ(ActiveMarks(outcome.stored), (std::vector<unsigned>{1, 1, 0}));
       }},
      {"LeavingTheChangedOpenFeed", OpenAndReadFirst,
       [](SharedModel&, OpenFeedController& open, FeedPosition) {
         EXPECT_EQ(open.Leave().outcome, OpenFeedSave::Saved);
       },
       [](const Outcome& outcome) {
         EXPECT_FALSE(outcome.open);
         EXPECT_EQ(ReadMarks(outcome.stored), (std::vector<unsigned>{0, 1, 0}));
       }},
      {"SavingTheOpenFeed", OpenAndReadFirst,
       [](SharedModel&, OpenFeedController& open, FeedPosition) {
         EXPECT_EQ(open.Save(SaveWhen::Always).outcome, OpenFeedSave::Saved);
       },
       [](const Outcome& outcome) {
         ASSERT_TRUE(outcome.open);
         EXPECT_TRUE(HasMergedItem(outcome.stored)) << "the save holds the merged item";
         EXPECT_EQ(ReadMarks(outcome.stored), (std::vector<unsigned>{0, 1, 0}));
       }},
      {"MarkingTheOpenFeedsGroupRead",
       [](SharedModel&, OpenFeedController& open, FeedPosition at) { Open(open, at); },
       [](SharedModel& model, OpenFeedController&, FeedPosition at) {
         EXPECT_TRUE(MarkGroup(model, at.group, ReadMark::Read).notSaved.empty());
       },
       [](const Outcome& outcome) {
         ASSERT_TRUE(outcome.open);
         EXPECT_EQ(outcome.open->CountUnread(), 0u);
       }},
  };
}

class FeedFilesConcurrency : public test::OperationsTest,
                             public testing::WithParamInterface<Contender> {};

TEST_P(FeedFilesConcurrency, AnOperationOnAClaimedFeedLosesNoUpdate) {
  const Contender& contender = GetParam();
  const int group = NewGroup("Technik");
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    EXPECT_NE(Leave(), OpenFeedSave::Failed);
    const FeedPosition at =
        AddFeed(group, "Feed " + std::to_string(round), Items({{1, 0}, {2, 0}}));
    contender.prepare(m_model, m_openFeed, at);

    std::promise<void> claimed;
    std::thread merge([&] { MergeOneItem(m_model, at, claimed); });
    // A merge that never gets the feed's files fails here rather than at ctest's time-out.
    test::EndsWithin(kSurelyClaimed, "the merge's claim on the feed",
                     [&] { claimed.get_future().wait(); });
    contender.operation(m_model, m_openFeed, at);
    merge.join();

    Outcome outcome;
    outcome.stored = Stored(at);
    if (OpenPosition() == at) {
      outcome.open = OpenContent();
    }
    outcome.unread = Unread(at);
    EXPECT_TRUE(HasMergedItem(outcome.Current())) << "the merge's item is lost";
    EXPECT_EQ(outcome.unread, outcome.Current().CountUnread()) << "the count is off";
    contender.check(outcome);
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, FeedFilesConcurrency, testing::ValuesIn(Contenders()),
                         [](const testing::TestParamInfo<Contender>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace quillhaven
