/*
 * Shows items from several feeds in a flat tree view and opens the selected one in its own feed.
 * List puts rows into the model and marks the panel active, a selection or activation leads to
 * OpenSelected, and End or Dismiss clear everything through Reset. The panel reports each of these
 * steps by signals. The flags for active, opening and feed opened decide which signals are sent
 * and what is ignored.
 */
#include "ui/item_list_panel.h"

#include <utility>

#include <QHeaderView>
#include <QKeyEvent>

#include "app/state/shared_model.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"
#include "ui/item_cells.h"

namespace quillhaven {

namespace {

// The column is not checked here: it must lie between 0 and kListedColumnCount - 1, and a negative
// one would become a huge index.
ItemColumn CellOf(int column) {
  return ListedItemColumns()[static_cast<std::size_t>(column)].cell;
}

}  // namespace

ItemListModel::ItemListModel(const TextService& texts, QObject* parent)
    : QAbstractTableModel(parent), m_texts(texts) {}

int ItemListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a row, and rows have no children; this keeps the table flat in a tree view.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ItemListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kListedColumnCount;
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) {
    return {};
  }
  const ListedItem& row = m_rows[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
      const QString text = ToQtLine(ListedCellText(row, CellOf(index.column())));
      return role == Qt::ToolTipRole ? PlainToolTip(text) : text;
    }
    case Qt::DecorationRole:
      return ItemCellPicture(row.item, CellOf(index.column()));
    default:
      return {};
  }
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kListedColumnCount ||
      role != Qt::DisplayRole) {
    return {};
  }
  return ItemColumnHeader(m_texts, CellOf(section));
}

void ItemListModel::SetRows(std::vector<ListedItem> rows) {
  // A model reset makes attached views drop their selection and current row, which is why List
  // avoids it for unchanged rows.
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

void ItemListModel::Retext() {
  // Titles are looked up at every headerData call, so views only have to be told to ask again.
  emit headerDataChanged(Qt::Horizontal, 0, kListedColumnCount - 1);
}

ItemListPanel::ItemListPanel(SharedModel& model, const TextService& texts,
                             OpenFeedController& openFeed, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_openFeed(openFeed),
      m_view(new QTreeView),
      m_rows(new ItemListModel(texts, this)) {
  m_view->setObjectName("ItemList");
  m_view->setModel(m_rows);
  m_view->setRootIsDecorated(false);
  m_view->setUniformRowHeights(true);
  m_view->setItemsExpandable(false);
  m_view->setAllColumnsShowFocus(true);
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_view->setFrameShape(QFrame::NoFrame);
  m_view->installEventFilter(this);
  QHeaderView* head = m_view->header();
  head->setStretchLastSection(false);
  for (int column = 0; column < kListedColumnCount; ++column) {
    head->resizeSection(column, ListedItemColumns()[static_cast<std::size_t>(column)].width);
  }
  // The title column takes the width the others leave, overriding the width set for it in the
  // loop.
  head->setSectionResizeMode(kListedTitleColumn, QHeaderView::Stretch);
  // Must follow setModel(), which gives the view a new selection model.
  connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ItemListPanel::OpenSelected);
  // Activating a row that is already selected changes no selection, so this second connection is
  // what opens it again.
  connect(m_view, &QTreeView::activated, this, &ItemListPanel::OpenSelected);
}

ItemListPanel::~ItemListPanel() {
  // The QPointer is null if a parent widget has already deleted the view, and deleting null does
  // nothing.
  delete m_view.data();
}

void ItemListPanel::Retext() {
  m_rows->Retext();
}

void ItemListPanel::List(const std::vector<ListedItem>& rows) {
  if (!m_active || rows != m_rows->Rows()) {
    m_rows->SetRows(rows);
  }
  if (!m_active) {
    m_active = true;
    emit Shown();
  }
}

void ItemListPanel::ChooseFirst() {
  if (!m_active || m_rows->Rows().empty()) {
    return;
  }
  m_view->setFocus(Qt::TabFocusReason);
  // Making the row current also selects it, and the selection change runs OpenSelected. If the row
  // is already selected, nothing opens.
  m_view->setCurrentIndex(m_rows->index(0, 0));
}

void ItemListPanel::OpenSelected() {
  const QModelIndexList selected = m_view->selectionModel()->selectedRows();
  if (selected.size() != 1 || m_opening) {
    return;
  }
  const auto row = static_cast<std::size_t>(selected.front().row());
  if (row >= m_rows->Rows().size()) {
    return;
  }
  // Opening a feed may save the one open before and report it: no second opening meanwhile.
  m_opening = true;
  // A copy, because a receiver of the signals below could replace the model's rows while the item
  // is still needed.
  const ListedItem item = m_rows->Rows()[row];
  const OpenedItem opened = OpenListedItem(m_model, m_openFeed, item);
  m_feedOpened = m_feedOpened || opened.at.NamesFeed();
  // Sent while m_opening is still set, so a selection change made by a receiver opens no further
  // item.
  emit ItemOpened(opened, item.item.itemId);
  if (opened.at.NamesFeed()) {
    emit FeedCountChanged(item.feed);
  }
  m_opening = false;
}

bool ItemListPanel::Reset() {
  m_rows->SetRows({});
  m_active = false;
  // Sent after the rows and the active flag are cleared, so receivers find the panel already
  // empty.
  emit Cleared();
  // Returns the old flag and sets it back for the next list in one step.
  return std::exchange(m_feedOpened, false);
}

void ItemListPanel::End() {
  // Read before Reset clears it. Ended is sent only for a list that was active, while Cleared is
  // sent at every reset.
  const bool wasActive = m_active;
  const bool feedOpened = Reset();
  if (wasActive) {
    emit Ended(feedOpened);
  }
}

void ItemListPanel::Dismiss() {
  static_cast<void>(Reset());
}

bool ItemListPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    End();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quillhaven
