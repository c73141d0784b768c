#include "feeds/retention.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "feeds/busy_marker.h"
#include "feeds/dates.h"
#include "feeds/feed_model.h"
#include "feeds/feed_store.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

// Every age below is measured against this moment.
const DateTime kNow = DateTime::FromParts(2024, 6, 15, 12, 0, 0);
constexpr const char* kRecentPull = "2024-06-15 11:00";
constexpr const char* kRecentDate = "2024-06-15 11:00:00";

FeedItem Item(unsigned active, unsigned readed, const std::string& pull = kRecentPull,
              const std::string& pubDate = kRecentDate) {
  FeedItem item;
  item.Active = active;
  item.Readed = readed;
  item.RealPullTime = pull;
  item.pubDate = pubDate;
  return item;
}

std::vector<FeedItem> ManyItems(std::size_t count) {
  std::vector<FeedItem> items;
  for (std::size_t index = 0; index < count; ++index) {
    items.push_back(Item(1, index % 4 == 0 ? 1 : 0));  // every fourth item read
  }
  return items;
}

std::vector<unsigned> Flags(std::size_t count, std::size_t firstInactive) {
  std::vector<unsigned> flags(count, 0);
  for (std::size_t index = 0; index < firstInactive && index < count; ++index) {
    flags[index] = 1;
  }
  return flags;
}

RetentionRules CountRule(int number) {
  RetentionRules rules;
  rules.LimitFCount = 1;
  rules.LimitFCountNumber = number;
  return rules;
}

RetentionRules AgeRule(int days, int usePullTime) {
  RetentionRules rules;
  rules.LimitFTime = 1;
  rules.LimitFTimeDays = days;
  rules.LimitFTimeUsePullT = usePullTime;
  return rules;
}

struct RetentionCase {
  std::string name;
  RetentionRules rules;
  std::vector<FeedItem> items;
  unsigned unreadBefore;
  int changed;
  std::vector<unsigned> active;  // Active of every item afterwards
  unsigned unreadAfter;
};

std::vector<RetentionCase> RetentionCases() {
  std::vector<RetentionCase> cases;
  // Items 0..249 stay; of them, every fourth (63 items) is read.
  cases.push_back({"CountRule250On300Items", CountRule(250), ManyItems(300), 999, 1,
                   Flags(300, 250), 250 - 63});
  // Deleted items keep their positions, so only three of the top five stay active.
  cases.push_back(
      {"CountRuleCountsDeletedTopItems",
       CountRule(5),
       {Item(0, 0), Item(0, 0), Item(1, 0), Item(1, 0), Item(1, 1), Item(1, 0), Item(1, 0)},
       7,
       1,
       {0, 0, 1, 1, 1, 0, 0},
       2});
  // Nothing active beyond the limit, yet the rule still reports a change and recounts.
  cases.push_back({"CountRuleChangesEvenWhenTheTailWasInactive",
                   CountRule(2),
                   {Item(1, 0), Item(1, 1), Item(0, 0)},
                   40,
                   1,
                   {1, 1, 0},
                   1});
  cases.push_back({"CountRuleAtTheLimitChangesNothing",
                   CountRule(3),
                   {Item(1, 0), Item(1, 0), Item(1, 0)},
                   40,
                   0,
                   {1, 1, 1},
                   40});
  cases.push_back({"AgeByFetchTimeExpiresAnItemFetched31DaysAgo",
                   AgeRule(30, 1),
                   {Item(1, 0), Item(1, 0, "2024-05-15 11:59", kRecentDate),
                    Item(1, 0, "2024-05-16 12:00", "2001-01-01 00:00:00")},
                   9,
                   1,
                   {1, 0, 1},
                   2});
  cases.push_back({"AgeByPubDateExpiresAnItemDatedLastYear",
                   AgeRule(30, 0),
                   {Item(1, 0, kRecentPull, "2023-06-01 08:00:00"), Item(1, 0),
                    Item(1, 1, "2001-01-01 00:00", kRecentDate)},
                   9,
                   1,
                   {0, 1, 1},
                   1});
  cases.push_back({"AgeRuleLeavesDatesThatDoNotParse",
                   AgeRule(30, 0),
                   {Item(1, 0, kRecentPull, "gestern"), Item(1, 0, kRecentPull, ""),
                    Item(1, 0, kRecentPull, "Invalid DateTime")},
                   9,
                   0,
                   {1, 1, 1},
                   9});
  // An old tombstone is not expired again and is no change.
  cases.push_back({"AgeRuleSkipsInactiveItems",
                   AgeRule(30, 1),
                   {Item(1, 0), Item(0, 0, "2001-01-01 00:00")},
                   5,
                   0,
                   {1, 0},
                   5});
  RetentionRules bothOff;
  bothOff.LimitFCountNumber = 1;
  bothOff.LimitFTimeDays = 1;
  cases.push_back({"BothRulesOffChangeNothing",
                   bothOff,
                   {Item(1, 0, "2001-01-01 00:00", "2001-01-01 00:00:00"), Item(1, 0), Item(1, 1)},
                   17,
                   0,
                   {1, 1, 1},
                   17});
  RetentionRules both = CountRule(3);
  both.LimitFTime = 1;
  both.LimitFTimeDays = 30;
  cases.push_back({"BothRulesTogether",
                   both,
                   {Item(1, 0), Item(1, 0, "2024-01-01 00:00"), Item(1, 1), Item(1, 0)},
                   4,
                   1,
                   {1, 0, 1, 0},
                   1});
  return cases;
}

