#include "feeds/busy_marker.h"

namespace quillhaven {

void BusyMarker::Set(int groupIndex, int feedIndex) {
  {
    std::lock_guard lock(m_mutex);
    m_group = groupIndex;
    m_feed = feedIndex;
  }
  m_changed.notify_all();
}

void BusyMarker::Clear() {
  Set(-1, -1);
}

bool BusyMarker::Names(int groupIndex, int feedIndex) const {
  std::lock_guard lock(m_mutex);
  return m_group == groupIndex && m_feed == feedIndex;
}

void BusyMarker::WaitWhileNames(int groupIndex, int feedIndex,
                                std::chrono::milliseconds poll) const {
  // -1/-1 is the idle marker, not a feed: waiting "while it names" it would never end.
  if (groupIndex < 0 || feedIndex < 0) {
    return;
  }
  if (poll <= std::chrono::milliseconds::zero()) {
    poll = std::chrono::milliseconds(1);
  }
  std::unique_lock lock(m_mutex);
  while (m_group == groupIndex && m_feed == feedIndex) {
    m_changed.wait_for(lock, poll);
  }
}

}  // namespace quillhaven
