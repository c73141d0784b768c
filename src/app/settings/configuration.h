#pragma once

#include <array>
#include <filesystem>
#include <string_view>

#include "app/settings/password_protector.h"
#include "app/settings/settings.h"
#include "base/atomic_file.h"
#include "feeds/dates.h"

namespace quillhaven {

// What loading and saving the configuration file need besides the settings record.
struct ConfigurationContext {
  std::filesystem::path dataFolder;  // store files and older item files live here
  // None: passwords are written as they are, so the loader's own save does not happen.
  const PasswordProtector* protector = nullptr;
};

// How a feed value is held in a FeedList element's attribute.
enum class FeedValueKind {
  Text,      // as is
  Integer,   // decimal
  Count,     // signed decimal, held unsigned: below 0 reads as 0
  Flag,      // "true"/"false"
  Password,  // protected
};

// What the loader does for a feed attribute the element lacks.
enum class FeedWhenMissing {
  Value,         // the attribute's `whenMissing` value (texts stay empty)
  DrawFeedId,    // a fresh ID of the group
  FormFileName,  // the store-file name of group and feed ID; the older item file moves to it
};

// One attribute of a FeedList element.
struct FeedAttribute {
  std::string_view name{};
  FeedValueKind kind = FeedValueKind::Text;
  std::string Feed::*text = nullptr;  // Text, Password
  int Feed::*integer = nullptr;       // Integer, Flag
  unsigned Feed::*count = nullptr;    // Count
  int whenMissing = 0;                // Integer, Flag, Count
  FeedWhenMissing missingRule = FeedWhenMissing::Value;
  std::string_view olderName{};  // read instead when `name` is missing (older files)
};

// The twelve values of a feed in the order the file holds them.
inline constexpr auto kFeedAttributes = [] {
  using K = FeedValueKind;
  return std::array{
      FeedAttribute{.name = "Title", .kind = K::Text, .text = &Feed::Title, .olderName = "Desc"},
      FeedAttribute{.name = "Link", .kind = K::Text, .text = &Feed::Link},
      FeedAttribute{.name = "FileName",
                    .kind = K::Text,
                    .text = &Feed::FileName,
                    .missingRule = FeedWhenMissing::FormFileName},
      FeedAttribute{.name = "SortColumn",
                    .kind = K::Integer,
                    .integer = &Feed::SortColumn,
                    .whenMissing = -1},
      FeedAttribute{
          .name = "SortAsc", .kind = K::Integer, .integer = &Feed::SortAsc, .whenMissing = 1},
      FeedAttribute{.name = "LastCheck", .kind = K::Text, .text = &Feed::LastCheck},
      FeedAttribute{.name = "eTag", .kind = K::Text, .text = &Feed::eTag},
      FeedAttribute{.name = "Unread", .kind = K::Count, .count = &Feed::Unread},
      FeedAttribute{.name = "ID",
                    .kind = K::Count,
                    .count = &Feed::ID,
                    .missingRule = FeedWhenMissing::DrawFeedId},
      FeedAttribute{.name = "Auth", .kind = K::Flag, .integer = &Feed::Auth},
      FeedAttribute{.name = "User", .kind = K::Text, .text = &Feed::User},
      FeedAttribute{.name = "Pass", .kind = K::Password, .text = &Feed::Pass},
  };
}();

inline constexpr std::string_view kDocumentElement = "Quillhaven";

// Reads the file: appends its groups, sets the settings found, fills and prunes the browser
// history, and upgrades an older file (then saves it once). Attribute values are trimmed. A store
// file name that is a path, one of the program's own files or another feed's store gets a fresh
// one (logged), which is saved the same way. That save needs the password key: without it the
// file and the older item files stay as they are (logged). A file that cannot be read changes
// nothing; one that exists but does not load is first kept beside it as
// "<name>.unreadable", so the next save cannot silently cost the user its subscriptions.
// Returns whether the file loaded; callers without a window tell the user when it did not.
bool LoadConfiguration(Settings& settings, const std::filesystem::path& path,
                       const ConfigurationContext& context);
// Writes the whole file, replacing the earlier one atomically. Returns false when nothing was
// written (the earlier file stays).
[[nodiscard]] bool SaveConfiguration(const Settings& settings, const std::filesystem::path& path,
                                     const ConfigurationContext& context);
// Drops history entries older than LimitBHDays days when LimitBH is on.
void PruneBrowserHistory(Settings& settings, const DateTime& now);
void PruneBrowserHistory(Settings& settings);

}  // namespace quillhaven
