#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include <QAbstractTableModel>
#include <QCollator>
#include <QFont>
#include <QTreeView>

#include "app/commands/command_registry.h"
#include "app/reading/article_columns.h"
#include "app/reading/item_operations.h"
#include "app/reading/open_feed_controller.h"
#include "app/state/feed_lookup.h"

class QMenu;

namespace quillhaven {

class SharedModel;
class TextService;

// What the article list asks of the windows around it.
class ArticleHost {
 public:
  virtual ~ArticleHost() = default;
  // One item of the open feed, selected alone and now read: show its page or web page.
  virtual void ShowArticle(FeedPosition at, unsigned itemId) = 0;
  // The list was filled anew and nothing is selected: the feed's preview.
  virtual void ShowPreview(FeedPosition at) = 0;
  // The list lost its last row: an empty page.
  virtual void ShowBlankPage() = 0;
  // Opens the list's context menu at a screen point.
  virtual void OpenItemMenu(const QPoint& globalPos) = 0;
};

// The rows of the open feed, in the order the list shows them. Rows are addressed by item ID,
// never by position, since sorting reorders them.
class ArticleListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ArticleListModel(const TextService& texts, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Another feed's rows, in record order, shown sorted by that feed's own order at once.
  void SetRows(std::vector<ItemRow> rows, int sortColumn, bool ascending);
  // The same feed's rows after a merge, in record order: new rows go in where the sort puts them
  // and rows that left go, one by one, so the view keeps its selection and what it shows.
  void MergeRows(std::vector<ItemRow> rows);
  const std::vector<ItemRow>& Rows() const { return m_rows; }
  // Sorts the rows by a column's text (-1: record order as loaded).
  void SortRows(int column, bool ascending);
  int SortColumn() const { return m_sortColumn; }
  bool SortAscending() const { return m_sortAscending; }
  void SetRead(const std::vector<unsigned>& itemIds, bool read);
  void RemoveRows(const std::vector<std::size_t>& rows);
  std::optional<std::size_t> RowOfItem(unsigned itemId) const;
  void SetFonts(const QFont& normal, const QFont& bold);
  void Retext();

 private:
  void Reindex();
  // The record positions in the list's order, by the collation of the texts' language.
  std::vector<std::size_t> SortedRecords();

  const TextService& m_texts;
  std::vector<ItemRow> m_rows;
  // Item ID -> position in m_rows, so marking, sorting and deleting stay linear in the rows.
  std::unordered_map<unsigned, std::size_t> m_rowOfItem;
  std::vector<ItemRow> m_recordOrder;
  // Titles sort as the language of the texts sorts them (German: Ä with A), without regard to case.
  QCollator m_collator;
  int m_sortColumn = -1;
  bool m_sortAscending = true;
  QFont m_normal;
  QFont m_bold;
};

// The article list: one row per active item of the open feed, unread rows bold.
class CViewRight1 : public QTreeView {
  Q_OBJECT

 public:
  CViewRight1(SharedModel& model, const TextService& texts, ArticleHost& host,
              QWidget* parent = nullptr);
  ~CViewRight1() override;

  // The list's own commands: marking and deleting the selected items.
  void RegisterCommands(CommandRegistry& registry);

  // Shows a feed just opened: its rows in its own sort order, scrolled to the top, its preview.
  void Show(const OpenFeedShown& shown);
  // Shows the open feed again from memory (the feed shown was chosen again): the selection and
  // the rows in view stay.
  void ShowAgain(const OpenFeedShown& shown);
  // The same after a refresh merged into the open feed. Its count is not announced here: the
  // refresh's word that the feed is finished follows, and redraws it once.
  void ShowMerged(const OpenFeedShown& shown);
  void MarkSelected(ReadMark mark);
  void MarkAllListed(ReadMark mark);
  void DeleteSelectedItems();
  void DeselectAll();
  void ApplyListFont();
  void RetextColumns();
  // Shows the page again as it is chosen now (the feed's title or a setting changed): the
  // preview when no row is selected, else the selected item's page.
  void RedisplayPage();
  std::vector<std::size_t> SelectedRows() const;
  void SelectRow(std::size_t row);
  ArticleListModel& Model() { return *m_rows; }
  // The rows in the order the list shows them.
  const std::vector<ItemRow>& Rows() const { return m_rows->Rows(); }
  const ColumnLayout& Layout() const { return m_layout; }
  void ToggleColumn(int column);
  // The column chooser: one checkable entry per hideable column.
  QMenu* ColumnMenu(QWidget* parent);
  FeedPosition Shown() const { return m_shown; }

 signals:
  // The count of the feed shown changed (marks, deletions, opening it counts anew).
  void FeedCountChanged(FeedKey feed);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void OnSelectionChanged();
  void OnHeaderClicked(int column);
  void ApplyLayout();
  void ReadLayoutFromHeader();
  void LoadColumnState();
  void SaveColumnState();
  void SetSortIndicator();
  // Merges the shown rows into the list; false when they were another feed's, shown anew.
  bool MergeShownRows(const OpenFeedShown& shown);
  void PreviewUnlessSelected();
  void AnnounceCount();

  SharedModel& m_model;
  const TextService& m_texts;
  ArticleHost& m_host;
  ArticleListModel* m_rows;
  ColumnLayout m_layout;
  FeedPosition m_shown;
  bool m_filling = false;
};

}  // namespace quillhaven
