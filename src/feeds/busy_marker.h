#pragma once

#include <condition_variable>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

namespace quillhaven {

// A feed's place: group index, feed index.
using FeedPlace = std::pair<int, int>;

// Names the places (group index, feed index) whose store files someone is working on right now:
// the refresh merge, and the windows while they load, save or change a feed's items. Empty when
// idle. Several places are named together or not at all, so whoever names some never waits for
// others while holding them.
class BusyMarker {
 public:
  // Names every place when none of them is named yet; false, naming nothing, otherwise.
  bool TrySet(std::span<const FeedPlace> places);
  void Clear(std::span<const FeedPlace> places);
  bool Names(FeedPlace place) const;
  // Returns once none of the places is named; every Clear wakes it.
  void WaitWhileNamesAny(std::span<const FeedPlace> places) const;

 private:
  bool NamesAnyLocked(std::span<const FeedPlace> places) const;

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  std::vector<FeedPlace> m_named;
};

}  // namespace quillhaven
