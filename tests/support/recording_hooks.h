#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "app/ui_hooks.h"

namespace quillhaven::test {

// Records what the core asks of the user interface; safe to call from any thread.
class RecordingHooks : public UiHooks {
 public:
  void SetStatusText(const std::string& text) override { Add(m_status, text); }
  void RedrawFeedLabel(int groupIndex, int feedIndex) override {
    Add(m_labels, std::to_string(groupIndex) + "/" + std::to_string(feedIndex));
  }
  void ShowOpenFeedAgain() override { ++m_showOpenFeedAgain; }
  void Announce(const std::string& line, int, int, int, int) override { Add(m_popUps, line); }
  void PlayNewItemsSound() override { ++m_sounds; }
  void ShowTrayNewItems() override { ++m_trayNewItems; }
  bool IsHiddenInTray() const override { return hiddenInTray; }
  bool WasShown() const override { return wasShown; }

  std::vector<std::string> StatusTexts() const { return Copy(m_status); }
  std::vector<std::string> Labels() const { return Copy(m_labels); }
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
  std::vector<std::string> Copy(const std::vector<std::string>& list) const {
    const std::lock_guard lock(m_mutex);
    return list;
  }

  mutable std::mutex m_mutex;
  std::vector<std::string> m_status, m_labels, m_popUps;
  std::atomic<int> m_showOpenFeedAgain{0}, m_sounds{0}, m_trayNewItems{0};
};

}  // namespace quillhaven::test
