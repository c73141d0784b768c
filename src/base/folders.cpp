/*
 * Works out where the program, its settings and its per-user data live, from environment variables
 * and the running executable. Finding a path and creating it are separate steps: only FindFolders
 * creates folders, through EnsureUserFolder. An empty path stands for failure and is passed on
 * from step to step.
 */
#include "base/folders.h"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace quillhaven {

std::filesystem::path PathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    return {};
  }
  return std::filesystem::path(value);
}

std::filesystem::path XdgBaseFolder(XdgBase base) {
  const bool data = base == XdgBase::kData;
  std::filesystem::path folder = PathFromEnvironment(data ? "XDG_DATA_HOME" : "XDG_CONFIG_HOME");
  // XDG asks to ignore relative values.
  if (!folder.empty() && folder.is_absolute()) {
    return folder;
  }
  const std::filesystem::path home = PathFromEnvironment("HOME");
  if (home.empty()) {
    return {};
  }
  return data ? home / ".local" / "share" : home / ".config";
}

std::filesystem::path SettingsFolder() {
  const std::filesystem::path config = XdgBaseFolder(XdgBase::kConfig);
  // Appending to an empty path would give a relative one, below whatever the current folder is.
  return config.empty() ? config : config / kSettingsFolderName;
}

// Per-user data is kept from other users.
bool EnsureUserFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // A folder that already exists keeps its permissions.
  if (std::filesystem::is_directory(folder, error)) {
    return true;
  }
  std::filesystem::create_directories(folder, error);
  if (error) {
    return false;
  }
  // Replaces the mode that the umask left, so group and others lose their access.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, error);
  return std::filesystem::is_directory(folder, error);
}

std::filesystem::path ProgramFolder() {
  std::error_code error;
  // Linux keeps this link to the running executable, so the result does not depend on the current
  // folder or on how the program was started.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || executable.empty()) {
    return {};
  }
  return executable.parent_path();
}

std::filesystem::path DefaultDataFolder() {
  if (auto overridden = PathFromEnvironment("QUILLHAVEN_DATA_DIR"); !overridden.empty()) {
    return overridden;
  }
  const std::filesystem::path base = XdgBaseFolder(XdgBase::kData);
  return base.empty() ? base : base / "Tovrik" / "Quillhaven";
}

Folders FindFolders() {
  return FindFolders(DefaultDataFolder());
}

Folders FindFolders(const std::filesystem::path& dataFolder) {
  Folders folders;
  folders.program = ProgramFolder();
  // The cache lies inside the data folder, so it is tried only once that one is there.
  if (!dataFolder.empty() && EnsureUserFolder(dataFolder)) {
    folders.data = dataFolder;
    const std::filesystem::path cache = dataFolder / kCacheFolderName;
    if (EnsureUserFolder(cache)) {
      folders.cache = cache;
    }
  }
  return folders;
}

}  // namespace quillhaven
