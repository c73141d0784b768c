// Loads and saves a configuration of 500 feeds and prints the times.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/settings/configuration.h"
#include "app/settings/settings.h"
#include "base/folders.h"
#include "bench_timer.h"

using namespace quillhaven;

int main() {
  const bench::ScratchFolder scratch;
  if (!scratch) {
    return 1;
  }
  const std::filesystem::path& folder = scratch.Path();
  const auto key = PasswordProtector::LoadOrCreateKeyFile(folder / "bench.key");
  if (!key) {
    return 1;
  }
  // The context holds a pointer to this protector, so it must outlive every save and load below.
  const PasswordProtector protector(*key);
  const ConfigurationContext context{folder, &protector};

  Settings settings;
  SetDefaults(settings, folder);
  // 20 groups of 25 feeds make the 500 that the exit status checks.
  for (int g = 0; g < 20; ++g) {
    CFeedGroup& group = settings.groups.Append(
        CFeedGroup::CreateGroup("Group " + std::to_string(g), -1, settings.groups));
    for (int f = 0; f < 25; ++f) {
      group.AddFeed("Feed " + std::to_string(f), "https://example.org/feed/" + std::to_string(f),
                    settings.groups);
      group.Feeds.back().eTag = "\"etag-" + std::to_string(f) + "\"";
      group.Feeds.back().LastCheck = "Mon, 14 Dec 2026 10:00:00 GMT";
      // Feeds 0, 5, 10, 15 and 20 of each group get a login, 100 in all.
      if (f % 5 == 0) {
        group.Feeds.back().Auth = 1;
        group.Feeds.back().User = "reader";
        group.Feeds.back().Pass = "secret";
      }
    }
  }
  const auto path = folder / kConfigFileName;
  // With 21 runs the median is the sorted value at index 10, with ten on either side.
  const double save = bench::MedianMilliseconds(21, [&] {
    if (!SaveConfiguration(settings, path, context)) {
      std::fprintf(stderr, "the configuration could not be saved\n");
    }
  });
  int feeds = 0;
  const double load = bench::MedianMilliseconds(21, [&] {
    // Fresh settings in each run keep the feeds of one load from adding to the next; the time
    // therefore includes setting the defaults.
    Settings loaded;
    SetDefaults(loaded, folder);
    LoadConfiguration(loaded, path, context);
    feeds = loaded.groups.TotalFeedCount;
  });
  std::printf("configuration of %d feeds: save %.2f ms, load %.2f ms\n", feeds, save, load);
  // The count comes from the last load, so success means that all the feeds came back from the
  // file.
  return feeds == 500 ? 0 : 1;
}
