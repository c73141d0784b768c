#include "platform/exit_signals.h"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace quillhaven {

namespace {

constexpr std::array kExitSignals{SIGTERM, SIGINT, SIGHUP};

// The handler may only write to a pipe; the UI thread reads it. Read end [0], write end [1].
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[kExitSignals.size()];

extern "C" void OnExitSignal(int signalNumber) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signalNumber);
  // A full pipe already holds a signal the UI thread has yet to see: dropping this one is fine.
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
  errno = saved;
}

}  // namespace

ExitSignals::ExitSignals(QObject* parent) : QObject(parent) {
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return;
  }
  m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &ExitSignals::Drain);
  struct sigaction action {};
  action.sa_handler = OnExitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kExitSignals.size(); ++i) {
    ::sigaction(kExitSignals[i], &action, &g_previous[i]);
  }
}

ExitSignals::~ExitSignals() {
  if (g_pipe[0] < 0) {
    return;
  }
  for (std::size_t i = 0; i < kExitSignals.size(); ++i) {
    ::sigaction(kExitSignals[i], &g_previous[i], nullptr);
  }
  delete m_notifier;
  m_notifier = nullptr;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void ExitSignals::Drain() {
  unsigned char number = 0;
  int last = 0;
  while (::read(g_pipe[0], &number, 1) == 1) {
    last = number;
  }
  if (last != 0) {
    emit Received(last);
  }
}

}  // namespace quillhaven