class ApplyRetentionTest : public testing::TestWithParam<RetentionCase> {};

TEST_P(ApplyRetentionTest, ExpiresWhatTheRulesSay) {
  const RetentionCase& c = GetParam();
  CFeedContent record;
  record.items = c.items;
  unsigned unread = c.unreadBefore;

  EXPECT_EQ(ApplyRetention(record, c.rules, unread, kNow), c.changed);

  std::vector<unsigned> active;
  for (const FeedItem& item : record.items) {
    active.push_back(item.Active);
  }
  EXPECT_EQ(active, c.active);
  EXPECT_EQ(unread, c.unreadAfter);
  // Retention never removes an item.
  EXPECT_EQ(record.ItemCount(), c.items.size());
}

INSTANTIATE_TEST_SUITE_P(Rules, ApplyRetentionTest, testing::ValuesIn(RetentionCases()),
                         [](const testing::TestParamInfo<RetentionCase>& param) {
                           return param.param.name;
                         });

// ---------------------------------------------------------------------------------------------
// Cleaning every feed

// A data folder with real store files, one group list and the open feed.
class CleanAllNowTest : public testing::Test {
 protected:
  CleanAllNowTest() : m_log(m_folder.Path()), m_store(m_folder.Path(), m_log, m_busy) {}

  // Adds a feed whose store file holds `count` active unread items, or no file when count is 0.
  std::size_t AddFeed(CFeedGroup& group, std::size_t count) {
    group.AddFeed("Feed " + std::to_string(group.FeedCount()), "http://127.0.0.1/", m_groups);
    if (count > 0) {
      CFeedContent record;
      for (std::size_t index = 0; index < count; ++index) {
        FeedItem item = Item(1, 0, FormatDate(Now(), kPullTimeFormat));
        item.title = "item " + std::to_string(index);
        item.ID = static_cast<unsigned>(index);
        record.items.push_back(item);
      }
      EXPECT_EQ(WriteStoreFile(PathOf(group, group.FeedCount() - 1), record,
                               group.Feeds.back().Title, m_log),
                1);
      group.Feeds.back().Unread = static_cast<unsigned>(count);
    }
    return group.FeedCount() - 1;
  }

  std::filesystem::path PathOf(const CFeedGroup& group, std::size_t feed) const {
    return m_folder / group.Feeds[feed].FileName;
  }

  std::vector<unsigned> ActiveInFile(const CFeedGroup& group, std::size_t feed) const {
    CFeedContent record;
    EXPECT_EQ(ReadStoreFile(PathOf(group, feed), record, m_log), 1);
    std::vector<unsigned> active;
    for (const FeedItem& item : record.items) {
      active.push_back(item.Active);
    }
    return active;
  }

  // Sets the file's time well into the past, so that any rewrite shows.
  void AgeFile(const std::filesystem::path& path) {
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) - std::chrono::hours(24));
  }

  test::TempFolder m_folder;
  Log m_log;
  BusyMarker m_busy;
  FeedStore m_store;
  GroupList m_groups;
  OpenFeed m_open;
};

