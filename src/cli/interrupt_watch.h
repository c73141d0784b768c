#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include <signal.h>

namespace quillhaven {

// Turns Ctrl+C and SIGTERM into a call on a thread of its own, so that a long command can end
// cleanly (abort, save, exit) instead of dying half-way. Blocks both signals for the calling
// thread and for every thread it starts while the watch lives; restores the mask at the end.
class InterruptWatch {
 public:
  explicit InterruptWatch(std::function<void()> onSignal);
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // The first signal that came, or 0.
  int Signal() const { return m_signal; }

 private:
  void Watch();

  std::function<void()> m_onSignal;
  sigset_t m_signals{};
  sigset_t m_previous{};
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_signal{0};
  std::thread m_thread;
};

}  // namespace quillhaven
