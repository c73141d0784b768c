#pragma once

#include <mutex>
#include <utility>

#include "app/refresh/feed_outcomes.h"
#include "app/settings/settings.h"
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

// The shared state behind one mutex, reachable only through a guard that holds it:
//   auto m = model.Locked(); m->settings.groups...
//
// The rule, the same everywhere: hold the lock only to copy what some work needs and to write its
// results back; never across file or network work, never while waiting (on the busy marker, a
// condition, a thread) and never while calling UiHooks. Work on a feed's store file runs without
// the lock, with the feed named by the busy marker; the marker is set only while the lock is held
// and only for a feed it does not name yet, so whoever holds the lock and finds a feed unnamed
// knows nobody works on its files. Lock order: the model lock may be taken while holding no other
// lock of the worker or scheduler; the busy marker's own mutex is taken inside it, never around it.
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
      : m_folders(folders), m_log(folders.data), m_store(folders.data, m_log, m_busy) {}
  SharedModel(const SharedModel&) = delete;
  SharedModel& operator=(const SharedModel&) = delete;

  Guard<SharedState> Locked() { return Guard<SharedState>(m_mutex, m_state); }
  Guard<const SharedState> Locked() const { return Guard<const SharedState>(m_mutex, m_state); }

  // Waits without the lock until nobody works on the feed's store file, then names it on the busy
  // marker and returns with the lock held, so the caller copies what the file work needs. The
  // caller clears the marker (ReleaseFeedFiles) when its file work ends. The marker names places,
  // not feeds: whoever removes a feed from its group first claims it and every later feed of the
  // group, which all move up a place, or a merge still writing one of them would go unseen.
  Guard<SharedState> ClaimFeedFiles(int groupIndex, int feedIndex) {
    for (;;) {
      Guard<SharedState> guard = Locked();
      if (!m_busy.Names(groupIndex, feedIndex)) {
        m_busy.Set(groupIndex, feedIndex);
        return guard;
      }
      // The guard's destructor unlocks before the wait below.
      { const Guard<SharedState> released = std::move(guard); }
      m_busy.WaitWhileNames(groupIndex, feedIndex);
    }
  }
  void ReleaseFeedFiles(int groupIndex, int feedIndex) { m_busy.Clear(groupIndex, feedIndex); }

  const Folders& GetFolders() const { return m_folders; }
  const Log& GetLog() const { return m_log; }
  BusyMarker& Busy() { return m_busy; }
  const FeedStore& Store() const { return m_store; }

 private:
  Folders m_folders;
  Log m_log;
  BusyMarker m_busy;
  FeedStore m_store;
  SharedState m_state;
  mutable std::mutex m_mutex;
};

// Lets go of a feed's store file when the file work ends, also through an exception.
class FeedFilesClaim {
 public:
  FeedFilesClaim(SharedModel& model, int groupIndex, int feedIndex)
      : m_model(&model), m_group(groupIndex), m_feed(feedIndex) {}
  ~FeedFilesClaim() {
    if (m_model != nullptr) {
      m_model->ReleaseFeedFiles(m_group, m_feed);
    }
  }
  FeedFilesClaim(const FeedFilesClaim&) = delete;
  FeedFilesClaim& operator=(const FeedFilesClaim&) = delete;

 private:
  SharedModel* m_model;
  int m_group;
  int m_feed;
};

}  // namespace quillhaven
