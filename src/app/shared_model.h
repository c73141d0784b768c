#pragma once

#include <mutex>

#include "base/folders.h"
#include "base/log.h"
#include "app/settings.h"
#include "feeds/busy_marker.h"
#include "feeds/feed_model.h"
#include "feeds/feed_store.h"

namespace quillhaven {

// The state the user-interface thread and the refresh worker share: settings with the group list,
// the open feed, the busy marker, and the services on the data folder.
//
// Rules: `settings` (the group list and the feeds' fields included), `openFeed` and
// `openFeedChanged` are read and written only while `mutex` is held, and held briefly. The refresh
// merge holds it while it works on one feed and sets the busy marker only inside that, so code
// that holds the lock never sees the marker set; nobody may wait on the busy marker while holding
// the lock, and nobody calls UiHooks while holding it.
class SharedModel {
 public:
  explicit SharedModel(const Folders& folders)
      : m_folders(folders), m_log(folders.data), m_store(folders.data, m_log, m_busy) {}
  SharedModel(const SharedModel&) = delete;
  SharedModel& operator=(const SharedModel&) = delete;

  std::unique_lock<std::mutex> Lock() const { return std::unique_lock<std::mutex>(m_mutex); }

  const Folders& GetFolders() const { return m_folders; }
  const Log& GetLog() const { return m_log; }
  BusyMarker& Busy() { return m_busy; }
  const FeedStore& Store() const { return m_store; }

  Settings settings;
  OpenFeed openFeed;
  bool openFeedChanged = false;

 private:
  Folders m_folders;
  Log m_log;
  BusyMarker m_busy;
  FeedStore m_store;
  mutable std::mutex m_mutex;
};

}  // namespace quillhaven
