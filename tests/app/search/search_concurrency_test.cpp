// The refresh worker merging and the window searching at the same time: no search fails, and what
// the merges brought is all found once they are done.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/reading/operations_fixture.h"
#include "app/refresh/refresh.h"
#include "app/search/search_results.h"
#include "app/search/search_runner.h"
#include "support/recording_events.h"

namespace quillhaven {
namespace {

class SearchConcurrencyTest : public test::OperationsTest {};

TEST_F(SearchConcurrencyTest, MergesAndSearchesRunSideBySide) {
  const int group = NewGroup("G");
  const FeedPosition stored = AddFeed(group, "Im Speicher");
  const FeedPosition open = AddFeed(group, "Offen");
  Open(open);
  FeedKey keys[2];
  {
    const auto m = m_model.Locked();
    keys[0] = *KeyAt(m->settings.groups, stored);
    keys[1] = *KeyAt(m->settings.groups, open);
  }
  constexpr int kRounds = 40;
  test::RecordingEvents recorder;
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::thread searcher([&] {
    while (!done) {
      const SearchResults results = SearchEveryFeed(m_model, "meldung");
      if (results.failed) {
        ++failures;
      }
    }
  });
  for (int round = 0; round < kRounds; ++round) {
    for (int feed = 0; feed < 2; ++feed) {
      CFeedContent fetched;
      FeedItem item;
      item.ID = static_cast<unsigned>(round + 1);
      item.title = "Meldung " + std::to_string(feed) + "-" + std::to_string(round);
      item.guid = item.title;
      item.pubDate = "2024-05-01 10:00:00";
      fetched.items.push_back(item);
      EXPECT_EQ(Merge(m_model, recorder, keys[feed], fetched), 1);
    }
  }
  done = true;
  searcher.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(SearchEveryFeed(m_model, "meldung").rows.size(), 2u * kRounds);
}

TEST_F(SearchConcurrencyTest, TheRunnerAnswersTheNewestQuestionOffTheCallersThread) {
  const int group = NewGroup("G");
  CFeedContent items;
  for (unsigned id = 1; id <= 30; ++id) {
    FeedItem item;
    item.ID = id;
    item.title = "Grüße " + std::to_string(id);
    item.guid = item.title;
    item.pubDate = "2024-05-01 10:00:00";
    items.items.push_back(item);
  }
  for (int feed = 0; feed < 20; ++feed) {
    AddFeed(group, "Feed " + std::to_string(feed), items);
  }
  std::mutex mutex;
  std::condition_variable answered;
  std::vector<std::pair<std::uint64_t, std::size_t>> answers;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> onCallersThread{false};
  std::uint64_t last = 0;
  {
    SearchRunner runner(m_model, [&](std::uint64_t ticket, SearchResults results) {
      onCallersThread = onCallersThread || std::this_thread::get_id() == caller;
      const std::lock_guard lock(mutex);
      answers.emplace_back(ticket, results.rows.size());
      answered.notify_all();
    });
    // The first question comes while the index is made: typed one letter after the other.
    runner.CatchUp();
    std::uint64_t first = 0;
    for (const char* typed : {"g", "gr", "grü", "grüs", "GRÜSSE"}) {
      last = runner.Ask(typed);
      first = first == 0 ? last : first;
    }
    EXPECT_GT(last, first);
    std::unique_lock lock(mutex);
    ASSERT_TRUE(answered.wait_for(lock, std::chrono::seconds(30), [&] {
      return !answers.empty() && answers.back().first == last && answers.back().second == 500;
    }));
  }
  // Tickets only grow: an answer to an older question never comes after a newer one's.
  for (std::size_t i = 1; i < answers.size(); ++i) {
    EXPECT_LE(answers[i - 1].first, answers[i].first);
  }
  EXPECT_FALSE(onCallersThread);
  // A runner that never got a question ends at once; one asked ends between two feeds.
  {
    SearchRunner idle(m_model, [](std::uint64_t, SearchResults) {});
  }
  {
    SearchRunner busy(m_model, [](std::uint64_t, SearchResults) {});
    busy.CatchUp();
  }
}

}  // namespace
}  // namespace quillhaven
