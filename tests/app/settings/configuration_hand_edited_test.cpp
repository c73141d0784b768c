// Configuration files as users and other programs leave them: names that clash with the program's
// own files, blanks around values, negative counts, and upgrades without the password key.
#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/settings/configuration.h"
#include "app/settings/password_protector.h"
#include "app/settings/settings.h"
#include "feeds/feed_model.h"
#include "feeds/store_names.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::Fixture;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

PasswordProtector TestProtector() {
  PasswordProtector::Key key{};
  key.fill(3);
  return PasswordProtector(key);
}

Settings Defaults() {
  Settings settings;
  SetDefaults(settings, "/opt/quillhaven");
  return settings;
}

// A configuration of one group (GroupID 1) whose FeedList elements carry these attributes.
std::string OneGroup(const std::vector<std::string>& feedAttributes) {
  std::string text = "<Quillhaven><GroupList><Group1><Name>G</Name><GroupID>1</GroupID>";
  for (const std::string& attributes : feedAttributes) {
    text += "<FeedList " + attributes + "/>";
  }
  return text + "</Group1></GroupList></Quillhaven>";
}

std::string FeedWithFileName(const std::string& fileName, unsigned id = 5) {
  return "Title=\"T\" Link=\"http://127.0.0.1/\" FileName=\"" + fileName + "\" ID=\"" +
         std::to_string(id) + "\"";
}

// Every file in the folder with its bytes, links as "-> target".
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(entry.path(), folder).string();
    if (entry.is_symlink()) {
      contents[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      contents[name] = ReadFile(entry.path());
    }
  }
  return contents;
}

// --- store-file names --------------------------------------------------------------------------

class ReservedStoreName : public ::testing::TestWithParam<std::string> {};

// The feed gets a name of its own; every file that was there stays as it was, save for the
// configuration, which is re-saved with the fresh name, and the log, which says why.
TEST_P(ReservedStoreName, GetsAFreshNameAndNoFileIsTouched) {
  TempFolder folder;
  const std::filesystem::path path = folder / "Quillhaven.config";
  WriteFile(path, OneGroup({FeedWithFileName(GetParam())}));
  for (const char* own : {"Quillhaven.lock", "tmp.xml", "tmp.3.xml", "Quillhaven.config.unreadable",
                          ".Quillhaven.config.tmp-1-2-3"}) {
    WriteFile(folder / own, own);
  }
  std::filesystem::create_directory(folder / "Cache");
  WriteFile(folder / "Cache" / "page.html", "page");
  std::map<std::string, std::string> before = FolderContents(folder.Path());
  const PasswordProtector protector = TestProtector();

  Settings settings = Defaults();
  ASSERT_TRUE(LoadConfiguration(settings, path, ConfigurationContext{folder.Path(), &protector}));

  ASSERT_EQ(1u, settings.groups.size());
  ASSERT_EQ(1u, settings.groups[0].FeedCount());
  EXPECT_EQ("15.rss", settings.groups[0].Feeds[0].FileName);
  EXPECT_NE(std::string::npos, ReadFile(path).find(R"(FileName="15.rss")"));
  EXPECT_NE(std::string::npos,
            ReadFile(folder / "Quillhaven.log").find("FileName \"" + GetParam() + "\""));
  std::map<std::string, std::string> after = FolderContents(folder.Path());
  for (const char* changed : {"Quillhaven.config", "Quillhaven.log"}) {
    before.erase(changed);
    after.erase(changed);
  }
  EXPECT_EQ(before, after);
}

INSTANTIATE_TEST_SUITE_P(Configuration, ReservedStoreName,
                         ::testing::Values("", ".", "..", "Quillhaven.config", "Quillhaven.lock",
                                           "Quillhaven.log", "Cache", "tmp.xml", "tmp.3.xml",
                                           "Quillhaven.config.unreadable", "15.rss.unreadable.2",
                                           ".Quillhaven.config.tmp-1-2-3", "../15.rss",
                                           "/etc/passwd", "Cache/page.html", "sub/"));

