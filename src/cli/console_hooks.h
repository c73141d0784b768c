#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/refresh/failure_text.h"
#include "app/refresh/ui_hooks.h"

namespace quillhaven {

// Shows the worker's progress on the console: a progress bar on a terminal, one line per feed
// otherwise; other status texts (the summary) as lines. Keeps the pop-up lines and the failures
// to print at the end. Called on the worker thread only.
class ConsoleHooks : public UiHooks {
 public:
  // `texts` gives the progress and failure texts in the chosen language.
  ConsoleHooks(std::ostream& out, bool terminal, TextLookup texts);

  void RefreshStarted(int feedCount) override;
  void FeedStarted(FeedKey feed, const std::string& title) override;
  void FeedFinished(FeedKey feed, const std::string& title, const RefreshOutcome& outcome) override;
  void SetStatusText(const std::string& text) override;
  void Announce(const std::string& line, int, int, int, int) override {
    m_announced.push_back(line);
  }

  // Clears the bar from the terminal line.
  void EndBar();
  const std::vector<std::string>& Announced() const { return m_announced; }
  // "title: reason" of each feed that failed, in list order.
  const std::vector<std::string>& Failures() const { return m_failures; }

 private:
  std::ostream& m_out;
  bool m_terminal;
  TextLookup m_texts;
  std::string m_loadingText;
  int m_feeds = 0;
  int m_done = 0;
  bool m_inFeed = false;
  bool m_barShown = false;
  std::vector<std::string> m_announced;
  std::vector<std::string> m_failures;
};

}  // namespace quillhaven
