/*
 * Resolves indices and IDs to feeds, groups and items by bounds-checked lookup and linear search.
 * The const overloads hold the checks, and the non-const ones call them and cast the result back.
 * Returned pointers point into the caller's list, so they last only while that list keeps its
 * elements in place. The functions that take a SharedModel read through Locked() and hand out a
 * position or a copy, never a pointer.
 */
#include "app/state/feed_lookup.h"

#include <cstddef>
#include <utility>

namespace quillhaven {

const CFeedGroup* LiveGroupAt(const GroupList& groups, int groupIndex) {
  // The negative test comes first: cast to size_t, -1 would become a huge number.
  if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= groups.size()) {
    return nullptr;
  }
  const CFeedGroup& group = groups[static_cast<std::size_t>(groupIndex)];
  return group.Deleted == 0 ? &group : nullptr;
}

CFeedGroup* LiveGroupAt(GroupList& groups, int groupIndex) {
  // The cast is sound because the list came in as non-const.
  return const_cast<CFeedGroup*>(LiveGroupAt(std::as_const(groups), groupIndex));
}

const Feed* FeedAt(const GroupList& groups, FeedPosition at) {
  const CFeedGroup* group = LiveGroupAt(groups, at.group);
  if (group == nullptr || at.feed < 0 || static_cast<std::size_t>(at.feed) >= group->FeedCount()) {
    return nullptr;
  }
  return &group->Feeds[static_cast<std::size_t>(at.feed)];
}

Feed* FeedAt(GroupList& groups, FeedPosition at) {
  return const_cast<Feed*>(FeedAt(std::as_const(groups), at));
}

int FirstLiveGroup(const GroupList& groups) {
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (groups[g].Deleted == 0) {
      return static_cast<int>(g);
    }
  }
  return -1;
}

bool IsSameFeed(const Feed& a, const Feed& b) {
  return a.ID == b.ID && a.FileName == b.FileName;
}

FeedPosition FindFeedById(const GroupList& groups, int groupId, unsigned feedId) {
  return PositionOf(groups, FeedKey{groupId, feedId});
}

FeedPosition FindFeedById(const SharedModel& model, int groupId, unsigned feedId) {
  // The temporary from Locked() lives until the whole expression, search included, is done.
  return FindFeedById(model.Locked()->settings.groups, groupId, feedId);
}

int FindItemIndex(const CFeedContent& content, unsigned itemId) {
  for (std::size_t index = 0; index < content.ItemCount(); ++index) {
    if (content.items[index].ID == itemId) {
      return static_cast<int>(index);
    }
  }
  return -1;
}

std::optional<FeedItem> FindOpenFeedItem(const SharedModel& model, FeedPosition at,
                                         unsigned itemId) {
  const auto m = model.Locked();
  if (!at.NamesFeed() || !m->openFeed.Is(at.group, at.feed)) {
    return std::nullopt;
  }
  const int index = FindItemIndex(m->openFeed.content, itemId);
  if (index < 0) {
    return std::nullopt;
  }
  // The copy is made while `m` still exists.
  return m->openFeed.content.items[static_cast<std::size_t>(index)];
}

}  // namespace quillhaven
