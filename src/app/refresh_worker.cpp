/*
 * Runs feed refreshes on one background thread and asks for them again on a timer thread. Request
 * sets the running flag and starts Run, which takes the path for many feeds or for one, calls
 * RefreshFeed and reports through the hooks. The model lock is held only for short reads of
 * counts, titles and settings, and is let go before a hook is called. The timer loop merely hands
 * requests over: one that meets a running refresh is dropped, and the next try comes an interval
 * later. The abort flag is looked at only between the feeds of a longer run.
 */
#include "app/refresh_worker.h"

#include <algorithm>
#include <utility>

#include "app/refresh.h"
#include "app/text_format.h"
#include "app/texts.h"

namespace quillhaven {

namespace {

constexpr std::size_t kProgressLimit = 60;
constexpr std::size_t kProgressKeep = 57;
constexpr std::size_t kPopUpTitleLimit = 18;
constexpr std::size_t kPopUpTitleKeep = 15;

// ShowPopUps and PlaySound values.
constexpr int kAlways = 0;
constexpr int kOnlyWhenMinimised = 1;

}  // namespace

RefreshWorker::RefreshWorker(SharedModel& model, UiHooks& hooks, TextLookup texts)
    : m_model(model), m_hooks(hooks), m_texts(std::move(texts)) {}

RefreshWorker::~RefreshWorker() {
  // Set before the wait, so a run over many feeds ends after the feed in hand and not after the
  // whole list.
  m_abort = true;
  WaitUntilIdle();
}

bool RefreshWorker::Request(const RefreshRequest& request) {
  bool expected = false;
  // Of two callers at the same moment one finds false and goes on; the other returns without
  // touching the thread.
  if (!m_running.compare_exchange_strong(expected, true)) {
    return false;
  }
  // Cleared here rather than in the new thread, so a stop that comes while it starts holds.
  m_abort = false;
  const std::lock_guard lock(m_threadMutex);
  // The previous worker has cleared the flag and is ending; collect it before starting anew.
  if (m_thread.joinable()) {
    // Assigning over a joinable std::thread would end the program. Run clears the flag as its last
    // step, so this join is short.
    m_thread.join();
  }
  m_thread = std::thread(&RefreshWorker::Run, this, request);
  return true;
}

void RefreshWorker::WaitUntilIdle() {
  const std::lock_guard lock(m_threadMutex);
  if (m_thread.joinable()) {
    m_thread.join();
  }
}

void RefreshWorker::Run(RefreshRequest request) {
  int totalFeeds = 0;
  {
    const auto m = m_model.Locked();
    totalFeeds = m->settings.groups.TotalFeedCount;
  }
  if (totalFeeds >= 1) {
    if (request.allGroups || request.wholeGroup) {
      RunMany(request);
    } else {
      RunOne(request);
    }
  }
  // Must stay the last step: from here on another Request may come in and join this thread.
  m_running = false;
}

std::string RefreshWorker::FeedTitle(int groupIndex, int feedIndex) const {
  const auto m = m_model.Locked();
  const GroupList& groups = m->settings.groups;
  // The negative test comes before the cast, as -1 would turn into a huge index. Positions may
  // also be stale by now, which gives an empty title.
  if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= groups.size()) {
    return {};
  }
  const CFeedGroup& group = groups[static_cast<std::size_t>(groupIndex)];
  if (feedIndex < 0 || static_cast<std::size_t>(feedIndex) >= group.FeedCount()) {
    return {};
  }
  return group.Feeds[static_cast<std::size_t>(feedIndex)].Title;
}

