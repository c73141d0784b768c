/*
 * Holds the open feed's items as a sorted table model and shows them in a view that sorts, marks
 * and deletes them. Rows enter through Show, ShowAgain and ShowMerged; a row selected alone is
 * marked read and handed to the host for display. Marks and deletions go to the shared model
 * first, and the list follows only when that reports them done. Those operations act on the feed
 * named by m_shown, while m_filling keeps selection changes caused by filling or removing rows
 * from opening articles. The column layout passes between the header and m_layout and is saved
 * when the view is destroyed.
 */
#include "ui/article_list.h"

#include <algorithm>
#include <unordered_set>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include "app/commands/command_table.h"
#include "app/reading/view_rules.h"
#include "app/state/shared_model.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "platform/desktop_settings.h"
#include "platform/icons.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"
#include "ui/item_cells.h"

namespace quillhaven {

namespace {

constexpr int kItemIdRole = Qt::UserRole;

}  // namespace

ArticleListModel::ArticleListModel(const TextService& texts, QObject* parent)
    : QAbstractTableModel(parent), m_texts(texts) {
  m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

int ArticleListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is itself a row, and rows have no children; 0 keeps the table flat inside the
  // tree view.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ArticleListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kArticleColumnCount;
}

QVariant ArticleListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) {
    return {};
  }
  const ItemRow& row = m_rows[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return ToQtLine(ArticleCellText(row, index.column()));
    case Qt::DecorationRole:
      return ItemCellPicture(row, ArticleColumns()[static_cast<std::size_t>(index.column())].cell);
    case Qt::FontRole:
      return row.read ? m_normal : m_bold;
    case kItemIdRole:
      return row.itemId;
    default:
      return {};
  }
}

QVariant ArticleListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kArticleColumnCount) {
    return {};
  }
  // Every column shows its title, the narrow picture columns as far as they are wide; the
  // tooltip tells the whole.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    const QString title =
        ItemColumnHeader(m_texts, ArticleColumns()[static_cast<std::size_t>(section)].cell);
    return role == Qt::ToolTipRole ? PlainToolTip(title) : title;
  }
  return {};
}

// The record order is kept beside the sorted rows because every later sort starts from it. It and
// the sort settings must be in place before SortedRecords() is called, which reads them. The model
// reset makes the view drop its selection.
void ArticleListModel::SetRows(std::vector<ItemRow> rows, int sortColumn, bool ascending) {
  beginResetModel();
  m_sortColumn = sortColumn;
  m_sortAscending = ascending;
  m_recordOrder = std::move(rows);
  m_rows.clear();
  m_rows.reserve(m_recordOrder.size());
  // Records B, C, A sorted ascending by title give the positions 2, 0, 1, so m_rows becomes A, B,
  // C.
  for (const std::size_t from : SortedRecords()) {
    m_rows.push_back(m_recordOrder[from]);
  }
  Reindex();
  endResetModel();
}

