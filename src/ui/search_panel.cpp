#include "ui/search_panel.h"

#include <utility>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QSizePolicy>
#include <QTimer>
#include <QToolBar>

#include "app/search/search_runner.h"
#include "app/texts/text_format.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "platform/icons.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"

namespace quillhaven {

namespace {

// How long typing must pause before the text is searched.
constexpr int kTypingPauseMs = 150;
constexpr int kFieldWidth = 240;

}  // namespace

SearchResultsModel::SearchResultsModel(const TextService& texts, QObject* parent)
    : QAbstractTableModel(parent), m_texts(texts) {}

int SearchResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SearchResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kSearchColumnCount;
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) {
    return {};
  }
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    const QString text =
        ToQtLine(SearchCellText(m_rows[static_cast<std::size_t>(index.row())], index.column()));
    return role == Qt::ToolTipRole ? PlainToolTip(text) : text;
  }
  return {};
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kSearchColumnCount ||
      role != Qt::DisplayRole) {
    return {};
  }
  return ToQt(m_texts.Text(SearchColumns()[static_cast<std::size_t>(section)].title));
}

void SearchResultsModel::SetRows(std::vector<SearchRow> rows) {
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

void SearchResultsModel::Retext() {
  emit headerDataChanged(Qt::Horizontal, 0, kSearchColumnCount - 1);
}

SearchPanel::SearchPanel(SharedModel& model, const TextService& texts, OpenFeedController& openFeed,
                         SearchHost& host, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_texts(texts),
      m_openFeed(openFeed),
      m_host(host),
      m_field(new QLineEdit),
      m_view(new QTreeView),
      m_rows(new SearchResultsModel(texts, this)),
      m_wait(new QTimer(this)) {
  m_field->setObjectName("SearchField");
  m_field->setClearButtonEnabled(true);
  m_field->addAction(ProgramIcon("search"), QLineEdit::LeadingPosition);
  m_field->setMaximumWidth(kFieldWidth);
  m_field->installEventFilter(this);
  m_wait->setSingleShot(true);
  m_wait->setInterval(kTypingPauseMs);
  connect(m_wait, &QTimer::timeout, this, &SearchPanel::Ask);
  connect(m_field, &QLineEdit::textChanged, this, [this] { m_wait->start(); });

  m_view->setObjectName("SearchResults");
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
  for (int column = 0; column < kSearchColumnCount; ++column) {
    head->resizeSection(column, SearchColumns()[static_cast<std::size_t>(column)].width);
  }
  head->setSectionResizeMode(kSearchTitleColumn, QHeaderView::Stretch);
  connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &SearchPanel::OpenSelected);
  connect(m_view, &QTreeView::activated, this, &SearchPanel::OpenSelected);

  // The answers come on the runner's thread and are handed to this one; once the panel is gone
  // Qt drops them.
  m_runner =
      std::make_unique<SearchRunner>(model, [this](std::uint64_t ticket, SearchResults results) {
        QMetaObject::invokeMethod(
            this, [this, ticket, results = std::move(results)] { Answered(ticket, results); },
            Qt::QueuedConnection);
      });
  Retext();
}

SearchPanel::~SearchPanel() {
  // The thread ends before anything it hands answers to.
  m_runner.reset();
  delete m_view.data();
  delete m_field.data();
}

void SearchPanel::PlaceField(QToolBar* toolbar) {
  auto* spring = new QWidget(toolbar);
  spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  toolbar->addWidget(spring);
  toolbar->addWidget(m_field);
}

void SearchPanel::Retext() {
  m_field->setPlaceholderText(ToQt(m_texts.Text(kTextSearchPlaceholder)));
  // A screen reader names the field by what it searches, as the placeholder says.
  m_field->setAccessibleName(m_field->placeholderText());
  m_field->setToolTip(PlainToolTip(ToQt(m_texts.Text(kTextDescSearchFeeds))));
  m_rows->Retext();
}

void SearchPanel::Activate() {
  m_field->setFocus(Qt::ShortcutFocusReason);
  m_field->selectAll();
  m_runner->CatchUp();
}

void SearchPanel::Ask() {
  const QString text = m_field->text().trimmed();
  if (text.isEmpty()) {
    End();
    return;
  }
  m_asked = m_runner->Ask(FromQt(m_field->text()));
}

void SearchPanel::AfterRefresh(bool newItems) {
  if (m_active && !m_field->text().trimmed().isEmpty()) {
    // The question catches the index up first.
    m_asked = m_runner->Ask(FromQt(m_field->text()));
  } else if (newItems) {
    m_runner->CatchUp();
  }
}

void SearchPanel::Answered(std::uint64_t ticket, const SearchResults& results) {
  if (ticket != m_asked || m_field->text().trimmed().isEmpty()) {
    return;  // a question overtaken by what was typed since
  }
  // The same answer again (the index finished catching up with nothing new) keeps the selection.
  if (!m_active || results.rows != m_rows->Rows()) {
    m_rows->SetRows(results.rows);
  }
  if (!m_active) {
    m_active = true;
    m_host.ShowSearchResults();
  }
  if (std::exchange(m_openFirst, false)) {
    ChooseFirstHit();
  }
  if (results.failed) {
    m_host.ShowSearchStatus(m_texts.Text(kTextSearchFailed));
  } else if (results.place == IndexPlace::kMemory) {
    m_host.ShowSearchStatus(m_texts.Text(kTextSearchIndexInMemory));
  } else if (results.rows.empty()) {
    m_host.ShowSearchStatus(m_texts.Text(kTextSearchNoHits));
  } else {
    m_host.ShowSearchStatus(
        FormatText(m_texts.Text(kTextSearchHits), {std::to_string(results.rows.size())}));
  }
}

void SearchPanel::OpenSelected() {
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
  const SearchRow hit = m_rows->Rows()[row];
  const OpenedResult opened = OpenSearchResult(m_model, m_openFeed, hit);
  m_feedOpened = m_feedOpened || opened.at.NamesFeed();
  m_host.SearchResultOpened(opened, hit.itemId);
  m_opening = false;
}

bool SearchPanel::Reset() {
  m_wait->stop();
  m_asked = 0;
  m_openFirst = false;
  {
    const QSignalBlocker quiet(m_field);
    m_field->clear();
  }
  m_rows->SetRows({});
  m_active = false;
  return std::exchange(m_feedOpened, false);
}

void SearchPanel::End() {
  const bool wasActive = m_active;
  const bool feedOpened = Reset();
  if (wasActive) {
    m_host.SearchEnded(feedOpened);
  }
}

void SearchPanel::Dismiss() {
  static_cast<void>(Reset());
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) {
    return QObject::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Escape) {
    End();
    return true;
  }
  // From the field, Enter and the arrow down go to the hits: the first is chosen, at once or as
  // soon as the answer to what was typed comes.
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (watched == m_field && (enter || key->key() == Qt::Key_Down)) {
    if (enter && m_wait->isActive()) {
      m_wait->stop();
      m_openFirst = true;
      Ask();
    } else {
      ChooseFirstHit();
    }
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void SearchPanel::ChooseFirstHit() {
  if (!m_active || m_rows->Rows().empty()) {
    return;
  }
  m_view->setFocus(Qt::TabFocusReason);
  m_view->setCurrentIndex(m_rows->index(0, 0));
}

}  // namespace quillhaven
