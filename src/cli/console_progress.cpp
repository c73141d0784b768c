/*
 * Turns refresh events into console output and keeps what has to be printed after the run. Post
 * hands each event to the matching handler; FeedStarted draws the bar or writes a line, and
 * FeedFinished collects failures. The flag m_inFeed links the two, so that status texts are shown
 * only between feeds.
 */
#include "cli/console_progress.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "app/texts/texts.h"
#include "base/overloaded.h"
#include "cli/console_text.h"

namespace quillhaven {

// The loading text is read through m_texts, as the parameter has already been moved from; m_texts
// must therefore be declared first.
ConsoleProgress::ConsoleProgress(std::ostream& out, bool terminal, TextLookup texts)
    : m_out(out),
      m_terminal(terminal),
      m_texts(std::move(texts)),
      m_loadingText(m_texts(kTextLoadingFeed)) {}

void ConsoleProgress::Post(RefreshEvent event) {
  std::visit(
      Overloaded{[this](const refresh_event::RunStarted& started) {
                   m_feeds = started.feedCount;
                   m_done = 0;
                 },
                 [this](const refresh_event::FeedStarted& started) { FeedStarted(started.title); },
                 [this](const refresh_event::FeedFinished& finished) { FeedFinished(finished); },
                 [this](const refresh_event::StatusText& status) { StatusText(status.text); },
                 [this](const refresh_event::Announcement& announcement) {
                   m_announced.push_back(announcement.line);
                 },
                 // A console has no open feed, tray or sound.
                 [](const auto&) {}},
      event);
}

void ConsoleProgress::FeedStarted(const std::string& title) {
  m_inFeed = true;
  ++m_done;
  const std::string text = ConsoleSafe(m_loadingText + " " + title);
  if (!m_terminal) {
    m_out << text << '\n';
    return;
  }
  constexpr int kWidth = 20;
  // m_done includes the feed just started, so one less is drawn: the third of ten gives 20 * 2 /
  // 10 = 4 marks. A feed count of 0 draws an empty bar instead of dividing by it.
  const int filled = m_feeds > 0 ? std::min(kWidth, kWidth * (m_done - 1) / m_feeds) : 0;
  m_out << "\r\x1b[K[" << std::string(static_cast<std::size_t>(filled), '#')
        << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << m_done << '/'
        << m_feeds << ' ' << text << std::flush;
  m_barShown = true;
}

void ConsoleProgress::FeedFinished(const refresh_event::FeedFinished& finished) {
  m_inFeed = false;
  const RefreshOutcome& outcome = finished.outcome;
  // A cancelled feed is not a failure, so an interrupted run does not list it.
  if (!outcome.Succeeded() && outcome.kind != RefreshKind::Cancelled) {
    m_failures.push_back(finished.title + ": " +
                         FailureText(outcome.kind, outcome.reason, m_texts));
  }
}

void ConsoleProgress::StatusText(const std::string& text) {
  // The feed's own progress text: the bar or line of FeedStarted shows it already.
  if (m_inFeed) {
    return;
  }
  EndBar();
  m_out << ConsoleSafe(text) << '\n';
}

void ConsoleProgress::EndBar() {
  // Without a bar nothing is written, which keeps escape codes out of redirected output.
  if (m_barShown) {
    m_out << "\r\x1b[K" << std::flush;
    m_barShown = false;
  }
}

}  // namespace quillhaven