// Removes first, then refreshes, then inserts. The refresh looks up each remaining row with at(),
// which would throw for a row that the merge no longer holds.
void ArticleListModel::MergeRows(std::vector<ItemRow> rows) {
  std::unordered_map<unsigned, const ItemRow*> merged;
  for (const ItemRow& row : rows) {
    merged.emplace(row.itemId, &row);
  }
  // Walks from the end, so that an erase shifts only rows already checked. The condition tests
  // before it decrements, so the unsigned index stops after row 0 without being used wrapped.
  for (std::size_t row = m_rows.size(); row-- > 0;) {
    if (!merged.contains(m_rows[row].itemId)) {
      beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
      m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
      endRemoveRows();
    }
  }
  std::unordered_set<unsigned> listed;
  for (ItemRow& row : m_rows) {
    listed.insert(row.itemId);
    row = *merged.at(row.itemId);
  }
  m_recordOrder = std::move(rows);
  const std::vector<std::size_t> order = SortedRecords();
  // The listed rows keep their order among themselves, so each new row goes in at its place.
  for (std::size_t position = 0; position < order.size(); ++position) {
    // With A, C listed and A, B, C wanted, A is passed over, B goes in at position 1 and pushes C
    // to 2, where the loop meets it next.
    const ItemRow& row = m_recordOrder[order[position]];
    if (listed.contains(row.itemId)) {
      continue;
    }
    beginInsertRows({}, static_cast<int>(position), static_cast<int>(position));
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(position), row);
    endInsertRows();
  }
  // The index has been out of date since the first removal or insertion. SortRows() below finds
  // rows through it, so it is rebuilt before that call.
  Reindex();
  if (!m_rows.empty()) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, kArticleColumnCount - 1));
  }
  if (m_rows.size() != order.size()) {
    // Item IDs that repeat cannot be matched row by row: the rows are shown anew.
    SetRows(std::move(m_recordOrder), m_sortColumn, m_sortAscending);
    return;
  }
  // A row whose sort text changed (its read mark) may stand elsewhere now.
  for (std::size_t position = 0; position < order.size(); ++position) {
    // One row out of place is enough to stop looking, as SortRows() puts the whole list in order.
    if (m_rows[position].itemId != m_recordOrder[order[position]].itemId) {
      SortRows(m_sortColumn, m_sortAscending);
      break;
    }
  }
}

std::vector<std::size_t> ArticleListModel::SortedRecords() {
  // Set at each sort, so a change of the texts' language takes effect with the next one.
  m_collator.setLocale(QLocale(ToQt(m_texts.LocaleName())));
  const auto collationKey = [this](std::string_view text) {
    return m_collator.sortKey(ToQt(text));
  };
  return SortedRowOrderBy(m_recordOrder, m_sortColumn, m_sortAscending, collationKey);
}

// Has to run after any change to which rows m_rows holds or where they stand; otherwise
// RowOfItem() would name another row or one past the end. When an ID repeats, emplace keeps the
// first row's entry.
void ArticleListModel::Reindex() {
  m_rowOfItem.clear();
  m_rowOfItem.reserve(m_rows.size());
  for (std::size_t row = 0; row < m_rows.size(); ++row) {
    m_rowOfItem.emplace(m_rows[row].itemId, row);
  }
}

void ArticleListModel::SortRows(int column, bool ascending) {
  m_sortColumn = column;
  m_sortAscending = ascending;
  emit layoutAboutToBeChanged();
  // Rows keep what changed on them (read marks) when they move.
  std::vector<ItemRow> sorted;
  sorted.reserve(m_rows.size());
  for (const std::size_t from : SortedRecords()) {
    if (const auto row = RowOfItem(m_recordOrder[from].itemId)) {
      sorted.push_back(m_rows[*row]);
    }
  }
  // The view's selection and current row live in persistent indexes, which hold positions. Each is
  // noted by item ID before the rows move and then pointed at the item's new row: if the item at
  // row 0 moves to row 3, its index becomes row 3 in the same column.
  const QModelIndexList before = persistentIndexList();
  std::vector<unsigned> beforeIds;
  for (const QModelIndex& index : before) {
    beforeIds.push_back(m_rows[static_cast<std::size_t>(index.row())].itemId);
  }
  // The lookups above need the old positions and those below the new ones, so rows and index
  // change exactly between them.
  m_rows = std::move(sorted);
  Reindex();
  QModelIndexList after;
  for (qsizetype i = 0; i < before.size(); ++i) {
    const auto row = RowOfItem(beforeIds[static_cast<std::size_t>(i)]);
    after.push_back(row ? index(static_cast<int>(*row), before[i].column()) : QModelIndex());
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

void ArticleListModel::SetRead(const std::vector<unsigned>& itemIds, bool read) {
  if (itemIds.empty()) {
    return;
  }
  const std::unordered_set<unsigned> ids(itemIds.begin(), itemIds.end());
  // Sorting reads this copy, so it must carry the mark too; otherwise a sort by read mark would go
  // by the old state. Nothing moves here: a marked row stays in its place until the next sort or
  // merge.
  for (ItemRow& row : m_recordOrder) {
    if (ids.contains(row.itemId)) {
      row.read = read;
    }
  }
  for (const unsigned id : ids) {
    if (const auto row = RowOfItem(id)) {
      m_rows[*row].read = read;
    }
  }
  emit dataChanged(index(0, 0), index(rowCount() - 1, kArticleColumnCount - 1));
}

void ArticleListModel::RemoveRows(const std::vector<std::size_t>& rows) {
  // Positions count in m_rows only, while m_recordOrder has an order of its own, so they are
  // turned into item IDs that fit both. Positions past the end are ignored.
  std::unordered_set<unsigned> ids;
  for (const std::size_t row : rows) {
    if (row < m_rows.size()) {
      ids.insert(m_rows[row].itemId);
    }
  }
  if (ids.empty()) {
    return;
  }
  // One pass, whatever the number of rows: deleting a whole feed stays linear.
  beginResetModel();
  const auto gone = [&ids](const ItemRow& row) { return ids.contains(row.itemId); };
  std::erase_if(m_rows, gone);
  std::erase_if(m_recordOrder, gone);
  Reindex();
  endResetModel();
}

std::optional<std::size_t> ArticleListModel::RowOfItem(unsigned itemId) const {
  const auto found = m_rowOfItem.find(itemId);
  if (found == m_rowOfItem.end()) {
    return std::nullopt;
  }
  return found->second;
}

void ArticleListModel::SetFonts(const QFont& normal, const QFont& bold) {
  m_normal = normal;
  m_bold = bold;
  if (!m_rows.empty()) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, kArticleColumnCount - 1));
  }
}

