/*
 * Runs the options window: a list of entries on one side, a stack of pages on the other. Choosing
 * an entry leads to ShowPage, which builds the page on first use, keeps it in m_created and brings
 * it to the front. A language change reported by a page comes back through the wrapped
 * languageChanged callback to Retext, which renews the entries and the pages built so far. Typing
 * in the schedule's minutes is settled by a timer, or by done() when the window closes first.
 */
#include "dialogs/options_dialog.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "platform/icons.h"
#include "platform/qt_text.h"
#include "platform/retext.h"

namespace quillhaven {

namespace {

constexpr int kIconSize = 32;
constexpr int kEntryHeight = 60;
constexpr int kEntryMinimumWidth = 96;
constexpr int kEntryTextMargin = 16;
constexpr int kScheduleSettleMs = 800;
constexpr QSize kPageArea(520, 440);

// A screen reader names an input by its label, without the colon the label ends with.
void NameInputsByLabels(QWidget* page) {
  for (QLabel* label : page->findChildren<QLabel*>()) {
    if (QWidget* input = label->buddy()) {
      QString name = label->text();
      name.remove(QLatin1Char('&'));
      // Chops until the text ends in neither a colon nor a blank: "Po&rt: " has become "Port: " by
      // now and ends as "Port".
      while (name.endsWith(QLatin1Char(':')) || name.endsWith(QLatin1Char(' '))) {
        name.chop(1);
      }
      input->setAccessibleName(name);
    }
  }
}

}  // namespace

OptionsDialog::OptionsDialog(const OptionsPageParts& parts, QWidget* parent)
    : QDialog(parent), m_parts(parts) {
  setObjectName(QStringLiteral("OptionsDialog"));
  auto* outer = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  m_entries = new QListWidget(this);
  m_entries->setViewMode(QListView::IconMode);
  m_entries->setFlow(QListView::TopToBottom);
  m_entries->setMovement(QListView::Static);
  m_entries->setWrapping(false);
  m_entries->setIconSize(QSize(kIconSize, kIconSize));
  // Every entry is in sight: the list never scrolls.
  m_entries->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_entries->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_entries->setSelectionMode(QAbstractItemView::SingleSelection);
  m_entries->viewport()->setCursor(Qt::PointingHandCursor);
  for (const OptionsPageEntry& entry : OptionsPageEntries()) {
    // The chosen entry's picture keeps its colours.
    const QPixmap picture = ProgramIcon(entry.icon).pixmap(kIconSize, kIconSize);
    QIcon icon(picture);
    icon.addPixmap(picture, QIcon::Selected);
    auto* item = new QListWidgetItem(icon, QString(), m_entries);
    // Each item carries its page's number, so rows are matched to pages by this value and not by
    // their position.
    item->setData(Qt::UserRole, static_cast<int>(entry.page));
    item->setTextAlignment(Qt::AlignHCenter);
  }
  row->addWidget(m_entries);
  m_pages = new QStackedWidget(this);
  m_pages->setMinimumSize(kPageArea);
  row->addWidget(m_pages, 1);
  outer->addLayout(row);
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  outer->addLayout(buttons);

  m_scheduleSettles = new QTimer(this);
  m_scheduleSettles->setSingleShot(true);
  m_scheduleSettles->setInterval(kScheduleSettleMs);
  connect(m_scheduleSettles, &QTimer::timeout, this, [this] { m_parts.edit.SettleSchedule(); });

  const auto previous = m_parts.languageChanged;
  // Pages are built from m_parts, so the wrapper has to be in place before the first ShowPage. It
  // calls a copy of the caller's callback; reading m_parts.languageChanged inside would make it
  // call itself.
  m_parts.languageChanged = [this, previous] {
    if (previous) {
      previous();
    }
    Retext();
  };
  connect(m_entries, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (item != nullptr) {
      ShowPage(static_cast<OptionsPage>(item->data(Qt::UserRole).toInt()));
    }
  });
  Retext();
  ShowPage(OptionsPage::kGeneral);
}

