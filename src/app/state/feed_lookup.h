#pragma once

#include <optional>

#include "app/state/shared_model.h"
#include "feeds/feed_key.h"
#include "feeds/feed_model.h"

namespace quillhaven {

// The feed at that position of a live group, or nullptr.
Feed* FeedAt(GroupList& groups, FeedPosition at);
const Feed* FeedAt(const GroupList& groups, FeedPosition at);
// The live group at that index, or nullptr.
CFeedGroup* LiveGroupAt(GroupList& groups, int groupIndex);
const CFeedGroup* LiveGroupAt(const GroupList& groups, int groupIndex);

// The index of the first group that is not deleted, or -1: where a feed goes that names no group.
int FirstLiveGroup(const GroupList& groups);

// Whether two copies are of the same feed: a position may name another feed once feeds before it
// were removed, and a new feed may draw a removed one's ID, but never with its store file too.
bool IsSameFeed(const Feed& a, const Feed& b);

// The position of a tree node's feed from the IDs the node carries: the first live group with the
// group ID, and in it the first feed with the feed ID (-1 when there is none).
FeedPosition FindFeedById(const GroupList& groups, int groupId, unsigned feedId);
FeedPosition FindFeedById(const SharedModel& model, int groupId, unsigned feedId);

// The index of the first item with that ID, or -1. Rows of the article list carry item IDs, never
// positions: sorting reorders the rows and a refresh inserts items at the top.
int FindItemIndex(const CFeedContent& content, unsigned itemId);
// A copy of the open feed's item with that ID, when `at` is the open feed and the item is there.
std::optional<FeedItem> FindOpenFeedItem(const SharedModel& model, FeedPosition at,
                                         unsigned itemId);

}  // namespace quillhaven