void ArticleListModel::Retext() {
  // headerData() fetches the titles each time it is asked, so telling the view to ask again is
  // enough to show them in the new language.
  emit headerDataChanged(Qt::Horizontal, 0, kArticleColumnCount - 1);
}

CViewRight1::CViewRight1(SharedModel& model, const TextService& texts, ArticleHost& host,
                         QWidget* parent)
    : QTreeView(parent),
      m_model(model),
      m_texts(texts),
      m_host(host),
      m_rows(new ArticleListModel(texts, this)),
      m_layout(DefaultColumnLayout()) {
  // Comes first because it creates the selection model connected below and gives the header its
  // sections, which the resize mode and the layout address by column.
  setModel(m_rows);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(true);
  QHeaderView* head = header();
  head->setSectionsMovable(true);
  head->setSectionsClickable(true);
  head->setStretchLastSection(false);
  // The title takes the width the other columns leave, so no empty band stands right of them;
  // their own widths stay as the user left them.
  head->setSectionResizeMode(kTitleColumn, QHeaderView::Stretch);
  head->setSortIndicatorShown(false);
  head->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(head, &QHeaderView::sectionClicked, this, &CViewRight1::OnHeaderClicked);
  connect(head, &QHeaderView::sectionMoved, this, [this] {
    // A dragged header never puts a visible column behind a hidden one.
    ReadLayoutFromHeader();
    KeepHiddenColumnsLast(m_layout);
    ApplyLayout();
  });
  connect(head, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
    QMenu* menu = ColumnMenu(this);
    menu->exec(header()->viewport()->mapToGlobal(pos));
    // The list is the menu's parent and would otherwise keep every menu opened this way until it
    // is destroyed itself.
    delete menu;
  });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &CViewRight1::OnSelectionChanged);
  ApplyListFont();
  LoadColumnState();
}

CViewRight1::~CViewRight1() {
  // The header is a child widget and still exists here; children are deleted by the base
  // destructor, after this body.
  SaveColumnState();
}

void CViewRight1::ApplyLayout() {
  QHeaderView* head = header();
  // moveSection() emits sectionMoved, whose handler reads the header and calls this method again;
  // without the block it would read a half-applied order into m_layout.
  const QSignalBlocker block(head);
  // Filling positions from the left leaves the finished ones alone, since each section still to be
  // placed stands further right. From 0, 1, 2 to the order 2, 0, 1, moving column 2 to the front
  // already does it all.
  for (int position = 0; position < kArticleColumnCount; ++position) {
    const int column = m_layout.order[static_cast<std::size_t>(position)];
    head->moveSection(head->visualIndex(column), position);
  }
  for (int column = 0; column < kArticleColumnCount; ++column) {
    const bool visible = m_layout.visible[static_cast<std::size_t>(column)];
    head->setSectionHidden(column, !visible);
    // A hidden column's width may be recorded as 0, so it is not applied.
    if (visible) {
      head->resizeSection(column, m_layout.widths[static_cast<std::size_t>(column)]);
    }
  }
}