OptionsPageView* OptionsDialog::Page(OptionsPage page) const {
  const auto found = m_created.find(page);
  return found == m_created.end() ? nullptr : found->second;
}

void OptionsDialog::ShowPage(OptionsPage page) {
  OptionsPageView* view = Page(page);
  if (view == nullptr) {
    view = MakeOptionsPage(page, m_parts, m_pages);
    RetextWindow(view, m_parts.texts);
    NameInputsByLabels(view);
    m_pages->addWidget(view);
    // Has to be entered before setCurrentRow below: that emits currentItemChanged, which calls
    // ShowPage again, and the nested call must find this page instead of building a second one.
    m_created[page] = view;
    // Typing in the minutes restarts the schedule once, after a pause.
    if (page == OptionsPage::kSchedule) {
      if (QWidget* minutes = view->Control(SchedulePageId::kMinutes)) {
        for (auto* edit : minutes->findChildren<QLineEdit*>()) {
          // start() on a running timer begins the interval anew: keys at 0, 300 and 600 ms settle
          // the schedule once, at 1400 ms. textEdited reports typing, not text set by the program.
          connect(edit, &QLineEdit::textEdited, m_scheduleSettles, qOverload<>(&QTimer::start));
        }
      }
    }
  }
  m_pages->setCurrentWidget(view);
  for (int i = 0; i < m_entries->count(); ++i) {
    // The test for the current row ends the round trip: when the call came from the list, the row
    // is already current and no further signal follows.
    if (m_entries->item(i)->data(Qt::UserRole).toInt() == static_cast<int>(page) &&
        m_entries->currentRow() != i) {
      m_entries->setCurrentRow(i);
    }
  }
  // The shown page takes the keyboard: its first control that accepts it.
  for (QWidget* control : view->findChildren<QWidget*>()) {
    if ((control->focusPolicy() & Qt::TabFocus) != 0 && control->isEnabled()) {
      control->setFocus(Qt::OtherFocusReason);
      break;
    }
  }
}

void OptionsDialog::Retext() {
  setWindowTitle(ToQt(m_parts.texts.Text(kTextMenuOptions)).remove(QLatin1Char('&')));
  for (int i = 0; i < m_entries->count(); ++i) {
    const auto page = static_cast<OptionsPage>(m_entries->item(i)->data(Qt::UserRole).toInt());
    m_entries->item(i)->setText(ToQt(m_parts.texts.Text(PageEntry(page).textNumber)));
  }
  // The entries are as wide as the longest text of the language.
  int width = kEntryMinimumWidth;
  for (int i = 0; i < m_entries->count(); ++i) {
    width = std::max(width, m_entries->fontMetrics().horizontalAdvance(m_entries->item(i)->text()) +
                                kEntryTextMargin);
  }
  // With a frame of 1 and a longest text of 120 pixels, an entry is 120 + 16 = 136 wide, the frame
  // allowance is 6 and the list is 142 wide. Short texts fall back to the minimum of 96.
  const int frame = 2 * m_entries->frameWidth() + 4;
  m_entries->setGridSize(QSize(width, kEntryHeight));
  m_entries->setFixedWidth(width + frame);
  m_entries->setMinimumHeight(kEntryHeight * m_entries->count() + frame);
  // Pages not built yet need nothing here, as ShowPage gives them their texts. Accessible names
  // are derived from label texts, so they are renewed after RetextWindow.
  for (const auto& [page, view] : m_created) {
    RetextWindow(view, m_parts.texts);
    NameInputsByLabels(view);
  }
}

void OptionsDialog::keyPressEvent(QKeyEvent* event) {
  // The pages store as the user edits: there is nothing to cancel, so Escape closes nothing.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// OK and the close box both end here. Stopping the timer and settling at once keeps a change typed
// less than 800 ms ago from being lost with the window.
void OptionsDialog::done(int result) {
  m_scheduleSettles->stop();
  m_parts.edit.SettleSchedule();
  QDialog::done(result);
}

}  // namespace quillhaven
