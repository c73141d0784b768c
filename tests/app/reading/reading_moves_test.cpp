/*
 * Checks four rules for moving through articles: the next unread row, the neighbouring row, the
 * next feed with unread items, and which mark a toggle sets. Rows are optional indices, where an
 * empty one means "nothing current" on the way in and "nowhere to go" on the way out. The cases
 * sit in tables, and the trace names the case that failed. The feed search runs over a small tree
 * built by Tree, so its expected positions depend on the order of the groups there.
 */
#include "app/reading/reading_moves.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

using Row = std::optional<std::size_t>;

TEST(ReadingMoves, TheNextUnreadRowIsBelowTheCurrentOneInListOrder) {
  struct Case {
    const char* name;
    std::vector<bool> read;
    Row current;
    Row next;
  };
  // For {false, true, true, false} with row 0 current, the search begins at row 1, passes rows 1
  // and 2 and stops at 3. It does not wrap: an unread row above the current one gives no result.
  const std::vector<Case> cases = {
      {"nothing current: the first unread from the top", {true, false, false}, {}, 1},
      {"the current row itself is skipped though unread", {false, false}, 0, 1},
      {"read rows below are passed over", {false, true, true, false}, 0, 3},
      {"unread rows above do not count", {false, false, true}, 1, {}},
      {"the last row current", {false, false}, 1, {}},
      {"everything read", {true, true}, {}, {}},
      {"an empty list", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NextUnreadRow(c.read, c.current), c.next);
  }
}

TEST(ReadingMoves, NeighbourRowsStopAtEitherEnd) {
  struct Case {
    const char* name;
    std::size_t rows;
    Row current;
    int step;
    Row neighbour;
  };
  // A current row of 5 in a list of 2 counts as nothing current, so a step down lands on row 0.
  const std::vector<Case> cases = {
      {"down", 3, 0, 1, 1},
      {"up", 3, 2, -1, 1},
      {"past the last row", 3, 2, 1, {}},
      {"above the first row", 3, 0, -1, {}},
      {"nothing current, down: the first", 3, {}, 1, 0},
      {"nothing current, up: the last", 3, {}, -1, 2},
      {"a current row the list no longer has", 2, 5, 1, 0},
      {"an empty list", 0, {}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NeighbourRow(c.rows, c.current, c.step), c.neighbour);
  }
}

// Groups "A" (feeds a0 a1), a deleted group (d0) and "B" (b0 b1) with the unread counts given.
GroupList Tree(unsigned a0, unsigned a1, unsigned d0, unsigned b0, unsigned b1) {
  GroupList groups;
  const auto add = [&](const std::string& name, std::vector<unsigned> counts, bool deleted) {
    CFeedGroup& group = groups.Append(CFeedGroup::CreateGroup(name, -1, groups));
    // A deleted group stays in the list and keeps its index, so "b" is group 2 in the positions
    // below.
    group.Deleted = deleted ? 1 : 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      group.AddFeed(name + std::to_string(i), "http://example.org/" + name, groups);
      group.Feeds.back().Unread = counts[i];
    }
  };
  add("a", {a0, a1}, false);
  add("d", {d0}, true);
  add("b", {b0, b1}, false);
  return groups;
}

TEST(ReadingMoves, TheNextFeedWithUnreadItemsFollowsTheTreeAndGoesRound) {
  struct Case {
    const char* name;
    GroupList groups;
    FeedPosition from;
    FeedPosition next;
  };
  // A feed index of -1 stands for the group itself. From {2, 0} the search looks at b1 first, then
  // goes round through a0 and a1, and reaches b0 last.
  std::vector<Case> cases;
  cases.push_back({"the next feed of the group", Tree(0, 4, 0, 0, 0), {0, 0}, {0, 1}});
  cases.push_back(
      {"on into the next live group, past a deleted one's", Tree(0, 0, 9, 0, 2), {0, 0}, {2, 1}});
  cases.push_back({"round from the last feed to the first", Tree(1, 0, 0, 0, 0), {2, 1}, {0, 0}});
  cases.push_back({"the feed itself last, for what is above", Tree(0, 0, 0, 3, 0), {2, 0}, {2, 0}});
  cases.push_back(
      {"a feed after it comes before the feed itself", Tree(0, 0, 0, 3, 1), {2, 0}, {2, 1}});
  cases.push_back({"a group starts at its own first feed", Tree(5, 0, 0, 2, 0), {2, -1}, {2, 0}});
  cases.push_back(
      {"nothing selected starts at the very first feed", Tree(0, 0, 0, 0, 7), {-1, -1}, {2, 1}});
  cases.push_back({"nothing unread anywhere", Tree(0, 0, 6, 0, 0), {0, 1}, {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NextFeedWithUnread(c.groups, c.from), c.next);
  }
  EXPECT_EQ(NextFeedWithUnread(GroupList{}, {-1, -1}), FeedPosition{});
}

TEST(ReadingMoves, ToggledMarkIsUnreadOnlyWhenEverySelectedItemIsRead) {
  EXPECT_EQ(ToggledReadMark({true}), ReadMark::Unread);
  EXPECT_EQ(ToggledReadMark({true, true}), ReadMark::Unread);
  EXPECT_EQ(ToggledReadMark({false}), ReadMark::Read);
  EXPECT_EQ(ToggledReadMark({true, false}), ReadMark::Read);
  // An empty selection gives Read, although no item in it is unread.
  EXPECT_EQ(ToggledReadMark({}), ReadMark::Read);
}

}  // namespace
}  // namespace quillhaven
