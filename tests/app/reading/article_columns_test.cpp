// The article list's column rules: the saved state read step by step, hiding and showing with
// hidden columns kept last, and sorting by a column's text without regard to case.
#include "app/reading/article_columns.h"

#include <gtest/gtest.h>

#include "app/texts/texts.h"

namespace quillhaven {
namespace {

std::vector<int> Widths(const ColumnLayout& layout) {
  return layout.widths;
}

// A column that is hidden moves to the front of the hidden tail, not to its end: with 5 already
// hidden, hiding 0 gives ..., 8, 0, 5. Its width becomes 0, so the user's 333 is lost and showing
// it again brings back 100.
TEST(ArticleColumns, HidingAndShowingKeepHiddenColumnsLastAndRestoreTheInsertedWidth) {
  ColumnLayout layout = DefaultColumnLayout();
  layout.widths[kAuthorColumn] = 333;  // the user widened "Autor"
  HideColumn(layout, kAuthorColumn);
  EXPECT_EQ(layout.order, (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8, 5}));
  EXPECT_EQ(layout.widths[kAuthorColumn], 0);
  HideColumn(layout, kTitleColumn);
  EXPECT_TRUE(layout.visible[kTitleColumn]) << "the title column cannot be hidden";
  HideColumn(layout, 0);
  EXPECT_EQ(layout.order, (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 0, 5}));

  // A shown column returns to the place that equals its own index: column 5 lands at place 5,
  // behind 1, 2, 3, 4, 6, whatever stands there now.
  ShowColumn(layout, kAuthorColumn);
  EXPECT_EQ(layout.widths[kAuthorColumn], 100) << "the width it was inserted with";
  EXPECT_EQ(layout.order, (std::vector<int>{1, 2, 3, 4, 6, 5, 7, 8, 0}));
  ShowColumn(layout, 0);
  EXPECT_EQ(layout.order.front(), 0);
  EXPECT_EQ(layout.widths[0], 20);
}

// The state is read in steps: column count and order first, then the widths, then the visible
// flags. A step that fails ends the reading, so what was read before it is kept and the rest stays
// at its default.
TEST(ArticleColumns, TheSavedStateReadsBackAndBrokenStepsLeaveTheRestAtDefaults) {
  ColumnLayout changed = DefaultColumnLayout();
  // Order, width and visibility each differ from the default here, so the round trip would fail if
  // one of them were not saved or not read.
  std::swap(changed.order[3], changed.order[4]);
  changed.widths[kTitleColumn] = 400;
  HideColumn(changed, kAuthorColumn);
  const SavedColumnState saved = WriteColumnState(changed);
  // Nine columns at four bytes each.
  EXPECT_EQ(saved.order.size(), 36u);
  EXPECT_EQ(ReadColumnState(saved), changed);

  // Packs each number as four bytes, lowest byte first, as the saved state holds it: 7 becomes 07
  // 00 00 00. Going through unsigned keeps the shift well defined for negative values.
  const auto bytes = [](std::vector<int> values) {
    std::string text;
    for (const int v : values) {
      for (int shift = 0; shift < 32; shift += 8) {
        text.push_back(static_cast<char>((static_cast<unsigned>(v) >> shift) & 0xFF));
      }
    }
    return text;
  };
  // Each row breaks one part and takes the others from the good state, so the result shows where
  // reading stopped. The order cut to 32 bytes holds eight entries instead of nine; the widths cut
  // to 8 bytes hold two.
  const struct {
    const char* name;
    SavedColumnState state;
    bool orderKept;
  } broken[] = {
      {"nothing saved", {}, false},
      {"another column count", {8, saved.order, saved.widths, saved.visible}, false},
      {"a repeated index",
       {9, bytes({0, 1, 2, 3, 4, 5, 6, 7, 7}), saved.widths, saved.visible},
       false},
      {"an index out of range",
       {9, bytes({0, 1, 2, 3, 4, 5, 6, 7, 9}), saved.widths, saved.visible},
       false},
      {"a short order", {9, saved.order.substr(0, 32), saved.widths, saved.visible}, false},
      {"short widths", {9, saved.order, saved.widths.substr(0, 8), saved.visible}, true},
  };
  for (const auto& c : broken) {
    SCOPED_TRACE(c.name);
    const ColumnLayout read = ReadColumnState(c.state);
    // The changed order has two columns swapped and the author column last, so it can equal the
    // result only if the saved order was taken over.
    EXPECT_EQ(read.order == changed.order, c.orderKept);
    EXPECT_EQ(Widths(read), Widths(DefaultColumnLayout()));
    // The saved state hides the author column. Seeing it visible proves that the flags were not
    // applied after the failed step.
    EXPECT_TRUE(read.visible[kAuthorColumn]);
  }
}

