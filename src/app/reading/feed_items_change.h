#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/state/feed_lookup.h"
#include "app/state/shared_model.h"
#include "feeds/feed_model.h"

namespace quillhaven {

// One change to a feed's items. It is handed the feed's cached unread count and leaves it at what
// the count should be afterwards; it returns whether it changed any item.
using ItemsChange = std::function<bool(CFeedContent& items, unsigned& unread)>;

enum class FeedChange {
  NoFeed,      // the position names no feed
  Unchanged,   // nothing to change
  Changed,     // changed in memory (the open feed) or written to the store file
  Unreadable,  // the store file does not load; left as it is
  NotSaved,    // the store file could not be written; the earlier one stays
};

struct [[nodiscard]] FeedChangeResult {
  FeedChange outcome = FeedChange::NoFeed;
  bool inOpenFeed = false;     // made to the open feed in memory, saved when the user leaves it
  bool unreadChanged = false;  // the feed's label needs its new count
};

// Makes the change wherever the feed's items are: in the open feed in memory, or else in the
// feed's store file. The feed's files are claimed first; the file is read and written without the
// model lock, and the count is written back under it.
FeedChangeResult ChangeFeedItems(SharedModel& model, FeedPosition at, const ItemsChange& change);

// What a change to many feeds did, for the windows to redraw once the lock is released.
struct [[nodiscard]] FeedsChanged {
  std::vector<FeedPosition> unreadChanged;  // feeds whose label shows a new count
  bool openFeedChanged = false;             // the article list shows the open feed again
  std::vector<FeedPosition> unreadable;     // store files that do not load, left as they were
  std::vector<FeedPosition> notSaved;       // store files that could not be written

  void Add(FeedPosition at, const FeedChangeResult& result);
};

// Makes the change to every feed of one live group, or of every live group when none is named,
// one feed after the other.
FeedsChanged ChangeEveryFeed(SharedModel& model, std::optional<int> onlyGroup,
                             const ItemsChange& change);

// Writes what a change to many feeds could not do to the log, naming each feed, after the name
// of the operation ("Mark", "Clean").
void LogFeedsChanged(SharedModel& model, const FeedsChanged& changed, const std::string& operation);

}  // namespace quillhaven
