/*
 * Keeps the order, widths and visibility of the article list's columns consistent, converts them
 * to and from the saved byte strings, and yields cell texts and row orders for the list. Reading
 * starts from the default layout and lays the saved parts over it. Hiding and showing both end in
 * the same partition step, so hidden columns stay at the back of the display order. Widths and
 * visibility are indexed by column number, while the order maps a display position to a column
 * number. Sorting returns row positions and leaves the rows where they are.
 */
#include "app/reading/article_columns.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "base/utf8.h"

namespace quillhaven {

namespace {

// The index here is the column number used in saved states and by constants such as kTitleColumn,
// so entries must not be reordered. A missing entry would still compile and become a title column
// of width 0.
constexpr ListColumn kColumns[kArticleColumnCount] = {
    {ItemColumn::kAttachment, 20}, {ItemColumn::kRead, 20},       {ItemColumn::kTitle, 250},
    {ItemColumn::kReceived, 120},  {ItemColumn::kPublished, 120}, {ItemColumn::kAuthor, 100},
    {ItemColumn::kSource, 100},    {ItemColumn::kCategory, 100},  {ItemColumn::kComments, 100},
};

// Writes each value as four bytes, lowest first, whatever the machine's byte order: 250 becomes FA
// 00 00 00, and nine columns make 36 bytes.
std::string Int32Bytes(const std::vector<int>& values) {
  std::string bytes;
  for (const int value : values) {
    const auto unsignedValue = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<char>((unsignedValue >> shift) & 0xFF));
    }
  }
  return bytes;
}

// Four bytes per column, or nothing when the length is wrong.
std::optional<std::vector<int>> Int32Values(std::string_view bytes) {
  if (bytes.size() != std::size_t{4} * kArticleColumnCount) {
    return std::nullopt;
  }
  std::vector<int> values;
  for (std::size_t at = 0; at < bytes.size(); at += 4) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
      // Goes from the highest byte down, undoing Int32Bytes. Without the cast to unsigned char, a
      // byte such as FA could be sign-extended and spoil the higher bits.
      value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    values.push_back(static_cast<int>(value));
  }
  return values;
}

// In both ranges the small letter lies 0x20 above the capital: U+00C4 (Ä) becomes U+00E4 (ä).
// U+00D7 is the multiplication sign, not a letter, and stays.
char32_t FoldCase(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
    return c + 0x20;
  }
  return c;
}

}  // namespace

std::span<const ListColumn> ArticleColumns() {
  return kColumns;
}

ColumnLayout DefaultColumnLayout() {
  ColumnLayout layout;
  for (int column = 0; column < kArticleColumnCount; ++column) {
    layout.order.push_back(column);
    layout.widths.push_back(kColumns[column].width);
    layout.visible.push_back(true);
  }
  return layout;
}

// Each early return hands back what has been accepted so far, so a bad widths text still leaves
// the saved order in force.
ColumnLayout ReadColumnState(const SavedColumnState& saved) {
  ColumnLayout layout = DefaultColumnLayout();
  if (saved.count.value_or(0) != kArticleColumnCount) {
    return layout;
  }
  const auto order = Int32Values(saved.order);
  if (!order) {
    return layout;
  }
  std::vector<bool> seen(kArticleColumnCount, false);
  for (const int column : *order) {
    // Nine values, all in range and none twice, can only be a permutation, so every column has
    // exactly one display position. ShowColumn relies on this when it erases the column it finds.
    if (column < 0 || column >= kArticleColumnCount || seen[static_cast<std::size_t>(column)]) {
      return layout;
    }
    seen[static_cast<std::size_t>(column)] = true;
  }
  layout.order = *order;
  const auto widths = Int32Values(saved.widths);
  if (!widths) {
    return layout;
  }
  for (std::size_t column = 0; column < widths->size(); ++column) {
    layout.widths[column] = std::max(0, (*widths)[column]);
  }
  const auto visible = Int32Values(saved.visible);
  if (!visible) {
    return layout;
  }
  for (int column = 0; column < kArticleColumnCount; ++column) {
    // A saved state that hides the title column is overruled here. The other hidden ones go
    // through HideColumn, which also sets their width to 0 and moves them back.
    if ((*visible)[static_cast<std::size_t>(column)] == 0 && column != kTitleColumn) {
      HideColumn(layout, column);
    }
  }
  return layout;
}

