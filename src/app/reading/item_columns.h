#pragma once

#include <span>
#include <string>

#include "feeds/feed_key.h"

namespace quillhaven {

// What every list of items shows, defined once: the article list of the open feed and the list of
// items across feeds (a search's hits; starred items and smart feeds later) share the rows, the
// columns, their titles and the text of a cell.

// What a list shows of one item, one field per column.
struct ItemRow {
  unsigned itemId = 0;
  bool read = false;
  bool hasEnclosure = false;
  std::string title;
  std::string RealPullTime;
  std::string pubDate;
  std::string author;
  std::string source;
  std::string category;
  std::string comments;

  friend bool operator==(const ItemRow&, const ItemRow&) = default;
};

// An item in a list across feeds: the feed it belongs to, named by key and by its title at the
// time of listing, and the date such a list is ordered by.
struct ListedItem {
  FeedKey feed;
  std::string feedTitle;
  std::string date;  // its publication date, else the time it was fetched
  ItemRow item;

  friend bool operator==(const ListedItem&, const ListedItem&) = default;
};

// Every column a list of items can show.
enum class ItemColumn {
  kAttachment,
  kRead,
  kTitle,
  kReceived,
  kPublished,
  kAuthor,
  kSource,
  kCategory,
  kComments,
  // Only a list across feeds has these.
  kFeed,
  kDate,
};

// One column of a list: what it shows, and the width it is inserted with (pixels).
struct ListColumn {
  ItemColumn cell = ItemColumn::kTitle;
  int width = 0;
};

// The column's title, as a text number.
int ItemColumnTitle(ItemColumn column);
// The text a row shows in a column: empty for the picture columns (read mark, attachment) and for
// the columns of a list across feeds.
std::string ItemCellText(const ItemRow& row, ItemColumn column);
// The same for a row of a list across feeds, which adds its feed and its date.
std::string ListedCellText(const ListedItem& row, ItemColumn column);

// The list across feeds: its columns in their order; the title takes what the others leave.
inline constexpr int kListedFeedColumn = 0;
inline constexpr int kListedDateColumn = 1;
inline constexpr int kListedTitleColumn = 2;
inline constexpr int kListedColumnCount = 3;
std::span<const ListColumn> ListedItemColumns();

}  // namespace quillhaven
