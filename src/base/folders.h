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
inline constexpr const char* kCacheFolderName = "Cache";

}  // namespace quillhaven
