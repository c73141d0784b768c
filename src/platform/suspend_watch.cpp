#include "platform/suspend_watch.h"

#include <QDBusConnection>

namespace quillhaven {

SuspendWatch::SuspendWatch(QObject* parent) : QObject(parent) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    return;
  }
  // D-Bus signals are connected by name: QtDBus offers no pointer-to-member form.
  bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
              QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
              this, SLOT(OnPrepareForSleep(bool)));
}

void SuspendWatch::OnPrepareForSleep(bool sleeping) {
  if (sleeping) {
    emit AboutToSuspend();
  }
}

}  // namespace quillhaven
