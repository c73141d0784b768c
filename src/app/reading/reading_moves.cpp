/*
 * Each function works out a target row, feed or mark from its arguments alone and leaves acting on
 * it to the caller. Nothing here takes the model lock, so a caller passing the shared group list
 * must hold it during the call.
 */
#include "app/reading/reading_moves.h"

#include <algorithm>

namespace quillhaven {

std::optional<std::size_t> NextUnreadRow(const std::vector<bool>& readInListOrder,
                                         std::optional<std::size_t> current) {
  const std::size_t first = current ? *current + 1 : 0;
  for (std::size_t row = first; row < readInListOrder.size(); ++row) {
    if (!readInListOrder[row]) {
      return row;
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> NeighbourRow(std::size_t rowCount, std::optional<std::size_t> current,
                                        int step) {
  if (rowCount == 0 || step == 0) {
    return std::nullopt;
  }
  // A current row at or past the count is treated as no current row.
  if (!current || *current >= rowCount) {
    return step > 0 ? 0 : rowCount - 1;
  }
  if (step < 0) {
    // Widened before negating, since negating the smallest int would overflow. Comparing before
    // subtracting keeps the unsigned row from wrapping: row 2 with step -3 gives nothing.
    const auto back = static_cast<std::size_t>(-static_cast<long long>(step));
    return back <= *current ? std::optional(*current - back) : std::nullopt;
  }
  const auto ahead = static_cast<std::size_t>(step);
  return *current + ahead < rowCount ? std::optional(*current + ahead) : std::nullopt;
}

FeedPosition NextFeedWithUnread(const GroupList& groups, FeedPosition from) {
  // Every feed in the tree's order, and where the search starts.
  std::vector<FeedPosition> order;
  // Stays 0 when `from` matches no live group or feed.
  std::size_t start = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (groups[g].Deleted != 0) {
      continue;
    }
    const int group = static_cast<int>(g);
    if (group == from.group && !from.NamesFeed()) {
      start = order.size();
    }
    for (std::size_t f = 0; f < groups[g].FeedCount(); ++f) {
      const FeedPosition at{group, static_cast<int>(f)};
      if (at == from) {
        // With three feeds and `from` at index 2, start is 3 and the modulo below asks 0, 1, 2.
        start = order.size() + 1;
      }
      order.push_back(at);
    }
  }
  if (order.empty()) {
    return {};
  }
  // Once round: after a feed, the feed itself is the last one asked.
  const std::size_t count = order.size();
  for (std::size_t step = 0; step < count; ++step) {
    const FeedPosition at = order[(start + step) % count];
    if (groups[static_cast<std::size_t>(at.group)].Feeds[static_cast<std::size_t>(at.feed)].Unread >
        0) {
      return at;
    }
  }
  return {};
}

ReadMark ToggledReadMark(const std::vector<bool>& selectedRead) {
  // all_of is true for an empty range, so without the empty check no selection would give Unread.
  const bool allRead =
      !selectedRead.empty() &&
      std::all_of(selectedRead.begin(), selectedRead.end(), [](bool r) { return r; });
  return allRead ? ReadMark::Unread : ReadMark::Read;
}

}  // namespace quillhaven
