#include "app/reading/item_operations.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace quillhaven {

namespace {

unsigned ReadedFor(ReadMark mark) {
  return mark == ReadMark::Read ? 1u : 0u;
}

// The open feed when it is the feed at `at`, with the lock held by the caller.
CFeedContent* OpenFeedAt(SharedState& state, FeedPosition at) {
  if (!at.NamesFeed() || !state.openFeed.Is(at.group, at.feed) ||
      FeedAt(state.settings.groups, at) == nullptr) {
    return nullptr;
  }
  return &state.openFeed.content;
}

// Counts again after a change, and flags the open feed for saving when anything changed.
unsigned Recount(SharedState& state, FeedPosition at, bool changed) {
  const unsigned unread = static_cast<unsigned>(state.openFeed.content.CountUnread());
  FeedAt(state.settings.groups, at)->Unread = unread;
  if (changed) {
    state.openFeedChanged = true;
  }
  return unread;
}

// The selected rows that exist, in list order, each once.
std::vector<std::size_t> ListedRows(const std::vector<std::size_t>& selectedRows,
                                    std::size_t rowCount) {
  std::vector<std::size_t> rows;
  for (const std::size_t row : selectedRows) {
    if (row < rowCount) {
      rows.push_back(row);
    }
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

}  // namespace

bool MarkEveryActiveItem(CFeedContent& content, ReadMark mark) {
  const unsigned wanted = ReadedFor(mark);
  bool changed = false;
  for (FeedItem& item : content.items) {
    if (item.Active == 1 && item.Readed != wanted) {
      item.Readed = wanted;
      changed = true;
    }
  }
  return changed;
}

ItemsMarked MarkItems(SharedModel& model, FeedPosition at, const std::vector<unsigned>& itemIds,
                      ReadMark mark) {
  ItemsMarked marked;
  if (itemIds.empty()) {
    return marked;
  }
  const auto m = model.Locked();
  CFeedContent* content = OpenFeedAt(*m, at);
  if (content == nullptr) {
    return marked;
  }
  const unsigned wanted = ReadedFor(mark);
  // One pass over the items with the selection as an index: the lock is held throughout.
  std::unordered_set<unsigned> selected(itemIds.begin(), itemIds.end());
  for (FeedItem& item : content->items) {
    // Only the first item of an ID is the row's; an item that left the list meanwhile
    // (retention) no longer counts.
    if (selected.erase(item.ID) == 0 || item.Active != 1 || item.Readed == wanted) {
      continue;
    }
    item.Readed = wanted;
    marked.changedItemIds.push_back(item.ID);
  }
  marked.done = true;
  marked.unread = Recount(*m, at, !marked.changedItemIds.empty());
  return marked;
}

ItemsMarked MarkAllListed(SharedModel& model, FeedPosition at, ReadMark mark) {
  ItemsMarked marked;
  const auto m = model.Locked();
  CFeedContent* content = OpenFeedAt(*m, at);
  if (content == nullptr) {
    return marked;
  }
  const unsigned wanted = ReadedFor(mark);
  for (const FeedItem& item : content->items) {
    if (item.Active == 1 && item.Readed != wanted) {
      marked.changedItemIds.push_back(item.ID);
    }
  }
  MarkEveryActiveItem(*content, mark);
  marked.done = true;
  marked.unread = Recount(*m, at, !marked.changedItemIds.empty());
  return marked;
}

ItemsDeleted DeleteItems(SharedModel& model, FeedPosition at,
                         const std::vector<unsigned>& rowItemIds,
                         const std::vector<std::size_t>& selectedRows) {
  ItemsDeleted deleted;
  const std::vector<std::size_t> rows = ListedRows(selectedRows, rowItemIds.size());
  if (rows.empty()) {
    return deleted;
  }
  std::optional<FeedKey> key;
  std::vector<unsigned> deletedIds;
  {
    const auto m = model.Locked();
    CFeedContent* content = OpenFeedAt(*m, at);
    if (content == nullptr) {
      return deleted;
    }
    std::unordered_set<unsigned> selected;
    for (const std::size_t row : rows) {
      selected.insert(rowItemIds[row]);
    }
    for (std::size_t index = 0; index < content->ItemCount() && !selected.empty(); ++index) {
      if (selected.erase(content->items[index].ID) == 1 && content->items[index].Active == 1) {
        content->Deactivate(index);
        deletedIds.push_back(content->items[index].ID);
        ++deleted.deletedItems;
      }
    }
    deleted.done = true;
    deleted.unread = Recount(*m, at, deleted.deletedItems > 0);
    key = KeyAt(m->settings.groups, at);
  }
  // Searches stop finding them at once, not only once the open feed is written.
  if (key) {
    model.Index().RemoveItems(*key, deletedIds);
  }
  deleted.selectRow = RowToSelectAfterDeleting(rows, rowItemIds.size());
  return deleted;
}

std::optional<std::size_t> RowToSelectAfterDeleting(const std::vector<std::size_t>& selectedRows,
                                                    std::size_t rowCount) {
  const std::vector<std::size_t> rows = ListedRows(selectedRows, rowCount);
  if (rows.empty()) {
    return std::nullopt;
  }
  // Each deletion takes the first selected row, so the rows above the last one have already gone
  // when it is deleted.
  const std::size_t last = rows.back() - (rows.size() - 1);
  const std::size_t left = rowCount - rows.size();
  if (last < left) {
    return last;
  }
  if (last == 0 || left == 0) {
    return std::nullopt;
  }
  return last - 1;
}

OpenedItem OpenListedItem(SharedModel& model, OpenFeedController& openFeed, const ListedItem& row) {
  OpenedItem opened;
  const FeedPosition at = PositionOf(model.Locked()->settings.groups, row.feed);
  if (!at.NamesFeed()) {
    return opened;
  }
  if (openFeed.Position() != at) {
    OpenFeedShown shown = openFeed.Open(at);
    opened.previous = std::move(shown.previous);
    opened.storeFileUnreadable = shown.storeFileUnreadable;
    if (!shown.shown) {
      return opened;
    }
  }
  opened.at = at;
  const unsigned itemId = row.item.itemId;
  const std::optional<FeedItem> item = FindOpenFeedItem(model, at, itemId);
  if (!item || item->Active != 1) {
    // Deleted or cleaned up since the list was made.
    const auto m = model.Locked();
    if (const Feed* feed = FeedAt(m->settings.groups, at)) {
      opened.unread = feed->Unread;
    }
    return opened;
  }
  const ItemsMarked marked = MarkItems(model, at, {itemId}, ReadMark::Read);
  opened.found = marked.done;
  opened.unread = marked.unread;
  return opened;
}

}  // namespace quillhaven
