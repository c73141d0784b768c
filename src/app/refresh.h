#pragma once

#include <filesystem>

#include "app/shared_model.h"
#include "app/ui_hooks.h"
#include "feeds/feed_model.h"

namespace quillhaven {

inline constexpr const char* kTemporaryDownloadName = "tmp.xml";

// Results of RefreshFeed besides the count of new items.
inline constexpr int kRefreshUnreadable = -1;  // unknown format, not loadable, unexpected failure
inline constexpr int kRefreshDownloadFailed = -2;  // not 200/304, or not repairable

// Downloads one feed, repairs, reads and merges it. Returns the number of new items (0 also for
// 304 and for a feed that no longer exists), or one of the two failures above. Runs on the refresh
// worker; the temporary download file never survives it.
int RefreshFeed(SharedModel& model, UiHooks& hooks, int groupIndex, int feedIndex);

// Inserts the fetched items that the feed does not know yet at the top of its stored items (or of
// the open feed), applies retention, updates the unread count and saves. Returns the new count.
int Merge(SharedModel& model, UiHooks& hooks, int groupIndex, int feedIndex,
          const CFeedContent& fetched);

}  // namespace quillhaven