TEST(StoreNames, AReservedNameIsNeverAStoreName) {
  for (const char* name :
       {"", "Quillhaven.config", "tmp.xml", "tmp.12.xml", "a/b", "x.unreadable", ".x.tmp-1-2-3"}) {
    EXPECT_TRUE(IsReservedStoreName(name)) << name;
  }
  for (const char* name : {"15.rss", "tmp.xml.rss", "Quillhaven.config.rss", "x.tmp-1-2-3",
                           ".x.tmp-1-2", "tmp.1x.xml"}) {
    EXPECT_FALSE(IsReservedStoreName(name)) << name;
  }
}

// The first feed naming a store file keeps it; a later one gets a name no feed holds, not even a
// feed further down that rightly owns "<group><id>.rss".
TEST(Configuration, ASecondFeedOfAStoreFileGetsAFreshName) {
  TempFolder folder;
  const std::filesystem::path path = folder / "Quillhaven.config";
  WriteFile(path, OneGroup({FeedWithFileName("12345.rss", 4), FeedWithFileName("12345.rss", 7),
                            FeedWithFileName("17.rss", 8)}));
  WriteFile(folder / "12345.rss", "store of the first");
  const PasswordProtector protector = TestProtector();

  Settings settings = Defaults();
  LoadConfiguration(settings, path, ConfigurationContext{folder.Path(), &protector});

  ASSERT_EQ(1u, settings.groups.size());
  const std::vector<Feed>& feeds = settings.groups[0].Feeds;
  ASSERT_EQ(3u, feeds.size());
  EXPECT_EQ("12345.rss", feeds[0].FileName);
  EXPECT_EQ("17-2.rss", feeds[1].FileName);
  EXPECT_EQ("17.rss", feeds[2].FileName);
  EXPECT_EQ("store of the first", ReadFile(folder / "12345.rss"));

  Settings again = Defaults();
  LoadConfiguration(again, path, ConfigurationContext{folder.Path(), &protector});
  EXPECT_EQ("17-2.rss", again.groups[0].Feeds[1].FileName) << "saved, so it sticks";
}

// --- values as hand-edited ---------------------------------------------------------------------

// One FeedList attribute per case, read into an otherwise complete feed.
TEST(Configuration, ReadsFeedAttributesTrimmedAndCountsSigned) {
  struct Case {
    const char* attribute;
    const char* value;
    std::string (*field)(const Feed&);
    const char* expected;
  };
  const auto title = [](const Feed& f) { return f.Title; };
  const auto auth = [](const Feed& f) { return std::to_string(f.Auth); };
  const auto unread = [](const Feed& f) { return std::to_string(f.Unread); };
  const auto id = [](const Feed& f) { return std::to_string(f.ID); };
  const auto sortColumn = [](const Feed& f) { return std::to_string(f.SortColumn); };
  const auto fileName = [](const Feed& f) { return f.FileName; };
  const Case cases[] = {
      {"Title", " Technik ", +title, "Technik"},
      {"Auth", "false&#10;", +auth, "0"},
      {"Auth", " false ", +auth, "0"},
      {"Auth", " true ", +auth, "1"},
      {"Unread", "-5", +unread, "0"},
      {"Unread", " 12 ", +unread, "12"},
      {"Unread", "99999999999", +unread, "2147483647"},
      {"ID", "-3", +id, "0"},
      {"ID", " 7 ", +id, "7"},
      {"SortColumn", " -1 ", +sortColumn, "-1"},
      {"FileName", " 9.rss ", +fileName, "9.rss"},
  };
  TempFolder folder;
  const std::filesystem::path path = folder / "Quillhaven.config";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attribute) + "=\"" + c.value + "\"");
    std::map<std::string, std::string> attributes = {
        {"Title", "T"}, {"FileName", "9.rss"}, {"ID", "9"}, {"Unread", "1"}, {"Auth", "true"}};
    attributes[c.attribute] = c.value;
    std::string text;
    for (const auto& [name, value] : attributes) {
      text += name + "=\"" + value + "\" ";
    }
    WriteFile(path, OneGroup({text}));
    Settings settings = Defaults();
    LoadConfiguration(settings, path, ConfigurationContext{folder.Path(), nullptr});
    ASSERT_EQ(1u, settings.groups.size());
    ASSERT_EQ(1u, settings.groups[0].FeedCount());
    EXPECT_EQ(c.expected, c.field(settings.groups[0].Feeds[0]));
  }
}

