// A full refresh of 200 loopback feeds through quillhaven-cli, as a cron job would run it; prints
// the wall time of the first refresh and of the second, unchanged one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <httplib.h>

#include "bench_server.h"
#include "bench_timer.h"

namespace {

constexpr int kFeeds = 200;
constexpr int kItems = 50;

// Item names join both numbers, so feed 3, item 7 has guid g3-7 and no guid repeats within a feed
// or between feeds. Each call with the same number builds the same text, which is what leaves the
// second refresh unchanged.
std::string FeedDocument(int feed) {
  std::string xml = "<rss version=\"2.0\"><channel><link>http://x/</link>";
  for (int i = 0; i < kItems; ++i) {
    const std::string n = std::to_string(feed) + "-" + std::to_string(i);
    xml += "<item><title>Item " + n + "</title><guid>g" + n + "</guid><description>Text of item " +
           n + "</description></item>";
  }
  return xml + "</channel></rss>";
}

// The time covers the shell and the start of the program as well as its work, since std::system
// returns only when the command has ended. A non-zero status is reported on stderr, and the time
// is returned all the same.
double TimedRun(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status != 0) {
    std::fprintf(stderr, "command failed (%d): %s\n", status, command.c_str());
  }
  return seconds;
}

}  // namespace

int main() {
  const quillhaven::bench::ScratchFolder scratch;
  if (!scratch) {
    return 1;
  }
  const std::filesystem::path& folder = scratch.Path();

  httplib::Server server;
  server.Get(R"(/feed/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(FeedDocument(std::stoi(request.matches[1])), "application/rss+xml");
  });
  // Declared after the server, so it is destroyed first and its thread is joined while the server
  // still exists.
  const quillhaven::bench::LoopbackServer serving(server);
  const int port = serving.Port();

  {
    // The enclosing block closes the stream, so the whole list is on disk before the import reads
    // it.
    std::ofstream opml(folder / "feeds.opml");
    opml << "<opml version=\"2.0\"><head><title>Bench</title></head><body>";
    for (int f = 0; f < kFeeds; ++f) {
      opml << "<outline text=\"Feed " << f << "\" xmlUrl=\"http://127.0.0.1:" << port << "/feed/"
           << f << "\"/>";
    }
    opml << "</body></opml>";
  }
  // Key and data folder both lie in the scratch folder, so each run shares them and they go with
  // it.
  const std::string cli = "QUILLHAVEN_KEY_FILE='" + (folder / "key").string() + "' '" +
                          QH_CLI_PATH + "' --data-dir '" + (folder / "data").string() + "' ";
  TimedRun(cli + "import-opml '" + (folder / "feeds.opml").string() + "' >/dev/null");
  // Each refresh is a new process: the second knows only what the first left in the data folder.
  const double first = TimedRun(cli + "refresh >/dev/null");
  const double second = TimedRun(cli + "refresh >/dev/null");
  std::printf(
      "quillhaven-cli refresh of %d loopback feeds of %d items: first %.2f s, unchanged %.2f s\n",
      kFeeds, kItems, first, second);

  return 0;
}
