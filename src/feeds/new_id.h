#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quillhaven {

// The model includes this header for its own draws.
struct FeedItem;

// Draws a group, feed or item ID in 0..32767 for which `isTaken` is false, from a generator seeded
// with the current UTC time. Two draws in one millisecond start alike; the free test moves the
// second one on. After a bounded number of taken draws (the range is crowded) it takes the
// smallest free ID instead, above 32767 once every ID of 0..32767 is taken, so it always ends.
int NewId(const std::function<bool(int)>& isTaken);

// The same draw with a given seed, for tests.
int NewIdFromSeed(std::int32_t seed, const std::function<bool(int)>& isTaken);
// Both return -1 only when `isTaken` rejects every non-negative int.

// Many draws in a row against a set that only grows while the draw lives: each draw as NewId, but
// the search for the smallest free ID resumes where the last one stopped, so that a full range
// costs each draw constant time (amortised) instead of a scan from 0. The caller makes every ID
// returned taken before the next draw.
class IdDraw {
 public:
  explicit IdDraw(std::function<bool(int)> isTaken) : m_isTaken(std::move(isTaken)) {}
  int Draw();

 private:
  std::function<bool(int)> m_isTaken;
  int m_lowestMaybeFree = 0;
};

// Draws fresh item IDs against the IDs of the items appended so far. Keeps its own set so that a
// document of many items does not test every draw against the whole item list.
class ItemIdDraw {
 public:
  explicit ItemIdDraw(const std::vector<FeedItem>& items)
      : m_items(items), m_draw([this](int id) { return m_taken.contains(id); }) {}
  // The draw's test points into this object.
  ItemIdDraw(const ItemIdDraw&) = delete;
  ItemIdDraw& operator=(const ItemIdDraw&) = delete;
  unsigned Draw();

 private:
  const std::vector<FeedItem>& m_items;
  std::unordered_set<int> m_taken;
  std::size_t m_counted = 0;
  IdDraw m_draw;
};

}  // namespace quillhaven
