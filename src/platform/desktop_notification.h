#pragma once

#include <functional>
#include <string>

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include "app/notify/popup_course.h"

namespace quillhaven {

class Log;

// New items announced through the desktop's notification service (org.freedesktop.Notifications),
// where the window system does not let a program place a window of its own. The lines gather in
// one notification, each announcement replacing it, until the desktop closes it.
class DesktopNotification : public QObject {
  Q_OBJECT

 public:
  // `bus` is the session bus the desktop's service listens on.
  DesktopNotification(const Log& log, const QDBusConnection& bus, QObject* parent = nullptr);

  // Adds the line and shows all gathered lines under `summary` for about `showMs`.
  void Announce(const std::string& line, const QString& summary, int showMs);
  const AnnouncedLines& Lines() const { return m_lines; }
  // A call to the service is on its way.
  bool Sending() const { return m_sending; }

  // The user clicked the notification.
  std::function<void()> activated;

 private slots:
  // Slots by name: the bus connects signals only that way.
  void OnClosed(uint id, uint reason);
  void OnActionInvoked(uint id, const QString& actionKey);

 private:
  void Send();
  // Asks once what the service does with a body, then sends.
  void AskCapabilities();

  const Log& m_log;
  QDBusConnection m_bus;
  AnnouncedLines m_lines;
  QString m_summary;
  int m_showMs = 0;
  uint m_id = 0;
  bool m_sending = false;
  bool m_sendAgain = false;
  bool m_failureLogged = false;
  bool m_capabilitiesKnown = false;
  bool m_bodyIsMarkup = false;
};

}  // namespace quillhaven
