#include "feeds/busy_marker.h"

#include <algorithm>

namespace quillhaven {

void BusyMarker::Set(int groupIndex, int feedIndex) {
  {
    std::lock_guard lock(m_mutex);
    m_named.emplace_back(groupIndex, feedIndex);
  }
  m_changed.notify_all();
}

void BusyMarker::Clear(int groupIndex, int feedIndex) {
  {
    std::lock_guard lock(m_mutex);
    const auto named = std::find(m_named.begin(), m_named.end(), std::pair(groupIndex, feedIndex));
    if (named != m_named.end()) {
      m_named.erase(named);
    }
  }
  m_changed.notify_all();
}

void BusyMarker::Clear() {
  {
    std::lock_guard lock(m_mutex);
    m_named.clear();
  }
  m_changed.notify_all();
}

bool BusyMarker::Names(int groupIndex, int feedIndex) const {
  std::lock_guard lock(m_mutex);
  return std::find(m_named.begin(), m_named.end(), std::pair(groupIndex, feedIndex)) !=
         m_named.end();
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
  const std::pair feed(groupIndex, feedIndex);
  std::unique_lock lock(m_mutex);
  while (std::find(m_named.begin(), m_named.end(), feed) != m_named.end()) {
    m_changed.wait_for(lock, poll);
  }
}

}  // namespace quillhaven
