/*
 * Tests a marker that records which feed places are being worked on: TrySet claims a list of
 * places, Names asks about one, Clear lets a claim go, and WaitWhileNamesAny blocks while a given
 * place is claimed. The waits run under a time limit, so that a hang shows up as a failure.
 */
#include "feeds/busy_marker.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/ends_within.h"

namespace quillhaven {
namespace {

using namespace std::chrono_literals;
using test::EndsWithin;

TEST(BusyMarker, NamesThePlacesSetUntilTheyAreCleared) {
  BusyMarker busy;
  const std::vector<FeedPlace> merge = {{2, 3}};
  const std::vector<FeedPlace> deletion = {{4, 0}, {4, 1}};
  EXPECT_FALSE(busy.Names({0, 0}));
  ASSERT_TRUE(busy.TrySet(merge));
  EXPECT_TRUE(busy.Names({2, 3}));
  EXPECT_FALSE(busy.Names({3, 2}));
  EXPECT_FALSE(busy.Names({2, 4}));
  ASSERT_TRUE(busy.TrySet(deletion));
  busy.Clear(merge);
  EXPECT_FALSE(busy.Names({2, 3}));
  EXPECT_TRUE(busy.Names({4, 1})) << "letting go of one claim keeps the other";
  busy.Clear(deletion);
  EXPECT_FALSE(busy.Names({4, 0}));
}

TEST(BusyMarker, SetsAllPlacesOrNone) {
  BusyMarker busy;
  const std::vector<FeedPlace> held = {{1, 2}};
  // The taken place stands in the middle, so a marker that claimed while still checking would
  // leave {1, 1} behind.
  const std::vector<FeedPlace> wanted = {{1, 1}, {1, 2}, {1, 3}};
  ASSERT_TRUE(busy.TrySet(held));

  EXPECT_FALSE(busy.TrySet(wanted));
  EXPECT_FALSE(busy.Names({1, 1})) << "a place that was free is not taken half-way";
  EXPECT_FALSE(busy.Names({1, 3}));

  busy.Clear(held);
  EXPECT_TRUE(busy.TrySet(wanted));
  EXPECT_TRUE(busy.Names({1, 3}));
}

TEST(BusyMarker, WaitReturnsAtOnceForPlacesItDoesNotName) {
  BusyMarker busy;
  const std::vector<FeedPlace> held = {{2, 3}};
  ASSERT_TRUE(busy.TrySet(held));
  EndsWithin(30s, "a wait for other places", [&] {
    const std::vector<FeedPlace> others = {{2, 4}, {0, 0}};
    busy.WaitWhileNamesAny(others);
    busy.WaitWhileNamesAny(std::vector<FeedPlace>{});
  });
}

TEST(BusyMarker, WaitEndsOnceThePlaceIsCleared) {
  BusyMarker busy;
  const std::vector<FeedPlace> held = {{2, 3}};
  ASSERT_TRUE(busy.TrySet(held));
  std::atomic<bool> cleared{false};
  std::thread merge([&] {
    // Set before the Clear, because the waiting thread may go on as soon as Clear runs; in the
    // other order it could still read false.
    cleared = true;
    busy.Clear(held);
  });
  // The wake-up comes from the Clear itself; a missed one fails here instead of at the time-out.
  EndsWithin(30s, "a wait for a place cleared", [&] { busy.WaitWhileNamesAny(held); });
  EXPECT_TRUE(cleared.load());
  merge.join();
}

}  // namespace
}  // namespace quillhaven
