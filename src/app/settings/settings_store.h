#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillhaven {

// Reading the desktop's settings store without the windows, for front ends that run without
// them (the command line) and for the start-up language choice.

// The settings store's file: $XDG_CONFIG_HOME (when absolute, else ~/.config), then the
// organisation folder and the application's ".conf" file. Empty when no home folder is known.
std::filesystem::path SettingsStorePath();

// The value of a key written without a group (the file's [General] section), with the quoting
// and escapes of the store's INI format undone; nothing when the file or the key is missing.
std::optional<std::string> ReadGeneralValue(const std::filesystem::path& file,
                                            std::string_view key);

// The language file the user chose in the desktop program, "" when none.
std::string ReadStoredLanguageChoice();

}  // namespace quillhaven
