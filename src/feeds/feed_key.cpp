/*
 * Translates between feed keys and current list indexes by linear search, without changing the
 * group list.
 */
#include "feeds/feed_key.h"

#include "feeds/feed_model.h"

namespace quillhaven {

FeedPosition PositionOf(const GroupList& groups, FeedKey key) {
  FeedPosition position;
  position.group = groups.FindGroupById(key.groupId);
  if (position.group < 0) {
    return position;
  }
  const CFeedGroup& group = groups[static_cast<std::size_t>(position.group)];
  for (std::size_t index = 0; index < group.FeedCount(); ++index) {
    if (group.Feeds[index].ID == key.feedId) {
      position.feed = static_cast<int>(index);
      break;
    }
  }
  // The group may be set while feed is still -1, so callers must test NamesFeed and not the group
  // alone.
  return position;
}

std::optional<FeedKey> KeyAt(const GroupList& groups, FeedPosition at) {
  // NamesFeed rules out negatives before the casts, which would turn -1 into a huge index.
  if (!at.NamesFeed() || static_cast<std::size_t>(at.group) >= groups.size()) {
    return std::nullopt;
  }
  const CFeedGroup& group = groups[static_cast<std::size_t>(at.group)];
  if (group.Deleted != 0 || static_cast<std::size_t>(at.feed) >= group.FeedCount()) {
    return std::nullopt;
  }
  return FeedKey{group.GroupID, group.Feeds[static_cast<std::size_t>(at.feed)].ID};
}

}  // namespace quillhaven
