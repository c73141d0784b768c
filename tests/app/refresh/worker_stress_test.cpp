// The windows' side of the shared model, played step by step while the refresh worker and the
// scheduler merge fresh items from a loopback server. After a bounded number of steps the stored
// state must add up: every feed kept, unread counts equal to what is stored, no item twice, every
// store file readable.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/refresh/refresh_worker.h"
#include "app/settings/configuration.h"
#include "app/state/shared_model.h"
#include "app/subscriptions/feed_edit_operations.h"
#include "feeds/feed_store.h"
#include "support/loopback_server.h"
#include "support/recording_events.h"
#include "support/stored_state.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using std::chrono::milliseconds;

constexpr int kSteps = 400;
constexpr int kGroups = 3;
constexpr std::size_t kFeedsPerGroup = 3;
constexpr std::size_t kFewestFeeds = 2;
constexpr std::size_t kMostFeeds = 5;
constexpr int kItemsPerAnswer = 6;
constexpr int kNewItemsPerAnswer = 3;
constexpr int kMaxJobsTested = 4;

enum class Action {
  Open,
  SaveOpenFeed,
  MarkRead,
  DeleteItem,
  Rename,
  DeleteOrAddFeed,
  SaveConfiguration,
  SwitchScheduler,
  Refresh,
};
// What the user does and how often, relative to the other actions. The scheduler is switched
// rarely: its stop aborts the refresh in progress.
constexpr struct {
  Action action;
  int weight;
} kActions[] = {
    {Action::Open, 4},
    {Action::SaveOpenFeed, 1},
    {Action::MarkRead, 3},
    {Action::DeleteItem, 2},
    {Action::Rename, 1},
    {Action::DeleteOrAddFeed, 2},
    {Action::SaveConfiguration, 1},
    {Action::SwitchScheduler, 1},
    {Action::Refresh, 6},
};

// Feeds whose every answer brings new items and repeats some of the last ones, so that each
// refresh merges and the merge has to tell known items from new ones.
class GrowingFeeds {
 public:
  explicit GrowingFeeds(test::LoopbackServer& server) : m_server(server) {}

  // Serves one more feed; returns its address.
  std::string Add() {
    const std::string path = "/feed/" + std::to_string(m_count++);
    auto answers = std::make_shared<std::atomic<int>>(0);
    m_server.Handle(path, [path, answers](const httplib::Request&, httplib::Response& response) {
      response.set_content(Document(path, (*answers)++ * kNewItemsPerAnswer),
                           "application/rss+xml");
    });
    return m_server.Url(path);
  }

 private:
  static std::string Document(const std::string& path, int first) {
    std::string xml = "<rss version=\"2.0\"><channel><title>" + path + "</title>";
    for (int i = first + kItemsPerAnswer - 1; i >= first; --i) {
      const std::string n = path + "#" + std::to_string(i);
      xml += "<item><title>Item " + n + "</title><guid>" + n + "</guid><description>Body of " + n +
             "</description></item>";
    }
    return xml + "</channel></rss>";
  }

  test::LoopbackServer& m_server;
  int m_count = 0;
};

// What the windows do to feeds and items, by the rules the desktop follows: a store file only
// under its feed's claim and without the lock; the lock only to copy and to write back.
class Windows {
 public:
  explicit Windows(SharedModel& model) : m_model(model) {}

  // The feed at a random place, if its group has one.
  std::optional<std::pair<int, int>> PickFeed(std::mt19937& random) const {
    const auto m = m_model.Locked();
    const int group = static_cast<int>(random() % m->settings.groups.size());
    const std::size_t count = m->settings.groups[static_cast<std::size_t>(group)].FeedCount();
    if (count == 0) {
      return std::nullopt;
    }
    return std::make_pair(group, static_cast<int>(random() % count));
  }

  // Saves the feed shown so far, then loads the chosen one into the article list.
  void Open(int group, int feed) {
    Close();
    FeedFilesClaim claim = m_model.ClaimFeedFiles(group, feed);
    const std::optional<std::filesystem::path> path =
        m_model.Store().StorePath(FeedAt(*claim, group, feed));
    claim.Unlock();
    CFeedContent content;
    if (path) {
      // A feed that was never fetched has no file yet and shows empty.
      ReadStoreFile(*path, content, m_model.GetLog());
    }
    const auto shown = m_model.Locked();
    // Nobody else works on the file while it is claimed: its count is the feed's.
    EXPECT_EQ(FeedAt(*shown, group, feed).Unread, content.CountUnread())
        << "stored items of " << FeedAt(*shown, group, feed).Link;
    shown->openFeed.content = std::move(content);
    shown->openFeed.groupIndex = group;
    shown->openFeed.feedIndex = feed;
    shown->openFeedChanged = false;
  }

  void SaveOpenFeed() { SaveOpenFeed(false); }
  void Close() { SaveOpenFeed(true); }

