/*
 * Turns refresh events into console output. RefreshStarted resets the counters, then each feed
 * start draws a bar redrawn in place on a terminal, or prints a plain line elsewhere. A flag set
 * at a feed's start and cleared at its finish decides whether status texts are printed, and
 * failures are collected rather than shown at once.
 */
#include "cli/console_hooks.h"

#include "app/texts/texts.h"
#include "cli/console_text.h"

namespace quillhaven {

ConsoleHooks::ConsoleHooks(std::ostream& out, bool terminal, TextLookup texts)
    : m_out(out),
      m_terminal(terminal),
      m_texts(std::move(texts)),
      m_loadingText(m_texts(kTextLoadingFeed)) {}

void ConsoleHooks::RefreshStarted(int feedCount) {
  m_feeds = feedCount;
  m_done = 0;
}

void ConsoleHooks::FeedStarted(FeedKey, const std::string& title) {
  m_inFeed = true;
  ++m_done;
  const std::string text = ConsoleSafe(m_loadingText + " " + title);
  if (!m_terminal) {
    m_out << text << '\n';
    return;
  }
  constexpr int kWidth = 20;
  // Counts the feeds before this one, so the third of ten fills 20 * 2 / 10 = 4 cells. The cap
  // keeps the second string's length from going negative.
  const int filled = m_feeds > 0 ? std::min(kWidth, kWidth * (m_done - 1) / m_feeds) : 0;
  m_out << "\r\x1b[K[" << std::string(static_cast<std::size_t>(filled), '#')
        << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << m_done << '/'
        << m_feeds << ' ' << text << std::flush;
  m_barShown = true;
}

void ConsoleHooks::FeedFinished(FeedKey, const std::string& title, const RefreshOutcome& outcome) {
  m_inFeed = false;
  if (!outcome.Succeeded() && outcome.kind != RefreshKind::Cancelled) {
    m_failures.push_back(title + ": " + FailureText(outcome.kind, outcome.reason, m_texts));
  }
}

void ConsoleHooks::SetStatusText(const std::string& text) {
  // The feed's own progress text: the bar or line of FeedStarted shows it already.
  if (m_inFeed) {
    return;
  }
  EndBar();
  m_out << ConsoleSafe(text) << '\n';
}

void ConsoleHooks::EndBar() {
  if (m_barShown) {
    m_out << "\r\x1b[K" << std::flush;
    m_barShown = false;
  }
}

}  // namespace quillhaven
