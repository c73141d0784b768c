#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "feeds/feed_model.h"

namespace quillhaven {

// Draws a group, feed or item ID in 0..32767 for which `isTaken` is false, from a generator seeded
// with the current UTC time. Two draws in one millisecond start alike; the free test moves the
// second one on. When every ID of 0..32767 is taken the draw continues above 32767, so it always
// ends.
int NewId(const std::function<bool(int)>& isTaken);

// The same draw with a given seed, for tests.
int NewIdFromSeed(std::int32_t seed, const std::function<bool(int)>& isTaken);
// Both return -1 only when `isTaken` rejects every non-negative int.


// Draws fresh item IDs against the IDs of the items appended so far. Keeps its own set so that a
// document of many items does not test every draw against the whole item list.
class ItemIdDraw {
 public:
  explicit ItemIdDraw(const std::vector<FeedItem>& items) : m_items(items) {}
  unsigned Draw();

 private:
  const std::vector<FeedItem>& m_items;
  std::unordered_set<unsigned> m_taken;
  std::size_t m_counted = 0;
};

}  // namespace quillhaven
