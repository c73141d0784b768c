#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quillhaven {

// Names the feed (group index, feed index) whose items the refresh merge is changing right now;
// -1/-1 when idle. A save of that feed waits until the marker moves on.
class BusyMarker {
 public:
  void Set(int groupIndex, int feedIndex);
  void Clear();
  bool Names(int groupIndex, int feedIndex) const;
  // Returns once the marker names another feed; re-tests at least every `poll`.
  void WaitWhileNames(int groupIndex, int feedIndex,
                      std::chrono::milliseconds poll = std::chrono::milliseconds(100)) const;

 private:
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  int m_group = -1;
  int m_feed = -1;
};

}  // namespace quillhaven
