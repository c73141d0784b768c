#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/reading/item_columns.h"
#include "app/settings/settings_store.h"

namespace quillhaven {

// The article list's nine columns, in the order the saved column state numbers them.
std::span<const ListColumn> ArticleColumns();
inline constexpr int kArticleColumnCount = 9;
inline constexpr int kAttachmentColumn = 0;
inline constexpr int kReadColumn = 1;
// "Titel" can never be hidden.
inline constexpr int kTitleColumn = 2;
inline constexpr int kAuthorColumn = 5;

// Order, widths and visibility of the columns. A hidden column has width 0 and stands after
// every visible one.
struct ColumnLayout {
  std::vector<int> order;  // display position -> column index
  std::vector<int> widths;
  std::vector<bool> visible;
  friend bool operator==(const ColumnLayout&, const ColumnLayout&) = default;
};
ColumnLayout DefaultColumnLayout();

// Reads the state the settings store keeps step by step (count, order, widths, visibility), each
// step only when the one before held; what does not read stays at its default.
ColumnLayout ReadColumnState(const SavedColumnState& saved);
SavedColumnState WriteColumnState(const ColumnLayout& layout);

// Hiding gives the column width 0 and moves it behind the visible ones; the title column stays.
void HideColumn(ColumnLayout& layout, int column);
// Showing gives the column the width it was inserted with, at display position min(column,
// visible columns - 1).
void ShowColumn(ColumnLayout& layout, int column);
// Visible columns first in their order, hidden ones after (also after a header drag).
void KeepHiddenColumnsLast(ColumnLayout& layout);

// The text a row shows in the article list's column (empty for the two picture columns).
std::string ArticleCellText(const ItemRow& row, int column);
// Compares two texts without regard to the letter case of ASCII and Latin-1 letters (the German
// umlauts among them); malformed UTF-8 compares byte by byte.
int CompareIgnoringCase(std::string_view a, std::string_view b);
// The rows' positions sorted by a column's text, stable; column -1 keeps record order. Each
// row's text becomes a key once (`makeKey(text)`, a key has `int compare(const Key&) const`), so
// a costly collation runs per row, not per comparison: the windows sort with the user's
// language's collation.
template <typename MakeKey>
std::vector<std::size_t> SortedRowOrderBy(const std::vector<ItemRow>& rows, int column,
                                          bool ascending, MakeKey makeKey) {
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (column < 0 || column >= kArticleColumnCount) {
    return order;
  }
  std::vector<std::invoke_result_t<MakeKey, std::string_view>> keys;
  keys.reserve(rows.size());
  for (const ItemRow& row : rows) {
    keys.push_back(makeKey(std::string_view(ArticleCellText(row, column))));
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    const int compared = keys[x].compare(keys[y]);
    return ascending ? compared < 0 : compared > 0;
  });
  return order;
}
// The same with CompareIgnoringCase, for a program without a collation.
std::vector<std::size_t> SortedRowOrder(const std::vector<ItemRow>& rows, int column,
                                        bool ascending);

}  // namespace quillhaven
