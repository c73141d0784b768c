#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

#include <gtest/gtest.h>

namespace quillhaven::test {

// Runs `step` on its own thread and fails when it does not end in time. A deadlocked thread cannot
// be unwound, so the process ends there with the failure printed instead of hanging the run.
template <typename Step>
void EndsWithin(std::chrono::seconds bound, const char* what, Step step) {
  std::future<void> done = std::async(std::launch::async, step);
  if (done.wait_for(bound) == std::future_status::timeout) {
    ADD_FAILURE() << what << " did not end within " << bound.count() << " s: deadlock";
    std::fflush(stdout);
    std::_Exit(EXIT_FAILURE);
  }
  done.get();
}

}  // namespace quillhaven::test
