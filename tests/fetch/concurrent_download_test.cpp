/*
 * Runs real downloads against loopback HTTP servers to check cancelling, connection reuse,
 * parallel use of one cache and the closing of idle connections. A test registers handlers on a
 * server, builds requests with the fixture, downloads into a temporary folder, and then compares
 * statuses, files on disk and the requests the server recorded. The client port in those records
 * is the evidence for reuse: two requests that reach one server from the same port came over the
 * same connection. Handlers have to be registered before the download that asks for them, and a
 * cancel flag has to outlive the download that reads it.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fetch/connection_cache.h"
#include "fetch/http_download.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::LoopbackServer;
using test::RecordedRequest;
using namespace std::chrono_literals;

// The name goes into the title, so a file read back from disk tells which handler answered. It is
// inserted unescaped and must hold no markup.
std::string FeedBody(const std::string& name) {
  return "<rss version=\"2.0\"><channel><title>" + name + "</title></channel></rss>";
}

// The body is copied into the handler, because the handler runs when a request arrives, by which
// time the caller's string may be gone.
void Serve(LoopbackServer& server, const std::string& path, std::string body) {
  server.Handle(path, [body](const httplib::Request&, httplib::Response& response) {
    response.set_content(body, "application/rss+xml");
  });
}

// One byte a second, 20 at most: a download of it runs far longer than a cancel may take.
void ServeTrickle(LoopbackServer& server, const std::string& path) {
  server.Handle(path, [&server](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("application/rss+xml",
                                          [&server](std::size_t offset, httplib::DataSink& sink) {
                                            // The offset counts the bytes already sent, and a call
                                            // sends one, so the call that sees offset 20 ends the
                                            // answer properly after about 20 seconds.
                                            if (offset >= 20) {
                                              sink.done();
                                              return true;
                                            }
                                            // False from the write or from the pause ends the
                                            // answer early, so a client that has gone does not
                                            // keep the handler busy for the remaining seconds.
                                            return sink.write("<", 1) && server.Pause(1s);
                                          });
  });
}

class ConcurrentDownloadTest : public ::testing::Test {
 protected:
  // Requests made with the default file name share one target, so downloads that run at the same
  // time must pass names of their own.
  DownloadRequest RequestFor(const std::string& url, const std::string& file = "tmp.xml") const {
    DownloadRequest request;
    request.url = url;
    request.proxyMode = 1;  // never through a proxy from the environment
    request.timeout = 5;
    request.targetPath = m_temp / file;
    return request;
  }

  // Declared before the server and therefore destroyed after it.
  test::TempFolder m_temp;
  LoopbackServer m_server;
};

// --- cancelling ------------------------------------------------------------------------------

TEST_F(ConcurrentDownloadTest, ACancelEndsARunningDownloadPromptlyAndLeavesNoFile) {
  ServeTrickle(m_server, "/trickle.xml");
  Serve(m_server, "/feed.xml", FeedBody("after"));
  for (const bool throughACache : {false, true}) {
    SCOPED_TRACE(throughACache ? "through a cache" : "alone");
    // Without a cache this is an empty shared_ptr, which leaves the request's connections unset.
    const auto cache = throughACache ? std::make_shared<ConnectionCache>() : nullptr;
    std::atomic<bool> cancel{false};
    DownloadRequest request = RequestFor(m_server.Url("/trickle.xml"));
    request.cancel = &cancel;
    request.connections = cache;
    // An older file at the target shows that a cancel also removes what was there before, not just
    // what it wrote itself.
    test::WriteFile(request.targetPath, "stale");

    std::chrono::steady_clock::time_point cancelledAt;
    std::thread canceller([&] {
      std::this_thread::sleep_for(300ms);
      // The time is taken before the flag is set, so the measured span covers the whole reaction
      // to the cancel.
      cancelledAt = std::chrono::steady_clock::now();
      cancel = true;
    });
    const DownloadResult result = Download(request);
    const auto endedAt = std::chrono::steady_clock::now();
    // The join comes before cancelledAt is read: it is a plain variable written by the other
    // thread, and the join orders that write before the read.
    canceller.join();

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.failure, DownloadFailure::kCancelled);
    EXPECT_EQ(result.detail, "cancelled");
    EXPECT_LT(endedAt - cancelledAt, 1s);
    EXPECT_FALSE(std::filesystem::exists(request.targetPath));

    // Whatever the cancel left in the cache does not spoil the next download.
    DownloadRequest next = RequestFor(m_server.Url("/feed.xml"));
    next.connections = cache;
    EXPECT_EQ(Download(next).status, 200);
    EXPECT_EQ(test::ReadFile(next.targetPath), FeedBody("after"));
  }
}

TEST_F(ConcurrentDownloadTest, AFlagSetBeforehandSendsNothing) {
  Serve(m_server, "/feed.xml", FeedBody("never"));
  const std::atomic<bool> cancel{true};
  DownloadRequest request = RequestFor(m_server.Url("/feed.xml"));
  request.cancel = &cancel;
  test::WriteFile(request.targetPath, "stale");

  const DownloadResult result = Download(request);

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.failure, DownloadFailure::kCancelled);
  EXPECT_FALSE(std::filesystem::exists(request.targetPath));
  // The status alone would not tell a download stopped midway from one never begun; the empty
  // record shows that the flag is read before anything is sent.
  EXPECT_TRUE(m_server.Requests().empty());
}

// --- sharing connections ---------------------------------------------------------------------

TEST_F(ConcurrentDownloadTest, DownloadsReuseAConnectionOnlyThroughASharedCache) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared cache" : "no cache");
    // A new server for each pass, so its record holds the two requests of that pass alone.
    LoopbackServer server;
    Serve(server, "/feed.xml", FeedBody("one"));
    const auto cache = shared ? std::make_shared<ConnectionCache>() : nullptr;
    for (int download = 0; download < 2; ++download) {
      DownloadRequest request = RequestFor(server.Url("/feed.xml"));
      request.connections = cache;
      EXPECT_EQ(Download(request).status, 200);
    }
    const std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Compares the equality itself with the flag: equal ports are required with the cache and
    // different ones without it.
    EXPECT_EQ(requests[0].clientPort == requests[1].clientPort, shared)
        << requests[0].clientPort << " and " << requests[1].clientPort;
  }
}

// One download at a time over many servers, as a refresh of one job does: the second round finds
// each server's connection still open.
TEST_F(ConcurrentDownloadTest, OneAtATimeKeepsAConnectionToEachOfManyServers) {
  // Each server listens on its own port and so needs its own connection. A cache that dropped
  // older connections during the first round would show up as a changed client port in the second.
  constexpr int kServers = 20;
  std::vector<std::unique_ptr<LoopbackServer>> servers;
  for (int s = 0; s < kServers; ++s) {
    servers.push_back(std::make_unique<LoopbackServer>());
    Serve(*servers.back(), "/feed.xml", FeedBody("one"));
  }
  const auto cache = std::make_shared<ConnectionCache>();
  for (int round = 0; round < 2; ++round) {
    for (const auto& server : servers) {
      DownloadRequest request = RequestFor(server->Url("/feed.xml"));
      request.connections = cache;
      EXPECT_EQ(Download(request).status, 200);
    }
  }
  for (const auto& server : servers) {
    const std::vector<RecordedRequest> requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].clientPort, requests[1].clientPort) << "server " << server->Port();
  }
}

TEST_F(ConcurrentDownloadTest, ParallelDownloadsThroughOneCacheEachGetTheirOwnAnswer) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 5;
  LoopbackServer other;
  LoopbackServer* servers[] = {&m_server, &other};
  for (int s = 0; s < 2; ++s) {
    for (int feed = 0; feed < kPerThread; ++feed) {
      const std::string name = std::to_string(s) + "-" + std::to_string(feed);
      Serve(*servers[s], "/feed" + std::to_string(feed) + ".xml", FeedBody(name));
    }
  }
  const auto cache = std::make_shared<ConnectionCache>();
  std::vector<DownloadRequest> requests;
  std::vector<std::string> expected;
  for (int t = 0; t < kThreads; ++t) {
    for (int feed = 0; feed < kPerThread; ++feed) {
      // Neighbouring threads ask different servers for the same path: feed 2 comes from server 0
      // in thread 0 and from server 1 in thread 1. As the bodies differ, an answer delivered over
      // the wrong connection is seen in the file.
      const int s = (t + feed) % 2;
      const std::string path = "/feed" + std::to_string(feed) + ".xml";
      requests.push_back(RequestFor(servers[s]->Url(path),
                                    std::to_string(t) + "-" + std::to_string(feed) + ".xml"));
      requests.back().connections = cache;
      expected.push_back(FeedBody(std::to_string(s) + "-" + std::to_string(feed)));
    }
  }

  // Sized before the threads start, so each thread writes its own elements without a lock. The -1
  // marks a download that never reported.
  std::vector<int> statuses(requests.size(), -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int feed = 0; feed < kPerThread; ++feed) {
        // The same order in which the requests were built: thread 2, feed 3 is element 2 * 5 + 3 =
        // 13.
        const std::size_t i = static_cast<std::size_t>(t * kPerThread + feed);
        statuses[i] = Download(requests[i]).status;
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }

  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(requests[i].targetPath.filename().string());
    EXPECT_EQ(statuses[i], 200);
    EXPECT_EQ(test::ReadFile(requests[i].targetPath), expected[i]);
  }
  // The server's index belongs to the key, since two servers may see the same client port on
  // different connections.
  std::set<std::pair<int, int>> connections;
  for (int s = 0; s < 2; ++s) {
    for (const RecordedRequest& request : servers[s]->Requests()) {
      connections.insert({s, request.clientPort});
    }
  }
  // Which downloads share a connection depends on timing, so the test asks only for fewer
  // connections than the 20 requests.
  EXPECT_LT(connections.size(), requests.size()) << "some downloads reused a connection";
}

// A refresh's fetch threads close the idle connections as they end, while others still download:
// what is idle is closed, a download in flight keeps its connection and its answer.
TEST_F(ConcurrentDownloadTest, ClosingTheIdleConnectionsSparesTheDownloadsInFlight) {
  Serve(m_server, "/feed.xml", FeedBody("quick"));
  m_server.Handle("/slow.xml", [this](const httplib::Request&, httplib::Response& response) {
    // Keeps this download in flight while the quick ones and the closing run.
    m_server.Pause(500ms);
    response.set_content(FeedBody("slow"), "application/rss+xml");
  });
  const auto cache = std::make_shared<ConnectionCache>();
  DownloadRequest slow = RequestFor(m_server.Url("/slow.xml"), "slow.xml");
  slow.connections = cache;
  int slowStatus = -1;
  std::thread inFlight([&] { slowStatus = Download(slow).status; });
  // Waits up to 500 * 5 ms = 2.5 s until the server has the slow request, so that its connection
  // is in use before the quick download starts and cannot be picked for it.
  for (int tries = 0; tries < 500 && m_server.RequestsFor("/slow.xml").empty(); ++tries) {
    std::this_thread::sleep_for(5ms);
  }
  DownloadRequest quick = RequestFor(m_server.Url("/feed.xml"), "quick.xml");
  quick.connections = cache;
  EXPECT_EQ(Download(quick).status, 200);

  cache->CloseIdle();
  // While the slow one still runs, the only idle connection was the quick one's: it is gone.
  EXPECT_EQ(Download(quick).status, 200);
  inFlight.join();
  EXPECT_EQ(slowStatus, 200);
  EXPECT_EQ(test::ReadFile(slow.targetPath), FeedBody("slow"));
  const std::vector<RecordedRequest> quicks = m_server.RequestsFor("/feed.xml");
  ASSERT_EQ(quicks.size(), 2u);
  EXPECT_NE(quicks[1].clientPort, quicks[0].clientPort);

  // Closing twice closes nothing more, and the cache serves on.
  cache->CloseIdle();
  cache->CloseIdle();
  EXPECT_EQ(Download(quick).status, 200);
}

}  // namespace
}  // namespace quillhaven
