#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <optional>

namespace quillhaven {

class GroupList;

// Where a feed stands: its group index and its feed index, -1 where none applies (the tree's root
// or a group node). A position names whatever feed stands there now.
struct FeedPosition {
  int group = -1;
  int feed = -1;

  bool NamesFeed() const { return group >= 0 && feed >= 0; }
  friend bool operator==(const FeedPosition&, const FeedPosition&) = default;
};

// Names one feed across threads and across changes of the group list: its group's ID and its own
// ID, which is unique within its group. A key keeps naming the same feed while feeds before it
// come and go, and names nothing once it is deleted.
struct FeedKey {
  int groupId = 0;
  unsigned feedId = 0;

  friend auto operator<=>(const FeedKey&, const FeedKey&) = default;
};

// The position of the feed with that key: the first live group with the group ID, and in it the
// feed with the feed ID; -1 for what is not there.
FeedPosition PositionOf(const GroupList& groups, FeedKey key);
// The key of the feed at that position of a live group; nothing when there is none.
std::optional<FeedKey> KeyAt(const GroupList& groups, FeedPosition at);

}  // namespace quillhaven

template <>
struct std::hash<quillhaven::FeedKey> {
  std::size_t operator()(const quillhaven::FeedKey& key) const noexcept {
    return std::hash<unsigned long long>()(
        (static_cast<unsigned long long>(static_cast<unsigned>(key.groupId)) << 32U) | key.feedId);
  }
};