TEST_F(CleanAllNowTest, SavesChangedFeedsOnlyAndChangesTheOpenFeedInMemory) {
  CFeedGroup& group = m_groups.Append(CFeedGroup::CreateGroup("G", 1, m_groups));
  const std::size_t over = AddFeed(group, 8);
  const std::size_t under = AddFeed(group, 3);
  const std::size_t open = AddFeed(group, 8);
  const std::size_t noFile = AddFeed(group, 0);
  // A deleted group's feed is never touched, even over the limit.
  CFeedGroup& deleted = m_groups.Append(CFeedGroup::CreateGroup("D", 2, m_groups));
  const std::size_t deletedFeed = AddFeed(deleted, 8);
  deleted.Deleted = 1;

  ASSERT_EQ(m_store.LoadItems(group, open, m_open.content), 1);
  m_open.groupIndex = 0;
  m_open.feedIndex = static_cast<int>(open);
  AgeFile(PathOf(group, under));
  AgeFile(PathOf(group, open));
  AgeFile(PathOf(deleted, deletedFeed));
  const std::string underBytes = test::ReadFile(PathOf(group, under));
  const std::string openBytes = test::ReadFile(PathOf(group, open));
  const std::string deletedBytes = test::ReadFile(PathOf(deleted, deletedFeed));
  const auto underTime = std::filesystem::last_write_time(PathOf(group, under));
  const auto openTime = std::filesystem::last_write_time(PathOf(group, open));
  group.Feeds[open].Unread = 42;

  // The feed over the limit and the open feed changed.
  EXPECT_EQ(CleanAllNow(m_groups, m_open, CountRule(5), m_store), 2);

  EXPECT_EQ(ActiveInFile(group, over), Flags(8, 5));
  EXPECT_EQ(group.Feeds[over].Unread, 5u);

  EXPECT_EQ(test::ReadFile(PathOf(group, under)), underBytes);
  EXPECT_EQ(std::filesystem::last_write_time(PathOf(group, under)), underTime);
  EXPECT_EQ(group.Feeds[under].Unread, 3u);

  std::vector<unsigned> openActive;
  for (const FeedItem& item : m_open.content.items) {
    openActive.push_back(item.Active);
  }
  EXPECT_EQ(openActive, Flags(8, 5));
  EXPECT_EQ(group.Feeds[open].Unread, 5u);
  EXPECT_EQ(test::ReadFile(PathOf(group, open)), openBytes);
  EXPECT_EQ(std::filesystem::last_write_time(PathOf(group, open)), openTime);

  EXPECT_FALSE(std::filesystem::exists(PathOf(group, noFile)));
  EXPECT_EQ(test::ReadFile(PathOf(deleted, deletedFeed)), deletedBytes);
  EXPECT_EQ(deleted.Feeds[deletedFeed].Unread, 8u);
}

TEST_F(CleanAllNowTest, LeavesAnUnreadableStoreFileAsItIs) {
  CFeedGroup& group = m_groups.Append(CFeedGroup::CreateGroup("G", 1, m_groups));
  const std::size_t broken = AddFeed(group, 0);
  test::WriteFile(PathOf(group, broken), "<rss><channel><item>");

  EXPECT_EQ(CleanAllNow(m_groups, m_open, AgeRule(1, 1), m_store), 0);

  EXPECT_EQ(test::ReadFile(PathOf(group, broken)), "<rss><channel><item>");
}

TEST_F(CleanAllNowTest, WaitsWithTheSaveOfTheFeedTheRefreshIsMerging) {
  CFeedGroup& group = m_groups.Append(CFeedGroup::CreateGroup("G", 1, m_groups));
  const std::size_t first = AddFeed(group, 8);
  const std::size_t merging = AddFeed(group, 8);
  const std::string firstBytes = test::ReadFile(PathOf(group, first));
  const std::string mergingBytes = test::ReadFile(PathOf(group, merging));
  m_busy.Set(0, static_cast<int>(merging));

  std::thread cleaner([&] { CleanAllNow(m_groups, m_open, CountRule(5), m_store); });
  // Once the first feed is saved the clean-up has moved on to the busy one.
  for (int poll = 0; poll < 6000 && test::ReadFile(PathOf(group, first)) == firstBytes; ++poll) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string firstNow = test::ReadFile(PathOf(group, first));
  const std::string mergingNow = test::ReadFile(PathOf(group, merging));
  m_busy.Clear();
  cleaner.join();

  EXPECT_NE(firstNow, firstBytes);
  EXPECT_EQ(mergingNow, mergingBytes);
  EXPECT_EQ(ActiveInFile(group, merging), Flags(8, 5));
}

}  // namespace
}  // namespace quillhaven
