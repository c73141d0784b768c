#pragma once

#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

namespace quillhaven::bench {

// Runs an httplib server on a loopback address (127.0.0.1 unless told) and an ephemeral port for
// one benchmark; stops it at scope end. Port() is -1 when the address could not be bound.
class LoopbackServer {
 public:
  explicit LoopbackServer(httplib::Server& server, const std::string& address = "127.0.0.1")
      : m_server(server) {
    m_port = m_server.bind_to_any_port(address);
    if (m_port < 0) {
      return;
    }
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    for (int wait = 0; wait < 500 && !m_server.is_running(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~LoopbackServer() {
    if (m_thread.joinable()) {
      m_server.stop();
      m_thread.join();
    }
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return m_port; }

 private:
  httplib::Server& m_server;
  int m_port = -1;
  std::thread m_thread;
};

}  // namespace quillhaven::bench
