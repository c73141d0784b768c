#pragma once

#include <QObject>

class QSocketNotifier;

namespace quillhaven {

// Turns SIGTERM, SIGINT and SIGHUP (a logout without session management, `kill`, a terminal
// closed) into a signal on the UI thread, so the program ends through its exit save instead of
// dying with unsaved state. One instance per process; the handlers are restored when it goes.
class ExitSignals : public QObject {
  Q_OBJECT

 public:
  explicit ExitSignals(QObject* parent = nullptr);
  ~ExitSignals() override;
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

 signals:
  void Received(int signalNumber);

 private:
  void Drain();

  QSocketNotifier* m_notifier = nullptr;
};

}  // namespace quillhaven
