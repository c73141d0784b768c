#pragma once

#include <memory>

namespace quillhaven {

// Keeps idle connections, looked-up host names and TLS sessions between downloads, so that feeds
// on one server do not each pay for a new connection. Any number of threads may download through
// one cache at once; each connection still serves one download at a time.
class ConnectionCache {
 public:
  ConnectionCache();
  ~ConnectionCache();
  ConnectionCache(const ConnectionCache&) = delete;
  ConnectionCache& operator=(const ConnectionCache&) = delete;

  // Closes the idle connections now, on the calling thread; downloads running meanwhile keep
  // theirs and give them back as usual. Several threads may close at once, each its own share:
  // closing a connection costs about as much as a short download on it.
  void CloseIdle();

 private:
  friend class ConnectionLease;
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace quillhaven