// Letters outside ASCII are folded for case but not sorted beside their base letter: "Äpfel" comes
// after "zebra". Descending order is not the ascending one reversed, because equal texts keep
// their row order both ways: 2 stays before 3. Column -1 means unsorted and leaves the rows as
// they are.
TEST(ArticleColumns, SortingComparesTextsWithoutCaseAndKeepsEqualOnesInOrder) {
  std::vector<ItemRow> rows(4);
  rows[0].title = "zebra";
  rows[1].title = "Äpfel";
  rows[2].title = "apfel";
  rows[3].title = "Apfel";
  rows[0].author = "b";
  rows[1].author = "B";
  rows[2].author = "a";
  rows[3].author = "b";
  EXPECT_EQ(SortedRowOrder(rows, kTitleColumn, true), (std::vector<std::size_t>{2, 3, 0, 1}));
  EXPECT_EQ(SortedRowOrder(rows, kTitleColumn, false), (std::vector<std::size_t>{1, 0, 2, 3}));
  EXPECT_EQ(SortedRowOrder(rows, kAuthorColumn, true), (std::vector<std::size_t>{2, 0, 1, 3}));
  EXPECT_EQ(SortedRowOrder(rows, -1, true), (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(CompareIgnoringCase("Öl", "öl"), 0);
  EXPECT_LT(CompareIgnoringCase("ab", "abc"), 0);
}

// The list across feeds names each item's feed and date; the cells it shares with the article
// list are the article list's own.
TEST(ItemColumns, TheListAcrossFeedsShowsFeedDateAndTitleAndSharesTheTitleCell) {
  // Stops the test if the table has another size, since the lines below index it directly.
  ASSERT_EQ(ListedItemColumns().size(), static_cast<std::size_t>(kListedColumnCount));
  EXPECT_EQ(ItemColumnTitle(ListedItemColumns()[kListedFeedColumn].cell), kTextColumnFeed);
  EXPECT_EQ(ItemColumnTitle(ListedItemColumns()[kListedDateColumn].cell), kTextColumnDate);
  EXPECT_EQ(ItemColumnTitle(ListedItemColumns()[kListedTitleColumn].cell), kTextColumnTitle);
  ListedItem row{{1, 2}, "Köln aktuell", "2024-05-01 10:00:00", {}};
  row.item.itemId = 3;
  row.item.title = "Dom gesperrt";
  row.item.author = "Redaktion";
  const auto cell = [&](int column) {
    return ListedCellText(row, ListedItemColumns()[static_cast<std::size_t>(column)].cell);
  };
  EXPECT_EQ(cell(kListedFeedColumn), "Köln aktuell");
  EXPECT_EQ(cell(kListedDateColumn), "2024-05-01 10:00:00");
  EXPECT_EQ(cell(kListedTitleColumn), "Dom gesperrt");

  EXPECT_EQ(ArticleColumns()[kTitleColumn].cell, ListedItemColumns()[kListedTitleColumn].cell);
  // Renders every article column through both functions, so a cell that one of them treats
  // differently shows up with its column number.
  for (int column = 0; column < kArticleColumnCount; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(ArticleCellText(row.item, column),
              ListedCellText(row, ArticleColumns()[static_cast<std::size_t>(column)].cell));
  }
  EXPECT_EQ(ArticleCellText(row.item, kAuthorColumn), "Redaktion");
  // One past the last column yields an empty text rather than a read beyond the table.
  EXPECT_EQ(ArticleCellText(row.item, kArticleColumnCount), "");
  // The feed and the date are the listing's, not the item's: the article list has no such cells.
  EXPECT_EQ(ItemCellText(row.item, ItemColumn::kFeed), "");
  EXPECT_EQ(ItemCellText(row.item, ItemColumn::kDate), "");
}

}  // namespace
}  // namespace quillhaven
