// One feed of 40,000 and one of 150,000 items, refreshed as the worker does it: read the document
// with the readers, merge into an empty store and write it, then merge the same document again
// (nothing new). The readers keep the first items only, so the store-side steps are also measured
// with the whole item count: drawing that many item IDs, merging and writing them; and, smaller,
// with items that all lack a description.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/log.h"
#include "bench_timer.h"
#include "feeds/feed_model.h"
#include "feeds/feed_store.h"
#include "feeds/merge.h"
#include "feeds/new_id.h"
#include "feeds/xml_document.h"
#include "fetch/feed_readers.h"

using namespace quillhaven;

namespace {

double MillisecondsOf(auto&& work) {
  return bench::MedianMilliseconds(1, work);
}

std::string RssDocument(std::size_t itemCount) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
      "<title>Runaway</title><link>https://example.org/</link>\n";
  for (std::size_t i = 0; i < itemCount; ++i) {
    const std::string n = std::to_string(i);
    text += "<item><title>Item " + n + "</title><link>https://example.org/" + n +
            ".html</link><description>Body of item " + n +
            "</description><guid>https://example.org/guid/" + n +
            "</guid><pubDate>Mon, 14 Dec 2026 10:00:00 GMT</pubDate></item>\n";
  }
  return text + "</channel></rss>\n";
}

// Items as a reader makes them, IDs drawn in one ItemIdDraw as the readers draw them. Without
// descriptions every item shares the empty one.
CFeedContent RecordOf(std::size_t itemCount, bool withDescriptions, double& drawMs) {
  CFeedContent record;
  record.items.reserve(itemCount);
  drawMs = MillisecondsOf([&] {
    ItemIdDraw ids(record.items);
    for (std::size_t i = 0; i < itemCount; ++i) {
      FeedItem& item = record.items.emplace_back();
      item.ID = ids.Draw();
      item.title = "Item " + std::to_string(i);
      item.guid = "https://example.org/guid/" + std::to_string(i);
      if (withDescriptions) {
        item.description = "Body of item " + std::to_string(i);
      }
      item.Active = 1;
    }
  });
  return record;
}

void Measure(const std::filesystem::path& folder, std::size_t itemCount) {
  const Log log(folder);
  const auto documentPath = folder / ("doc" + std::to_string(itemCount) + ".xml");
  const auto storePath = folder / ("store" + std::to_string(itemCount) + ".rss");
  std::ofstream(documentPath, std::ios::binary) << RssDocument(itemCount);

  CFeedContent fetched;
  const double read = MillisecondsOf([&] {
    XmlDocument document;
    if (!document.LoadFile(documentPath)) {
      std::fprintf(stderr, "document of %zu items does not load\n", itemCount);
      return;
    }
    ReadRss(document, fetched, log);
  });
  CFeedContent store;
  std::size_t added = 0;
  const double first = MillisecondsOf([&] {
    added = MergeNewItems(store, fetched);
    if (WriteStoreFile(storePath, store, "Runaway", log) != 1) {
      std::fprintf(stderr, "cannot write %s\n", storePath.c_str());
    }
  });
  std::size_t addedAgain = 0;
  const double again = MillisecondsOf([&] {
    CFeedContent stored;
    ReadStoreFile(storePath, stored, log);
    addedAgain = MergeNewItems(stored, fetched);
  });
  std::printf(
      "%7zu items  readers %9.1f ms (kept %zu)  merge+write %8.1f ms (%zu new)  "
      "read store+merge again %8.1f ms (%zu new)\n",
      itemCount, read, fetched.items.size(), first, added, again, addedAgain);
}

// The whole count, past the readers' limit: a store grown over many refreshes.
void MeasureWhole(const std::filesystem::path& folder, std::size_t itemCount,
                  bool withDescriptions) {
  const Log log(folder);
  const auto storePath = folder / ("whole" + std::to_string(itemCount) + ".rss");
  double draw = 0;
  const CFeedContent whole = RecordOf(itemCount, withDescriptions, draw);
  CFeedContent wholeStore;
  const double wholeFirst = MillisecondsOf([&] {
    MergeNewItems(wholeStore, whole);
    if (WriteStoreFile(storePath, wholeStore, "Runaway", log) != 1) {
      std::fprintf(stderr, "cannot write %s\n", storePath.c_str());
    }
  });
  std::size_t wholeAgainNew = 0;
  const double wholeAgain = MillisecondsOf([&] {
    CFeedContent stored;
    ReadStoreFile(storePath, stored, log);
    wholeAgainNew = MergeNewItems(stored, whole);
  });
  std::printf(
      "%7zu items  draw all IDs %7.1f ms  merge+write %8.1f ms  "
      "read store+merge again %8.1f ms (%zu new)\n",
      itemCount, draw, wholeFirst, wholeAgain, wholeAgainNew);
}

}  // namespace

int main() {
  const bench::ScratchFolder scratch;
  if (!scratch) {
    return 1;
  }
  for (const std::size_t count : {std::size_t{40000}, std::size_t{150000}}) {
    Measure(scratch.Path(), count);
    MeasureWhole(scratch.Path(), count, true);
  }
  // Items that share a description are told apart by a title search among all of them.
  for (const std::size_t count : {std::size_t{5000}, std::size_t{20000}}) {
    MeasureWhole(scratch.Path(), count, false);
  }
  return 0;
}
