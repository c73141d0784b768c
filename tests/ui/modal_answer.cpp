#include "modal_answer.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace quillhaven::test {

namespace {

constexpr int kPollMs = 20;
constexpr int kMaxPollsPerWindow = 250;

ModalAnswers::Answer Press(QMessageBox::StandardButton which) {
  return [which](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box != nullptr && box->button(which) != nullptr) {
      box->button(which)->click();
    } else if (modal != nullptr) {
      modal->close();
    }
  };
}

}  // namespace

ModalAnswers::ModalAnswers(std::vector<Answer> answers)
    : m_answers(std::move(answers)), m_timer(new QTimer) {
  QObject::connect(m_timer, &QTimer::timeout, [this] { Poll(); });
  m_timer->start(kPollMs);
}

ModalAnswers::~ModalAnswers() {
  delete m_timer;
}

void ModalAnswers::Poll() {
  if (m_next >= m_answers.size()) {
    m_timer->stop();
    return;
  }
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || modal == m_last.data() || !modal->isVisible()) {
    if (++m_polls > kMaxPollsPerWindow) {
      m_timer->stop();
    }
    return;
  }
  m_polls = 0;
  m_last = modal;
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    m_seen.push_back(box->text());
  }
  // Answered from the event loop, not from this timer's handler: an answer that opens another
  // modal window runs a nested loop, and a timer is never delivered inside its own handler.
  QTimer::singleShot(0, modal, [answer = m_answers[m_next++], modal] { answer(modal); });
}

ModalAnswers::Answer PressYes() {
  return Press(QMessageBox::Yes);
}
ModalAnswers::Answer PressNo() {
  return Press(QMessageBox::No);
}
ModalAnswers::Answer PressOk() {
  return Press(QMessageBox::Ok);
}

}  // namespace quillhaven::test
