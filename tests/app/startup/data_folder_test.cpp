// Opening a data folder as both front ends do: the lock first, then what a crash left, the key,
// the language and the configuration.
#include "app/startup/data_folder.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "app/settings/configuration.h"
#include "app/state/shared_model.h"
#include "app/texts/text_service.h"
#include "base/atomic_file.h"
#include "base/folders.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::TempFolder;

// Gives each test a fresh data folder and a separate home for the key. Members are built in the
// order declared, so both folders exist before the constructor body uses m_home.
class DataFolderTest : public testing::Test {
 protected:
  DataFolderTest() {
    m_environment.Set("QUILLHAVEN_KEY_FILE", (m_home / "Quillhaven.key").c_str());
    // Fixes the locale, so that the language found does not depend on the machine running the
    // test.
    m_environment.Set("LANG", "de_DE.UTF-8");
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(m_data / name, std::ios::binary) << text;
  }
  Folders DataFolders() const { return Folders{m_data.Path(), m_data.Path(), m_data / "Cache"}; }

  TempFolder m_data;
  TempFolder m_home;
  test::ScopedEnvironment m_environment;
};

TEST_F(DataFolderTest, OpensWithTheLockClearsLeftoversAndReadsTheConfigurationOutsideTheLock) {
  {
    // These settings end with the block, so the group seen later can only have come from the file.
    Settings settings;
    SetDefaults(settings, m_data.Path());
    auto group = std::make_unique<CFeedGroup>();
    group->Name = "Gespeichert";
    group->GroupID = 7;
    settings.groups.Append(std::move(group));
    ASSERT_TRUE(SaveConfiguration(settings, m_data / kConfigFileName,
                                  ConfigurationContext{m_data.Path(), nullptr}));
  }
  Write("tmp.xml", "left by a crash");
  SharedModel model(DataFolders());
  TextService texts;
  // Owns the lock, so it must live to the end of the test: the second opening is busy only while
  // this one stands.
  const OpenedDataFolder opened = OpenDataFolder(model, texts, false);
  EXPECT_EQ(opened.opening, DataFolderOpening::kOpened);
  EXPECT_TRUE(opened.lock.has_value());
  EXPECT_TRUE(opened.protector.has_value()) << "a key is made on first use";
  EXPECT_EQ(opened.configuration, ConfigurationReading::kLoaded);
  EXPECT_FALSE(std::filesystem::exists(m_data / "tmp.xml"));
  // Stops here on a wrong count, because the next check indexes the first group.
  ASSERT_EQ(model.Locked()->settings.groups.size(), 1u);
  EXPECT_EQ(model.Locked()->settings.groups[0].Name, "Gespeichert");

  // A second opening while the first holds the folder does nothing but say so.
  Write("tmp.xml", "a download of the running program");
  SharedModel other(DataFolders());
  TextService otherTexts;
  EXPECT_EQ(OpenDataFolder(other, otherTexts, false).opening, DataFolderOpening::kBusy);
  // The same name was cleared above, so its survival shows that the lock is settled before
  // anything is removed.
  EXPECT_TRUE(std::filesystem::exists(m_data / "tmp.xml")) << "another program's file is kept";
}

TEST_F(DataFolderTest, AFirstStartHasNoConfigurationAndABrokenOneIsKeptAside) {
  {
    // The end of this block lets go of the first lock; otherwise the second opening would give
    // kBusy.
    SharedModel model(DataFolders());
    TextService texts;
    const OpenedDataFolder opened = OpenDataFolder(model, texts, false);
    EXPECT_EQ(opened.configuration, ConfigurationReading::kNone);
    EXPECT_EQ(model.Locked()->settings.groups.size(), 0u);
  }
  // Both elements are left open, so this is not well-formed XML.
  Write(kConfigFileName, "<Quillhaven><Groups>");
  SharedModel model(DataFolders());
  TextService texts;
  const OpenedDataFolder opened = OpenDataFolder(model, texts, false);
  EXPECT_EQ(opened.configuration, ConfigurationReading::kUnreadable);
  // The path reported is the usual one, although the broken file is kept under the suffixed name.
  EXPECT_EQ(opened.configurationPath, m_data / kConfigFileName);
  EXPECT_TRUE(std::filesystem::exists(
      m_data / (std::string(kConfigFileName) + std::string(kUnreadableSuffix))));
  EXPECT_EQ(model.Locked()->settings.groups.size(), 0u) << "the defaults stand";
}

}  // namespace
}  // namespace quillhaven
