#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "app/reading/item_columns.h"
#include "app/reading/open_feed_controller.h"
#include "app/state/feed_lookup.h"
#include "app/state/shared_model.h"
#include "feeds/feed_model.h"

namespace quillhaven {

// The article list's operations on the open feed's items. Each takes the model lock itself and
// works in memory only: the open feed is written to its store file when the user leaves it. Each
// keeps the feed's cached unread count equal to its unread active items.

enum class ReadMark { Read, Unread };

// Gives every active item that read mark; returns whether any item changed.
bool MarkEveryActiveItem(CFeedContent& content, ReadMark mark);

struct [[nodiscard]] ItemsMarked {
  bool done = false;                     // false: `at` is not the open feed; nothing changed
  std::vector<unsigned> changedItemIds;  // rows whose read picture and font change
  unsigned unread = 0;                   // the feed's count, for its label
};

// Marks the items of the selected rows (their item IDs). Rows whose item is gone are skipped.
ItemsMarked MarkItems(SharedModel& model, FeedPosition at, const std::vector<unsigned>& itemIds,
                      ReadMark mark);
// Marks every listed item of the open feed.
ItemsMarked MarkAllListed(SharedModel& model, FeedPosition at, ReadMark mark);

struct [[nodiscard]] ItemsDeleted {
  bool done = false;  // false: no row selected, or `at` is not the open feed
  std::size_t deletedItems = 0;
  unsigned unread = 0;  // the feed's count, for its label
  // The row to select in the list without the deleted rows; nothing: the browser pane shows an
  // empty page.
  std::optional<std::size_t> selectRow;
};

// Deletes the items of the selected rows: they become inactive and stay in the store file, so a
// refresh does not bring them back. `rowItemIds` holds the item ID of every row in list order,
// `selectedRows` the selected row positions. Every selected row leaves the list.
ItemsDeleted DeleteItems(SharedModel& model, FeedPosition at,
                         const std::vector<unsigned>& rowItemIds,
                         const std::vector<std::size_t>& selectedRows);

// The row to select after the selected rows were deleted one by one, always the first selected
// one, from a list of `rowCount` rows: the row that took the place of the last deleted one, else
// the row above it; nothing when no row is left above.
std::optional<std::size_t> RowToSelectAfterDeleting(const std::vector<std::size_t>& selectedRows,
                                                    std::size_t rowCount);

// What opening an item of a list across feeds did.
struct [[nodiscard]] OpenedItem {
  bool found = false;   // the item is still there and listed in its feed
  FeedPosition at;      // its feed, now the open feed
  unsigned unread = 0;  // the feed's count after the item was marked read, for its label
  // What became of the feed that was open before, and whether this one's file loads.
  OpenFeedSaved previous;
  bool storeFileUnreadable = false;
};

// Opens the listed item's feed as the open feed (the one open before is left as a selection
// elsewhere leaves it) and marks the item read there, as selecting its row in the feed's list
// does, so its count follows. Nothing is found when the feed or the item is gone.
OpenedItem OpenListedItem(SharedModel& model, OpenFeedController& openFeed, const ListedItem& row);

}  // namespace quillhaven
