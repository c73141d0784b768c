// The refresh worker merging and the window searching at the same time: no search fails, and what
// the merges brought is all found once they are done.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/reading/search_results.h"
#include "app/refresh/refresh.h"
#include "operations_fixture.h"
#include "support/recording_hooks.h"

namespace quillhaven {
namespace {

class SearchConcurrencyTest : public test::OperationsTest {};

TEST_F(SearchConcurrencyTest, MergesAndSearchesRunSideBySide) {
  const int group = NewGroup("G");
  const FeedPosition stored = AddFeed(group, "Im Speicher");
  const FeedPosition open = AddFeed(group, "Offen");
  // One feed is open and the other is not, so the merges go by turns into the open feed and into a
  // feed that is only stored.
  Open(open);
  FeedKey keys[2];
  {
    const auto m = m_model.Locked();
    keys[0] = *KeyAt(m->settings.groups, stored);
    keys[1] = *KeyAt(m->settings.groups, open);
  }
  constexpr int kRounds = 40;
  test::RecordingHooks hooks;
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
      // Title and guid differ in every round and feed, so no merge meets an item it already has
      // and each adds exactly one.
      item.guid = item.title;
      item.pubDate = "2024-05-01 10:00:00";
      fetched.items.push_back(item);
      // An ASSERT here could return while searcher is still joinable, and destroying a joinable
      // std::thread ends the program.
      EXPECT_EQ(Merge(m_model, hooks, keys[feed], fetched), 1);
    }
  }
  done = true;
  // Joining before failures is read means that no late search can still add to it.
  searcher.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(SearchEveryFeed(m_model, "meldung").rows.size(), 2u * kRounds);
}

}  // namespace
}  // namespace quillhaven
