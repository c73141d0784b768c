/*
 * Checks ParallelRunner with real threads and short sleeps. The tests build a runner from host
 * names, limits and a task function, then mostly play the consumer by calling WaitFor with rising
 * task numbers while the workers record what they see. The bool a task returns tells the runner
 * whether its result takes up a place in the window of work done ahead of the consumer. Shared
 * records are atomics, vectors behind a mutex, or one element per task, and the final checks read
 * them after the waiting is over or the runner is destroyed.
 */
#include "fetch/parallel_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

using namespace std::chrono_literals;

// How many are inside at once, and the most there ever were.
class Gauge {
 public:
  void Enter() {
    // The increment returns this caller's own count, so of two threads entering together one sees
    // the higher number and carries it to m_most.
    const int now = ++m_current;
    int most = m_most.load();
    // A failed exchange loads the newer maximum into most, so the loop ends once this count is
    // stored or another thread has stored one at least as high.
    while (now > most && !m_most.compare_exchange_weak(most, now)) {
    }
  }
  void Leave() { --m_current; }
  int Most() const { return m_most.load(); }

 private:
  std::atomic<int> m_current{0};
  std::atomic<int> m_most{0};
};

// Keeps a maximum without a lock, as Gauge::Enter does; a value at or below the stored one,
// negative ones included, changes nothing.
void RaiseTo(std::atomic<long>& most, long value) {
  long seen = most.load();
  while (value > seen && !most.compare_exchange_weak(seen, value)) {
  }
}

std::vector<std::string> Hosts(std::size_t tasks, std::size_t hostCount) {
  std::vector<std::string> hosts;
  for (std::size_t task = 0; task < tasks; ++task) {
    // Hosts are dealt out in turn: 5 tasks over 2 hosts give host0, host1, host0, host1, host0. A
    // hostCount of 0 must not reach the modulo.
    hosts.push_back(hostCount == 0 ? "" : "host" + std::to_string(task % hostCount));
  }
  return hosts;
}

TEST(ParallelRunner, HandsEveryTaskBackInOrder) {
  constexpr std::size_t kTasks = 40;
  // Workers write these plain elements without a lock. That holds because a task touches only its
  // own element and the consumer reads it only after WaitFor for that task.
  std::vector<std::size_t> results(kTasks, 0);
  ParallelRunner runner(Hosts(kTasks, 3), 4, 2, 8, [&](std::size_t task, int) {
    // Uneven lengths, so that later tasks often finish before earlier ones.
    std::this_thread::sleep_for(std::chrono::milliseconds((task * 7) % 5));
    // The added 1 makes task 0 store 1 and not 0, so a task that never ran cannot pass for one
    // that did.
    results[task] = task * task + 1;
    return true;
  });
  for (std::size_t task = 0; task < kTasks; ++task) {
    ASSERT_TRUE(runner.WaitFor(task)) << task;
    EXPECT_EQ(results[task], task * task + 1) << task;
    EXPECT_FALSE(runner.Threw(task));
  }
  EXPECT_FALSE(runner.WaitFor(kTasks)) << "no such task";
}

// The table below fills this by position, so the order of the fields matters.
struct Limits {
  int threads;
  int perHost;
  std::size_t hostCount;  // 0: every task without a host
  std::size_t ahead;
};

class ParallelRunnerLimits : public ::testing::TestWithParam<Limits> {};

