#include "platform/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "base/log.h"
#include "platform/qt_text.h"

namespace quillhaven {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kAppName = QStringLiteral("Quillhaven");
const QString kIconName = QStringLiteral("application-rss+xml");
// The action a click on the notification's body invokes.
const QString kDefaultAction = QStringLiteral("default");

// A service that announces "body-markup" reads the body as markup: the lines carry feed titles,
// so there they go escaped, and a title that looks like markup is shown as written.
QString BodyText(const AnnouncedLines& lines, bool bodyIsMarkup) {
  QStringList shown;
  for (const auto& line : lines.Lines()) {
    const QString text = ToQtLine(line);
    shown << (bodyIsMarkup ? text.toHtmlEscaped() : text);
  }
  return shown.join(QLatin1Char('\n'));
}

}  // namespace

DesktopNotification::DesktopNotification(const Log& log, const QDBusConnection& bus,
                                         QObject* parent)
    : QObject(parent), m_log(log), m_bus(bus) {
  if (!m_bus.isConnected()) {
    return;
  }
  // D-Bus signals are connected by name: QtDBus offers no pointer-to-member form.
  m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(OnClosed(uint, uint)));
  m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString)));
}

void DesktopNotification::Announce(const std::string& line, const QString& summary, int showMs) {
  m_lines.Add(line);
  m_summary = summary;
  m_showMs = showMs;
  Send();
}

void DesktopNotification::Send() {
  // One call at a time: the next must replace the notification the previous one made.
  if (m_sending) {
    m_sendAgain = true;
    return;
  }
  if (!m_capabilitiesKnown) {
    AskCapabilities();
    return;
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  call << kAppName << m_id << kIconName << m_summary << BodyText(m_lines, m_bodyIsMarkup)
       << QStringList{kDefaultAction, m_summary} << QVariantMap{} << m_showMs;
  m_sending = true;
  auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
  connect(
      watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        m_sending = false;
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isError()) {
          if (!m_failureLogged) {
            m_failureLogged = true;
            m_log.WriteLog("Pop-up : no desktop notification: " + FromQt(reply.error().message()));
          }
          m_sendAgain = false;
          return;
        }
        m_id = reply.value();
        if (m_sendAgain) {
          m_sendAgain = false;
          Send();
        }
      });
}

void DesktopNotification::AskCapabilities() {
  m_sending = true;
  auto* watcher = new QDBusPendingCallWatcher(
      m_bus.asyncCall(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("GetCapabilities"))),
      this);
  connect(
      watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        m_sending = false;
        const QDBusPendingReply<QStringList> reply = *finished;
        // A service that cannot say is taken at its word for plain text; the call that
        // follows reports a missing service once.
        m_capabilitiesKnown = true;
        m_bodyIsMarkup = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
        // The announcement that asked goes now; one made meanwhile follows its answer.
        Send();
      });
}

void DesktopNotification::OnClosed(uint id, uint /*reason*/) {
  // The service reports closings of other programs' notifications too, so only the own id counts.
  if (id != m_id || m_id == 0) {
    return;
  }
  // Closed by the user or expired: the next announcement starts a fresh list.
  m_id = 0;
  m_lines.Clear();
}

void DesktopNotification::OnActionInvoked(uint id, const QString& actionKey) {
  if (id == m_id && m_id != 0 && actionKey == kDefaultAction && activated) {
    activated();
  }
}

}  // namespace quillhaven