// Counts are written as the signed decimals they are read as.
TEST(Configuration, WritesCountsAsSignedDecimals) {
  TempFolder folder;
  const std::filesystem::path path = folder / "Quillhaven.config";
  Settings settings = Defaults();
  CFeedGroup& group = settings.groups.Append(CFeedGroup::CreateGroup("G", 1, settings.groups));
  Feed feed;
  feed.FileName = "11.rss";
  feed.ID = 1;
  feed.Unread = 4294967291u;
  group.Feeds.push_back(feed);
  ASSERT_TRUE(SaveConfiguration(settings, path, ConfigurationContext{folder.Path(), nullptr}));
  EXPECT_NE(std::string::npos, ReadFile(path).find(R"(Unread="2147483647")"));
}

// --- upgrades without the password key ---------------------------------------------------------

// Without the key the upgrade would write the passwords in clear text: the older file and the
// older item file stay as they are, the log says why, and a start with the key upgrades them.
TEST(Configuration, NoUpgradeSaveWithoutThePasswordKey) {
  TempFolder folder;
  const std::filesystem::path path = folder / "Quillhaven.config";
  const std::string older = ReadFile(Fixture("config/older_form.config"));
  WriteFile(path, older);
  WriteFile(folder / "NachrichtenTechnik.config", "older items");

  Settings settings = Defaults();
  ASSERT_TRUE(LoadConfiguration(settings, path, ConfigurationContext{folder.Path(), nullptr}));

  ASSERT_EQ(2u, settings.groups.size());
  EXPECT_EQ("12345.rss", settings.groups[0].Feeds[0].FileName);
  EXPECT_EQ("klartext", settings.groups[0].Feeds[0].Pass);
  EXPECT_EQ(older, ReadFile(path));
  EXPECT_EQ("older items", ReadFile(folder / "NachrichtenTechnik.config"));
  EXPECT_FALSE(std::filesystem::exists(folder / "12345.rss"));
  EXPECT_NE(std::string::npos, ReadFile(folder / "Quillhaven.log").find("password key"));

  const PasswordProtector protector = TestProtector();
  Settings withKey = Defaults();
  LoadConfiguration(withKey, path, ConfigurationContext{folder.Path(), &protector});
  EXPECT_EQ("older items", ReadFile(folder / "12345.rss"));
  EXPECT_EQ(std::string::npos, ReadFile(path).find("klartext"));
}

// A name that must change is changed the same way at every start until the file can be saved.
TEST(Configuration, FreshNamesWithoutTheKeyAreTheSameAtEveryStart) {
  TempFolder folder;
  const std::filesystem::path path = folder / "Quillhaven.config";
  const std::string text = OneGroup({FeedWithFileName("Quillhaven.config") + " Pass=\"geheim\""});
  WriteFile(path, text);
  for (int start = 0; start < 2; ++start) {
    Settings settings = Defaults();
    LoadConfiguration(settings, path, ConfigurationContext{folder.Path(), nullptr});
    ASSERT_EQ(1u, settings.groups.size());
    EXPECT_EQ("15.rss", settings.groups[0].Feeds[0].FileName);
    EXPECT_EQ(text, ReadFile(path));
  }
}

}  // namespace
}  // namespace quillhaven
