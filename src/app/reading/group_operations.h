#pragma once

#include "app/reading/feed_items_change.h"
#include "app/reading/item_operations.h"
#include "app/state/shared_model.h"

namespace quillhaven {

// Operations on many feeds at once. Each claims one feed's files after the other, reads and
// writes store files without the model lock and returns what changed, so that the windows redraw
// (or rebuild the tree) after the lock is released. The open feed is changed in memory.

// Marks every active item of every feed of one live group.
FeedsChanged MarkGroup(SharedModel& model, int groupIndex, ReadMark mark);
// Marks every active item of every feed of every live group.
FeedsChanged MarkAllGroups(SharedModel& model, ReadMark mark);

// Applies the clean-up settings (count and age rules) to every feed of every live group, as the
// options page's "clean up now" does. Store files that do not load are left as they are.
FeedsChanged CleanAllNow(SharedModel& model);

}  // namespace quillhaven
