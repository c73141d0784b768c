#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace quillhaven {

// Names the feeds (group index, feed index) whose store files someone is working on right now: the
// refresh merge, and the windows while they load or save the open feed. Empty when idle. A save of
// a named feed waits until the marker lets it go.
class BusyMarker {
 public:
  void Set(int groupIndex, int feedIndex);
  // Lets go of one feed, or of every feed.
  void Clear(int groupIndex, int feedIndex);
  void Clear();
  bool Names(int groupIndex, int feedIndex) const;
  // Returns once the marker names another feed; re-tests at least every `poll`.
  void WaitWhileNames(int groupIndex, int feedIndex,
                      std::chrono::milliseconds poll = std::chrono::milliseconds(100)) const;

 private:
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  std::vector<std::pair<int, int>> m_named;
};

}  // namespace quillhaven
