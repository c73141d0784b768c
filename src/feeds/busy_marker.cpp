/*
 * Keeps the list of feed places in use, shared between threads under one mutex. TrySet marks all
 * the given places or, if one is already named, none; Clear takes the marks off and wakes the
 * threads that wait for them.
 */
#include "feeds/busy_marker.h"

#include <algorithm>

namespace quillhaven {

bool BusyMarker::NamesAnyLocked(std::span<const FeedPlace> places) const {
  return std::any_of(places.begin(), places.end(), [this](const FeedPlace& place) {
    return std::find(m_named.begin(), m_named.end(), place) != m_named.end();
  });
}

bool BusyMarker::TrySet(std::span<const FeedPlace> places) {
  const std::lock_guard lock(m_mutex);
  if (NamesAnyLocked(places)) {
    return false;
  }
  m_named.insert(m_named.end(), places.begin(), places.end());
  return true;
}

void BusyMarker::Clear(std::span<const FeedPlace> places) {
  {
    const std::lock_guard lock(m_mutex);
    for (const FeedPlace& place : places) {
      // One entry goes per mention, so a place that TrySet stored twice is also cleared twice by
      // the same list.
      const auto named = std::find(m_named.begin(), m_named.end(), place);
      if (named != m_named.end()) {
        m_named.erase(named);
      }
    }
  }
  m_changed.notify_all();
}

bool BusyMarker::Names(FeedPlace place) const {
  const std::lock_guard lock(m_mutex);
  return std::find(m_named.begin(), m_named.end(), place) != m_named.end();
}

void BusyMarker::WaitWhileNamesAny(std::span<const FeedPlace> places) const {
  std::unique_lock lock(m_mutex);
  // The lock is released on return, so a caller that needs the places must still win them through
  // TrySet.
  m_changed.wait(lock, [&] { return !NamesAnyLocked(places); });
}

}  // namespace quillhaven
