// The refresh's events on their way from a worker thread to the window: queued to the UI thread in
// the order posted without the worker waiting for it, and dropped while no window takes them.
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include "base/overloaded.h"
#include "platform/queued_refresh_events.h"

namespace quillhaven {
namespace {

class QueuedRefreshEventsTest : public ::testing::Test {
 protected:
  void Attach(QObject& window) {
    m_events.Attach(window, [this](const RefreshEvent& event) {
      m_onUiThread =
          m_onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
      std::visit(Overloaded{[this](const refresh_event::StatusText& status) {
                              m_received.push_back(status.text);
                            },
                            [this](const refresh_event::FeedFinished& finished) {
                              m_received.push_back("finished " + finished.title);
                            },
                            [this](const auto&) { m_received.emplace_back("other"); }},
                 event);
    });
  }

  // Posts from a thread of its own, which has ended when this returns: had a post waited for the
  // UI thread, it would still be waiting.
  void PostFromWorker(const std::vector<RefreshEvent>& events) {
    std::thread worker([&] {
      for (const RefreshEvent& event : events) {
        m_events.Post(event);
      }
    });
    worker.join();
  }

  static void RunUiThread() { QCoreApplication::sendPostedEvents(); }

  QueuedRefreshEvents m_events;
  std::vector<std::string> m_received;
  bool m_onUiThread = true;
};

TEST_F(QueuedRefreshEventsTest, EventsFromAWorkerArriveOnTheUiThreadInTheOrderPosted) {
  QObject window;
  Attach(window);
  PostFromWorker({refresh_event::StatusText{"eins"}, refresh_event::RunStarted{2},
                  refresh_event::FeedFinished{{1, 2}, "heise", {}},
                  refresh_event::StatusText{"zwei"}});
  EXPECT_TRUE(m_received.empty()) << "carried out on the worker's thread";

  RunUiThread();
  EXPECT_EQ(m_received, (std::vector<std::string>{"eins", "other", "finished heise", "zwei"}));
  EXPECT_TRUE(m_onUiThread);
}

TEST_F(QueuedRefreshEventsTest, WithoutAWindowToTakeThemEventsAreDropped) {
  enum class Moment {
    kBeforeAttach,
    kQueuedBeforeDetach,
    kAfterDetach,
    kQueuedBeforeTheWindowWent
  };
  for (const Moment moment : {Moment::kBeforeAttach, Moment::kQueuedBeforeDetach,
                              Moment::kAfterDetach, Moment::kQueuedBeforeTheWindowWent}) {
    SCOPED_TRACE(static_cast<int>(moment));
    m_received.clear();
    auto window = std::make_unique<QObject>();
    if (moment == Moment::kBeforeAttach) {
      PostFromWorker({refresh_event::StatusText{"early"}});
      Attach(*window);
    } else {
      Attach(*window);
      if (moment == Moment::kAfterDetach) {
        m_events.Detach();
      }
      PostFromWorker({refresh_event::StatusText{"late"}, refresh_event::TrayNewItems{}});
      if (moment == Moment::kQueuedBeforeDetach) {
        m_events.Detach();
      }
      if (moment == Moment::kQueuedBeforeTheWindowWent) {
        // Closed without a word: the queued events must not reach it.
        window.reset();
      }
    }
    RunUiThread();
    EXPECT_TRUE(m_received.empty());
    m_events.Detach();
  }
}

TEST_F(QueuedRefreshEventsTest, AWorkerReadsThePresenceTheWindowLastSet) {
  const auto readFromWorker = [this] {
    WindowPresence read;
    std::thread worker([&] { read = m_events.Presence(); });
    worker.join();
    return read;
  };
  // A window not yet shown: the worker keeps the status line quiet.
  EXPECT_FALSE(readFromWorker().Visible());
  m_events.SetPresence({false, true});
  EXPECT_TRUE(readFromWorker().Visible());
  m_events.SetPresence({true, true});
  const WindowPresence hidden = readFromWorker();
  EXPECT_TRUE(hidden.hiddenInTray);
  EXPECT_FALSE(hidden.Visible());
}

}  // namespace
}  // namespace quillhaven
