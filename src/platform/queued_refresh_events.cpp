#include "platform/queued_refresh_events.h"

#include <utility>

#include <QMetaObject>
#include <QObject>

namespace quillhaven {

QueuedRefreshEvents::QueuedRefreshEvents() : m_context(std::make_unique<QObject>()) {}

QueuedRefreshEvents::~QueuedRefreshEvents() = default;

void QueuedRefreshEvents::Attach(QObject& window, Receiver receive) {
  m_window = &window;
  m_receive = std::move(receive);
  m_attached.store(true);
}

void QueuedRefreshEvents::Detach() {
  m_attached.store(false);
  m_window.clear();
  m_receive = nullptr;
}

void QueuedRefreshEvents::Post(RefreshEvent event) {
  if (!m_attached.load()) {
    return;
  }
  // The window is looked up again on the UI thread: Detach may have come in between, or the
  // window may have closed without it.
  QMetaObject::invokeMethod(
      m_context.get(),
      [this, event = std::move(event)] {
        if (!m_window.isNull() && m_receive) {
          m_receive(event);
        }
      },
      Qt::QueuedConnection);
}

}  // namespace quillhaven