// Widths dragged by the user stand only in the header until this runs. Call it before changing
// m_layout, or ApplyLayout() puts older widths back.
void CViewRight1::ReadLayoutFromHeader() {
  QHeaderView* head = header();
  for (int position = 0; position < kArticleColumnCount; ++position) {
    m_layout.order[static_cast<std::size_t>(position)] = head->logicalIndex(position);
  }
  for (int column = 0; column < kArticleColumnCount; ++column) {
    const bool visible = !head->isSectionHidden(column);
    m_layout.visible[static_cast<std::size_t>(column)] = visible;
    m_layout.widths[static_cast<std::size_t>(column)] = visible ? head->sectionSize(column) : 0;
  }
}

void CViewRight1::LoadColumnState() {
  m_layout = ReadColumnState(DesktopSettings().Columns());
  ApplyLayout();
}

void CViewRight1::SaveColumnState() {
  ReadLayoutFromHeader();
  DesktopSettings().SetColumns(WriteColumnState(m_layout));
}

void CViewRight1::ToggleColumn(int column) {
  ReadLayoutFromHeader();
  if (m_layout.visible[static_cast<std::size_t>(column)]) {
    HideColumn(m_layout, column);
  } else {
    ShowColumn(m_layout, column);
  }
  ApplyLayout();
}

QMenu* CViewRight1::ColumnMenu(QWidget* parent) {
  auto* menu = new QMenu(ToQt(m_texts.Text(kTextMenuColumns)), parent);
  menu->setIcon(ProgramIcon("submenu-columns"));
  ReadLayoutFromHeader();
  for (int column = 0; column < kArticleColumnCount; ++column) {
    if (column == kTitleColumn) {
      continue;
    }
    QAction* action = menu->addAction(
        ItemColumnHeader(m_texts, ArticleColumns()[static_cast<std::size_t>(column)].cell));
    action->setCheckable(true);
    action->setChecked(m_layout.visible[static_cast<std::size_t>(column)]);
    // The connection belongs to the list, not to the menu's parent, so it ends with the list
    // whoever holds the menu.
    connect(action, &QAction::triggered, this, [this, column] { ToggleColumn(column); });
  }
  return menu;
}

void CViewRight1::contextMenuEvent(QContextMenuEvent* event) {
  // Only a click on a row opens the menu; the keyboard's menu key does not.
  if (event->reason() == QContextMenuEvent::Keyboard || !indexAt(event->pos()).isValid()) {
    return;
  }
  m_host.OpenItemMenu(event->globalPos());
}

void CViewRight1::enterEvent(QEnterEvent* event) {
  QTreeView::enterEvent(event);
  // The list takes the keyboard when the mouse comes over it, so Delete and Ctrl+A act on it.
  if (!hasFocus() && QApplication::activeModalWidget() == nullptr) {
    setFocus(Qt::MouseFocusReason);
  }
}

