#include "feeds/new_id.h"

#include <chrono>
#include <limits>

namespace quillhaven {

namespace {

// The C runtime's linear congruential generator, which the stored IDs of earlier versions came
// from; kept so that IDs follow the same sequence for the same seed.
constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;
constexpr int kLargestDrawn = 0x7FFF;
constexpr std::uint32_t kMillisecondFactor = 23543554u;
// Enough draws to visit every value the generator yields; beyond that the set is taken as full.
constexpr int kMaxDraws = 65536;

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

}  // namespace

int NewIdFromSeed(std::int32_t seed, const std::function<bool(int)>& isTaken) {
  std::uint32_t state = static_cast<std::uint32_t>(seed);
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    const int id = NextRandom(state);
    if (!isTaken(id)) {
      return id;
    }
  }
  // Every number the generator gave was taken: 0..32767 is (nearly) full. Take the smallest free
  // number instead, above 32767 if need be, rather than drawing forever.
  for (int id = 0; id < std::numeric_limits<int>::max(); ++id) {
    if (!isTaken(id)) {
      return id;
    }
  }
  return -1;
}

int NewId(const std::function<bool(int)>& isTaken) {
  return NewIdFromSeed(SeedFromUtcNow(), isTaken);
}

unsigned ItemIdDraw::Draw() {
  for (; m_counted < m_items.size(); ++m_counted) {
    m_taken.insert(m_items[m_counted].ID);
  }
  const int id =
      NewId([this](int candidate) { return m_taken.contains(static_cast<unsigned>(candidate)); });
  m_taken.insert(static_cast<unsigned>(id));
  return static_cast<unsigned>(id);
}

}  // namespace quillhaven
