/*
 * Answers searches on one background thread, fed through a single question slot and a catch-up
 * flag that the mutex guards. Ask and CatchUp fill them and wake the thread; Run empties them,
 * brings the index up to date and hands the answer to the callback. The mutex is not held while a
 * search or the callback runs.
 */
#include "app/search/search_runner.h"

#include <exception>
#include <utility>

namespace quillhaven {

SearchRunner::SearchRunner(SharedModel& model, Answered answered)
    : m_model(model), m_answered(std::move(answered)) {}

SearchRunner::~SearchRunner() {
  {
    const std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) {
    m_thread.join();
  }
}

void SearchRunner::Start() {
  // The caller holds the mutex. A program that never searches never has the thread.
  if (!m_thread.joinable()) {
    m_thread = std::thread([this] { Run(); });
  }
}

std::uint64_t SearchRunner::Ask(std::string text) {
  std::uint64_t ticket = 0;
  {
    const std::lock_guard lock(m_mutex);
    ticket = ++m_tickets;
    // Overwrites a question not yet taken, whose ticket then gets no answer.
    m_question = Question{ticket, std::move(text)};
    Start();
  }
  m_wake.notify_all();
  return ticket;
}

void SearchRunner::CatchUp() {
  {
    const std::lock_guard lock(m_mutex);
    m_catchUp = true;
    Start();
  }
  m_wake.notify_all();
}

std::optional<SearchRunner::Question> SearchRunner::TakeQuestion() {
  const std::lock_guard lock(m_mutex);
  return std::exchange(m_question, std::nullopt);
}

void SearchRunner::Answer(const Question& question) {
  m_answered(question.ticket, SearchEveryFeed(m_model, question.text, CatchUp::kNone));
}

void SearchRunner::Run() {
  for (;;) {
    std::optional<Question> question;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stop || m_question || m_catchUp; });
      if (m_stop) {
        return;
      }
      question = std::exchange(m_question, std::nullopt);
      // Cleared before the work starts, so a catch-up requested during it causes another round.
      m_catchUp = false;
    }
    try {
      // Every question first brings the index up to date, which costs a look at each store
      // file's size and time when nothing changed.
      bool stopped = false;
      static_cast<void>(BringSearchIndexUpToDate(m_model, [&] {
        {
          // This lock ends before TakeQuestion locks the same mutex, which is not recursive.
          const std::lock_guard lock(m_mutex);
          if (m_stop) {
            stopped = true;
            return false;
          }
        }
        if (std::optional<Question> newer = TakeQuestion()) {
          Answer(*newer);
          // Replaces the question held so far: if 2 arrives during the catch-up for 1, 2 is
          // answered now and again afterwards, and 1 not at all.
          question = std::move(newer);
        }
        return true;
      }));
      if (stopped) {
        return;
      }
      if (question) {
        Answer(*question);
      }
    } catch (const std::exception& error) {
      m_model.GetLog().WriteLog(std::string("Exception : Search ") + error.what());
    }
  }
}

}  // namespace quillhaven
