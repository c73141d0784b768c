#pragma once

#include <cstdint>
#include <functional>

namespace quillhaven {

// Draws a group, feed or item ID in 0..32767 for which `isTaken` is false, from a generator seeded
// with the current UTC time. Two draws in one millisecond start alike; the free test moves the
// second one on. When every ID of 0..32767 is taken the draw continues above 32767, so it always
// ends.
int NewId(const std::function<bool(int)>& isTaken);

// The same draw with a given seed, for tests.
int NewIdFromSeed(std::int32_t seed, const std::function<bool(int)>& isTaken);
// Both return -1 only when `isTaken` rejects every non-negative int.

}  // namespace quillhaven