TEST_P(ParallelRunnerLimits, AreNeverExceededAndSlotsAreNeverShared) {
  const Limits limits = GetParam();
  constexpr std::size_t kTasks = 60;
  // A thread count of 0 is expected to work as 1, so there is one slot even then; the checks at
  // the end clamp the limits the same way.
  const std::size_t slots = static_cast<std::size_t>(std::max(1, limits.threads));
  Gauge overall;
  // A Gauge holds atomics and can be neither copied nor moved, so the vector gets its full size
  // here and must not grow.
  std::vector<Gauge> perHost(std::max<std::size_t>(1, limits.hostCount));
  std::unique_ptr<std::atomic<bool>[]> slotBusy(new std::atomic<bool>[slots]);
  // Before C++20 a new array of atomics starts without set values, so the flags are stored before
  // a worker can read them.
  for (std::size_t slot = 0; slot < slots; ++slot) {
    slotBusy[slot] = false;
  }
  std::atomic<long> taken{0};
  std::atomic<long> mostPastTaken{0};
  std::atomic<int> sharedSlots{0};
  std::atomic<int> slotsOutOfRange{0};

  ParallelRunner runner(Hosts(kTasks, limits.hostCount), limits.threads, limits.perHost,
                        limits.ahead, [&](std::size_t task, int slot) {
                          // The subtraction is signed because the consumer may already be waiting
                          // for a later task than this one, which gives a negative distance and
                          // not a huge one.
                          RaiseTo(mostPastTaken, static_cast<long>(task) - taken.load());
                          if (slot < 0 || static_cast<std::size_t>(slot) >= slots) {
                            ++slotsOutOfRange;
                            // Leaves before slotBusy is indexed, so a bad slot number is counted
                            // and never used.
                            return true;
                          }
                          // exchange returns the old flag: true means another task still holds
                          // this slot.
                          if (slotBusy[static_cast<std::size_t>(slot)].exchange(true)) {
                            ++sharedSlots;
                          }
                          Gauge& host =
                              perHost[limits.hostCount == 0 ? 0 : task % limits.hostCount];
                          overall.Enter();
                          host.Enter();
                          // Holding the slot and both gauges for a while makes tasks overlap,
                          // without which the maxima would prove little.
                          std::this_thread::sleep_for(2ms);
                          host.Leave();
                          overall.Leave();
                          // The flag has to be down before the function returns, as the runner may
                          // give the slot to another task right after.
                          slotBusy[static_cast<std::size_t>(slot)] = false;
                          return true;
                        });
  for (std::size_t task = 0; task < kTasks; ++task) {
    // Stored before the wait, so it never runs ahead of what was really taken. With a window of 2,
    // tasks 0 and 1 may start at once; when the runner counts task 0 as taken, task 2 may start
    // while this still says 0, a distance of 2.
    taken = static_cast<long>(task);
    ASSERT_TRUE(runner.WaitFor(task)) << task;
  }

  EXPECT_LE(overall.Most(), std::max(1, limits.threads));
  if (limits.hostCount > 0) {
    for (const Gauge& host : perHost) {
      EXPECT_LE(host.Most(), std::max(1, limits.perHost));
    }
  }
  // The consumer's count trails the runner's by at most one task, hence the one to spare.
  EXPECT_LE(mostPastTaken.load(), static_cast<long>(std::max<std::size_t>(1, limits.ahead)));
  EXPECT_EQ(sharedSlots.load(), 0);
  EXPECT_EQ(slotsOutOfRange.load(), 0);
}

// The cases make different limits bind: one host allowing 2 of 3 threads, a window of 2 for 6
// threads, a host limit with no host to apply it to, and zeros that must act as 1.
INSTANTIATE_TEST_SUITE_P(Table, ParallelRunnerLimits,
                         ::testing::Values(Limits{4, 1, 2, 16}, Limits{3, 2, 1, 16},
                                           Limits{8, 3, 4, 32}, Limits{6, 5, 3, 2},
                                           Limits{4, 1, 0, 60}, Limits{0, 0, 2, 0}));

TEST(ParallelRunner, StartsNoTaskPastTheWindowBeforeTheConsumerTakesOne) {
  constexpr std::size_t kAhead = 3;
  std::atomic<std::size_t> started{0};
  ParallelRunner runner(Hosts(20, 0), 8, 1, kAhead, [&](std::size_t, int) {
    ++started;
    // True makes the result take a place in the window, so with nothing taken exactly three tasks
    // may start.
    return true;
  });
  // Waits up to about 5 s for the expected count, so a slow machine does not fail the test.
  for (int tries = 0; tries < 500 && started < kAhead; ++tries) {
    std::this_thread::sleep_for(10ms);
  }
  // Long enough for a runner that ignored the window to start more.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(started.load(), kAhead);
  for (std::size_t task = 0; task < 20; ++task) {
    ASSERT_TRUE(runner.WaitFor(task));
  }
  EXPECT_EQ(started.load(), 20u);
}

