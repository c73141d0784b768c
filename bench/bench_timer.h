#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace quillhaven::bench {

// Median wall time of `runs` calls, in milliseconds: robust against one slow run on a busy machine.
template <typename Function>
double MedianMilliseconds(int runs, Function&& function) {
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(runs));
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    function();
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace quillhaven::bench
