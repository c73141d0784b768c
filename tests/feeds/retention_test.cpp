/*
 * Checks how the count and age limits mark old items of a feed as inactive. Small builders make
 * items and rules, RetentionCases combines them into a table, and one parameterised test applies
 * ApplyRetention to each row. The outcome is judged by the return value, the Active flag of each
 * item and the unread counter, which the call updates in place. All ages refer to a fixed moment,
 * so the results do not depend on the clock.
 */
#include "feeds/retention.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feeds/dates.h"
#include "feeds/feed_model.h"

namespace quillhaven {
namespace {

// Every age below is measured against this moment.
const DateTime kNow = DateTime::FromParts(2024, 6, 15, 12, 0, 0);
// One hour before kNow, so an item with the default dates stays within every age limit used here.
// Pull times carry no seconds, publication dates do.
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

// The first firstInactive flags are 1 and the rest 0. A position beyond count is cut off, so the
// result has exactly count entries.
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

// usePullTime chooses which date is measured: 1 takes RealPullTime, 0 takes pubDate.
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
  // Usually does not match the items, so a recount can be told from a subtraction. In the first
  // case 999 less the 38 unread items that expire would be 961, but a recount gives 187.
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
  // Three items do not exceed a limit of three. Without a change the counter is not recounted
  // either: it stays at 40 although three items are unread.
  cases.push_back({"CountRuleAtTheLimitChangesNothing",
                   CountRule(3),
                   {Item(1, 0), Item(1, 0), Item(1, 0)},
                   40,
                   0,
                   {1, 1, 1},
                   40});
  // Thirty days before kNow is 2024-05-16 12:00. The item pulled exactly then stays, the one
  // pulled on May 15 at 11:59 goes. Its recent publication date does not save it, nor does the
  // 2001 date harm the third item.
  cases.push_back({"AgeByFetchTimeExpiresAnItemFetched31DaysAgo",
                   AgeRule(30, 1),
                   {Item(1, 0), Item(1, 0, "2024-05-15 11:59", kRecentDate),
                    Item(1, 0, "2024-05-16 12:00", "2001-01-01 00:00:00")},
                   9,
                   1,
                   {1, 0, 1},
                   2});
  // The reverse of the case before: the old publication date expires the first item, while the
  // third stays despite its pull time in 2001.
  cases.push_back({"AgeByPubDateExpiresAnItemDatedLastYear",
                   AgeRule(30, 0),
                   {Item(1, 0, kRecentPull, "2023-06-01 08:00:00"), Item(1, 0),
                    Item(1, 1, "2001-01-01 00:00", kRecentDate)},
                   9,
                   1,
                   {0, 1, 1},
                   1});
  // An age that cannot be worked out must not count as old, or items with odd dates would vanish
  // from view.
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
  // Both numbers are as strict as 1, so the items would be hit if the numbers were looked at
  // without their switches.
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
  // LimitFTimeUsePullT keeps its default, and the case expects the second item to expire by its
  // pull time. The fourth lies beyond the count of three, which leaves one unread item.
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
                           // Test names may hold just letters, digits and underscores and must be
                           // unique within the suite, which is why the case names are written as
                           // single words.
                           return param.param.name;
                         });

}  // namespace
}  // namespace quillhaven