// Quick tasks behind a slow one go on while their results hold little; results that hold much
// still stop the runner once the window is full of them.
TEST(ParallelRunner, ResultsThatHoldLittleTakeNoPlaceInTheWindow) {
  constexpr std::size_t kTasks = 30;
  constexpr std::size_t kAhead = 3;
  std::atomic<std::size_t> started{0};
  // Tasks 0, 5 and 10 hold much: with them the window is full, and task 11 waits for the consumer.
  ParallelRunner runner(Hosts(kTasks, 0), 8, 1, kAhead, [&](std::size_t task, int) {
    ++started;
    return task % 5 == 0;
  });
  for (int tries = 0; tries < 500 && started < 11; ++tries) {
    std::this_thread::sleep_for(10ms);
  }
  // Long enough for a runner that ignored the window to start more.
  std::this_thread::sleep_for(100ms);
  // Tasks 0 to 10 make 11. Fewer would mean the small results took places, more would mean the
  // full window was ignored.
  EXPECT_EQ(started.load(), 11u);
  for (std::size_t task = 0; task < kTasks; ++task) {
    ASSERT_TRUE(runner.WaitFor(task)) << task;
  }
  EXPECT_EQ(started.load(), kTasks);
}

// Tasks that need each other's company find as many threads as they were given.
TEST(ParallelRunner, EveryThreadGivenRunsATask) {
  constexpr int kThreads = 6;
  std::atomic<int> inside{0};
  Gauge gauge;
  // No hosts and a window of twice the task count leave the number of threads as the only limit. A
  // task stays inside until all six have come or about 5 s have passed.
  ParallelRunner runner(Hosts(kThreads, 0), kThreads, 1, 2 * kThreads, [&](std::size_t, int) {
    gauge.Enter();
    // This count never goes down, unlike the gauge's, so a task that wakes after others have left
    // still sees six and stops waiting.
    ++inside;
    for (int tries = 0; tries < 500 && inside < kThreads; ++tries) {
      std::this_thread::sleep_for(10ms);
    }
    gauge.Leave();
    return false;
  });
  for (std::size_t task = 0; task < kThreads; ++task) {
    ASSERT_TRUE(runner.WaitFor(task));
  }
  EXPECT_EQ(gauge.Most(), kThreads);
}

// What the tasks leave behind is put away by each worker as it ends, never by the consumer, and
// never before that worker's last task.
TEST(ParallelRunner, EachWorkerEndsWithTheEndingStepOnItsOwnThread) {
  constexpr std::size_t kTasks = 40;
  const std::thread::id consumer = std::this_thread::get_id();
  std::mutex mutex;
  std::vector<std::thread::id> taskThreads;
  std::vector<std::thread::id> endedThreads;
  int tasksAfterEnding = 0;
  {
    // The block ends the runner before the checks, which read both vectors without the mutex and
    // so need the workers to be finished.
    ParallelRunner runner(
        Hosts(kTasks, 2), 4, 2, 8,
        [&](std::size_t, int) {
          std::this_thread::sleep_for(1ms);
          const std::lock_guard lock(mutex);
          taskThreads.push_back(std::this_thread::get_id());
          // The ending step adds its thread's id to endedThreads, so finding this thread there
          // means a task ran after its worker had ended.
          if (std::find(endedThreads.begin(), endedThreads.end(), taskThreads.back()) !=
              endedThreads.end()) {
            ++tasksAfterEnding;
          }
          return false;
        },
        [&] {
          const std::lock_guard lock(mutex);
          endedThreads.push_back(std::this_thread::get_id());
        });
    for (std::size_t task = 0; task < kTasks; ++task) {
      ASSERT_TRUE(runner.WaitFor(task));
    }
  }
  EXPECT_EQ(tasksAfterEnding, 0);
  EXPECT_EQ(std::count(endedThreads.begin(), endedThreads.end(), consumer), 0);
  for (const std::thread::id& thread : taskThreads) {
    EXPECT_EQ(std::count(endedThreads.begin(), endedThreads.end(), thread), 1)
        << "every thread that ran a task ended once";
  }
  EXPECT_LE(endedThreads.size(), 4u);
}

