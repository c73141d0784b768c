#include "cli/console_hooks.h"

#include "cli/console_text.h"

namespace quillhaven {

void ConsoleHooks::RefreshStarted(int feedCount) {
  m_feeds = feedCount;
  m_done = 0;
}

void ConsoleHooks::FeedStarted(int, int, const std::string& title) {
  m_inFeed = true;
  ++m_done;
  const std::string text = ConsoleSafe(m_loadingText + " " + title);
  if (!m_terminal) {
    m_out << text << '\n';
    return;
  }
  constexpr int kWidth = 20;
  const int filled = m_feeds > 0 ? std::min(kWidth, kWidth * (m_done - 1) / m_feeds) : 0;
  m_out << "\r\x1b[K[" << std::string(static_cast<std::size_t>(filled), '#')
        << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << m_done << '/'
        << m_feeds << ' ' << text << std::flush;
  m_barShown = true;
}

void ConsoleHooks::FeedFinished(int, int, const std::string& title, const RefreshOutcome& outcome) {
  m_inFeed = false;
  if (!outcome.Succeeded() && outcome.kind != RefreshKind::Cancelled) {
    m_failures.push_back(title + ": " +
                         DescribeOutcome(outcome.kind, outcome.httpStatus, outcome.detail));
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

std::string DescribeOutcome(RefreshKind kind, int httpStatus, const std::string& detail) {
  std::string text = RefreshKindName(kind);
  if (!detail.empty()) {
    text += " (" + detail + ")";
  } else if (httpStatus > 0 && kind == RefreshKind::DownloadFailed) {
    text += " (HTTP " + std::to_string(httpStatus) + ")";
  }
  return text;
}

}  // namespace quillhaven
