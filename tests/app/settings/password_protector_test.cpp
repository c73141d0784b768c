/*
 * Checks how a password becomes a stored text and comes back, and how the key behind that is
 * found, created and read from disk. The tests on stored texts build their keys in memory, so a
 * failure there has nothing to do with files. The key file tests each work in a temporary folder
 * and look at the returned key together with the bytes or permission bits on disk. The last test
 * sets environment variables and compares only the path that follows from them.
 */
#include "app/settings/password_protector.h"

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;
namespace fs = std::filesystem;

// Byte i is seed + 13 * i cut to eight bits: seed 1 gives 1, 14, 27 and, at i = 20, 261 - 256 = 5.
// Keys from seeds 1 and 2 therefore differ in every byte.
PasswordProtector::Key KeyOf(unsigned char seed) {
  PasswordProtector::Key key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<unsigned char>(seed + i * 13);
  }
  return key;
}

TEST(PasswordProtector, RoundTripsWithoutShowingThePassword) {
  const PasswordProtector protector(KeyOf(1));
  // The last password needs its explicit length, as a std::string made from the literal alone
  // would end at the NUL and hold just "mit".
  const std::string passwords[] = {"geheim", "Grüße & <Zeichen> \"'", std::string(500, 'x'),
                                   std::string("mit\0null", 8)};
  for (const std::string& password : passwords) {
    // The lengths differ from row to row, so the length is enough to name the failing password.
    SCOPED_TRACE(password.size());
    const std::string stored = protector.Protect(password);
    EXPECT_TRUE(stored.starts_with(PasswordProtector::kPrefix));
    EXPECT_EQ(std::string::npos, stored.find(password));
    EXPECT_EQ(password, protector.Unprotect(stored));
    // A fresh nonce each time: equal passwords do not give equal texts.
    EXPECT_NE(stored, protector.Protect(password));
  }
  EXPECT_EQ("", protector.Protect(""));
  EXPECT_EQ("", protector.Unprotect(""));
}

// Texts that do not unprotect are taken as the password itself.
TEST(PasswordProtector, TakesWhatDoesNotUnprotectAsThePassword) {
  const PasswordProtector protector(KeyOf(1));
  const std::string genuine = protector.Protect("geheim");
  std::string tampered = genuine;
  // Changes one character in the middle, well past the prefix. An 'A' becomes 'B' and anything
  // else 'A', so the text surely changes but keeps its length and stays within the Base64
  // alphabet.
  tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
  const std::string stored[] = {
      "klartext",                                     // written in clear by an older version
      "qh1:",                                         // nothing after the prefix
      "qh1:kein base64!",                             // not Base64
      "qh1:QUJD",                                     // too short for nonce and tag
      tampered,                                       // fails authentication
      PasswordProtector(KeyOf(2)).Protect("geheim"),  // another user's key
  };
  for (const std::string& text : stored) {
    SCOPED_TRACE(text);
    // The whole text comes back, prefix included, so the result alone does not tell a caller that
    // unprotecting failed.
    EXPECT_EQ(text, protector.Unprotect(text));
  }
}

TEST(PasswordProtector, CreatesAKeyFileForTheUserOnlyAndReadsItBack) {
  TempFolder folder;
  // The "config" folder does not exist yet, so the call has to create it along with the key file.
  const fs::path path = folder / "config" / "Quillhaven.key";

  const std::optional<PasswordProtector::Key> created =
      PasswordProtector::LoadOrCreateKeyFile(path);
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(PasswordProtector::kKeySize, fs::file_size(path));
  // Masking with perms::all leaves the nine read, write and execute bits. The file must come out
  // as 0600 and the new folder as 0700.
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
            fs::status(path).permissions() & fs::perms::all);
  EXPECT_EQ(fs::perms::owner_all, fs::status(path.parent_path()).permissions() & fs::perms::all);

  // Equal keys show that the second call read the file instead of making another key.
  const std::optional<PasswordProtector::Key> again = PasswordProtector::LoadOrCreateKeyFile(path);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*created, *again);
}

// A key file that cannot be trusted is neither used nor replaced: replacing it would make every
// password protected with it unreadable.
TEST(PasswordProtector, RefusesAnUntrustedKeyFileAndLeavesIt) {
  struct Case {
    const char* name;
    std::string bytes;
    fs::perms mode;
  };
  // Each row has a single defect: the wrong lengths come with the right mode, and the wrong modes
  // with the right length of 32 bytes.
  const Case cases[] = {
      {"too short", std::string(31, 'k'), fs::perms::owner_read | fs::perms::owner_write},
      {"too long", std::string(33, 'k'), fs::perms::owner_read | fs::perms::owner_write},
      {"readable by the group", std::string(32, 'k'),
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
      {"readable by others", std::string(32, 'k'),
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path path = folder / "Quillhaven.key";
    WriteFile(path, c.bytes);
    // Set after writing and with replace, so the file has exactly these bits whatever the umask
    // gave it.
    fs::permissions(path, c.mode, fs::perm_options::replace);

    EXPECT_FALSE(PasswordProtector::LoadOrCreateKeyFile(path).has_value());
    EXPECT_EQ(c.bytes, ReadFile(path));
  }
}

// An empty file holds no key, so no password can depend on it and filling it loses nothing. That
// sets it apart from a file of the wrong length, which stays as it is.
TEST(PasswordProtector, ReplacesAnEmptyKeyFileLeftByAnInterruptedCreation) {
  TempFolder folder;
  const fs::path path = folder / "Quillhaven.key";
  WriteFile(path, "");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);

  const std::optional<PasswordProtector::Key> key = PasswordProtector::LoadOrCreateKeyFile(path);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(PasswordProtector::kKeySize, fs::file_size(path));
}

// The rows show the order of the choices: the variable naming the file itself, then an absolute
// XDG_CONFIG_HOME, then .config below HOME, and an empty path when none of them is set.
TEST(PasswordProtector, FindsTheKeyFileOutsideTheDataFolder) {
  struct Case {
    const char* keyFile;
    const char* configHome;
    const char* home;
    fs::path expected;
  };
  const Case cases[] = {
      {"/tmp/eigener.key", "/xdg", "/home/anna", "/tmp/eigener.key"},
      {nullptr, "/xdg", "/home/anna", "/xdg/Tovrik Software Solutions/Quillhaven.key"},
      {"", "relativ", "/home/anna", "/home/anna/.config/Tovrik Software Solutions/Quillhaven.key"},
      {nullptr, nullptr, nullptr, fs::path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.string());
    // Lives for one row, and each row sets all three variables, so no row depends on the machine's
    // own environment.
    test::ScopedEnvironment environment;
    environment.Set("QUILLHAVEN_KEY_FILE", c.keyFile);
    environment.Set("XDG_CONFIG_HOME", c.configHome);
    environment.Set("HOME", c.home);
    EXPECT_EQ(c.expected, PasswordProtector::DefaultKeyFilePath());
  }
}

}  // namespace
}  // namespace quillhaven
