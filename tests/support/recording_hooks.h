/*
 * Stands in for the user interface and turns each notification into a line of text in one shared
 * event list, with some also kept in a list or counter of their own. One mutex guards the lists,
 * and readers get copies; counters and the two public switches are atomic. The switches supply the
 * answers to IsHiddenInTray and WasShown.
 */
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "app/refresh/ui_hooks.h"

namespace quillhaven::test {

// Records what the core asks of the user interface; safe to call from any thread.
class RecordingHooks : public UiHooks {
 public:
  void SetStatusText(const std::string& text) override {
    // The two adds lock separately, so another thread may briefly see the text here without its
    // event.
    Add(m_status, text);
    Add(m_events, "status " + text);
  }
  void ShowOpenFeedAgain() override {
    // Counted before the event is added, so whoever sees the event also finds it in the count.
    ++m_showOpenFeedAgain;
    Add(m_events, "show open feed");
  }
  void Announce(const std::string& line, int, int, int, int) override {
    Add(m_popUps, line);
    Add(m_events, "pop-up " + line);
  }
  void PlayNewItemsSound() override {
    ++m_sounds;
    Add(m_events, "sound");
  }
  void ShowTrayNewItems() override {
    ++m_trayNewItems;
    Add(m_events, "tray");
  }
  void RefreshStarted(int feedCount) override {
    Add(m_events, "started " + std::to_string(feedCount));
  }
  // Events name feeds by title: keys are drawn anew in every data folder.
  void FeedStarted(FeedKey, const std::string& title) override { Add(m_events, "feed " + title); }
  void FeedFinished(FeedKey feed, const std::string& title,
                    const RefreshOutcome& outcome) override {
    {
      // The inner scope releases the lock before Add takes the same mutex, which is not recursive
      // and would deadlock.
      const std::lock_guard lock(m_mutex);
      m_finished.push_back(feed);
    }
    Add(m_events, "finished " + title + " " + RefreshKindName(outcome.kind) + " " +
                      std::to_string(outcome.newItems));
  }
  void RefreshFinished(const RefreshSummary& summary) override {
    // With 3 of 4 feeds succeeded, 7 new items and an abort this gives "summary 3/4 7 aborted".
    Add(m_events, "summary " + std::to_string(summary.succeeded) + "/" +
                      std::to_string(summary.attempted) + " " + std::to_string(summary.newItems) +
                      (summary.aborted ? " aborted" : ""));
  }
  void RunningChanged(bool running) override { Add(m_events, running ? "running" : "idle"); }
  bool IsHiddenInTray() const override { return hiddenInTray; }
  bool WasShown() const override { return wasShown; }

  std::vector<std::string> StatusTexts() const { return Copy(m_status); }
  // Every call in the order it came.
  std::vector<std::string> Events() const { return Copy(m_events); }
  // The feeds whose label the windows redraw, once per FeedFinished.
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
  // Takes the lock itself, so callers must not hold m_mutex.
  void Add(std::vector<std::string>& list, const std::string& text) {
    const std::lock_guard lock(m_mutex);
    list.push_back(text);
  }
  std::vector<std::string> Copy(const std::vector<std::string>& list) const {
    const std::lock_guard lock(m_mutex);
    // The copy is made before the lock is released, so callers can read it while other threads go
    // on adding.
    return list;
  }

  mutable std::mutex m_mutex;
  std::vector<std::string> m_status, m_popUps, m_events;
  std::vector<FeedKey> m_finished;
  std::atomic<int> m_showOpenFeedAgain{0}, m_sounds{0}, m_trayNewItems{0};
};

}  // namespace quillhaven::test
