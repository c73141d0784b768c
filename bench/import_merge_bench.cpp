// How imports and merges grow with their size, at 1,000, 10,000 and 100,000 (or the counts given
// as arguments): importing a list of one group holding every feed, into an empty group list and
// beside 20,000 feeds already subscribed (their copy included); and merging a download whose items,
// without guid, all share one long description (as a feed that repeats its boiler plate does) into
// an empty store, the same download again (all known) and a download of as many new ones; then
// the same with every item its own description, as usual feeds have it. Each figure is the median
// of a few runs; ms per 1,000 shows whether a step stays linear.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/subscriptions/opml.h"
#include "bench_timer.h"
#include "feeds/feed_model.h"
#include "feeds/merge.h"

using namespace quillhaven;

namespace {

constexpr int kRuns = 3;
constexpr std::size_t kDescriptionBytes = 1000;
constexpr int kFeedsSubscribed = 20000;

std::string OpmlOfOneGroup(std::size_t feeds) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\"><head>"
      "<title>Everything</title></head><body>\n";
  for (std::size_t i = 0; i < feeds; ++i) {
    const std::string n = std::to_string(i);
    text += "<outline text=\"Feed " + n + "\" type=\"rss\" xmlUrl=\"https://example.org/feed/" + n +
            ".xml\"/>\n";
  }
  return text + "</body></opml>\n";
}

GroupList Subscribed() {
  GroupList list;
  CFeedGroup& group = list.Append(CFeedGroup::CreateGroup("Subscribed", -1, list));
  for (int i = 0; i < kFeedsSubscribed; ++i) {
    group.AddFeed("Feed " + std::to_string(i), "https://example.net/" + std::to_string(i), list);
  }
  return list;
}

void MeasureImport(const std::filesystem::path& folder, std::size_t feeds,
                   const GroupList& subscribed) {
  const auto path = folder / ("list" + std::to_string(feeds) + ".opml");
  std::ofstream(path, std::ios::binary) << OpmlOfOneGroup(feeds);
  std::size_t imported = 0;
  const double empty = bench::MedianMilliseconds(kRuns, [&] {
    GroupList list;
    ImportOpml(path, list, {});
    imported = static_cast<std::size_t>(list.TotalFeedCount);
  });
  const double beside = bench::MedianMilliseconds(kRuns, [&] {
    GroupList list = subscribed;
    ImportOpml(path, list, {});
  });
  std::printf(
      "import %7zu feeds (%zu kept)  into none %9.1f ms (%6.1f ms per 1,000)  beside %d %9.1f ms\n",
      feeds, imported, empty, empty * 1000.0 / static_cast<double>(feeds), kFeedsSubscribed,
      beside);
}

// Items without guid; `shared` gives them all one description, else each its own.
CFeedContent ItemsWithoutGuid(std::size_t count, const std::string& titlePrefix, bool shared) {
  const std::string description(kDescriptionBytes, 'x');
  CFeedContent record;
  record.items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    FeedItem& item = record.items.emplace_back();
    item.title = titlePrefix + std::to_string(i);
    item.description = shared ? description : titlePrefix + std::to_string(i) + description;
    item.ID = static_cast<unsigned>(i);
  }
  return record;
}

void MeasureMerge(std::size_t items, bool shared) {
  const CFeedContent fetched = ItemsWithoutGuid(items, "Item ", shared);
  const CFeedContent later = ItemsWithoutGuid(items, "Later item ", shared);
  std::size_t added = 0;
  std::size_t again = 0;
  std::size_t more = 0;
  CFeedContent store;
  const double first = bench::MedianMilliseconds(kRuns, [&] {
    store = CFeedContent();
    added = MergeNewItems(store, fetched);
  });
  // Nothing is new, so the store stays as it is for the next run.
  const double known =
      bench::MedianMilliseconds(kRuns, [&] { again = MergeNewItems(store, fetched); });
  // Once: it grows the store.
  const double grown = bench::MedianMilliseconds(1, [&] { more = MergeNewItems(store, later); });
  std::printf(
      "merge  %7zu items, %s  into empty %9.1f ms (%zu new)  same again %9.1f ms "
      "(%zu new)  as many new %9.1f ms (%zu new)\n",
      items, shared ? "one description " : "own descriptions", first, added, known, again, grown,
      more);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> counts;
  for (int arg = 1; arg < argc; ++arg) {
    counts.push_back(std::strtoul(argv[arg], nullptr, 10));
  }
  if (counts.empty()) {
    counts = {1000, 10000, 100000};
  }
  const bench::ScratchFolder scratch;
  if (!scratch) {
    return 1;
  }
  const GroupList subscribed = Subscribed();
  for (const std::size_t count : counts) {
    MeasureImport(scratch.Path(), count, subscribed);
  }
  for (const std::size_t count : counts) {
    MeasureMerge(count, true);
  }
  // The usual feed, for comparison: every item its own description.
  for (const std::size_t count : counts) {
    MeasureMerge(count, false);
  }
  return 0;
}