TEST(ParallelRunner, ACancelStartsNoMoreTasksAndLetsRunningOnesFinish) {
  constexpr std::size_t kTasks = 1000;
  std::unique_ptr<std::atomic<bool>[]> ran(new std::atomic<bool>[kTasks]);
  for (std::size_t task = 0; task < kTasks; ++task) {
    ran[task] = false;
  }
  std::chrono::steady_clock::time_point cancelledAt;
  {
    ParallelRunner runner(Hosts(kTasks, 2), 4, 2, kTasks, [&](std::size_t task, int) {
      std::this_thread::sleep_for(20ms);
      ran[task] = true;
      return true;
    });
    ASSERT_TRUE(runner.WaitFor(0));
    runner.Cancel();
    cancelledAt = std::chrono::steady_clock::now();
    for (std::size_t task = 0; task < kTasks; ++task) {
      // A task running at the cancel is waited for; one not started never runs.
      const bool taken = runner.WaitFor(task);
      EXPECT_EQ(taken, ran[task].load()) << task;
    }
    EXPECT_FALSE(runner.WaitFor(kTasks - 1));
  }
  // Running everything would take 1000 * 20 / 4 = 5000 ms, so ending within 1 s shows that the
  // rest was dropped. The destructor's time is included.
  EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, 1s);
}

TEST(ParallelRunner, ARunnerLeftUnconsumedStopsWhenDestroyed) {
  std::atomic<int> started{0};
  const auto before = std::chrono::steady_clock::now();
  {
    ParallelRunner runner(Hosts(500, 0), 4, 1, 500, [&](std::size_t, int) {
      ++started;
      std::this_thread::sleep_for(10ms);
      return true;
    });
    std::this_thread::sleep_for(30ms);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
  // All 500 tasks would need about 500 * 10 / 4 = 1250 ms, which fits the time bound above, so it
  // is this count that shows some were never started.
  EXPECT_LT(started.load(), 500);
}

TEST(ParallelRunner, AThrowingTaskCountsAsRunAndTheOthersGoOn) {
  constexpr std::size_t kTasks = 10;
  std::vector<int> results(kTasks, 0);
  ParallelRunner runner(Hosts(kTasks, 1), 3, 3, kTasks, [&](std::size_t task, int) {
    if (task == 3) {
      throw std::runtime_error("broken feed");
    }
    if (task == 6) {
      // An int is no std::exception, so this covers a runner that has to catch anything thrown.
      // Both throws come before the store, which leaves the result at 0.
      throw 42;
    }
    results[task] = 1;
    return true;
  });
  for (std::size_t task = 0; task < kTasks; ++task) {
    ASSERT_TRUE(runner.WaitFor(task)) << task;
    const bool throws = task == 3 || task == 6;
    EXPECT_EQ(runner.Threw(task), throws) << task;
    EXPECT_EQ(results[task], throws ? 0 : 1) << task;
  }
}

TEST(ParallelRunner, NoTasksMeansNothingToWaitFor) {
  ParallelRunner runner({}, 4, 2, 8, [](std::size_t, int) {
    ADD_FAILURE() << "nothing to run";
    return false;
  });
  // With no tasks even index 0 is out of range, and both calls must answer false without blocking.
  EXPECT_FALSE(runner.WaitFor(0));
  EXPECT_FALSE(runner.Threw(0));
}

}  // namespace
}  // namespace quillhaven
