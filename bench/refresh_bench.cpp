// Refreshes 200 feeds of 50 items each from a loopback server, first and unchanged, and merges 100
// fetched items into a store of 10,000. Prints items per second and where the time goes.
// Then the worker refreshes 200 feeds spread over 20 loopback addresses, one download at a time
// and with the default number at once, with and without 100 ms added to each answer; refreshes
// them unchanged (all 304) from one and from 20 addresses beside a plain client; and a probe
// thread measures the longest wait for the model lock while one 20,000-item feed is refreshed.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <httplib.h>

#include "bench_server.h"

#include "app/refresh/refresh.h"
#include "app/refresh/refresh_events.h"
#include "app/refresh/refresh_worker.h"
#include "app/state/shared_model.h"
#include "bench_timer.h"
#include "feeds/xml_document.h"
#include "fetch/feed_readers.h"
#include "fetch/http_download.h"

using namespace quillhaven;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFeeds = 200;
constexpr int kItemsPerFeed = 50;

std::string FeedDocument(int feed, int items, int firstItem = 0) {
  std::string xml = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><link>http://x/</link>";
  for (int i = firstItem; i < firstItem + items; ++i) {
    const std::string n = std::to_string(feed) + "-" + std::to_string(i);
    xml += "<item><title>Item " + n + "</title><link>http://example.org/" + n + "</link><guid>g" +
           n + "</guid><pubDate>Mon, 14 Dec 2026 10:00:00 GMT</pubDate>" +
           "<description>&lt;p&gt;Body of item " + n + " with some text.&lt;/p&gt;</description>" +
           "</item>";
  }
  return xml + "</channel></rss>";
}

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// Times the refresh of every feed phase by phase, the way RefreshFeed runs them.
void RefreshPhases(SharedModel& model, RefreshEvents& events, const char* label) {
  Clock::duration download{}, parse{}, merge{};
  int items = 0;
  const auto target = model.GetFolders().data / "tmp.xml";
  const auto start = Clock::now();
  for (int f = 0; f < kFeeds; ++f) {
    DownloadRequest request;
    FeedKey key;
    {
      auto m = model.Locked();
      const Feed& feed = m->settings.groups[0].Feeds[static_cast<std::size_t>(f)];
      key = {m->settings.groups[0].GroupID, feed.ID};
      request.url = feed.Link;
      request.etag = feed.eTag;
      request.lastCheck = feed.LastCheck;
    }
    request.targetPath = target;
    const auto t0 = Clock::now();
    const DownloadResult result = Download(request);
    const auto t1 = Clock::now();
    download += t1 - t0;
    if (result.status != 200) {
      continue;
    }
    XmlDocument document;
    CFeedContent fetched;
    document.LoadFile(target);
    ReadRss(document, fetched, model.GetLog());
    const auto t2 = Clock::now();
    parse += t2 - t1;
    items += Merge(model, events, key, fetched);
    merge += Clock::now() - t2;
  }
  const double total = Seconds(Clock::now() - start);
  std::printf(
      "%-22s %6.2f s  %7.0f new items/s  download %4.1f%%  parse %4.1f%%  merge+save %4.1f%%\n",
      label, total, items / total, 100 * Seconds(download) / total, 100 * Seconds(parse) / total,
      100 * Seconds(merge) / total);
}

// The spread run: feeds over several loopback addresses, so the per-host limit is not the bound.
constexpr int kAddresses = 20;
constexpr int kAddedLatencyMs = 100;
// The big feed: its store holds kBigFeedItems; its answer repeats all but the oldest
// kBigFeedNewItems of them and brings as many new ones.
constexpr int kBigFeedItems = 20000;
constexpr int kBigFeedNewItems = 1000;

// Counts what a run's feeds brought.
class CountingEvents : public RefreshEvents {
 public:
  void Post(RefreshEvent event) override {
    if (const auto* finished = std::get_if<refresh_event::FeedFinished>(&event)) {
      const RefreshOutcome& outcome = finished->outcome;
      if (outcome.kind == RefreshKind::NotModified) {
        ++unchanged;
      }
      if (outcome.Succeeded()) {
        ++succeeded;
        newItems += outcome.newItems;
      }
    }
  }
  std::atomic<int> succeeded{0};
  std::atomic<int> newItems{0};
  std::atomic<int> unchanged{0};
};

const std::string kFeedVersion = "\"v1\"";

