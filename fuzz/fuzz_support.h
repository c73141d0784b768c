#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "base/log.h"
#include "feeds/feed_model.h"
#include "feeds/xml_document.h"

namespace quillhaven::fuzz {

// One scratch folder per fuzzing process, made on first use (in /dev/shm when there is one, so
// that the files written for every input stay in memory) and removed when the process exits.
const std::filesystem::path& ScratchFolder();

// Removes everything inside the scratch folder: files an input left behind must not steer the
// next one.
void ClearScratchFolder();

// Writes the bytes to the file, replacing it; aborts when it cannot, since every later check would
// test nothing.
void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);

// What the RSS, RDF and Atom readers each take from the document, in that order.
std::array<CFeedContent, 3> ReadWithEveryReader(const XmlDocument& document, const Log& log);

// Stores the content in the scratch folder and reads it back; aborts unless every item returns.
void CheckStoreRoundTrip(const CFeedContent& content, const Log& log);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The feeds of every group, deleted ones included (they hold none).
inline std::size_t CountFeeds(const GroupList& groups) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    count += groups[i].FeedCount();
  }
  return count;
}

}  // namespace quillhaven::fuzz
