#include "ui/search_panel.h"

#include <utility>

#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QSizePolicy>
#include <QTimer>
#include <QToolBar>

#include "app/commands/command_table.h"
#include "app/search/search_runner.h"
#include "app/texts/text_format.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "platform/icons.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"
#include "ui/item_list_panel.h"

namespace quillhaven {

namespace {

// How long typing must pause before the text is searched.
constexpr int kTypingPauseMs = 150;
constexpr int kFieldWidth = 240;

}  // namespace

SearchPanel::SearchPanel(SharedModel& model, const TextService& texts, ItemListPanel& hits,
                         QObject* parent)
    : QObject(parent),
      m_texts(texts),
      m_hits(hits),
      m_field(new QLineEdit),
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
  // The hits going, however the list ended, take the question with them.
  connect(&m_hits, &ItemListPanel::Cleared, this, &SearchPanel::ResetQuestion);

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
  delete m_field.data();
}

void SearchPanel::RegisterCommands(CommandRegistry& registry) {
  registry.Register(kCmdSearchFeeds, [this] { Activate(); });
}

void SearchPanel::PlaceField(QToolBar* toolbar) {
  m_toolbar = toolbar;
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
  m_hits.Retext();
}

void SearchPanel::Activate() {
  // The field lives in the toolbar.
  if (m_toolbar != nullptr && m_toolbar->isHidden()) {
    m_toolbar->show();
  }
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
  // The ticket is stored in time even if the runner answers at once, because the answer is queued
  // to this thread, which is still inside this call. Blanks count for the emptiness test only; the
  // text is passed on untrimmed.
  m_asked = m_runner->Ask(FromQt(m_field->text()));
}

void SearchPanel::AfterRefresh(bool newItems) {
  if (m_hits.Active() && !m_field->text().trimmed().isEmpty()) {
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
  m_hits.List(results.rows);
  if (std::exchange(m_openFirst, false)) {
    m_hits.ChooseFirst();
  }
  if (results.failed) {
    emit StatusText(m_texts.Text(kTextSearchFailed));
  } else if (results.place == IndexPlace::kMemory) {
    emit StatusText(m_texts.Text(kTextSearchIndexInMemory));
  } else if (results.rows.empty()) {
    emit StatusText(m_texts.Text(kTextSearchNoHits));
  } else {
    emit StatusText(
        FormatText(m_texts.Text(kTextSearchHits), {std::to_string(results.rows.size())}));
  }
}

void SearchPanel::ResetQuestion() {
  m_wait->stop();
  m_asked = 0;
  m_openFirst = false;
  const QSignalBlocker quiet(m_field);
  m_field->clear();
}

void SearchPanel::End() {
  ResetQuestion();
  m_hits.End();
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_field || event->type() != QEvent::KeyPress) {
    return QObject::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Escape) {
    End();
    return true;
  }
  // Enter and the arrow down go to the hits: the first is chosen, at once or as soon as the
  // answer to what was typed comes.
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (enter || key->key() == Qt::Key_Down) {
    if (enter && m_wait->isActive()) {
      m_wait->stop();
      m_openFirst = true;
      Ask();
    } else {
      m_hits.ChooseFirst();
    }
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quillhaven
