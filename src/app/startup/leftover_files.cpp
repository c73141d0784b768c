/*
 * Sweeps the data folder and its cache folder, without going into subfolders, for files whose
 * names mark them as unfinished downloads or atomic writes. A folder that cannot be opened for
 * listing counts as 0 removed.
 */
#include "app/startup/leftover_files.h"

#include <string>
#include <system_error>

#include "base/atomic_file.h"
#include "base/folders.h"
#include "feeds/store_names.h"

namespace quillhaven {

namespace {

bool IsLeftoverName(const std::string& name) {
  return IsTemporaryDownloadName(name) || IsAtomicWriteTemporaryName(name);
}

std::size_t RemoveFromFolder(const std::filesystem::path& folder) {
  std::size_t removed = 0;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) {
    return 0;
  }
  for (const std::filesystem::directory_entry& entry : entries) {
    if (!IsLeftoverName(entry.path().filename().string())) {
      continue;
    }
    std::error_code status;
    // The link's own status is asked for, so a link to a folder is removed like a file; an entry
    // whose status cannot be read stays.
    if (std::filesystem::is_directory(entry.symlink_status(status)) || status) {
      continue;
    }
    // remove() takes a link itself away, not its target.
    if (std::filesystem::remove(entry.path(), status)) {
      ++removed;
    }
  }
  return removed;
}

}  // namespace

std::size_t RemoveLeftoverTemporaries(const std::filesystem::path& dataFolder) {
  if (dataFolder.empty()) {
    return 0;
  }
  return RemoveFromFolder(dataFolder) + RemoveFromFolder(dataFolder / kCacheFolderName);
}

}  // namespace quillhaven
