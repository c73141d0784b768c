/*
 * Checks the two halves of the address at which a second start finds the first: a socket name made
 * from user id and data folder, and the folder the socket lies in. The name must be equal for
 * every spelling of one data folder and differ between users and folders. The folder is
 * XDG_RUNTIME_DIR only when that is private to the user; the tests change the real environment and
 * file modes to show when it is passed over.
 */
#include "app/startup/instance_address.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

namespace fs = std::filesystem;

TEST(InstanceSocketName, IsTheUserAndAHashOfTheFolder) {
  // The hash must stay the same from build to build: a second start of a newer program has to
  // find the first. FNV-1a of "/".
  EXPECT_EQ(InstanceSocketName(1000, "/"), "quillhaven-1000-af63a24c860189fe");
}

TEST(InstanceSocketName, IsOneForEveryUserAndDataFolder) {
  const test::TempFolder temp;
  fs::create_directory(temp / "data");
  fs::create_directory(temp / "data" / "sub");
  fs::create_directory(temp / "other");
  fs::create_directory_symlink(temp / "data", temp / "link");
  const std::string name = InstanceSocketName(1000, temp / "data");

  EXPECT_EQ(InstanceSocketName(1000, temp / "data"), name);
  // This spelling and the link below lead to the same folder on disk, so the path is resolved
  // before it is hashed.
  EXPECT_EQ(InstanceSocketName(1000, temp / "data" / "sub" / ".."), name);
  EXPECT_EQ(InstanceSocketName(1000, temp / "link"), name);
  EXPECT_NE(InstanceSocketName(1000, temp / "other"), name);
  EXPECT_NE(InstanceSocketName(1001, temp / "data"), name);
  // A folder that does not exist yet still gets a name of its own.
  EXPECT_NE(InstanceSocketName(1000, temp / "not-made-yet"), name);
}

TEST(InstanceSocketName, FitsASocketAddressBesideARuntimeFolder) {
  const test::TempFolder temp;
  // The largest user id and a long data folder still leave room under the 108-byte limit.
  const fs::path socket = fs::path("/run/user/4294967295") /
                          InstanceSocketName(4294967295U, temp / std::string(200, 'd'));
  // The folder takes 20 characters, the slash 1 and the name at most 11 + 10 + 1 + 16 = 38, so 59
  // in all; the 200 letters count only through the hash.
  EXPECT_LT(socket.string().size(), 100U);
}

TEST(InstanceSocketFolder, TakesAPrivateRuntimeFolder) {
  const test::TempFolder runtime;
  fs::permissions(runtime.Path(), fs::perms::owner_all, fs::perm_options::replace);
  test::ScopedEnvironment environment;
  environment.Set("XDG_RUNTIME_DIR", runtime.Path().c_str());
  EXPECT_EQ(InstanceSocketFolder(getuid()), runtime.Path());
}

// Without a usable runtime folder, the user's own folder in /tmp, or none at all.
void ExpectFallback(const fs::path& folder) {
  // An empty path is a valid answer: no folder could be used.
  if (folder.empty()) {
    return;
  }
  // Unlike stat, lstat does not follow a link, so a link in the folder's place fails the directory
  // check.
  struct stat info {};
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0) << folder;
  EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder;
  EXPECT_EQ(info.st_uid, getuid()) << folder;
  // The mask takes in the setuid, setgid and sticky bits, so these must be clear too.
  EXPECT_EQ(info.st_mode & 07777, 0700U) << folder;
}

TEST(InstanceSocketFolder, PassesOverARuntimeFolderThatIsNotSafe) {
  const test::TempFolder temp;
  fs::create_directory(temp / "open");
  fs::permissions(temp / "open",
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::replace);
  test::WriteFile(temp / "file", "");
  // Owner and mode would do for a folder, so only the file type rules this one out.
  fs::permissions(temp / "file", fs::perms::owner_all, fs::perm_options::replace);
  const std::string open = (temp / "open").string();
  const std::string file = (temp / "file").string();
  const std::string missing = (temp / "missing").string();
  // nullptr: not set at all.
  const std::vector<const char*> values = {open.c_str(),    file.c_str(), missing.c_str(),
                                           "run/user/1000", "",           nullptr};
  for (const char* value : values) {
    SCOPED_TRACE(value != nullptr ? value : "(unset)");
    test::ScopedEnvironment environment;
    environment.Set("XDG_RUNTIME_DIR", value);
    const fs::path folder = InstanceSocketFolder(getuid());
    // For "" the fallback may rightly be empty too, and a null pointer cannot be compared as text.
    if (value != nullptr && *value != '\0') {
      EXPECT_NE(folder.string(), value);
    }
    ExpectFallback(folder);
  }
}

}  // namespace
}  // namespace quillhaven