// One server on each of 127.0.0.1 ... 127.0.0.<kAddresses>, answering /feed/<n> after the
// latency set.
class SpreadServers {
 public:
  SpreadServers() {
    for (int a = 1; a <= kAddresses; ++a) {
      const std::string address = "127.0.0." + std::to_string(a);
      auto server = std::make_unique<httplib::Server>();
      server->Get(R"(/feed/(\d+))",
                  [this](const httplib::Request& request, httplib::Response& response) {
                    const int latency = m_latencyMs;
                    if (latency > 0) {
                      std::this_thread::sleep_for(std::chrono::milliseconds(latency));
                    }
                    // One version of every feed: a request that names it is answered 304.
                    response.set_header("ETag", kFeedVersion);
                    if (request.get_header_value("If-None-Match") == kFeedVersion) {
                      response.status = 304;
                      return;
                    }
                    response.set_content(FeedDocument(std::stoi(request.matches[1]), kItemsPerFeed),
                                         "application/rss+xml");
                  });
      m_serving.push_back(std::make_unique<bench::LoopbackServer>(*server, address));
      const int port = m_serving.back()->Port();
      m_origins.push_back(port < 0 ? std::string()
                                   : "http://" + address + ":" + std::to_string(port));
      m_servers.push_back(std::move(server));
    }
  }

  bool Ready() const {
    return std::none_of(m_origins.begin(), m_origins.end(),
                        [](const std::string& origin) { return origin.empty(); });
  }
  void SetLatency(int milliseconds) { m_latencyMs = milliseconds; }
  // Feed n lives on address n modulo `hosts`, so neighbours in the list use different hosts.
  std::string Link(int feed, int hosts = kAddresses) const {
    return m_origins[static_cast<std::size_t>(feed % hosts)] + "/feed/" + std::to_string(feed);
  }

 private:
  std::atomic<int> m_latencyMs{0};
  // Declared before the running servers, so those stop first.
  std::vector<std::unique_ptr<httplib::Server>> m_servers;
  std::vector<std::unique_ptr<bench::LoopbackServer>> m_serving;
  std::vector<std::string> m_origins;
};

// A model in a fresh data folder whose one group holds the given feeds.
class BenchModel {
 public:
  explicit BenchModel(const std::vector<std::string>& links)
      : m_model(Folders{{}, m_scratch.Path(), m_scratch.Path() / kCacheFolderName}) {
    std::filesystem::create_directories(m_scratch.Path() / kCacheFolderName);
    auto m = m_model.Locked();
    SetDefaults(m->settings, {});
    GroupList& groups = m->settings.groups;
    CFeedGroup& group = groups.Append(CFeedGroup::CreateGroup("Bench", 1, groups));
    for (std::size_t f = 0; f < links.size(); ++f) {
      group.AddFeed("Feed " + std::to_string(f), links[f], groups);
    }
  }
  bool Ready() const { return static_cast<bool>(m_scratch); }
  SharedModel& Model() { return m_model; }

 private:
  const bench::ScratchFolder m_scratch;
  SharedModel m_model;
};

// Refreshes every feed of the model with the worker, `jobs` downloads at a time; the seconds taken.
double RunWorker(SharedModel& model, CountingEvents& counts, int jobs) {
  RefreshWorker worker(model, counts, [](int) { return std::string(); });
  worker.SetJobs(jobs);
  const auto start = Clock::now();
  worker.Request(RefreshRequest::AllGroups(false));
  worker.WaitUntilIdle();
  return Seconds(Clock::now() - start);
}

// One worker run over every feed, `jobs` downloads at a time, into empty store files.
void TimeWorkerRefresh(const SpreadServers& servers, int latencyMs, int jobs) {
  std::vector<std::string> links;
  for (int f = 0; f < kFeeds; ++f) {
    links.push_back(servers.Link(f));
  }
  BenchModel bench(links);
  if (!bench.Ready()) {
    std::printf("no scratch folder\n");
    return;
  }
  CountingEvents counts;
  const double seconds = RunWorker(bench.Model(), counts, jobs);
  std::printf("  %3d ms added   %2d jobs   %6.2f s   %3d/%d feeds refreshed", latencyMs, jobs,
              seconds, counts.succeeded.load(), kFeeds);
  if (latencyMs > 0) {
    // Downloads run at most `jobs` at once and at most kMaxJobsPerHost to one address.
    const int parallel = std::min(jobs, kAddresses * kMaxJobsPerHost);
    std::printf("   ideal %d x %.1f s / %d = %.2f s", kFeeds, latencyMs / 1000.0, parallel,
                kFeeds * (latencyMs / 1000.0) / parallel);
  }
  std::printf("\n");
}

