#pragma once

#include <string>
#include <vector>

#include <curl/curl.h>

#include "fetch/connection_cache.h"

namespace quillhaven {

// curl's global set-up, done once before the first handle is made.
void InitCurlOnce();

// What one download runs its transfers on: a multi handle, whose connection pool lets the
// download's later requests (redirections, challenges) reuse its connection, and the share handle
// of the cache. Taken from the cache for one download and given back when it ends; without a cache
// the multi handle is the download's own and nothing is shared.
class ConnectionLease {
 public:
  // `host` (lower case) picks an idle multi handle that last talked to it, when there is one.
  ConnectionLease(ConnectionCache* cache, const std::string& host);
  ~ConnectionLease();
  ConnectionLease(const ConnectionLease&) = delete;
  ConnectionLease& operator=(const ConnectionLease&) = delete;

  CURLM* Multi() const { return m_multi; }  // nullptr when none could be made
  CURLSH* Share() const;                    // nullptr without a cache

 private:
  ConnectionCache* m_cache;
  std::string m_host;
  CURLM* m_multi = nullptr;
  std::vector<std::string> m_hostsSeen;  // hosts the multi handle may still hold connections to
};

}  // namespace quillhaven
