#pragma once

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "app/index/search_index.h"
#include "app/settings/settings.h"
#include "app/state/feed_outcomes.h"
#include "base/folders.h"
#include "base/log.h"
#include "feeds/busy_marker.h"
#include "feeds/feed_model.h"
#include "feeds/feed_store.h"

namespace quillhaven {

// What the user-interface thread and the refresh worker share.
struct SharedState {
  Settings settings;  // the group list and the feeds' fields included
  OpenFeed openFeed;
  bool openFeedChanged = false;
  // Counts the writes of store files by the refresh merge; whoever read a store file without the
  // lock compares it to see whether a merge wrote the file meanwhile.
  unsigned long storeWrites = 0;
  // Every feed's last refresh outcome; kept in the cache folder across starts.
  FeedOutcomes outcomes;
};

// Holds feeds' store files for whoever works on them, from its making to its end, also through an
// exception. It is made with the model lock held, so its holder copies what the file work needs,
// lets go of the lock (Unlock) and works on the files; no other claim on any of its feeds is made
// meanwhile. It names the places it covers: a feed's place, not the feed, is what a merge looks up.
class FeedFilesClaim {
 public:
  FeedFilesClaim(FeedFilesClaim&& other) noexcept
      : m_busy(std::exchange(other.m_busy, nullptr)),
        m_feeds(std::move(other.m_feeds)),
        m_lock(std::move(other.m_lock)),
        m_state(other.m_state) {}
  FeedFilesClaim(const FeedFilesClaim&) = delete;
  FeedFilesClaim& operator=(const FeedFilesClaim&) = delete;
  FeedFilesClaim& operator=(FeedFilesClaim&&) = delete;
  ~FeedFilesClaim() {
    if (m_lock.owns_lock()) {
      m_lock.unlock();
    }
    if (m_busy != nullptr) {
      m_busy->Clear(m_feeds);
    }
  }

  // The shared state, only while the claim still holds the model lock.
  SharedState* operator->() const { return m_state; }
  SharedState& operator*() const { return *m_state; }
  // Lets go of the model lock before the file work; the feeds stay claimed.
  void Unlock() {
    if (m_lock.owns_lock()) {
      m_lock.unlock();
    }
  }

  const std::vector<FeedPlace>& Feeds() const { return m_feeds; }
  bool Names(int groupIndex, int feedIndex) const {
    return std::find(m_feeds.begin(), m_feeds.end(), FeedPlace(groupIndex, feedIndex)) !=
           m_feeds.end();
  }

 private:
  friend class SharedModel;
  FeedFilesClaim(BusyMarker& busy, std::vector<FeedPlace> feeds, std::unique_lock<std::mutex> lock,
                 SharedState& state)
      : m_busy(&busy), m_feeds(std::move(feeds)), m_lock(std::move(lock)), m_state(&state) {}

  BusyMarker* m_busy;
  std::vector<FeedPlace> m_feeds;
  std::unique_lock<std::mutex> m_lock;
  SharedState* m_state;
};

// The shared state behind one mutex, reachable only through a guard that holds it:
//   auto m = model.Locked(); m->settings.groups...
//
// The rule, the same everywhere: hold the lock only to copy what some work needs and to write its
// results back; never across file or network work, never while waiting (on a claim, a condition,
// a thread) and never while posting refresh events. Work on a feed's store file runs without the
// lock, under a FeedFilesClaim; a claim is made only while the lock is held, so whoever holds the
// lock and finds a feed unclaimed knows nobody works on its files. Lock order: the model lock may
// be taken while holding no other lock of the worker or scheduler; the busy marker's own mutex is
// taken inside it, never around it.
class SharedModel {
 public:
  template <typename State>
  class Guard {
   public:
    Guard(std::mutex& mutex, State& state) : m_lock(mutex), m_state(&state) {}
    State* operator->() const { return m_state; }
    State& operator*() const { return *m_state; }

   private:
    std::unique_lock<std::mutex> m_lock;
    State* m_state;
  };

  explicit SharedModel(const Folders& folders)
      : m_folders(folders),
        m_log(folders.data),
        m_store(folders.data, m_log),
        m_index(
            folders.cache.empty() ? std::filesystem::path() : folders.cache / kSearchIndexFileName,
            m_log) {}
  SharedModel(const SharedModel&) = delete;
  SharedModel& operator=(const SharedModel&) = delete;

  Guard<SharedState> Locked() { return Guard<SharedState>(m_mutex, m_state); }
  Guard<const SharedState> Locked() const { return Guard<const SharedState>(m_mutex, m_state); }

  // Waits without the lock until no claim covers any of the places, then claims them all at once
  // and returns with the lock held. Whoever removes a feed from its group claims it and every later
  // feed of the group, which all move up a place, or a merge still writing one of them would go
  // unseen.
  FeedFilesClaim ClaimFeedFiles(std::vector<FeedPlace> places) {
    for (;;) {
      std::unique_lock lock(m_mutex);
      if (m_busy.TrySet(places)) {
        return FeedFilesClaim(m_busy, std::move(places), std::move(lock), m_state);
      }
      lock.unlock();
      m_busy.WaitWhileNamesAny(places);
    }
  }
  FeedFilesClaim ClaimFeedFiles(int groupIndex, int feedIndex) {
    return ClaimFeedFiles(std::vector<FeedPlace>{{groupIndex, feedIndex}});
  }

  const Folders& GetFolders() const { return m_folders; }
  const Log& GetLog() const { return m_log; }
  const FeedStore& Store() const { return m_store; }
  // The full-text index of every feed's items. It has a mutex of its own: call it without the
  // model lock, after the file work it follows.
  SearchIndex& Index() { return m_index; }
  // The feed as the index names it; nothing for a feed without a plain store-file name.
  std::optional<IndexedFeed> Indexed(int groupId, const Feed& feed) const {
    const auto path = m_store.StorePath(feed);
    if (!path) {
      return std::nullopt;
    }
    return IndexedFeed{{groupId, feed.ID}, *path};
  }

 private:
  Folders m_folders;
  Log m_log;
  BusyMarker m_busy;
  FeedStore m_store;
  SearchIndex m_index;
  SharedState m_state;
  mutable std::mutex m_mutex;
};

}  // namespace quillhaven