  // Marks up to `count` unread items of the open feed read.
  void MarkRead(int count) {
    auto m = m_model.Locked();
    Feed* feed = OpenFeedRecord(*m);
    if (feed == nullptr) {
      return;
    }
    ExpectCountMatchesOpenFeed(*m, *feed);
    for (FeedItem& item : m->openFeed.content.items) {
      if (count > 0 && item.Active == 1 && item.Readed == 0) {
        item.Readed = 1;
        --feed->Unread;
        --count;
      }
    }
  }

  // Deletes one active item of the open feed: it stays as a tombstone.
  void DeleteItem(std::mt19937& random) {
    auto m = m_model.Locked();
    Feed* feed = OpenFeedRecord(*m);
    std::vector<FeedItem>& items = m->openFeed.content.items;
    if (feed == nullptr || items.empty()) {
      return;
    }
    ExpectCountMatchesOpenFeed(*m, *feed);
    FeedItem& item = items[random() % items.size()];
    if (item.Active == 1) {
      item.Active = 0;
      if (item.Readed == 0) {
        --feed->Unread;
      }
    }
  }

  void Rename(int group, int feed, const std::string& title) {
    FeedAt(*m_model.Locked(), group, feed).Title = title;
  }

  // Unsubscribes: the feed leaves its group, its store file goes, the open feed follows.
  void DeleteFeed(int group, int feed) {
    EXPECT_TRUE(quillhaven::DeleteFeed(m_model, {group, feed}));
  }

  void Subscribe(int group, const std::string& title, const std::string& link) {
    auto m = m_model.Locked();
    GroupList& groups = m->settings.groups;
    groups[static_cast<std::size_t>(group)].AddFeed(title, link, groups);
  }

  // Writes the configuration from a copy, so the worker is not held up by the file.
  bool SaveConfiguration() {
    const Settings copy = m_model.Locked()->settings;
    const std::filesystem::path& data = m_model.GetFolders().data;
    return quillhaven::SaveConfiguration(copy, data / kConfigFileName, {data, nullptr});
  }

 private:
  static Feed& FeedAt(SharedState& state, int group, int feed) {
    return state.settings.groups[static_cast<std::size_t>(group)]
        .Feeds[static_cast<std::size_t>(feed)];
  }
  static Feed* OpenFeedRecord(SharedState& state) {
    const OpenFeed& open = state.openFeed;
    return open.groupIndex < 0 ? nullptr : &FeedAt(state, open.groupIndex, open.feedIndex);
  }

  // The open feed's count follows its items at every moment the lock is held.
  static void ExpectCountMatchesOpenFeed(const SharedState& state, const Feed& feed) {
    EXPECT_EQ(feed.Unread, state.openFeed.content.CountUnread()) << feed.Link;
  }

  // Writes the open feed to its store file; with `close`, the article list then shows nothing.
  // Merges into the open feed go to memory, so it leaves the article list in the same lock step
  // that copies it, while its claim keeps the merge waiting until the file is written.
  void SaveOpenFeed(bool close) {
    int group = -1;
    int feed = -1;
    {
      const auto m = m_model.Locked();
      group = m->openFeed.groupIndex;
      feed = m->openFeed.feedIndex;
    }
    if (group < 0) {
      return;
    }
    FeedFilesClaim claim = m_model.ClaimFeedFiles(group, feed);
    SharedState& state = *claim;
    const Feed& record = FeedAt(state, group, feed);
    const std::optional<std::filesystem::path> path = m_model.Store().StorePath(record);
    const std::string title = record.Title;
    CFeedContent content = state.openFeed.content;
    if (close) {
      state.openFeed = OpenFeed{};
    }
    state.openFeedChanged = false;
    claim.Unlock();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(WriteStoreFile(*path, content, title, m_model.GetLog()), 1);
  }

  SharedModel& m_model;
};

// The subscriptions the test expects to find at the end: each group's feed addresses.
using Subscriptions = std::vector<std::multiset<std::string>>;

class WorkerStressTest : public ::testing::TestWithParam<int> {
 protected:
  WorkerStressTest()
      : m_feeds(m_server),
        m_model(Folders{{}, m_data.Path(), m_data.Path() / "Cache"}),
        m_worker(m_model, m_recorder, [](int) { return std::string("text"); }),
        m_windows(m_model) {
    std::filesystem::create_directories(m_data.Path() / "Cache");
    auto m = m_model.Locked();
    SetDefaults(m->settings, {});
    m->settings.ScheduleMinutes = 1;
    // Retention keeps a few items active, so merges also deactivate and the counts move both ways.
    m->settings.LimitFCount = 1;
    m->settings.LimitFCountNumber = 10;
    GroupList& groups = m->settings.groups;
    for (int g = 0; g < kGroups; ++g) {
      CFeedGroup& group =
          groups.Append(CFeedGroup::CreateGroup("Group " + std::to_string(g), -1, groups));
      m_expected.emplace_back();
      for (std::size_t f = 0; f < kFeedsPerGroup; ++f) {
        const std::string link = m_feeds.Add();
        group.AddFeed("Feed " + link, link, groups);
        m_expected.back().insert(link);
      }
    }
  }

