// A subscription list of any bytes, imported into an empty group list. What was imported must
// survive an export and a fresh import with the same groups and feeds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/subscriptions/opml.h"
#include "fuzz_support.h"

using namespace quillhaven;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = fuzz::ScratchFolder() / "input.opml";
  fuzz::WriteBytes(path, data, size);
  const AskGroupName askName = [] { return std::optional<std::string>("x"); };
  GroupList list;
  const int imported = ImportOpml(path, list, askName);
  ReadOpmlGroupId(path);
  if (imported == 0) {
    return 0;
  }

  const auto exported = fuzz::ScratchFolder() / "exported.opml";
  if (!ExportOpml(list, exported)) {
    std::fprintf(stderr, "an imported list was not exported\n");
    std::abort();
  }
  GroupList again;
  ImportOpml(exported, again, askName);
  if (again.size() != list.size() || fuzz::CountFeeds(again) != fuzz::CountFeeds(list)) {
    std::fprintf(stderr, "%zu groups and %zu feeds imported, %zu and %zu from the export\n",
                 list.size(), fuzz::CountFeeds(list), again.size(), fuzz::CountFeeds(again));
    std::abort();
  }
  return 0;
}
