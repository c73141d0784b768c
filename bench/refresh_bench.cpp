// Refreshes 200 feeds of 50 items each from a loopback server, first and unchanged, and merges 100
// fetched items into a store of 10,000. Prints items per second and where the time goes.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <httplib.h>

#include "bench_server.h"

#include "app/refresh.h"
#include "app/shared_model.h"
#include "app/ui_hooks.h"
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
void RefreshPhases(SharedModel& model, UiHooks& hooks, const char* label) {
  Clock::duration download{}, parse{}, merge{};
  int items = 0;
  const auto target = model.GetFolders().data / "tmp.xml";
  const auto start = Clock::now();
  for (int f = 0; f < kFeeds; ++f) {
    DownloadRequest request;
    {
      auto m = model.Locked();
      const Feed& feed = m->settings.groups[0].Feeds[static_cast<std::size_t>(f)];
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
    items += Merge(model, hooks, 0, f, fetched);
    merge += Clock::now() - t2;
  }
  const double total = Seconds(Clock::now() - start);
  std::printf(
      "%-22s %6.2f s  %7.0f new items/s  download %4.1f%%  parse %4.1f%%  merge+save %4.1f%%\n",
      label, total, items / total, 100 * Seconds(download) / total, 100 * Seconds(parse) / total,
      100 * Seconds(merge) / total);
}

}  // namespace

int main() {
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
    UiHooks hooks;
    std::printf("%d feeds of %d items from a loopback server\n", kFeeds, kItemsPerFeed);
    RefreshPhases(model, hooks, "first refresh");
    RefreshPhases(model, hooks, "unchanged refresh");

    // 100 fetched items, half of them new, merged into a store of 10,000.
    std::filesystem::remove(folder / model.Locked()->settings.groups[0].Feeds[0].FileName);
    XmlDocument big;
    big.LoadMemory(FeedDocument(0, 10000, 100));
    CFeedContent stored;
    ReadRss(big, stored, model.GetLog());
    const FeedStore& store = model.Store();
    store.SaveItems(model.Locked()->settings.groups[0], stored, 0, 0, false);
    XmlDocument small;
    small.LoadMemory(FeedDocument(0, 100, 50));
    CFeedContent fetched;
    ReadRss(small, fetched, model.GetLog());
    int added = 0;
    const double ms =
        bench::MedianMilliseconds(1, [&] { added = Merge(model, hooks, 0, 0, fetched); });
    std::printf("merge of 100 items (%d new) into 10,000: %.1f ms (load, merge and save)\n", added,
                ms);
  }

  return 0;
}
