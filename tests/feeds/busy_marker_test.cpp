#include "feeds/busy_marker.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>

#include <gtest/gtest.h>

#include "base/log.h"
#include "feeds/feed_model.h"
#include "feeds/feed_store.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using namespace std::chrono_literals;
using test::TempFolder;

// Generous: a save that should proceed finishes far sooner; one that should wait is given
// several polls of the marker to misbehave.
constexpr auto kSurelyDone = 30s;
constexpr auto kSeveralPolls = 400ms;

class BusyMarkerSaveTest : public ::testing::Test {
 protected:
  BusyMarkerSaveTest() {
    m_group.GroupID = 5;
    m_group.Feeds.resize(2);
    m_group.Feeds[0].FileName = "50.rss";
    m_group.Feeds[0].Title = "Zero";
    m_group.Feeds[1].FileName = "51.rss";
    m_group.Feeds[1].Title = "One";
    FeedItem item;
    item.title = "Merged";
    item.ID = 1;
    m_record.items.push_back(item);
  }

  TempFolder m_folder;
  Log m_log{m_folder.Path()};
  BusyMarker m_busy;
  FeedStore m_store{m_folder.Path(), m_log, m_busy};
  CFeedGroup m_group;
  CFeedContent m_record;
};

TEST(BusyMarker, NamesOnlyTheMarkedFeedUntilCleared) {
  BusyMarker busy;
  EXPECT_FALSE(busy.Names(0, 0));
  busy.Set(2, 3);
  EXPECT_TRUE(busy.Names(2, 3));
  EXPECT_FALSE(busy.Names(3, 2));
  EXPECT_FALSE(busy.Names(2, 4));
  busy.Set(4, 0);
  busy.Clear(2, 3);
  EXPECT_FALSE(busy.Names(2, 3));
  EXPECT_TRUE(busy.Names(4, 0)) << "letting go of one feed keeps the other";
  busy.Clear();
  EXPECT_FALSE(busy.Names(4, 0));
}

TEST_F(BusyMarkerSaveTest, SaveOfTheMarkedFeedWaitsUntilTheMarkerIsCleared) {
  m_busy.Set(3, 1);
  std::atomic<bool> saved{false};
  auto save = std::async(std::launch::async, [&] {
    const int result = m_store.SaveItems(m_group, m_record, 3, 1, true);
    saved = true;
    return result;
  });

  EXPECT_EQ(save.wait_for(kSeveralPolls), std::future_status::timeout);
  EXPECT_FALSE(saved);
  EXPECT_FALSE(std::filesystem::exists(m_folder / "51.rss"));

  m_busy.Clear();
  ASSERT_EQ(save.wait_for(kSurelyDone), std::future_status::ready);
  EXPECT_EQ(save.get(), 1);
  EXPECT_TRUE(std::filesystem::exists(m_folder / "51.rss"));
}

TEST_F(BusyMarkerSaveTest, SaveOfAnotherFeedProceedsAtOnce) {
  m_busy.Set(3, 1);
  struct Case {
    int groupIndex;
    int feedIndex;
    const char* fileName;
  };
  // Same group, other feed; and the same feed index in another group.
  for (const Case c : {Case{3, 0, "50.rss"}, Case{2, 1, "51.rss"}}) {
    SCOPED_TRACE(c.fileName);
    std::filesystem::remove(m_folder / c.fileName);
    auto save = std::async(std::launch::async, [&] {
      return m_store.SaveItems(m_group, m_record, c.groupIndex, c.feedIndex, true);
    });
    ASSERT_EQ(save.wait_for(kSurelyDone), std::future_status::ready);
    EXPECT_EQ(save.get(), 1);
    EXPECT_TRUE(std::filesystem::exists(m_folder / c.fileName));
  }
  EXPECT_TRUE(m_busy.Names(3, 1));
  m_busy.Clear();
}

TEST_F(BusyMarkerSaveTest, SaveWithoutWaitIgnoresTheMarker) {
  m_busy.Set(3, 1);
  EXPECT_EQ(m_store.SaveItems(m_group, m_record, 3, 1, false), 1);
  EXPECT_TRUE(std::filesystem::exists(m_folder / "51.rss"));
  m_busy.Clear();
}

}  // namespace
}  // namespace quillhaven