std::vector<std::size_t> CViewRight1::SelectedRows() const {
  std::vector<std::size_t> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) {
    rows.push_back(static_cast<std::size_t>(index.row()));
  }
  // The selection model lists rows by selection range, not by position: rows picked as 5, 2, 9 are
  // returned as 2, 5, 9.
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Works like a click: if the selection changes while m_filling is off, OnSelectionChanged() marks
// the row read and opens it. A row past the end is ignored.
void CViewRight1::SelectRow(std::size_t row) {
  if (row < m_rows->Rows().size()) {
    const QModelIndex index = m_rows->index(static_cast<int>(row), 0);
    selectionModel()->select(index,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves only the current row, from which the arrow keys go on, and leaves the
    // selection just made.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
  }
}

void CViewRight1::DeselectAll() {
  selectionModel()->clearSelection();
}

void CViewRight1::RegisterCommands(CommandRegistry& registry) {
  registry.Register(kCmdMarkItemsUnread, [this] { MarkSelected(ReadMark::Unread); });
  registry.Register(kCmdMarkItemsRead, [this] { MarkSelected(ReadMark::Read); });
  registry.Register(kCmdDeleteItems, [this] { DeleteSelectedItems(); });
}

void CViewRight1::Show(const OpenFeedShown& shown) {
  m_filling = true;
  // Set before the count and the preview, which both go by it. When no feed is shown, a default
  // position replaces the old one and neither of them follows.
  m_shown = shown.shown ? shown.at : FeedPosition{};
  m_rows->SetRows(shown.rows, shown.sortColumn, shown.sortAscending);
  SetSortIndicator();
  // Another feed opens at its top, not where the last one was scrolled to.
  scrollToTop();
  m_filling = false;
  if (!shown.shown) {
    return;
  }
  AnnounceCount();
  m_host.ShowPreview(m_shown);
}

void CViewRight1::ShowAgain(const OpenFeedShown& shown) {
  // On false, Show() has already run and done the announcing and previewing that was due, so
  // nothing is repeated.
  if (MergeShownRows(shown)) {
    AnnounceCount();
    PreviewUnlessSelected();
  }
}

void CViewRight1::ShowMerged(const OpenFeedShown& shown) {
  if (MergeShownRows(shown)) {
    PreviewUnlessSelected();
  }
}

bool CViewRight1::MergeShownRows(const OpenFeedShown& shown) {
  if (!shown.shown || shown.at != m_shown) {
    Show(shown);
    return false;
  }
  // Rows that come in above the ones in view push them down; the view follows them, unless it
  // stands at the top, where the new rows are what the user should see.
  std::optional<unsigned> topItem;
  // The top row is remembered by item ID because the merge shifts positions: with three new rows
  // above it, row 40 becomes row 43. If the item itself left, no scrolling follows.
  if (verticalScrollBar()->value() > 0) {
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (top.isValid()) {
      topItem = m_rows->Rows()[static_cast<std::size_t>(top.row())].itemId;
    }
  }
  // With two rows selected, the merge may remove one of them. The selection then shrinks to a
  // single row, which without the flag would be marked read and opened though nobody chose it.
  m_filling = true;
  m_rows->MergeRows(shown.rows);
  m_filling = false;
  if (topItem) {
    if (const auto row = m_rows->RowOfItem(*topItem)) {
      scrollTo(m_rows->index(static_cast<int>(*row), 0), QAbstractItemView::PositionAtTop);
    }
  }
  return true;
}

void CViewRight1::PreviewUnlessSelected() {
  // With a selection, the page may be showing an article, which the preview would replace.
  if (!selectionModel()->hasSelection()) {
    m_host.ShowPreview(m_shown);
  }
}

void CViewRight1::AnnounceCount() {
  // The key is copied out within this one statement, so the model is not held while receivers of
  // the signal run. No feed at m_shown means no signal.
  const std::optional<FeedKey> key = KeyAt(m_model.Locked()->settings.groups, m_shown);
  if (key) {
    emit FeedCountChanged(*key);
  }
}

void CViewRight1::SetSortIndicator() {
  const int column = m_rows->SortColumn();
  header()->setSortIndicatorShown(column >= 0);
  if (column >= 0) {
    // Qt draws its ascending order as a downward arrow; ours points up for ascending. The
    // header only shows the arrow: the list sorts itself.
    header()->setSortIndicator(column,
                               m_rows->SortAscending() ? Qt::DescendingOrder : Qt::AscendingOrder);
  }
}

void CViewRight1::OnHeaderClicked(int column) {
  // A new column starts ascending and a further click on it reverses the order.
  const bool ascending = column == m_rows->SortColumn() ? !m_rows->SortAscending() : true;
  m_rows->SortRows(column, ascending);
  SetSortIndicator();
  auto m = m_model.Locked();
  // The order is stored with the feed; if there is none at m_shown, the list is sorted all the
  // same and nothing is stored.
  if (Feed* feed = FeedAt(m->settings.groups, m_shown)) {
    feed->SortColumn = column;
    feed->SortAsc = ascending ? 1 : 0;
  }
}

void CViewRight1::OnSelectionChanged() {
  if (m_filling) {
    return;
  }
  const std::vector<std::size_t> selected = SelectedRows();
  // Clearing the selection or extending it to several rows leaves the page and the read marks as
  // they are.
  if (selected.size() != 1) {
    return;
  }
  const unsigned itemId = m_rows->Rows()[selected.front()].itemId;
  // Marking comes before showing, because the host is told to expect an item that is already read.
  MarkSelected(ReadMark::Read);
  m_host.ShowArticle(m_shown, itemId);
}

void CViewRight1::MarkSelected(ReadMark mark) {
  std::vector<unsigned> ids;
  for (const std::size_t row : SelectedRows()) {
    ids.push_back(m_rows->Rows()[row].itemId);
  }
  if (ids.empty()) {
    return;
  }
  const ItemsMarked marked = MarkItems(m_model, m_shown, ids, mark);
  if (!marked.done) {
    return;
  }
  // Only items reported as changed are updated in the list, which may be fewer than were selected.
  m_rows->SetRead(marked.changedItemIds, mark == ReadMark::Read);
  AnnounceCount();
}

void CViewRight1::MarkAllListed(ReadMark mark) {
  if (m_rows->Rows().empty()) {
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The qualifier is needed: inside the class the plain name finds this method, which hides the
  // free function.
  const ItemsMarked marked = quillhaven::MarkAllListed(m_model, m_shown, mark);
  // Restored before the check, so the early return cannot leave the wait cursor showing.
  QApplication::restoreOverrideCursor();
  if (!marked.done) {
    return;
  }
  m_rows->SetRead(marked.changedItemIds, mark == ReadMark::Read);
  AnnounceCount();
}

void CViewRight1::DeleteSelectedItems() {
  const std::vector<std::size_t> selected = SelectedRows();
  if (selected.empty()) {
    return;
  }
  // The selected positions count in the list as displayed, so the IDs are passed in that same
  // order: with items 10, 20, 30 and position 1 selected, item 20 is meant.
  std::vector<unsigned> rowIds;
  for (const ItemRow& row : m_rows->Rows()) {
    rowIds.push_back(row.itemId);
  }
  const ItemsDeleted deleted = DeleteItems(m_model, m_shown, rowIds, selected);
  if (!deleted.done) {
    return;
  }
  m_filling = true;
  m_rows->RemoveRows(selected);
  // Switched off before SelectRow(), whose selection is meant to open the article. The row given
  // there is applied to the list after the removal.
  m_filling = false;
  AnnounceCount();
  if (deleted.selectRow) {
    SelectRow(*deleted.selectRow);
  } else {
    m_host.ShowBlankPage();
  }
}

void CViewRight1::ApplyListFont() {
  const auto [face, size] = [&] {
    // Face and size are copied out and the model is let go at the end of the lambda, before the
    // view and its rows are given the new fonts.
    const auto m = m_model.Locked();
    return std::pair(m->settings.ListFont, m->settings.ListSize);
  }();
  QFont normal(ToQt(face));
  normal.setPixelSize(ListFontPixelSize(size));
  QFont bold = normal;
  bold.setBold(true);
  setFont(normal);
  m_rows->SetFonts(normal, bold);
}

void CViewRight1::RedisplayPage() {
  if (!m_shown.NamesFeed()) {
    return;
  }
  // Several selected rows match neither branch, so the page stays. The article is shown directly,
  // without the marking and counting that a new selection brings.
  const std::vector<std::size_t> selected = SelectedRows();
  if (selected.empty()) {
    m_host.ShowPreview(m_shown);
  } else if (selected.size() == 1) {
    m_host.ShowArticle(m_shown, m_rows->Rows()[selected.front()].itemId);
  }
}

void CViewRight1::RetextColumns() {
  m_rows->Retext();
}

}  // namespace quillhaven
