#include "feeds/new_id.h"

#include <chrono>
#include <limits>

#include "feeds/feed_model.h"

namespace quillhaven {

namespace {

// The C runtime's linear congruential generator, which the stored IDs of earlier versions came
// from; kept so that IDs follow the same sequence for the same seed.
constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;
constexpr int kLargestDrawn = 0x7FFF;
constexpr std::uint32_t kMillisecondFactor = 23543554u;
// Taken draws tolerated before the draw gives up on chance: while a tenth of the range is free,
// this many misses in a row happen about once in a trillion draws.
constexpr int kMaxTakenDraws = 256;

int NextRandom(std::uint32_t& state) {
  state = state * kMultiplier + kIncrement;
  return static_cast<int>((state >> 16) & static_cast<std::uint32_t>(kLargestDrawn));
}

std::int32_t SeedFromUtcNow() {
  using namespace std::chrono;
  const auto now = time_point_cast<milliseconds>(system_clock::now());
  const auto today = floor<days>(now);
  const year_month_day date{today};
  const hh_mm_ss<milliseconds> time{now - today};
  // Unsigned arithmetic wraps without undefined behaviour; the conversion back is modular.
  const std::uint32_t sum =
      static_cast<std::uint32_t>(static_cast<int>(date.year())) +
      static_cast<unsigned>(date.month()) + static_cast<unsigned>(date.day()) +
      static_cast<std::uint32_t>(time.hours().count()) +
      static_cast<std::uint32_t>(time.minutes().count()) +
      static_cast<std::uint32_t>(time.seconds().count()) +
      static_cast<std::uint32_t>(time.subseconds().count()) * kMillisecondFactor;
  return static_cast<std::int32_t>(sum);
}

// The draw proper. Every ID below `lowestMaybeFree` is known to be taken; the fallback search
// starts there and leaves it at the ID it returns.
int DrawFromSeed(std::int32_t seed, const std::function<bool(int)>& isTaken, int& lowestMaybeFree) {
  // Once the search has passed the drawn range, every number the generator can give is taken.
  if (lowestMaybeFree <= kLargestDrawn) {
    std::uint32_t state = static_cast<std::uint32_t>(seed);
    for (int draw = 0; draw < kMaxTakenDraws; ++draw) {
      const int id = NextRandom(state);
      if (!isTaken(id)) {
        return id;
      }
    }
  }
  // 0..32767 is crowded or full: take the smallest free number, above 32767 if need be, rather
  // than drawing on.
  for (; lowestMaybeFree < std::numeric_limits<int>::max(); ++lowestMaybeFree) {
    if (!isTaken(lowestMaybeFree)) {
      return lowestMaybeFree;
    }
  }
  return -1;
}

}  // namespace

int NewIdFromSeed(std::int32_t seed, const std::function<bool(int)>& isTaken) {
  int lowestMaybeFree = 0;
  return DrawFromSeed(seed, isTaken, lowestMaybeFree);
}

int NewId(const std::function<bool(int)>& isTaken) {
  return NewIdFromSeed(SeedFromUtcNow(), isTaken);
}

int IdDraw::Draw() {
  return DrawFromSeed(SeedFromUtcNow(), m_isTaken, m_lowestMaybeFree);
}

unsigned ItemIdDraw::Draw() {
  for (; m_counted < m_items.size(); ++m_counted) {
    m_taken.insert(static_cast<int>(m_items[m_counted].ID));
  }
  const int id = m_draw.Draw();
  m_taken.insert(id);
  return static_cast<unsigned>(id);
}

}  // namespace quillhaven
