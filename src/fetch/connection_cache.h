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

 private:
  friend class ConnectionLease;
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace quillhaven
