/*
 * Tests WriteFileAtomically by what it leaves on disk: the bytes, the permission bits and the
 * names in the folder, where a leftover temporary file would show up. Successful writes are
 * checked for new, existing and linked targets. The failure cases share one loop that compares the
 * folder before and after the attempt, and the last test has two threads replace the same file
 * again and again.
 */
#include "base/atomic_file.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives no fixed order, so the names are sorted to make two listings
  // comparable with ==.
  std::sort(names.begin(), names.end());
  return names;
}

mode_t Permissions(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  // Drops the file type bits from the mode: 0100640 for a regular file becomes 0640.
  return info.st_mode & 07777;
}

// Runs the write as someone who may not write into the folder. Root may write anywhere, so as
// root the write runs in a child process that has dropped to "nobody".
bool WriteWithoutFolderPermission(const std::filesystem::path& folder,
                                  const std::filesystem::path& path, std::string_view bytes) {
  if (::geteuid() != 0) {
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool written = WriteFileAtomically(path, bytes);
    // Write permission comes back before returning, because the files in the folder could not be
    // deleted without it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    return written;
  }
  // The child must still be able to enter the folder and read in it. With these bits, 0755,
  // writing is the only thing refused to it.
  std::filesystem::permissions(
      folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                  std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                  std::filesystem::perms::others_exec);
  const pid_t child = ::fork();
  // The child ends with _exit, so it never returns into the test run and does not run the parent's
  // exit handlers.
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // The group has to go first: once the user is no longer root, setgid would be refused.
    const bool dropped = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
    ::_exit(dropped && WriteFileAtomically(path, bytes) ? 0 : 1);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(WriteFileAtomically, CreatesAFileWithTheUsualPermissions) {
  TempFolder folder;
  // The umask belongs to the whole process, so it is put back before the first ASSERT, which may
  // leave the test early. The usual 0666 without the bits of 027 gives the 0640 expected below.
  const mode_t previous = ::umask(027);
  const bool written = WriteFileAtomically(folder / "new.txt", "hello");
  ::umask(previous);
  ASSERT_TRUE(written);
  EXPECT_EQ(ReadFile(folder / "new.txt"), "hello");
  EXPECT_EQ(Permissions(folder / "new.txt"), 0640u);
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"new.txt"});
}

TEST(WriteFileAtomically, ReplacesAFileAndKeepsItsPermissions) {
  TempFolder folder;
  // The contents range from empty to 1 MiB, so neither a write of nothing nor one too large for a
  // small buffer may go wrong.
  const struct {
    mode_t mode;
    std::string bytes;
  } cases[] = {{0600, "secret"}, {0644, "shared"}, {0640, ""}, {0600, std::string(1 << 20, 'x')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    WriteFile(folder / "config", "old content");
    // Set explicitly, since the file otherwise has a mode from the umask or from the previous
    // round.
    ASSERT_EQ(::chmod((folder / "config").c_str(), c.mode), 0);
    ASSERT_TRUE(WriteFileAtomically(folder / "config", c.bytes));
    EXPECT_EQ(ReadFile(folder / "config"), c.bytes);
    EXPECT_EQ(Permissions(folder / "config"), c.mode);
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"config"});
  }
}

TEST(WriteFileAtomically, WritesThroughASymbolicLink) {
  TempFolder folder;
  WriteFile(folder / "real", "old");
  std::filesystem::create_symlink(folder / "real", folder / "link");
  ASSERT_TRUE(WriteFileAtomically(folder / "link", "new"));
  // Renaming a new file over the link itself would turn it into a regular file and leave "real"
  // with the old bytes, so both are checked.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
  EXPECT_EQ(ReadFile(folder / "real"), "new");
}

TEST(WriteFileAtomically, FailureLeavesTheOldStateAndNoTemporaryFile) {
  // Each attempt gets a fresh folder that already holds store.rss. In the last case, appending an
  // empty name yields a path that ends in a slash and has no file name.
  const struct {
    std::string_view name;
    std::function<bool(const TempFolder&)> attempt;
  } cases[] = {
      {"folder not writable",
       [](const TempFolder& folder) {
         return WriteWithoutFolderPermission(folder.Path(), folder / "store.rss", "new");
       }},
      {"target is a folder",
       [](const TempFolder& folder) {
         std::filesystem::create_directory(folder / "folder");
         return WriteFileAtomically(folder / "folder", "new");
       }},
      {"folder missing",
       [](const TempFolder& folder) {
         return WriteFileAtomically(folder / "no/store.rss", "new");
       }},
      {"path names a folder",
       [](const TempFolder& folder) { return WriteFileAtomically(folder.Path() / "", "new"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFile(folder / "store.rss", "old");
    const std::vector<std::string> before = Entries(folder.Path());
    EXPECT_FALSE(c.attempt(folder));
    EXPECT_EQ(ReadFile(folder / "store.rss"), "old");
    std::vector<std::string> after = Entries(folder.Path());
    // One case creates "folder" itself as its target, so that name is taken out before the
    // comparison. In the other cases this removes nothing.
    std::erase(after, "folder");
    EXPECT_EQ(after, before);
  }
}

// Each writer has its own temporary file, so the result is always one complete version.
TEST(WriteFileAtomically, ConcurrentWritersNeverMixTheirBytes) {
  TempFolder folder;
  // Each version is 64 KiB of a single letter, so a file with both letters, or one cut short,
  // equals neither.
  const std::string first(64 * 1024, 'a');
  const std::string second(64 * 1024, 'b');
  const auto writer = [&](const std::string& bytes, bool& allWritten) {
    allWritten = true;
    for (int i = 0; i < 25; ++i) {
      // The call stands to the left of && so that it runs even after an earlier failure. The other
      // way round, the first failure would stop all further writes.
      allWritten = WriteFileAtomically(folder / "shared", bytes) && allWritten;
    }
  };
  bool firstOk = false;
  bool secondOk = false;
  // A thread copies its arguments unless they are wrapped. Each writer sets its own flag, which is
  // read only after the join.
  std::thread a(writer, std::cref(first), std::ref(firstOk));
  std::thread b(writer, std::cref(second), std::ref(secondOk));
  a.join();
  b.join();
  EXPECT_TRUE(firstOk);
  EXPECT_TRUE(secondOk);
  const std::string result = ReadFile(folder / "shared");
  EXPECT_TRUE(result == first || result == second);
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"shared"});
}

}  // namespace
}  // namespace quillhaven
