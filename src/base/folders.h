#pragma once

#include <filesystem>
#include <string>

namespace quillhaven {

// The three folders of the program. Empty paths mean "could not be found or made".
struct Folders {
  std::filesystem::path program;  // the running executable's folder: languages, opml, Data
  std::filesystem::path data;     // per-user data: configuration, store files, log, downloads
  std::filesystem::path cache;    // data + "Cache": generated pages
};

// The user's base folders of the XDG rules.
enum class XdgBase { kData, kConfig };

// $XDG_DATA_HOME or $XDG_CONFIG_HOME when it holds an absolute path, else ~/.local/share or
// ~/.config; empty when neither it nor HOME is set.
std::filesystem::path XdgBaseFolder(XdgBase base);
// The value of an environment variable as a path; empty when it is unset or empty.
std::filesystem::path PathFromEnvironment(const char* name);

// The folder below the user's config folder that holds the desktop program's settings and the key
// file: the settings' organisation name.
inline constexpr const char* kSettingsFolderName = "Tovrik Software Solutions";
// $XDG_CONFIG_HOME/Tovrik Software Solutions (default ~/.config/...), or empty. Only finds it.
std::filesystem::path SettingsFolder();

// Creates the folder and its parents where missing, open to the user only; whether it is there.
bool EnsureUserFolder(const std::filesystem::path& folder);

// The folder of the running executable, or empty.
std::filesystem::path ProgramFolder();
// QUILLHAVEN_DATA_DIR when set, else $XDG_DATA_HOME/Tovrik/Quillhaven (default
// ~/.local/share/Tovrik/Quillhaven). Only finds it; nothing is created.
std::filesystem::path DefaultDataFolder();
// Finds the three folders and creates the data and cache folders where missing (user-only access).
// A folder that cannot be made is left empty in the result.
Folders FindFolders();
Folders FindFolders(const std::filesystem::path& dataFolder);

inline constexpr const char* kConfigFileName = "Quillhaven.config";
// Held while a program works on the data folder (see app/startup/instance_lock.h).
inline constexpr const char* kInstanceLockFileName = "Quillhaven.lock";
inline constexpr const char* kCacheFolderName = "Cache";

}  // namespace quillhaven
