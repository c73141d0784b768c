/*
 * Maps the columns that item lists share to their title numbers and to the text of a cell. A row
 * of the list across feeds answers for its feed and date itself and passes other columns on to the
 * plain item lookup, so both kinds of list show the same text for the same column.
 */
#include "app/reading/item_columns.h"

#include <array>

#include "app/texts/texts.h"

namespace quillhaven {

namespace {

// The order must match kListedFeedColumn, kListedDateColumn and kListedTitleColumn; the assertion
// below checks only the number of entries.
constexpr std::array kListedColumns = {
    ListColumn{ItemColumn::kFeed, 160},
    ListColumn{ItemColumn::kDate, 150},
    ListColumn{ItemColumn::kTitle, 300},
};
static_assert(kListedColumns.size() == kListedColumnCount);

}  // namespace

int ItemColumnTitle(ItemColumn column) {
  // There is no default case, so compilers that check switches over enums can warn when a new
  // column has no title. The 0 at the end is reached only by a value outside the enum.
  switch (column) {
    case ItemColumn::kAttachment:
      return kTextColumnAttachment;
    case ItemColumn::kRead:
      return kTextColumnRead;
    case ItemColumn::kTitle:
      return kTextColumnTitle;
    case ItemColumn::kReceived:
      return kTextColumnReceived;
    case ItemColumn::kPublished:
      return kTextColumnPublished;
    case ItemColumn::kAuthor:
      return kTextColumnAuthor;
    case ItemColumn::kSource:
      return kTextColumnSource;
    case ItemColumn::kCategory:
      return kTextColumnCategory;
    case ItemColumn::kComments:
      return kTextColumnComments;
    case ItemColumn::kFeed:
      return kTextColumnFeed;
    case ItemColumn::kDate:
      return kTextColumnDate;
  }
  return 0;
}

std::string ItemCellText(const ItemRow& row, ItemColumn column) {
  switch (column) {
    case ItemColumn::kTitle:
      return row.title;
    case ItemColumn::kReceived:
      return row.RealPullTime;
    case ItemColumn::kPublished:
      return row.pubDate;
    case ItemColumn::kAuthor:
      return row.author;
    case ItemColumn::kSource:
      return row.source;
    case ItemColumn::kCategory:
      return row.category;
    case ItemColumn::kComments:
      return row.comments;
    // Listed by name rather than left to a default, so that a newly added column has to be
    // considered here too.
    case ItemColumn::kAttachment:
    case ItemColumn::kRead:
    case ItemColumn::kFeed:
    case ItemColumn::kDate:
      break;
  }
  return {};
}

std::string ListedCellText(const ListedItem& row, ItemColumn column) {
  switch (column) {
    case ItemColumn::kFeed:
      return row.feedTitle;
    case ItemColumn::kDate:
      return row.date;
    // The read mark and attachment columns also come this way and get an empty text from
    // ItemCellText.
    default:
      return ItemCellText(row.item, column);
  }
}

std::span<const ListColumn> ListedItemColumns() {
  return kListedColumns;
}

}  // namespace quillhaven