// The same conditional requests the unchanged refresh makes, from a plain client: `parallel`
// threads, each with one kept-alive connection per host, taking the feeds in list order.
double TimePlainClient(const SpreadServers& servers, int hosts, int parallel) {
  std::atomic<int> next{0};
  std::atomic<int> unchanged{0};
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < parallel; ++t) {
    threads.emplace_back([&] {
      std::map<std::string, std::unique_ptr<httplib::Client>> clients;
      for (int feed = next++; feed < kFeeds; feed = next++) {
        const std::string link = servers.Link(feed, hosts);
        const std::size_t path = link.find('/', link.find("//") + 2);
        std::unique_ptr<httplib::Client>& client = clients[link.substr(0, path)];
        if (!client) {
          client = std::make_unique<httplib::Client>(link.substr(0, path));
          client->set_keep_alive(true);
        }
        const auto answer = client->Get(link.substr(path), {{"If-None-Match", kFeedVersion}});
        if (answer && answer->status == 304) {
          ++unchanged;
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  const double seconds = Seconds(Clock::now() - start);
  return unchanged == kFeeds ? seconds : -1;
}

// A refresh of every feed after one that stored their validators: every answer is 304. Printed
// next to what a plain client needs for the same requests at the same parallelism.
void TimeUnchangedRefresh(const SpreadServers& servers, int hosts, int jobs) {
  std::vector<std::string> links;
  for (int f = 0; f < kFeeds; ++f) {
    links.push_back(servers.Link(f, hosts));
  }
  BenchModel bench(links);
  if (!bench.Ready()) {
    std::printf("no scratch folder\n");
    return;
  }
  CountingEvents first;
  RunWorker(bench.Model(), first, jobs);
  std::vector<double> runs;
  int unchanged = 0;
  for (int run = 0; run < 5; ++run) {
    CountingEvents counts;
    runs.push_back(RunWorker(bench.Model(), counts, jobs));
    unchanged = counts.unchanged;
  }
  std::sort(runs.begin(), runs.end());
  const int parallel = std::min(jobs, hosts * kMaxJobsPerHost);
  std::vector<double> plain;
  for (int run = 0; run < 5; ++run) {
    plain.push_back(TimePlainClient(servers, hosts, parallel));
  }
  std::sort(plain.begin(), plain.end());
  std::printf(
      "  %2d host%s %2d jobs   refresh %6.1f ms (%d/%d answered 304)   plain client %6.1f ms"
      "   ratio %.1fx\n",
      hosts, hosts == 1 ? " " : "s", jobs, runs[2] * 1000, unchanged, kFeeds, plain[2] * 1000,
      runs[2] / plain[2]);
}

// Refreshes the big feed once while a probe thread takes the model lock again and again, and
// prints the probe's longest wait: what the windows would feel during the refresh.
void ProbeLockDuringBigRefresh(const std::string& link, const CFeedContent& stored, bool open) {
  BenchModel bench({link});
  if (!bench.Ready()) {
    std::printf("no scratch folder\n");
    return;
  }
  SharedModel& model = bench.Model();
  const Feed feed = model.Locked()->settings.groups[0].Feeds[0];
  if (WriteStoreFile(*model.Store().StorePath(feed), stored, feed.Title, model.GetLog()) != 1) {
    std::printf("cannot write the store file\n");
    return;
  }
  {
    auto m = model.Locked();
    m->settings.groups[0].Feeds[0].Unread = static_cast<unsigned>(stored.CountUnread());
    if (open) {
      m->openFeed.content = stored;
      m->openFeed.groupIndex = 0;
      m->openFeed.feedIndex = 0;
    }
  }
  CountingEvents counts;
  RefreshWorker worker(model, counts, [](int) { return std::string(); });
  std::atomic<bool> refreshed{false};
  Clock::duration longest{};
  long probes = 0;
  std::thread probe([&] {
    while (!refreshed) {
      const auto t0 = Clock::now();
      { const auto m = model.Locked(); }
      longest = std::max(longest, Clock::now() - t0);
      ++probes;
      std::this_thread::yield();
    }
  });
  const auto start = Clock::now();
  worker.Request(
      RefreshRequest::OneFeed(KeyAt(model.Locked()->settings.groups, {0, 0}).value_or(FeedKey{})));
  worker.WaitUntilIdle();
  const double seconds = Seconds(Clock::now() - start);
  refreshed = true;
  probe.join();
  std::printf(
      "  %-16s longest wait for the model lock %8.2f ms  (%ld probes, refresh %.2f s, %d "
      "new items)\n",
      open ? "feed open:" : "feed not open:",
      std::chrono::duration<double, std::milli>(longest).count(), probes, seconds,
      counts.newItems.load());
}

}  // namespace

int main(int argc, char** argv) {
  // "--unchanged": only the unchanged refreshes, e.g. under a profiler.
  if (argc > 1 && std::string(argv[1]) == "--unchanged") {
    SpreadServers spread;
    if (!spread.Ready()) {
      return 1;
    }
    for (const int hosts : {1, kAddresses}) {
      for (const int jobs : {1, kDefaultRefreshJobs}) {
        TimeUnchangedRefresh(spread, hosts, jobs);
      }
    }
    return 0;
  }
  const bench::ScratchFolder scratch;
  if (!scratch) {
    return 1;
  }
  const std::filesystem::path& folder = scratch.Path();

  httplib::Server server;
  server.Get(R"(/feed/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(FeedDocument(std::stoi(request.matches[1]), kItemsPerFeed),
                         "application/rss+xml");
  });
  const std::string bigFeed = FeedDocument(0, kBigFeedItems, kBigFeedNewItems);
  server.Get("/big", [&bigFeed](const httplib::Request&, httplib::Response& response) {
    response.set_content(bigFeed, "application/rss+xml");
  });
  const bench::LoopbackServer serving(server);
  const int port = serving.Port();

  {
    SharedModel model(Folders{{}, folder, folder / "Cache"});
    SetDefaults(model.Locked()->settings, {});
    GroupList& groups = model.Locked()->settings.groups;
    CFeedGroup& group = groups.Append(CFeedGroup::CreateGroup("Bench", 1, groups));
    for (int f = 0; f < kFeeds; ++f) {
      group.AddFeed("Feed " + std::to_string(f),
                    "http://127.0.0.1:" + std::to_string(port) + "/feed/" + std::to_string(f),
                    groups);
    }
    CountingEvents counts;
    std::printf("%d feeds of %d items from a loopback server\n", kFeeds, kItemsPerFeed);
    RefreshPhases(model, counts, "first refresh");
    RefreshPhases(model, counts, "unchanged refresh");

    // 100 fetched items, half of them new, merged into a store of 10,000.
    std::filesystem::remove(folder / model.Locked()->settings.groups[0].Feeds[0].FileName);
    XmlDocument big;
    big.LoadMemory(FeedDocument(0, 10000, 100));
    CFeedContent stored;
    ReadRss(big, stored, model.GetLog());
    const FeedStore& store = model.Store();
    if (store.SaveItems(model.Locked()->settings.groups[0], 0, stored) != 1) {
      std::printf("cannot write the store file\n");
      return 1;
    }
    XmlDocument small;
    small.LoadMemory(FeedDocument(0, 100, 50));
    CFeedContent fetched;
    ReadRss(small, fetched, model.GetLog());
    int added = 0;
    // The key first: the model's lock is not held while the merge takes it.
    const FeedKey key = KeyAt(model.Locked()->settings.groups, {0, 0}).value_or(FeedKey{});
    const double ms =
        bench::MedianMilliseconds(1, [&] { added = Merge(model, counts, key, fetched); });
    std::printf("merge of 100 items (%d new) into 10,000: %.1f ms (load, merge and save)\n", added,
                ms);
  }

  SpreadServers spread;
  if (!spread.Ready()) {
    std::printf("cannot bind every address 127.0.0.1-127.0.0.%d\n", kAddresses);
    return 1;
  }
  std::printf("\n%d feeds on %d loopback addresses, refreshed by the worker into empty stores\n",
              kFeeds, kAddresses);
  for (const int latencyMs : {0, kAddedLatencyMs}) {
    spread.SetLatency(latencyMs);
    for (const int jobs : {1, kDefaultRefreshJobs}) {
      TimeWorkerRefresh(spread, latencyMs, jobs);
    }
  }

  std::printf("\n%d feeds unchanged (every answer 304), median of 5\n", kFeeds);
  spread.SetLatency(0);
  for (const int hosts : {1, kAddresses}) {
    for (const int jobs : {1, kDefaultRefreshJobs}) {
      TimeUnchangedRefresh(spread, hosts, jobs);
    }
  }

  {
    XmlDocument document;
    document.LoadMemory(FeedDocument(0, kBigFeedItems));
    CFeedContent stored;
    const Log log(folder);
    ReadRss(document, stored, log);
    std::printf("\none feed of %d items (%d new) refreshed into a store of %d\n", kBigFeedItems,
                kBigFeedNewItems, kBigFeedItems);
    const std::string link = "http://127.0.0.1:" + std::to_string(port) + "/big";
    ProbeLockDuringBigRefresh(link, stored, false);
    ProbeLockDuringBigRefresh(link, stored, true);
  }

  return 0;
}
