#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/search/search_results.h"
#include "app/state/shared_model.h"

namespace quillhaven {

// Searches off the window's thread, as the user types: one thread of its own, started with the
// first question, that brings the index up to date and answers the newest question only. A
// question still waiting when a newer one comes is dropped; a question asked while the index is
// made for the first time is answered from what is indexed so far, and again once it is done.
class SearchRunner {
 public:
  // Called on the runner's thread with the question's ticket and its answer.
  using Answered = std::function<void(std::uint64_t ticket, SearchResults results)>;

  SearchRunner(SharedModel& model, Answered answered);
  // Stops a catch-up between two feeds and waits for the thread.
  ~SearchRunner();
  SearchRunner(const SearchRunner&) = delete;
  SearchRunner& operator=(const SearchRunner&) = delete;

  // Asks for the items holding the words of `text`; the ticket grows with every question.
  std::uint64_t Ask(std::string text);
  // Brings the index up to date without a question (when the search field is entered, after a
  // refresh wrote store files).
  void CatchUp();

 private:
  struct Question {
    std::uint64_t ticket = 0;
    std::string text;
  };

  void Start();
  void Run();
  std::optional<Question> TakeQuestion();
  void Answer(const Question& question);

  SharedModel& m_model;
  Answered m_answered;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::optional<Question> m_question;
  bool m_catchUp = false;
  bool m_stop = false;
  std::uint64_t m_tickets = 0;
  std::thread m_thread;
};

}  // namespace quillhaven
