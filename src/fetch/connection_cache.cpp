#include "fetch/connection_cache.h"

#include <algorithm>
#include <array>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "fetch/connection_lease.h"

namespace quillhaven {
namespace {

// Idle connections one multi handle keeps; also how many hosts it remembers having talked to.
// Enough for one download at a time to keep a connection to each of a few dozen hosts.
constexpr long kConnectionsPerMulti = 32;
// Idle multi handles the cache keeps; about as many as downloads run at once are ever in use.
constexpr std::size_t kMaxIdleMultis = 16;

CURLM* NewMulti() {
  CURLM* multi = curl_multi_init();
  if (multi != nullptr) {
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, kConnectionsPerMulti);
  }
  return multi;
}

}  // namespace

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl shares host names and TLS sessions between threads through the share handle and its locks.
// Its connection pool is not safe to share between threads, so connections stay in multi handles
// that one download at a time borrows.
struct ConnectionCache::State {
  struct IdleMulti {
    CURLM* multi = nullptr;
    std::vector<std::string> hostsSeen;
  };

  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  std::mutex idleMutex;
  std::deque<IdleMulti> idle;  // the longest unused first

  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    if (data >= 0 && data < CURL_LOCK_DATA_LAST) {
      static_cast<State*>(self)->locks[static_cast<std::size_t>(data)].lock();
    }
  }

  static void Unlock(CURL*, curl_lock_data data, void* self) {
    if (data >= 0 && data < CURL_LOCK_DATA_LAST) {
      static_cast<State*>(self)->locks[static_cast<std::size_t>(data)].unlock();
    }
  }

  // An idle multi handle that has talked to `host`, else the longest unused one; empty when none
  // is idle.
  IdleMulti Take(const std::string& host) {
    std::lock_guard lock(idleMutex);
    if (idle.empty()) {
      return {};
    }
    auto found = std::find_if(idle.rbegin(), idle.rend(), [&](const IdleMulti& candidate) {
      const auto& seen = candidate.hostsSeen;
      return std::find(seen.begin(), seen.end(), host) != seen.end();
    });
    auto taken = found != idle.rend() ? std::prev(found.base()) : idle.begin();
    IdleMulti result = std::move(*taken);
    idle.erase(taken);
    return result;
  }

  // The longest unused idle multi handle, nullptr when none is idle.
  CURLM* TakeOldest() {
    std::lock_guard lock(idleMutex);
    if (idle.empty()) {
      return nullptr;
    }
    CURLM* oldest = idle.front().multi;
    idle.pop_front();
    return oldest;
  }

  void GiveBack(IdleMulti returned) {
    CURLM* surplus = nullptr;
    {
      std::lock_guard lock(idleMutex);
      idle.push_back(std::move(returned));
      if (idle.size() > kMaxIdleMultis) {
        surplus = idle.front().multi;
        idle.pop_front();
      }
    }
    if (surplus != nullptr) {
      curl_multi_cleanup(surplus);
    }
  }
};

ConnectionCache::ConnectionCache() : m_state(std::make_unique<State>()) {
  InitCurlOnce();
  CURLSH* share = curl_share_init();
  if (share == nullptr) {
    return;  // downloads still reuse idle connections, only names and sessions are not shared
  }
  bool ok = curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &State::Lock) == CURLSHE_OK;
  ok = ok && curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &State::Unlock) == CURLSHE_OK;
  ok = ok && curl_share_setopt(share, CURLSHOPT_USERDATA, m_state.get()) == CURLSHE_OK;
  ok = ok && curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK;
  ok = ok && curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) == CURLSHE_OK;
  if (!ok) {
    curl_share_cleanup(share);
    return;
  }
  m_state->share = share;
}

ConnectionCache::~ConnectionCache() {
  // Downloads hold the cache while they run, so every multi handle is back and idle here.
  for (State::IdleMulti& entry : m_state->idle) {
    curl_multi_cleanup(entry.multi);
  }
  if (m_state->share != nullptr) {
    curl_share_cleanup(m_state->share);
  }
}

void ConnectionCache::CloseIdle() {
  while (CURLM* multi = m_state->TakeOldest()) {
    curl_multi_cleanup(multi);
  }
}

ConnectionLease::ConnectionLease(ConnectionCache* cache, const std::string& host)
    : m_cache(cache), m_host(host) {
  if (m_cache != nullptr) {
    ConnectionCache::State::IdleMulti taken = m_cache->m_state->Take(host);
    m_multi = taken.multi;
    m_hostsSeen = std::move(taken.hostsSeen);
  }
  if (m_multi == nullptr) {
    m_multi = NewMulti();
    m_hostsSeen.clear();
  }
}

ConnectionLease::~ConnectionLease() {
  if (m_multi == nullptr) {
    return;
  }
  if (m_cache == nullptr) {
    curl_multi_cleanup(m_multi);
    return;
  }
  try {
    // The most recent host last; as many as the multi handle keeps connections.
    std::erase(m_hostsSeen, m_host);
    m_hostsSeen.push_back(m_host);
    if (m_hostsSeen.size() > static_cast<std::size_t>(kConnectionsPerMulti)) {
      m_hostsSeen.erase(m_hostsSeen.begin());
    }
    m_cache->m_state->GiveBack({m_multi, std::move(m_hostsSeen)});
  } catch (...) {
    curl_multi_cleanup(m_multi);
  }
}

CURLSH* ConnectionLease::Share() const {
  return m_cache != nullptr ? m_cache->m_state->share : nullptr;
}

}  // namespace quillhaven
