#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/log.h"
#include "feeds/feed_model.h"
#include "feeds/xml_document.h"

namespace quillhaven {

// Reads a store file (or the older item-file layout) into the record, which is cleared first.
// 1 on success, 0 when the file is missing or not well-formed (the record stays empty).
int ReadStoreFile(const std::filesystem::path& path, CFeedContent& record, const Log& log);
// Writes the record as RSS 2.0 with our item-state elements, titled `title`; replaces the file
// atomically. 1 on success, 0 on failure (the earlier file stays).
[[nodiscard]] int WriteStoreFile(const std::filesystem::path& path, const CFeedContent& record,
                                 const std::string& title, const Log& log);

// What became of a change to a feed's stored items.
enum class [[nodiscard]] StoredChange{
    Unchanged,   // read (or no file yet), nothing changed, nothing written
    Saved,       // changed and written
    Unreadable,  // the file exists but does not load: left as it is, the change not made
    NotSaved,    // changed, but the write failed: the earlier file stays
};

// The feeds' store files in the data folder. File work only, no waiting: whoever calls these has
// the feed's files to itself (the application's feed claim).
class FeedStore {
 public:
  FeedStore(std::filesystem::path dataFolder, const Log& log)
      : m_dataFolder(std::move(dataFolder)), m_log(log) {}

  // 1 on success, 0 when the feed has no plain file name, no file or one that does not load.
  int LoadItems(const CFeedGroup& group, std::size_t feedIndex, CFeedContent& record) const;
  // 1 on success, 0 when the feed has no plain file name or the write failed.
  [[nodiscard]] int SaveItems(const CFeedGroup& group, std::size_t feedIndex,
                              const CFeedContent& record) const;

  // Reads the feed's items (none when it has no store file yet), lets `change` work on them and
  // writes them back when it reports a change. A file that exists but does not load is never
  // replaced.
  [[nodiscard]] StoredChange ChangeItems(const Feed& feed,
                                         const std::function<bool(CFeedContent&)>& change) const;

  // The feed's store file; nothing for a file name that is not a plain name.
  std::optional<std::filesystem::path> StorePath(const Feed& feed) const;
  const std::filesystem::path& DataFolder() const { return m_dataFolder; }
  const Log& GetLog() const { return m_log; }

 private:
  std::filesystem::path m_dataFolder;
  const Log& m_log;
};

}  // namespace quillhaven
