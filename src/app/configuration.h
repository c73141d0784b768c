#pragma once

#include <filesystem>

#include "app/password_protector.h"
#include "app/settings.h"
#include "feeds/dates.h"

namespace quillhaven {

// What loading and saving the configuration file need besides the settings record.
struct ConfigurationContext {
  std::filesystem::path dataFolder;  // store files and older item files live here
  const PasswordProtector* protector = nullptr;  // none: passwords are written as they are
};

// Reads the file: appends its groups, sets the settings found, fills and prunes the browser
// history, and upgrades an older file (then saves it once). A file that cannot be read changes
// nothing; one that exists but does not load is first kept beside it as
// "<name>.unreadable", so the next save cannot silently cost the user its subscriptions.
void LoadConfiguration(Settings& settings, const std::filesystem::path& path,
                       const ConfigurationContext& context);
// Writes the whole file, replacing the earlier one atomically. Returns false when nothing was
// written (the earlier file stays).
bool SaveConfiguration(const Settings& settings, const std::filesystem::path& path,
                       const ConfigurationContext& context);
// Drops history entries older than LimitBHDays days when LimitBH is on.
void PruneBrowserHistory(Settings& settings, const DateTime& now);
void PruneBrowserHistory(Settings& settings);

}  // namespace quillhaven
