#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/reading/open_feed_controller.h"
#include "app/state/feed_lookup.h"
#include "app/state/shared_model.h"
#include "feeds/dates.h"
#include "feeds/feed_store.h"
#include "support/temp_folder.h"

namespace quillhaven {

inline void PrintTo(const FeedPosition& at, std::ostream* out) {
  *out << at.group << "/" << at.feed;
}

namespace test {

// The state of one stored item, as the tests write it.
struct ItemState {
  unsigned id = 0;
  unsigned readed = 0;
  unsigned active = 1;
};

// Items with those IDs and marks, newest first, fetched just now.
inline CFeedContent Items(const std::vector<ItemState>& states) {
  CFeedContent content;
  for (const ItemState& state : states) {
    FeedItem item;
    item.ID = state.id;
    item.title = "Item " + std::to_string(state.id);
    item.guid = "guid-" + std::to_string(state.id);
    item.Readed = state.readed;
    item.Active = state.active;
    item.RealPullTime = FormatDate(Now(), kPullTimeFormat);
    content.items.push_back(item);
  }
  return content;
}

// The read or active marks of the items, in record order.
inline std::vector<unsigned> ReadMarks(const CFeedContent& content) {
  std::vector<unsigned> marks;
  for (const FeedItem& item : content.items) {
    marks.push_back(item.Readed);
  }
  return marks;
}
inline std::vector<unsigned> ActiveMarks(const CFeedContent& content) {
  std::vector<unsigned> marks;
  for (const FeedItem& item : content.items) {
    marks.push_back(item.Active);
  }
  return marks;
}

// A shared model over a temporary data folder, with groups and feeds whose store files are real.
class OperationsTest : public testing::Test {
 protected:
  OperationsTest()
      : m_model(Folders{{}, m_data.Path(), m_data.Path() / "Cache"}), m_openFeed(m_model) {}

  // Opens the feed as the article list does; fails the test when it names none.
  void Open(FeedPosition at) { ASSERT_TRUE(m_openFeed.Open(at).shown); }
  // Leaves the open feed as a selection elsewhere does; what became of its changes.
  OpenFeedSave Leave() { return m_openFeed.Leave().outcome; }

  // Appends a live group and returns its index.
  int NewGroup(const std::string& name) {
    const auto m = m_model.Locked();
    GroupList& groups = m->settings.groups;
    groups.Append(CFeedGroup::CreateGroup(name, -1, groups));
    return static_cast<int>(groups.size()) - 1;
  }

  // Appends a feed whose store file holds the items (no file for no items), with an unread count
  // that matches them.
  FeedPosition AddFeed(int group, const std::string& title, const CFeedContent& items = {}) {
    FeedPosition at;
    Feed copy;
    {
      const auto m = m_model.Locked();
      GroupList& groups = m->settings.groups;
      CFeedGroup& g = groups[static_cast<std::size_t>(group)];
      g.AddFeed(title, "http://127.0.0.1/feed.xml", groups);
      g.Feeds.back().Unread = static_cast<unsigned>(items.CountUnread());
      at = {group, static_cast<int>(g.FeedCount()) - 1};
      copy = g.Feeds.back();
    }
    if (items.ItemCount() > 0) {
      EXPECT_EQ(WriteStoreFile(m_data / copy.FileName, items, copy.Title, m_model.GetLog()), 1);
    }
    return at;
  }

  // The feed at that position, deleted groups included.
  Feed FeedCopy(FeedPosition at) const {
    const auto m = m_model.Locked();
    return m->settings.groups[static_cast<std::size_t>(at.group)].Feeds.at(
        static_cast<std::size_t>(at.feed));
  }
  unsigned Unread(FeedPosition at) const { return FeedCopy(at).Unread; }
  void SetUnread(FeedPosition at, unsigned unread) {
    FeedAt(m_model.Locked()->settings.groups, at)->Unread = unread;
  }
  std::filesystem::path StorePath(FeedPosition at) const { return m_data / FeedCopy(at).FileName; }
  bool HasStoreFile(FeedPosition at) const { return std::filesystem::exists(StorePath(at)); }

  // The items of the feed's store file; fails the test when it does not load.
  CFeedContent Stored(FeedPosition at) const {
    CFeedContent content;
    EXPECT_EQ(ReadStoreFile(StorePath(at), content, m_model.GetLog()), 1);
    return content;
  }

  CFeedContent OpenContent() const { return m_model.Locked()->openFeed.content; }
  FeedPosition OpenPosition() const {
    const auto m = m_model.Locked();
    return {m->openFeed.groupIndex, m->openFeed.feedIndex};
  }
  bool OpenFeedChanged() const { return m_model.Locked()->openFeedChanged; }

  TempFolder m_data;
  SharedModel m_model;
  OpenFeedController m_openFeed;
};

}  // namespace test
}  // namespace quillhaven
