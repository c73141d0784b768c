#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "app/reading/item_operations.h"
#include "feeds/feed_key.h"
#include "feeds/feed_model.h"

namespace quillhaven {

// Reading by keyboard: where the reader goes from the row and the feed in front of him. Rows are
// in the order the list shows them, so that "next" is what the user sees below.

// The first unread row after `current`; from the top when no row is current. Nothing when every
// row below is read.
std::optional<std::size_t> NextUnreadRow(const std::vector<bool>& readInListOrder,
                                         std::optional<std::size_t> current);

// The row `step` rows from the current one (+1 down, -1 up); without a current row, the first
// going down and the last going up. Nothing past either end: the list does not wrap.
std::optional<std::size_t> NeighbourRow(std::size_t rowCount, std::optional<std::size_t> current,
                                        int step);

// The feed to read on in once the feed at `from` has no unread item left below: the next feed in
// the tree's order (live groups in order, their feeds in order) whose count shows unread items,
// going round to the first; `from` itself comes last, for the unread items above the reader.
// A group position starts at the group's first feed, and nothing from the very first feed.
// Names no feed when nothing is unread anywhere.
FeedPosition NextFeedWithUnread(const GroupList& groups, FeedPosition from);

// The mark that toggles the selected items: unread when every one is read, else read.
ReadMark ToggledReadMark(const std::vector<bool>& selectedRead);

}  // namespace quillhaven
