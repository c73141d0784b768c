#include "base/folders.h"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace quillhaven {

namespace {

std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    return {};
  }
  return std::filesystem::path(value);
}

// Creates the folder (and its parents) where missing; per-user data is kept from other users.
bool EnsureFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) {
    return true;
  }
  std::filesystem::create_directories(folder, error);
  if (error) {
    return false;
  }
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, error);
  return std::filesystem::is_directory(folder, error);
}

}  // namespace

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || executable.empty()) {
    return {};
  }
  return executable.parent_path();
}

std::filesystem::path DefaultDataFolder() {
  if (auto overridden = FromEnvironment("QUILLHAVEN_DATA_DIR"); !overridden.empty()) {
    return overridden;
  }
  std::filesystem::path base = FromEnvironment("XDG_DATA_HOME");
  // XDG asks to ignore relative values.
  if (base.empty() || base.is_relative()) {
    const std::filesystem::path home = FromEnvironment("HOME");
    if (home.empty()) {
      return {};
    }
    base = home / ".local" / "share";
  }
  return base / "Tovrik" / "Quillhaven";
}

Folders FindFolders() {
  return FindFolders(DefaultDataFolder());
}

Folders FindFolders(const std::filesystem::path& dataFolder) {
  Folders folders;
  folders.program = ProgramFolder();
  if (!dataFolder.empty() && EnsureFolder(dataFolder)) {
    folders.data = dataFolder;
    const std::filesystem::path cache = dataFolder / kCacheFolderName;
    if (EnsureFolder(cache)) {
      folders.cache = cache;
    }
  }
  return folders;
}

}  // namespace quillhaven
