/*
 * Keeps the last refresh outcome for each feed ID and converts the table to and from text with one
 * line per feed and tabs between the fields. Record overwrites a feed's entry, and Find returns it
 * only while the address still matches. ToText and FromText must agree on the order of the fields.
 * Save and Load put that text in a file, and a line that cannot be read costs only its own record.
 */
#include "app/refresh/feed_outcomes.h"

#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "base/atomic_file.h"

namespace quillhaven {

namespace {

// RefreshKindFromName searches this list, so a kind left out here would still be written by
// ToText, but its line would be dropped on reading.
constexpr std::array kKinds = {RefreshKind::NotModified, RefreshKind::Updated,
                               RefreshKind::Gone,        RefreshKind::DownloadFailed,
                               RefreshKind::Unreadable,  RefreshKind::SaveFailed,
                               RefreshKind::Cancelled};
// In order: ID, time, kind, HTTP status, new items, detail, address.
constexpr std::size_t kFieldCount = 7;
// Caps a file that someone else wrote, so a huge one cannot take the memory.
constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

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

// Empty fields are kept, so "a", two tabs and "b" give three fields, and an empty line gives one.
// The views point into the caller's text and must not outlive it.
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

// The whole field must be a number: "12x", an empty field and a value too large for the type all
// fail.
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

void FeedOutcomes::Record(unsigned feedId, const std::string& link, const RefreshOutcome& outcome,
                          std::int64_t when) {
  // An earlier record under this ID stays as it was.
  if (outcome.kind == RefreshKind::Gone) {
    return;
  }
  m_records[feedId] = {link,          when, outcome.kind, outcome.httpStatus, outcome.newItems,
                       outcome.detail};
}

// The pointer leads into the table itself, so it must not be used once the table has been
// replaced.
const FeedOutcomeRecord* FeedOutcomes::Find(unsigned feedId, const std::string& link) const {
  const auto found = m_records.find(feedId);
  return found != m_records.end() && found->second.link == link ? &found->second : nullptr;
}

std::string FeedOutcomes::ToText() const {
  std::string text;
  for (const auto& [id, record] : m_records) {
    text += std::to_string(id) + '\t' + std::to_string(record.when) + '\t' +
            RefreshKindName(record.kind) + '\t' + std::to_string(record.httpStatus) + '\t' +
            std::to_string(record.newItems) + '\t' + OneLine(record.detail) + '\t' +
            OneLine(record.link) + '\n';
  }
  return text;
}

FeedOutcomes FeedOutcomes::FromText(std::string_view text) {
  FeedOutcomes outcomes;
  std::size_t start = 0;
  while (start < text.size()) {
    // A last line without a line break is read too: its end is the end of the text, and the next
    // start lies beyond it.
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::vector<std::string_view> fields = Fields(text.substr(start, end - start));
    start = end + 1;
    unsigned id = 0;
    FeedOutcomeRecord record;
    const std::optional<RefreshKind> kind =
        fields.size() == kFieldCount ? RefreshKindFromName(fields[2]) : std::nullopt;
    // The kind is tested first because it is empty unless there are exactly seven fields; only
    // then is indexing them valid.
    if (!kind || !ParseNumber(fields[0], id) || !ParseNumber(fields[1], record.when) ||
        !ParseNumber(fields[3], record.httpStatus) || !ParseNumber(fields[4], record.newItems)) {
      continue;
    }
    record.kind = *kind;
    record.detail = std::string(fields[5]);
    record.link = std::string(fields[6]);
    // If an ID occurs twice, the later line wins.
    outcomes.m_records[id] = std::move(record);
  }
  return outcomes;
}

bool FeedOutcomes::Save(const std::filesystem::path& path) const {
  return WriteFileAtomically(path, ToText());
}

FeedOutcomes FeedOutcomes::Load(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // A missing file ends here as well, through the error code, and gives an empty table.
  if (error || size > kMaxFileBytes) {
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromText(text);
}

}  // namespace quillhaven