void RefreshWorker::RunMany(const RefreshRequest& request) {
  int attempted = 0;
  int succeeded = 0;
  int newItems = 0;
  const auto statusLineShown = [this] { return m_hooks.WasShown() && !m_hooks.IsHiddenInTray(); };

  // The group list may change while the worker runs, so its sizes are read anew at each step.
  const auto groupCount = [this] {
    const auto m = m_model.Locked();
    return static_cast<int>(m->settings.groups.size());
  };
  const auto liveFeedCount = [this](int group) {
    const auto m = m_model.Locked();
    const GroupList& groups = m->settings.groups;
    if (group < 0 || static_cast<std::size_t>(group) >= groups.size() ||
        groups[static_cast<std::size_t>(group)].Deleted == 1) {
      return 0;
    }
    return static_cast<int>(groups[static_cast<std::size_t>(group)].FeedCount());
  };

  const int firstGroup = request.allGroups ? 0 : request.groupIndex;
  // A single group passes the test once: group 3 is refreshed, then 4 == 3 ends the loop.
  for (int group = firstGroup; request.allGroups ? group < groupCount() : group == firstGroup;
       ++group) {
    for (int feed = 0; feed < liveFeedCount(group); ++feed) {
      if (m_abort) {
        // An aborted run leaves without summary, sound or tray icon.
        return;
      }
      const std::string title = FeedTitle(group, feed);
      if (statusLineShown()) {
        m_hooks.SetStatusText(Shortened(FormatText("%s %s", {m_texts(kTextLoadingFeed), title}),
                                        kProgressLimit, kProgressKeep));
      }
      const int result = RefreshFeed(m_model, m_hooks, group, feed);
      ++attempted;
      // Below zero is a failure, zero a success without news: results of -1, 0 and 5 give 3
      // attempted, 2 succeeded and 5 new items.
      if (result >= 0) {
        ++succeeded;
        newItems += result;
      }
      if (result > 0) {
        int showPopUps = 0;
        {
          const auto m = m_model.Locked();
          showPopUps = m->settings.ShowPopUps;
        }
        if (showPopUps == kAlways ||
            (showPopUps == kOnlyWhenMinimised && m_hooks.IsHiddenInTray())) {
          const std::string line =
              FormatText("%s : %d %s", {Shortened(title, kPopUpTitleLimit, kPopUpTitleKeep),
                                        std::to_string(result), m_texts(kTextNewMessages)});
          m_hooks.Announce(line, kPopUpAppearMs, kPopUpStayMs, kPopUpDisappearMs, kPopUpStep);
        }
      }
    }
  }

  // Once for the sum of the run, so ten feeds with news play one sound.
  ApplySoundRule(newItems);
  if (!m_hooks.IsHiddenInTray()) {
    if (statusLineShown()) {
      m_hooks.SetStatusText(FormatText(
          m_texts(kTextRefreshSummary),
          {std::to_string(succeeded), std::to_string(attempted), std::to_string(newItems)}));
    }
  } else if (newItems > 0) {
    m_hooks.ShowTrayNewItems();
  }
}

void RefreshWorker::RunOne(const RefreshRequest& request) {
  // Read before the refresh, so the message can still name the feed if the list changes meanwhile.
  const std::string title = FeedTitle(request.groupIndex, request.feedIndex);
  const int result = RefreshFeed(m_model, m_hooks, request.groupIndex, request.feedIndex);
  if (result < 0) {
    m_hooks.SetStatusText(FormatText(m_texts(kTextFeedRefreshFailed), {title}));
    return;
  }
  m_hooks.SetStatusText(FormatText(m_texts(kTextFeedRefreshed), {title, std::to_string(result)}));
  if (result > 0) {
    ApplySoundRule(result);
  }
}

void RefreshWorker::ApplySoundRule(int newItems) {
  int playSound = 0;
  {
    const auto m = m_model.Locked();
    playSound = m->settings.PlaySound;
  }
  if (newItems > 0 &&
      (playSound == kAlways || (playSound == kOnlyWhenMinimised && m_hooks.IsHiddenInTray()))) {
    m_hooks.PlayNewItemsSound();
  }
}

Scheduler::Scheduler(SharedModel& model, RefreshWorker& worker, const Connectivity& connectivity,
                     std::chrono::milliseconds minute)
    : m_model(model), m_worker(worker), m_connectivity(connectivity), m_minute(minute) {}

Scheduler::~Scheduler() {
  Stop();
}

void Scheduler::Start() {
  const std::lock_guard lock(m_mutex);
  if (m_thread.joinable()) {
    return;
  }
  m_stopping = false;
  m_thread = std::thread(&Scheduler::Run, this);
}

void Scheduler::Stop() {
  std::thread ending;
  {
    const std::lock_guard lock(m_mutex);
    if (!m_thread.joinable()) {
      return;
    }
    m_stopping = true;
    // Moved out under the lock, so a second Stop finds nothing to join. The join itself must come
    // after the lock is released, because the loop needs the mutex to wake up.
    ending = std::move(m_thread);
  }
  m_wake.notify_all();
  // The loop only sleeps or hands over a request, so it ends at once.
  ending.join();
  // After the join, since a last request from the loop would clear the abort flag again.
  m_worker.Abort();
}

bool Scheduler::IsRunning() const {
  const std::lock_guard lock(m_mutex);
  return m_thread.joinable();
}

void Scheduler::Run() {
  // Held through each pass and released only while wait_for sleeps, so m_stopping cannot change
  // unnoticed between the test and the sleep.
  std::unique_lock lock(m_mutex);
  while (!m_stopping) {
    int totalFeeds = 0;
    int minutes = 30;
    {
      const auto m = m_model.Locked();
      totalFeeds = m->settings.groups.TotalFeedCount;
      minutes = m->settings.ScheduleMinutes;
    }
    if (totalFeeds > 0 && m_connectivity.IsOnline()) {
      m_worker.Request(RefreshRequest::AllGroups(true));
    }
    // Capped at about two years: a larger interval would overflow the clock and never sleep.
    constexpr int kLongestInterval = 1'000'000;
    // An interval of 0 or less becomes one minute. The settings are read anew at each pass, so a
    // changed interval counts after the current sleep.
    m_wake.wait_for(lock, m_minute * std::clamp(minutes, 1, kLongestInterval),
                    [this] { return m_stopping; });
  }
}

}  // namespace quillhaven
