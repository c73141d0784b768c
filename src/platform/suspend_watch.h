#pragma once

#include <QObject>

namespace quillhaven {

// Tells when the computer is about to sleep, where logind is reachable on the system bus; where
// it is not, it stays silent.
class SuspendWatch : public QObject {
  Q_OBJECT

 public:
  explicit SuspendWatch(QObject* parent = nullptr);

 signals:
  void AboutToSuspend();

 private slots:
  // logind's PrepareForSleep: true before the sleep, false after the wake-up.
  void OnPrepareForSleep(bool sleeping);
};

}  // namespace quillhaven
