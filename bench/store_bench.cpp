// Reads and writes feed store files of 1,000 and 10,000 items and prints each time beside the time
// libxml2 alone needs to parse the same file. The ratio is the figure we track (aim: at most 2x).
#include <cstdio>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <libxml/parser.h>
#include <unistd.h>

#include "base/log.h"
#include "bench_timer.h"
#include "feeds/feed_model.h"
#include "feeds/feed_store.h"

using namespace quillhaven;

namespace {

CFeedContent MakeRecord(int itemCount) {
  CFeedContent record;
  record.channel.link = "https://example.org/";
  record.channel.description = "A feed for measuring";
  record.items.reserve(static_cast<std::size_t>(itemCount));
  for (int i = 0; i < itemCount; ++i) {
    FeedItem item;
    // The index goes into title, link, guid and ID, so no two items are alike and a reader that
    // merges duplicates would find none to drop.
    const std::string n = std::to_string(i);
    item.title = "Item number " + n + " with a title of ordinary length";
    item.link = "https://example.org/articles/" + n + ".html";
    item.description = "<p>Paragraph of the item " + n +
                       " &amp; some markup, as feeds carry it: <a href=\"https://example.org/\">"
                       "a link</a>, <b>bold</b> text and a second sentence to give it body.</p>";
    item.pubDate = "2026-12-14 10:00:00";
    item.author = "author@example.org";
    item.guid = "https://example.org/guid/" + n;
    item.category = "News";
    item.ID = static_cast<unsigned>(i);
    item.RealPullTime = "2026-12-14 10:05";
    item.Readed = i % 2;
    record.items.push_back(std::move(item));
  }
  return record;
}

// The writes must come first: the raw parse and the read both use the file the last write left in
// the folder.
void Measure(const std::filesystem::path& folder, int itemCount) {
  const Log log(folder);
  const CFeedContent record = MakeRecord(itemCount);
  const auto path = folder / ("bench" + std::to_string(itemCount) + ".rss");
  // Both counts are odd, so the median is the time of one real run: the 4th of 7 or the 11th of 21
  // when sorted.
  const int runs = itemCount >= 10000 ? 7 : 21;

  const double write = bench::MedianMilliseconds(runs, [&] {
    if (WriteStoreFile(path, record, "Bench", log) != 1) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
  });
  // The timed part takes in opening the file and freeing the tree, not the parsing alone.
  const double raw = bench::MedianMilliseconds(runs, [&] {
    // By descriptor: our loader refuses every URL libxml2 would open on its own.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    xmlDocPtr doc = xmlReadFd(fd, nullptr, nullptr, XML_PARSE_NONET);
    // xmlReadFd leaves the descriptor open, so without this each run would leak one.
    close(fd);
    if (doc == nullptr) {
      std::fprintf(stderr, "libxml2 could not parse %s\n", path.c_str());
    }
    xmlFreeDoc(doc);
  });
  // Declared outside the timed call and reused by each run, so the count below also shows whether
  // a read replaces the earlier items or adds to them.
  CFeedContent loaded;
  const double read = bench::MedianMilliseconds(runs, [&] { ReadStoreFile(path, loaded, log); });
  if (loaded.items.size() != record.items.size()) {
    std::fprintf(stderr, "read back %zu of %zu items\n", loaded.items.size(), record.items.size());
  }
  // Decimal megabytes: 2,500,000 bytes print as 2.50.
  const double size = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  // Each ratio divides by the raw parse: a read of 30 ms against 20 ms prints 1.50x.
  std::printf(
      "%6d items %6.2f MB  libxml2 parse %8.2f ms  read %8.2f ms (%.2fx)  write %8.2f ms (%.2fx)\n",
      itemCount, size, raw, read, read / raw, write, write / raw);
}

}  // namespace

int main() {
  const bench::ScratchFolder scratch;
  if (!scratch) {
    return 1;
  }
  const std::filesystem::path& folder = scratch.Path();
  for (int count : {1000, 10000}) {
    Measure(folder, count);
  }
  return 0;
}