  // One thing a user does; the choice and its target come from `random`.
  void Step(int step, std::mt19937& random, Scheduler& scheduler) {
    const std::optional<std::pair<int, int>> picked = m_windows.PickFeed(random);
    const int group = picked ? picked->first : static_cast<int>(random() % kGroups);
    const int feed = picked ? picked->second : -1;
    switch (kActions[m_choose(random)].action) {
      case Action::Open:
        if (picked) {
          m_windows.Open(group, feed);
        }
        break;
      case Action::SaveOpenFeed:
        m_windows.SaveOpenFeed();
        break;
      case Action::MarkRead:
        m_windows.MarkRead(static_cast<int>(random() % 3) + 1);
        break;
      case Action::DeleteItem:
        m_windows.DeleteItem(random);
        break;
      case Action::Rename:
        if (picked) {
          m_windows.Rename(group, feed, "Renamed at " + std::to_string(step));
        }
        break;
      case Action::DeleteOrAddFeed:
        DeleteOrAddFeed(group, feed);
        break;
      case Action::SaveConfiguration:
        EXPECT_TRUE(m_windows.SaveConfiguration());
        break;
      case Action::SwitchScheduler:
        if (scheduler.IsRunning()) {
          scheduler.Stop();
        } else {
          scheduler.Start();
        }
        break;
      case Action::Refresh: {
        FeedKey key;
        int groupId = 0;
        {
          const auto m = m_model.Locked();
          groupId = m->settings.groups[static_cast<std::size_t>(group)].GroupID;
          key = KeyAt(m->settings.groups, {group, std::max(feed, 0)}).value_or(FeedKey{groupId, 0});
        }
        const RefreshRequest requests[] = {RefreshRequest::AllGroups(false),
                                           RefreshRequest::WholeGroup(groupId),
                                           RefreshRequest::OneFeed(key)};
        m_worker.Request(requests[random() % std::size(requests)]);
        break;
      }
    }
  }

  // Deletes the feed while its group keeps a few, else subscribes the group to one more.
  void DeleteOrAddFeed(int group, int feed) {
    std::multiset<std::string>& links = m_expected[static_cast<std::size_t>(group)];
    std::string link;
    {
      const auto m = m_model.Locked();
      const CFeedGroup& g = m->settings.groups[static_cast<std::size_t>(group)];
      if (feed >= 0 && g.FeedCount() > kFewestFeeds) {
        link = g.Feeds[static_cast<std::size_t>(feed)].Link;
      } else if (g.FeedCount() >= kMostFeeds) {
        return;
      }
    }
    if (!link.empty()) {
      m_windows.DeleteFeed(group, feed);
      links.erase(links.find(link));
      return;
    }
    link = m_feeds.Add();
    m_windows.Subscribe(group, "Feed " + link, link);
    links.insert(link);
  }

  // What must hold once the worker is idle and the open feed is saved: every feed the user kept,
  // each adding up with its store file.
  void ExpectStoredStateAddsUp() {
    {
      const auto m = m_model.Locked();
      const GroupList& groups = m->settings.groups;
      for (std::size_t g = 0; g < groups.size(); ++g) {
        std::multiset<std::string> links;
        for (const Feed& feed : groups[g].Feeds) {
          links.insert(feed.Link);
        }
        EXPECT_EQ(links, m_expected[g]) << "group " << g;
      }
    }
    test::ExpectStoredStateAddsUp(m_model);
  }

  test::TempFolder m_data;
  test::LoopbackServer m_server;
  GrowingFeeds m_feeds;
  test::RecordingEvents m_recorder;
  SharedModel m_model;
  RefreshWorker m_worker;
  Windows m_windows;
  Subscriptions m_expected;
  std::discrete_distribution<std::size_t> m_choose = [] {
    std::vector<double> weights;
    for (const auto& entry : kActions) {
      weights.push_back(entry.weight);
    }
    return std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
  }();
};

TEST_P(WorkerStressTest, UserChangesDuringRefreshesKeepTheStoredStateConsistent) {
  const int jobs = GetParam();
  m_worker.SetJobs(jobs);
  const Connectivity online;
  // A scheduling minute of a few milliseconds: the scheduler asks again and again.
  Scheduler scheduler(m_model, m_worker, online, milliseconds(3));
  std::mt19937 random(static_cast<std::mt19937::result_type>(20260 + jobs));

  for (int step = 0; step < kSteps; ++step) {
    Step(step, random, scheduler);
    if (HasFatalFailure()) {
      break;
    }
    // A breath between clicks, so that the steps land in every phase of the refreshes.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  scheduler.Stop();
  m_worker.WaitUntilIdle();
  m_windows.SaveOpenFeed();

  EXPECT_GT(m_model.Locked()->storeWrites, 0u) << "the refreshes merged into store files";
  EXPECT_GT(m_server.Requests().size(), static_cast<std::size_t>(kGroups * kFeedsPerGroup));
  ExpectStoredStateAddsUp();
}

INSTANTIATE_TEST_SUITE_P(OneAndSeveralDownloads, WorkerStressTest,
                         ::testing::Values(1, kMaxJobsTested));

}  // namespace
}  // namespace quillhaven
