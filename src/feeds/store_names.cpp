/*
 * Repairs store-file names in a loaded group list in two passes. The first gathers the names
 * already in use; the second walks the feeds in list order, leaves a usable name with its first
 * holder and renames the others. The new name goes straight into the feed, and the returned
 * records say what changed and why.
 */
#include "feeds/store_names.h"

#include <string>
#include <unordered_set>

#include "base/atomic_file.h"
#include "base/folders.h"
#include "base/log.h"

namespace quillhaven {

namespace {

constexpr std::string_view kReasonPath = "not a plain file name";
constexpr std::string_view kReasonProgramFile = "one of the program's own files";
constexpr std::string_view kReasonDuplicate = "the store file of another feed";

bool IsProgramFileName(std::string_view name) {
  return name == kConfigFileName || name == kInstanceLockFileName || name == kLogFileName ||
         name == kCacheFolderName || IsTemporaryDownloadName(name) ||
         name.find(kUnreadableSuffix) != std::string_view::npos || IsAtomicWriteTemporaryName(name);
}

// The first of "<group><feed>.rss", "<group><feed>-2.rss"... that no feed uses.
std::string FreshName(const CFeedGroup& group, const Feed& feed,
                      const std::unordered_set<std::string>& taken) {
  // The two IDs are joined without a separator, so group 1 with feed 23 and group 12 with feed 3
  // both give "123"; the numbered suffix tells such feeds apart.
  const std::string stem = std::to_string(group.GroupID) + std::to_string(feed.ID);
  std::string name = StoreFileName(group.GroupID, feed.ID);
  // More candidates than names taken: one of them is free.
  for (std::size_t number = 2; number <= taken.size() + 2; ++number) {
    if (!taken.contains(name) && !IsReservedStoreName(name)) {
      break;
    }
    name = stem + "-" + std::to_string(number) + ".rss";
  }
  return name;
}

}  // namespace

bool IsTemporaryDownloadName(std::string_view fileName) {
  if (fileName == kTemporaryDownloadName) {
    return true;
  }
  // At least one character must stand between prefix and suffix: "tmp..xml" has 8 characters and
  // fails, "tmp.1.xml" has 9 and leaves "1" for the digit test. The check also keeps the
  // subtraction below from wrapping.
  if (fileName.size() <= kTemporaryDownloadPrefix.size() + kTemporaryDownloadSuffix.size() ||
      !fileName.starts_with(kTemporaryDownloadPrefix) ||
      !fileName.ends_with(kTemporaryDownloadSuffix)) {
    return false;
  }
  const std::string_view number = fileName.substr(
      kTemporaryDownloadPrefix.size(),
      fileName.size() - kTemporaryDownloadPrefix.size() - kTemporaryDownloadSuffix.size());
  return number.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsReservedStoreName(std::string_view fileName) {
  return !StoreFilePath({}, std::string(fileName)) || IsProgramFileName(fileName);
}

std::vector<StoreNameChange> GiveFreshStoreNames(GroupList& list) {
  // Every usable name counts as taken, later feeds' too: a fresh name must not become the second
  // user of a name a later feed rightly holds.
  std::unordered_set<std::string> taken;
  for (const auto& group : list.Groups) {
    for (const Feed& feed : group->Feeds) {
      if (!IsReservedStoreName(feed.FileName)) {
        taken.insert(feed.FileName);
      }
    }
  }
  std::vector<StoreNameChange> changes;
  // Holds names settled so far in this pass. It is separate from the full set above, in which even
  // a first holder's own name is already present.
  std::unordered_set<std::string> kept;
  for (std::size_t g = 0; g < list.size(); ++g) {
    CFeedGroup& group = list[g];
    for (std::size_t f = 0; f < group.FeedCount(); ++f) {
      Feed& feed = group.Feeds[f];
      std::string_view reason;
      if (!StoreFilePath({}, feed.FileName)) {
        reason = kReasonPath;
      } else if (IsProgramFileName(feed.FileName)) {
        reason = kReasonProgramFile;
      } else if (!kept.insert(feed.FileName).second) {
        reason = kReasonDuplicate;
      } else {
        continue;
      }
      std::string fresh = FreshName(group, feed, taken);
      // Recorded at once, so that a later feed with the same stem moves on to the next number.
      taken.insert(fresh);
      kept.insert(fresh);
      // The old name must be copied before the assignment below overwrites it.
      changes.push_back(StoreNameChange{g, f, feed.FileName, fresh, reason});
      feed.FileName = std::move(fresh);
    }
  }
  return changes;
}

}  // namespace quillhaven
