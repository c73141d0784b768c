/*
 * Runs the refresh worker against a loopback server and checks two promises: the number of
 * parallel downloads does not change the events posted, and an abort ends a run quickly. The
 * worker downloads and merges on its own while the test waits for it to become idle or polls the
 * recorded events. The model, recorder and texts are declared before the worker, so they outlive
 * it.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/refresh/refresh_worker.h"
#include "app/state/shared_model.h"
#include "app/texts/text_service.h"
#include "support/loopback_server.h"
#include "support/recording_events.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using namespace std::chrono_literals;

// Title and guid are the same text, so Rss("0-1-", 2) holds the items "0-1-0" and "0-1-1", and no
// two feeds share an item.
std::string Rss(const std::string& prefix, int items) {
  std::string xml = "<rss version=\"2.0\"><channel><title>t</title>";
  for (int i = 0; i < items; ++i) {
    xml += "<item><title>" + prefix + std::to_string(i) + "</title><guid>" + prefix +
           std::to_string(i) + "</guid></item>";
  }
  return xml + "</channel></rss>";
}

// Runs one refresh of all groups with the given parallelism over a fresh data folder whose feeds
// answer at different speeds, some failing, and returns every event posted, in order.
std::vector<std::string> RefreshEvents(int jobs, test::LoopbackServer& server) {
  // Each run needs its own empty folder: with the store files of an earlier run, the items would
  // be known and the counts of new items would drop to 0.
  test::TempFolder data;
  SharedModel model(Folders{{}, data.Path(), data.Path() / "Cache"});
  test::RecordingEvents recorder;
  TextService texts;
  {
    auto m = model.Locked();
    SetDefaults(m->settings, {});
    GroupList& groups = m->settings.groups;
    for (int g = 0; g < 3; ++g) {
      CFeedGroup& group =
          groups.Append(CFeedGroup::CreateGroup("G" + std::to_string(g), -1, groups));
      for (int f = 0; f < 4; ++f) {
        const std::string name = std::to_string(g) + "-" + std::to_string(f);
        group.AddFeed("Feed " + name, server.Url("/" + name), groups);
      }
    }
  }
  {
    // The inner block destroys the worker before the events are read.
    RefreshWorker worker(model, recorder, [&texts](int number) { return texts.Text(number); });
    // The number of jobs is set before the request, so the run starts with it.
    worker.SetJobs(jobs);
    EXPECT_TRUE(worker.Request(RefreshRequest::AllGroups(false)));
    worker.WaitUntilIdle();
  }
  return recorder.Events();
}

// Downloads may finish in any order; what the user sees must come out as one after the other.
TEST(ParallelRefresh, ShowsExactlyWhatTheSequentialRefreshShows) {
  test::LoopbackServer server;
  for (int g = 0; g < 3; ++g) {
    for (int f = 0; f < 4; ++f) {
      const std::string name = std::to_string(g) + "-" + std::to_string(f);
      // Earlier feeds answer later, so parallel downloads finish in reverse order.
      const auto delay = std::chrono::milliseconds(10 * (12 - (g * 4 + f)));
      // The handler runs long after this loop step has ended, so it copies the name, index and
      // delay; only the server is held by reference.
      server.Handle("/" + name, [&server, name, f, delay](const httplib::Request&,
                                                          httplib::Response& response) {
        server.Pause(delay);
        if (f == 3) {
          response.status = 500;
          return;
        }
        response.set_content(Rss(name + "-", f + 1), "application/rss+xml");
      });
    }
  }

  const std::vector<std::string> sequential = RefreshEvents(1, server);
  // 16 jobs are more than the 12 feeds, so no download has to wait for a free slot.
  const std::vector<std::string> parallel = RefreshEvents(16, server);

  EXPECT_EQ(parallel, sequential);
  ASSERT_FALSE(sequential.empty());
  EXPECT_EQ(sequential.front(), "running");
  EXPECT_EQ(sequential.back(), "idle");
  // In each of the 3 groups the last feed fails and the others bring 1 + 2 + 3 = 6 items: 9 of 12
  // feeds and 18 items.
  EXPECT_NE(std::find(sequential.begin(), sequential.end(), "summary 9/12 18"), sequential.end());
}

// Quitting must never wait for a slow server: an abort ends the downloads in flight.
TEST(ParallelRefresh, AbortEndsTheRunWhileAServerTrickles) {
  test::LoopbackServer server;
  // Atomic because the server's handler counts up while the test's own thread reads it.
  std::atomic<int> trickling{0};
  server.Handle("/slow", [&](const httplib::Request&, httplib::Response& response) {
    ++trickling;
    response.set_chunked_content_provider(
        "application/rss+xml", [&server](std::size_t offset, httplib::DataSink& sink) {
          // A byte every 200 ms, bounded to about a minute.
          return offset < 300 && sink.write(" ", 1) && server.Pause(200ms);
        });
  });
  server.Handle("/fast", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(Rss("fast-", 2), "application/rss+xml");
  });

  // With one job the third feed has not started when the abort comes; with 16 it may already be
  // downloaded and still must not be merged.
  for (const int jobs : {1, 16}) {
    SCOPED_TRACE(jobs);
    // Without the reset, the second round would take the first round's count for its own download.
    trickling = 0;
    test::TempFolder data;
    SharedModel model(Folders{{}, data.Path(), data.Path() / "Cache"});
    test::RecordingEvents recorder;
    {
      auto m = model.Locked();
      SetDefaults(m->settings, {});
      GroupList& groups = m->settings.groups;
      CFeedGroup& group = groups.Append(CFeedGroup::CreateGroup("G", -1, groups));
      group.AddFeed("Fast", server.Url("/fast"), groups);
      group.AddFeed("Slow", server.Url("/slow"), groups);
      // The query gives this feed an address of its own, served by the same handler as "Fast".
      group.AddFeed("After", server.Url("/fast?after"), groups);
    }
    RefreshWorker worker(model, recorder, [](int) { return std::string("x"); });
    worker.SetJobs(jobs);
    ASSERT_TRUE(worker.Request(RefreshRequest::AllGroups(false)));
    // Waits up to 200 * 10 ms = 2 s for the slow download to be under way, so that the abort meets
    // it in flight.
    for (int i = 0; i < 200 && trickling == 0; ++i) {
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(trickling, 1);
    // Side by side, the first feed's merge may still be coming: the abort waits for it.
    const auto firstFinished = [&recorder] {
      const std::vector<std::string> events = recorder.Events();
      return std::find(events.begin(), events.end(), "finished Fast updated 2") != events.end();
    };
    for (int i = 0; i < 200 && !firstFinished(); ++i) {
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(firstFinished());

    const auto aborted = std::chrono::steady_clock::now();
    worker.Abort();
    worker.WaitUntilIdle();
    // The slow answer would go on for about a minute, so a run that ends within a second did not
    // wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - aborted, 1s);
    EXPECT_EQ(model.Locked()->settings.groups[0].Feeds[0].Unread, 2u) << "merged before the abort";
    const std::vector<std::string> events = recorder.Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.starts_with("finished After"); }),
              0)
        << "no feed after the abort is merged";
    // The download that was cut off leaves no temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "tmp.xml"));
  }
}

}  // namespace
}  // namespace quillhaven
