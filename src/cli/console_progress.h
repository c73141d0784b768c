#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/refresh/failure_text.h"
#include "app/refresh/refresh_events.h"

namespace quillhaven {

// Shows the worker's progress on the console: a progress bar on a terminal, one line per feed
// otherwise; other status texts (the summary) as lines. Keeps the pop-up lines and the failures
// to print at the end. Posted to on the worker thread only, so it writes at once.
class ConsoleProgress : public RefreshEvents {
 public:
  // `texts` gives the progress and failure texts in the chosen language.
  ConsoleProgress(std::ostream& out, bool terminal, TextLookup texts);

  void Post(RefreshEvent event) override;

  // Clears the bar from the terminal line.
  void EndBar();
  const std::vector<std::string>& Announced() const { return m_announced; }
  // "title: reason" of each feed that failed, in list order.
  const std::vector<std::string>& Failures() const { return m_failures; }

 private:
  void FeedStarted(const std::string& title);
  void FeedFinished(const refresh_event::FeedFinished& finished);
  void StatusText(const std::string& text);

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
