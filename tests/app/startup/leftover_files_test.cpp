#include "app/startup/leftover_files.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Names our downloads and atomic writes leave behind after a crash, in the data and cache folders.
constexpr const char* kLeftovers[] = {
    "tmp.xml",
    "tmp.1.xml",
    "tmp.17.xml",
    ".Quillhaven.config.tmp-4242-0-123456789",
    ".12345.rss.tmp-1-22-333",
    "Cache/.outcomes.txt.tmp-7-0-99",
    "Cache/tmp.xml",
};

// Names that only look alike, and the program's own files: they stay, bytes and all.
constexpr const char* kKept[] = {
    "Quillhaven.config",
    "Quillhaven.config.unreadable",
    "Quillhaven.log",
    "Quillhaven.lock",
    "12345.rss",
    "tmp.xml.bak",
    "tmp.x.xml",
    "tmp..xml",
    "Tmp.xml",
    ".hidden",
    ".a.tmp-1-2",
    ".a.tmp-1-2-x",
    "a.tmp-1-2-3",
    "Cache/outcomes.txt",
    "Cache/article.html",
};

TEST(RemoveLeftoverTemporaries, RemovesOurTemporariesAndKeepsEverythingElse) {
  TempFolder data;
  std::filesystem::create_directory(data / "Cache");
  for (const char* name : kLeftovers) {
    WriteFile(data / name, "left over");
  }
  for (const char* name : kKept) {
    WriteFile(data / name, name);
  }

  EXPECT_EQ(std::size(kLeftovers), RemoveLeftoverTemporaries(data.Path()));

  for (const char* name : kLeftovers) {
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(data / name))) << name;
  }
  for (const char* name : kKept) {
    EXPECT_EQ(name, ReadFile(data / name)) << name;
  }
}

// A link under a leftover's name goes as a link; a folder of that name is not ours and stays.
TEST(RemoveLeftoverTemporaries, RemovesLinksWithoutTouchingTheirTargetsAndKeepsFolders) {
  TempFolder data;
  TempFolder outside;
  WriteFile(outside / "victim", "keep me");
  std::filesystem::create_symlink(outside / "victim", data / "tmp.xml");
  std::filesystem::create_directory(data / "tmp.1.xml");
  WriteFile(data / "tmp.1.xml" / "inside", "inside");

  EXPECT_EQ(1u, RemoveLeftoverTemporaries(data.Path()));

  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(data / "tmp.xml")));
  EXPECT_EQ("keep me", ReadFile(outside / "victim"));
  EXPECT_EQ("inside", ReadFile(data / "tmp.1.xml" / "inside"));
}

TEST(RemoveLeftoverTemporaries, AMissingFolderRemovesNothing) {
  TempFolder data;
  EXPECT_EQ(0u, RemoveLeftoverTemporaries(data / "missing"));
  EXPECT_EQ(0u, RemoveLeftoverTemporaries({}));
}

}  // namespace
}  // namespace quillhaven
