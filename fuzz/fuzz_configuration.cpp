// A configuration file of any bytes; what loads must save and load again with the same groups
// and feeds, or the next start would lose subscriptions, and saving that must write the same file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/settings/configuration.h"
#include "fuzz_support.h"

using namespace quillhaven;

namespace {

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ClearScratchFolder();
  const std::filesystem::path dataFolder = fuzz::ScratchFolder() / "data";
  std::filesystem::create_directory(dataFolder);
  const ConfigurationContext context{.dataFolder = dataFolder, .protector = nullptr};

  const auto path = fuzz::ScratchFolder() / "Quillhaven.config";
  fuzz::WriteBytes(path, data, size);
  Settings first;
  if (!LoadConfiguration(first, path, context)) {
    return 0;
  }

  const auto savedPath = fuzz::ScratchFolder() / "saved.config";
  if (!SaveConfiguration(first, savedPath, context)) {
    std::fprintf(stderr, "a loaded configuration was not saved\n");
    std::abort();
  }
  Settings second;
  if (!LoadConfiguration(second, savedPath, context)) {
    std::fprintf(stderr, "a saved configuration does not load\n");
    std::abort();
  }
  if (second.groups.size() != first.groups.size() ||
      fuzz::CountFeeds(second.groups) != fuzz::CountFeeds(first.groups)) {
    std::fprintf(stderr, "%zu groups and %zu feeds loaded, %zu and %zu after saving\n",
                 first.groups.size(), fuzz::CountFeeds(first.groups), second.groups.size(),
                 fuzz::CountFeeds(second.groups));
    std::abort();
  }
  // A second save must write the same file: anything else drifts a little at every start.
  const auto savedAgain = fuzz::ScratchFolder() / "saved-again.config";
  if (!SaveConfiguration(second, savedAgain, context) ||
      FileBytes(savedAgain) != FileBytes(savedPath)) {
    std::fprintf(stderr, "a second save wrote another file\n");
    std::abort();
  }
  return 0;
}