SavedColumnState WriteColumnState(const ColumnLayout& layout) {
  std::vector<int> widths(layout.widths);
  std::vector<int> visible;
  for (std::size_t column = 0; column < layout.visible.size(); ++column) {
    visible.push_back(layout.visible[column] ? 1 : 0);
    if (!layout.visible[column]) {
      widths[column] = 0;
    }
  }
  return {kArticleColumnCount, Int32Bytes(layout.order), Int32Bytes(widths), Int32Bytes(visible)};
}

// The partition is stable, so both the visible and the hidden columns keep their order among
// themselves.
void KeepHiddenColumnsLast(ColumnLayout& layout) {
  std::stable_partition(layout.order.begin(), layout.order.end(), [&](int column) {
    return layout.visible[static_cast<std::size_t>(column)];
  });
}

void HideColumn(ColumnLayout& layout, int column) {
  if (column < 0 || column >= kArticleColumnCount || column == kTitleColumn) {
    return;
  }
  layout.visible[static_cast<std::size_t>(column)] = false;
  layout.widths[static_cast<std::size_t>(column)] = 0;
  KeepHiddenColumnsLast(layout);
}

void ShowColumn(ColumnLayout& layout, int column) {
  if (column < 0 || column >= kArticleColumnCount ||
      layout.visible[static_cast<std::size_t>(column)]) {
    return;
  }
  layout.visible[static_cast<std::size_t>(column)] = true;
  layout.widths[static_cast<std::size_t>(column)] = kColumns[column].width;
  // Counted after the flag is set, so the column itself is included. With columns 3, 4 and 8
  // hidden, showing 8 gives 7 visible ones and position min(8, 6) = 6, right behind the other
  // visible columns.
  const auto visibleCount =
      static_cast<int>(std::count(layout.visible.begin(), layout.visible.end(), true));
  const int position = std::min(column, visibleCount - 1);
  layout.order.erase(std::find(layout.order.begin(), layout.order.end(), column));
  layout.order.insert(layout.order.begin() + position, column);
  KeepHiddenColumnsLast(layout);
}

std::string ArticleCellText(const ItemRow& row, int column) {
  if (column < 0 || column >= kArticleColumnCount) {
    return {};
  }
  return ItemCellText(row, kColumns[column].cell);
}

// Compares folded code points, not a language's alphabet, so "ä" sorts after "z". When one text is
// the beginning of the other, the shorter comes first.
int CompareIgnoringCase(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    const Utf8Sequence x = DecodeUtf8(a);
    const Utf8Sequence y = DecodeUtf8(b);
    const char32_t cx = x.length > 0 ? FoldCase(x.codePoint) : static_cast<unsigned char>(a[0]);
    const char32_t cy = y.length > 0 ? FoldCase(y.codePoint) : static_cast<unsigned char>(b[0]);
    if (cx != cy) {
      return cx < cy ? -1 : 1;
    }
    // A malformed sequence has length 0 and was compared as its single byte; stepping at least one
    // byte keeps the loop from standing still.
    a.remove_prefix(std::max<std::size_t>(x.length, 1));
    b.remove_prefix(std::max<std::size_t>(y.length, 1));
  }
  return a.empty() ? (b.empty() ? 0 : -1) : 1;
}

std::vector<std::size_t> SortedRowOrder(const std::vector<ItemRow>& rows, int column,
                                        bool ascending) {
  struct CaseInsensitiveKey {
    // The key owns its text because the view passed to it points into a temporary cell text that
    // is gone once the key is made.
    std::string text;
    int compare(const CaseInsensitiveKey& other) const {
      return CompareIgnoringCase(text, other.text);
    }
  };
  return SortedRowOrderBy(rows, column, ascending, [](std::string_view text) {
    return CaseInsensitiveKey{std::string(text)};
  });
}

}  // namespace quillhaven
