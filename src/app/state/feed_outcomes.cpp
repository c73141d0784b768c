/*
 * Keeps each feed's last outcome and each host's waiting time in two maps, and turns them into
 * tab-separated text and back. Changes made through Record and WaitForHost raise a counter, and
 * NoteSaved moves a second counter up to what a saved copy held. Unsaved changes exist while the
 * two differ. Load goes through FromText, which fills the maps directly, so loaded outcomes start
 * with nothing unsaved.
 */
#include "app/state/feed_outcomes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "base/atomic_file.h"

namespace quillhaven {

namespace {

// RefreshKindFromName searches this list: a kind left out would still be written by ToText, but
// its line would be skipped on reading.
constexpr std::array kKinds = {RefreshKind::NotModified, RefreshKind::Updated,
                               RefreshKind::Gone,        RefreshKind::DownloadFailed,
                               RefreshKind::Unreadable,  RefreshKind::SaveFailed,
                               RefreshKind::Cancelled};
// Records of older versions lack the last field, the permanent redirection.
constexpr std::size_t kFieldCount = 10;
// Such a line ends with the link, so `movedTo` stays empty.
constexpr std::size_t kOlderFieldCount = 9;
// A waiting host's line: the marker, the host, until when.
constexpr std::string_view kHostWaitMarker = "host-waits";
// Caps a file that someone else wrote, so a huge one cannot take the memory.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} * 1024 * 1024;

// Tabs and line breaks would split the record; a server's text may hold any of them.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\t' || c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  return line;
}

// The views point into `line` and last no longer than its text. Empty fields count: "a\t\tb" gives
// three, and an empty line gives one.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) {
      return fields;
    }
    start = tab + 1;
  }
}

// The whole text must be one number in range: "", "12x" and " 12" fail. `value` may be changed
// even so ("12x" stores 12), so callers drop it on false.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<RefreshKind> RefreshKindFromName(std::string_view name) {
  for (const RefreshKind kind : kKinds) {
    if (name == RefreshKindName(kind)) {
      return kind;
    }
  }
  return std::nullopt;
}

void FeedOutcomes::Record(FeedKey key, const std::string& link, const RefreshOutcome& outcome,
                          std::int64_t when, const std::string& movedTo) {
  // Nothing was refreshed, so whatever record the key has stays.
  if (outcome.kind == RefreshKind::Gone) {
    return;
  }
  const auto found = m_records.find(key);
  if (found != m_records.end()) {
    const FeedOutcomeRecord& last = found->second;
    // `when` is left out of the comparison: NotModified at 1000 and again at 2000 keeps 1000 and
    // counts no change.
    if (last.link == link && last.kind == outcome.kind && last.newItems == outcome.newItems &&
        last.reason == outcome.reason && last.movedTo == movedTo) {
      return;
    }
  }
  m_records.insert_or_assign(
      key, FeedOutcomeRecord{link, when, outcome.kind, outcome.newItems, outcome.reason, movedTo});
  ++m_changes;
}

void FeedOutcomes::WaitForHost(const std::string& host, std::int64_t until) {
  // try_emplace leaves an existing entry alone, so `at` may still hold the old time. A different
  // one replaces it, even when it is earlier.
  const auto [at, added] = m_hostWaits.try_emplace(host, until);
  if (added || at->second != until) {
    at->second = until;
    ++m_changes;
  }
}

void FeedOutcomes::NoteSaved(const FeedOutcomes& saved) {
  // Takes the copy's count, not the current one: copied at 5 and changed here up to 7 during the
  // save, 2 changes stay unsaved. The maximum keeps an older copy, noted late, from lowering the
  // mark. The counts compare only if `saved` was copied from this object.
  m_savedChanges = std::max(m_savedChanges, saved.m_changes);
}

std::optional<std::int64_t> FeedOutcomes::HostWaitsUntil(const std::string& host,
                                                         std::int64_t now) const {
  const auto found = m_hostWaits.find(host);
  // A wait that ends exactly at `now` is over.
  if (found == m_hostWaits.end() || found->second <= now) {
    return std::nullopt;
  }
  return found->second;
}

const FeedOutcomeRecord* FeedOutcomes::Find(FeedKey key, const std::string& link) const {
  const auto found = m_records.find(key);
  // The pointer leads into the map, where a later Record for the same key overwrites the record.
  return found != m_records.end() && found->second.link == link ? &found->second : nullptr;
}

std::string FeedOutcomes::ToText() const {
  std::string text;
  for (const auto& [key, record] : m_records) {
    // FromText reads these fields by index, so their order must match there.
    text += std::to_string(key.groupId) + '\t' + std::to_string(key.feedId) + '\t' +
            std::to_string(record.when) + '\t' + RefreshKindName(record.kind) + '\t' +
            FailureCodeName(record.reason.code) + '\t' + std::to_string(record.reason.number) +
            '\t' + std::to_string(record.newItems) + '\t' + OneLine(record.reason.subject) + '\t' +
            OneLine(record.link) + '\t' + OneLine(record.movedTo) + '\n';
  }
  for (const auto& [host, until] : m_hostWaits) {
    text +=
        std::string(kHostWaitMarker) + '\t' + OneLine(host) + '\t' + std::to_string(until) + '\n';
  }
  return text;
}

FeedOutcomes FeedOutcomes::FromText(std::string_view text) {
  FeedOutcomes outcomes;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line break is still read.
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::vector<std::string_view> fields = Fields(text.substr(start, end - start));
    start = end + 1;
    std::int64_t until = 0;
    // With an unreadable time the line falls through to the field count check, which skips it, as
    // 3 is neither 9 nor 10.
    if (fields.size() == 3 && fields[0] == kHostWaitMarker && ParseNumber(fields[2], until)) {
      outcomes.m_hostWaits[std::string(fields[1])] = until;
      continue;
    }
    if (fields.size() != kFieldCount && fields.size() != kOlderFieldCount) {
      continue;
    }
    FeedKey key;
    FeedOutcomeRecord record;
    const std::optional<RefreshKind> kind = RefreshKindFromName(fields[3]);
    const std::optional<FailureCode> code = FailureCodeFromName(fields[4]);
    // Numbers go into locals of this round, so a line that fails halfway leaves nothing in the
    // maps.
    if (!kind || !code || !ParseNumber(fields[0], key.groupId) ||
        !ParseNumber(fields[1], key.feedId) || !ParseNumber(fields[2], record.when) ||
        !ParseNumber(fields[5], record.reason.number) || !ParseNumber(fields[6], record.newItems)) {
      continue;
    }
    record.kind = *kind;
    record.reason.code = *code;
    record.reason.subject = std::string(fields[7]);
    record.link = std::string(fields[8]);
    if (fields.size() == kFieldCount) {
      record.movedTo = std::string(fields[9]);
    }
    // Of two lines with the same key, the later one wins.
    outcomes.m_records[key] = std::move(record);
  }
  return outcomes;
}

bool FeedOutcomes::Save(const std::filesystem::path& path) const {
  // Leaves the counters alone; after a success the caller reports the copy through NoteSaved.
  return WriteFileAtomically(path, ToText());
}

FeedOutcomes FeedOutcomes::Load(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // The size is checked before any reading; exactly 16 MiB still passes.
  if (error || size > kMaxFileBytes) {
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromText(text);
}

}  // namespace quillhaven
