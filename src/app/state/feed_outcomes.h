#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/state/refresh_outcome.h"
#include "feeds/feed_key.h"

namespace quillhaven {

// The file in the cache folder that keeps every feed's last outcome across starts.
inline constexpr const char* kOutcomesFileName = "outcomes.txt";

// The last refresh outcome of one feed: since when, what, why.
struct FeedOutcomeRecord {
  std::string link;
  // Seconds since 1970, UTC: when the feed came to this outcome. The same outcome again keeps it,
  // so that a refresh that brings no news has nothing to write.
  std::int64_t when = 0;
  RefreshKind kind = RefreshKind::NotModified;
  int newItems = 0;
  FailureReason reason;
  // The address the answer came from through permanent redirections; "" when it came directly.
  std::string movedTo;

  bool Failed() const { return kind != RefreshKind::NotModified && kind != RefreshKind::Updated; }
  // The server said the feed is gone for good (410): no scheduled refresh asks for it again.
  bool GoneForGood() const {
    return kind == RefreshKind::DownloadFailed && reason.code == FailureCode::kHttpStatus &&
           reason.number == 410;
  }
};

// The last outcome of every feed, by feed key. A record counts for a feed only while the feed
// still has the address it was made for: a new feed may draw a deleted one's ID.
class FeedOutcomes {
 public:
  // The same outcome as the feed's last one (address, kind, new items, reason and move alike)
  // changes nothing, its time neither.
  void Record(FeedKey key, const std::string& link, const RefreshOutcome& outcome,
              std::int64_t when, const std::string& movedTo = {});
  const FeedOutcomeRecord* Find(FeedKey key, const std::string& link) const;
  bool empty() const { return m_records.empty() && m_hostWaits.empty(); }

  // A host that asked to be left alone until `until` (seconds since 1970); a later wish replaces
  // an earlier one.
  void WaitForHost(const std::string& host, std::int64_t until);
  // Until when the host asked to be left alone, if that is still after `now`.
  std::optional<std::int64_t> HostWaitsUntil(const std::string& host, std::int64_t now) const;

  // One line per feed, tab-separated, and one per waiting host; lines that do not read (those
  // of older versions too) are skipped.
  std::string ToText() const;
  static FeedOutcomes FromText(std::string_view text);
  // Written atomically; false when it could not be.
  bool Save(const std::filesystem::path& path) const;
  // Whether anything changed since it was loaded or since the copy noted saved was taken.
  bool HasUnsavedChanges() const { return m_changes != m_savedChanges; }
  // A copy of these outcomes was saved: what it held is no longer unsaved here.
  void NoteSaved(const FeedOutcomes& saved);
  // Empty when the file is missing or unreadable.
  static FeedOutcomes Load(const std::filesystem::path& path);

 private:
  std::map<FeedKey, FeedOutcomeRecord> m_records;
  std::map<std::string, std::int64_t> m_hostWaits;
  unsigned long m_changes = 0;       // counts the changes
  unsigned long m_savedChanges = 0;  // how many of them a saved copy held
};

std::optional<RefreshKind> RefreshKindFromName(std::string_view name);

}  // namespace quillhaven
