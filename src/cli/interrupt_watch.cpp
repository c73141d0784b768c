/*
 * Waits for SIGINT and SIGTERM on a dedicated thread and passes the first one to a callback.
 */
#include "cli/interrupt_watch.h"

#include <ctime>
#include <utility>

#include <pthread.h>

namespace quillhaven {

namespace {

// How often the watch looks whether it should end.
constexpr long kPollNanoseconds = 100'000'000;

}  // namespace

InterruptWatch::InterruptWatch(std::function<void()> onSignal) : m_onSignal(std::move(onSignal)) {
  sigemptyset(&m_signals);
  sigaddset(&m_signals, SIGINT);
  sigaddset(&m_signals, SIGTERM);
  // Must precede the thread's start: the thread inherits this mask, and sigtimedwait needs the
  // signals blocked.
  pthread_sigmask(SIG_BLOCK, &m_signals, &m_previous);
  m_thread = std::thread(&InterruptWatch::Watch, this);
}

InterruptWatch::~InterruptWatch() {
  m_stop = true;
  m_thread.join();
  pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

void InterruptWatch::Watch() {
  const timespec poll{0, kPollNanoseconds};
  while (!m_stop) {
    const int signal = sigtimedwait(&m_signals, nullptr, &poll);
    // A timeout returns -1, which leads back to the stop flag.
    if (signal <= 0) {
      continue;
    }
    int none = 0;
    // Later signals find a non-zero value and are swallowed.
    if (m_signal.compare_exchange_strong(none, signal)) {
      m_onSignal();
    }
  }
}

}  // namespace quillhaven
