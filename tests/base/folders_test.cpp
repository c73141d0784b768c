/*
 * Tests how the program's folders are chosen and created. DefaultDataFolder is checked through
 * environment variables alone, while FindFolders works on disk and returns empty paths when it
 * cannot make a folder.
 */
#include "base/folders.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::ScopedEnvironment;

TEST(Folders, ProgramFolderIsTheExecutablesFolder) {
  const auto folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  // The running program is this test, so its own file must lie in the folder found.
  EXPECT_TRUE(std::filesystem::exists(folder / "folders_test"));
}

TEST(Folders, DataFolderFollowsOverrideThenXdgThenHome) {
  // Each row takes away the source that won before. A relative XDG_DATA_HOME is passed over in
  // favour of HOME, and with all three empty the result is an empty path.
  struct Case {
    const char* override_;
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/tmp/qh-portable", "/x/data", "/home/u", "/tmp/qh-portable"},
      {nullptr, "/x/data", "/home/u", "/x/data/Tovrik/Quillhaven"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/Tovrik/Quillhaven"},
      {nullptr, "relative/ignored", "/home/u", "/home/u/.local/share/Tovrik/Quillhaven"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedEnvironment environment;
    environment.Set("QUILLHAVEN_DATA_DIR", c.override_);
    environment.Set("XDG_DATA_HOME", c.xdg);
    environment.Set("HOME", c.home);
    EXPECT_EQ(DefaultDataFolder(), std::filesystem::path(c.expected));
  }
}

TEST(Folders, CreatesDataAndCacheFoldersForTheUserOnly) {
  test::TempFolder temp;
  const auto data = temp / "Tovrik" / "Quillhaven";
  const Folders folders = FindFolders(data);
  EXPECT_EQ(folders.data, data);
  EXPECT_EQ(folders.cache, data / "Cache");
  EXPECT_TRUE(std::filesystem::is_directory(folders.cache));
  const auto perms = std::filesystem::status(data).permissions();
  // No bit for group or others may be set: 0700 passes, 0750 does not.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  // A second start finds what the first made.
  EXPECT_EQ(FindFolders(data).cache, folders.cache);
}

TEST(Folders, AFolderThatCannotBeMadeStaysEmpty) {
  test::TempFolder temp;
  test::WriteFile(temp / "file", "not a folder");
  // A path below a regular file cannot be created by anyone, not even root.
  const Folders folders = FindFolders(temp / "file" / "data");
  EXPECT_TRUE(folders.data.empty());
  EXPECT_TRUE(folders.cache.empty());
  EXPECT_TRUE(FindFolders(std::filesystem::path()).data.empty());
}

}  // namespace
}  // namespace quillhaven
