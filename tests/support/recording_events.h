/*
 * Turns the events a refresh posts into lists of text and counters that a test reads afterwards.
 * Post picks a branch by the event's type; the branch fills a list or counter of its own where
 * there is one, then adds a line to the common event list. One mutex guards the lists and atomics
 * hold the counters, and the list getters hand out copies, so a test may read while another thread
 * is still posting. Event types without a branch of their own leave no trace.
 */
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "app/refresh/refresh_events.h"
#include "base/overloaded.h"

namespace quillhaven::test {

// Records what the refresh posts to its front end; safe to post to from any thread.
class RecordingEvents : public RefreshEvents {
 public:
  // A branch updates its own list or counter before it adds the event line, so a test that finds
  // the line in Events() also finds the matching entry there. The two steps lock separately, so
  // for a moment the entry can be visible without its line.
  void Post(RefreshEvent event) override {
    // Events name feeds by title: keys are drawn anew in every data folder.
    std::visit(Overloaded{[this](const refresh_event::StatusText& status) {
                            Add(m_status, status.text);
                            Add(m_events, "status " + status.text);
                          },
                          [this](const refresh_event::OpenFeedMerged&) {
                            ++m_showOpenFeedAgain;
                            Add(m_events, "show open feed");
                          },
                          [this](const refresh_event::Announcement& announcement) {
                            Add(m_popUps, announcement.line);
                            Add(m_events, "pop-up " + announcement.line);
                          },
                          [this](const refresh_event::NewItemsSound&) {
                            ++m_sounds;
                            Add(m_events, "sound");
                          },
                          [this](const refresh_event::TrayNewItems&) {
                            ++m_trayNewItems;
                            Add(m_events, "tray");
                          },
                          [this](const refresh_event::RunStarted& started) {
                            Add(m_events, "started " + std::to_string(started.feedCount));
                          },
                          [this](const refresh_event::FeedStarted& started) {
                            Add(m_events, "feed " + started.title);
                          },
                          [this](const refresh_event::FeedFinished& finished) {
                            {
                              // The inner block releases the mutex before Add takes it again;
                              // std::mutex is not recursive, so holding it across that call could
                              // hang the posting thread.
                              const std::lock_guard lock(m_mutex);
                              m_finished.push_back(finished.feed);
                            }
                            Add(m_events, "finished " + finished.title + " " +
                                              RefreshKindName(finished.outcome.kind) + " " +
                                              std::to_string(finished.outcome.newItems));
                          },
                          [this](const refresh_event::RunFinished& finished) {
                            const RefreshSummary& summary = finished.summary;
                            // Two of three feeds succeeding with five new items in an aborted run
                            // gives "summary 2/3 5 aborted".
                            Add(m_events, "summary " + std::to_string(summary.succeeded) + "/" +
                                              std::to_string(summary.attempted) + " " +
                                              std::to_string(summary.newItems) +
                                              (summary.aborted ? " aborted" : ""));
                          },
                          [this](const refresh_event::RunningChanged& changed) {
                            Add(m_events, changed.running ? "running" : "idle");
                          },
                          // An event no test looks at yet.
                          [](const auto&) {}},
               event);
  }
  // The two flags are read one after the other, so a test that changes both during a refresh may
  // see a mix of old and new.
  WindowPresence Presence() const override { return {hiddenInTray, wasShown}; }

  std::vector<std::string> StatusTexts() const { return Copy(m_status); }
  // Every event in the order it came.
  std::vector<std::string> Events() const { return Copy(m_events); }
  // The feeds whose label the windows redraw, once per finished feed.
  std::vector<FeedKey> Finished() const {
    const std::lock_guard lock(m_mutex);
    return m_finished;
  }
  std::vector<std::string> PopUps() const { return Copy(m_popUps); }
  int ShowOpenFeedAgainCount() const { return m_showOpenFeedAgain; }
  int SoundCount() const { return m_sounds; }
  int TrayNewItemsCount() const { return m_trayNewItems; }

  std::atomic<bool> hiddenInTray{false};
  std::atomic<bool> wasShown{true};

 private:
  void Add(std::vector<std::string>& list, const std::string& text) {
    const std::lock_guard lock(m_mutex);
    list.push_back(text);
  }
  // The getters pass only a reference; the elements are first read here, under the lock, and the
  // caller gets a snapshot that later posts do not change.
  std::vector<std::string> Copy(const std::vector<std::string>& list) const {
    const std::lock_guard lock(m_mutex);
    return list;
  }

  mutable std::mutex m_mutex;
  std::vector<std::string> m_status, m_popUps, m_events;
  std::vector<FeedKey> m_finished;
  std::atomic<int> m_showOpenFeedAgain{0}, m_sounds{0}, m_trayNewItems{0};
};

}  // namespace quillhaven::test
