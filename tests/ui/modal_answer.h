#pragma once

#include <functional>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

class QTimer;

namespace quillhaven::test {

// Answers the modal windows a test's action opens, in order: each answer is called with the
// modal window once it shows (and should close it). Keeps what each window said, so the test can
// check the messages and their order. Polls on a timer; gives up after a few seconds per window.
class ModalAnswers {
 public:
  using Answer = std::function<void(QWidget* modal)>;
  explicit ModalAnswers(std::vector<Answer> answers);
  ~ModalAnswers();
  ModalAnswers(const ModalAnswers&) = delete;
  ModalAnswers& operator=(const ModalAnswers&) = delete;

  // The text of every message box met, in order.
  const std::vector<QString>& Seen() const { return m_seen; }
  // Whether every answer was used.
  bool AllUsed() const { return m_next == m_answers.size(); }

 private:
  void Poll();

  std::vector<Answer> m_answers;
  std::size_t m_next = 0;
  std::vector<QString> m_seen;
  // The window answered last, while it shows: a dialog a message box was over is answered anew.
  QPointer<QWidget> m_last;
  int m_polls = 0;
  QTimer* m_timer;
};

// Answers for message boxes: press Yes, No or OK.
ModalAnswers::Answer PressYes();
ModalAnswers::Answer PressNo();
ModalAnswers::Answer PressOk();

}  // namespace quillhaven::test
