#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/state/shared_model.h"
#include "feeds/feed_store.h"

namespace quillhaven::test {

// What must hold of one feed once the worker is idle and the open feed is saved: its store file
// loads, holds no item twice, and its unread count is what is stored; `shown`, the open feed's
// items when this feed is open, equal what is stored.
inline void ExpectStoredFeedAddsUp(const SharedModel& model, const Feed& feed,
                                   const CFeedContent* shown) {
  SCOPED_TRACE(feed.Link + " in " + feed.FileName);
  const std::optional<std::filesystem::path> path = model.Store().StorePath(feed);
  ASSERT_TRUE(path.has_value());
  if (!std::filesystem::exists(*path)) {
    EXPECT_EQ(feed.Unread, 0u) << "no store file";
    EXPECT_TRUE(shown == nullptr || shown->items.empty());
    return;
  }
  CFeedContent stored;
  ASSERT_EQ(ReadStoreFile(*path, stored, model.GetLog()), 1) << "the store file loads";
  EXPECT_EQ(feed.Unread, stored.CountUnread());
  if (shown != nullptr) {
    EXPECT_EQ(feed.Unread, shown->CountUnread()) << "open feed";
    EXPECT_EQ(stored.items, shown->items) << "the open feed was saved";
  }
  std::set<std::string> guids;
  for (const FeedItem& item : stored.items) {
    EXPECT_TRUE(guids.insert(item.guid).second) << "stored twice: " << item.guid;
  }
}

// Every feed of the list adds up as above, and the total feed count is the number of feeds.
inline void ExpectStoredStateAddsUp(const SharedModel& model) {
  GroupList groups;
  OpenFeed open;
  {
    const auto m = model.Locked();
    groups = m->settings.groups;
    open = m->openFeed;
  }
  int total = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t f = 0; f < groups[g].FeedCount(); ++f) {
      ++total;
      const bool isOpen = open.Is(static_cast<int>(g), static_cast<int>(f));
      ExpectStoredFeedAddsUp(model, groups[g].Feeds[f], isOpen ? &open.content : nullptr);
    }
  }
  EXPECT_EQ(groups.TotalFeedCount, total);
}

}  // namespace quillhaven::test
