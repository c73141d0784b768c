#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "feeds/feed_model.h"

namespace quillhaven {

// The temporary download file of the first download slot; the others are "tmp.1.xml"...
inline constexpr const char* kTemporaryDownloadName = "tmp.xml";
inline constexpr std::string_view kTemporaryDownloadPrefix = "tmp.";
inline constexpr std::string_view kTemporaryDownloadSuffix = ".xml";

// Whether a file name is one of the temporary download files ("tmp.xml", "tmp.<digits>.xml").
bool IsTemporaryDownloadName(std::string_view fileName);

// Whether a name read from the configuration cannot name a store file: empty, a path rather than a
// plain name, or one of the program's own files in the data folder (configuration, lock, log,
// cache folder, temporary downloads, kept-aside unreadable copies, atomic-write temporaries). A
// store written under such a name would replace or corrupt that file.
bool IsReservedStoreName(std::string_view fileName);

// A store-file name that was replaced on load, and why.
struct StoreNameChange {
  std::size_t groupIndex = 0;
  std::size_t feedIndex = 0;
  std::string oldName;
  std::string newName;
  std::string_view reason;
};

// Gives every feed whose store-file name is reserved, or already used by an earlier feed of the
// list, a fresh name no feed uses. The same list always gets the same names, so a configuration
// that is not saved afterwards leads to the same store files at the next start. No file is touched.
std::vector<StoreNameChange> GiveFreshStoreNames(GroupList& list);

}  // namespace quillhaven
