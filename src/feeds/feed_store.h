#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "base/log.h"
#include "feeds/busy_marker.h"
#include "feeds/feed_model.h"
#include "feeds/xml_document.h"

namespace quillhaven {

// Reads a store file (or the older item-file layout) into the record, which is cleared first.
// 1 on success, 0 when the file is missing or not well-formed (the record stays empty).
int ReadStoreFile(const std::filesystem::path& path, CFeedContent& record, const Log& log);
// Writes the record as RSS 2.0 with our item-state elements, titled `title`; replaces the file
// atomically. 1 on success, 0 on failure (the earlier file stays).
int WriteStoreFile(const std::filesystem::path& path, const CFeedContent& record,
                   const std::string& title, const Log& log);

// The feeds' store files in the data folder.
class FeedStore {
 public:
  FeedStore(std::filesystem::path dataFolder, const Log& log, const BusyMarker& busy)
      : m_dataFolder(std::move(dataFolder)), m_log(log), m_busy(busy) {}

  int LoadItems(const CFeedGroup& group, std::size_t feedIndex, CFeedContent& record) const;
  // With wait set, first waits until the busy marker names another feed.
  int SaveItems(const CFeedGroup& group, const CFeedContent& record, int groupIndex, int feedIndex,
                bool wait) const;

  // The feed's store file; nothing for a file name that is not a plain name.
  std::optional<std::filesystem::path> StorePath(const Feed& feed) const;
  const std::filesystem::path& DataFolder() const { return m_dataFolder; }
  const Log& GetLog() const { return m_log; }

 private:
  std::filesystem::path m_dataFolder;
  const Log& m_log;
  const BusyMarker& m_busy;
};

}  // namespace quillhaven
