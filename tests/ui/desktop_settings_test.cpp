// The desktop's settings store on the toolkit's own settings file: what the typed door writes is
// the file earlier versions wrote, and such a file reads back through it.
#include <string>

#include <gtest/gtest.h>
#include <QSettings>

#include "app/settings/settings_store.h"
#include "platform/desktop_settings.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

class DesktopSettingsTest : public ::testing::Test {
 protected:
  DesktopSettingsTest() { Clear(); }
  ~DesktopSettingsTest() override { Clear(); }

  static void Clear() {
    QSettings settings;
    settings.clear();
    settings.sync();
  }
  static std::string FileText() {
    QSettings().sync();
    return test::ReadFile(SettingsStorePath());
  }

  const std::string m_order{"\0\0\0\0\1\0\0\0", 8};
};

// Keys, groups, and the forms of flags, numbers and bytes, as the file has always held them.
constexpr const char* kStoredFile =
    "[General]\n"
    "FirstStartDone=true\n"
    "Language=en-en.lng\n"
    "LoadRemotePictures=false\n"
    "RefreshJobs=4\n"
    "\n"
    "[Article%20XListCtrl]\n"
    "Column%20Count=2\n"
    "Column%20Order=@ByteArray(\\0\\0\\0\\0\\x1\\0\\0\\0)\n"
    "Column%20Visible=@ByteArray(visible)\n"
    "Column%20Width=@ByteArray(widths)\n"
    "\n"
    "[MainWindow]\n"
    "Geometry=@ByteArray(geometry\\x1)\n"
    "State=@ByteArray(state)\n"
    "StatusBar=false\n";

TEST_F(DesktopSettingsTest, WritesTheFileEarlierVersionsWrote) {
  {
    SettingsStore store = DesktopSettings();
    store.SetLanguage("en-en.lng");
    store.SetFirstStartDone();
    store.SetLoadRemotePictures(false);
    store.SetRefreshJobs(4);
    store.SetLayout({"geometry\x01", "state", false});
    store.SetColumns({2, m_order, "widths", "visible"});
  }
  EXPECT_EQ(FileText(), kStoredFile);
}

TEST_F(DesktopSettingsTest, ReadsAStoredFileBackThroughTheDoor) {
  test::WriteFile(SettingsStorePath(), kStoredFile);
  QSettings().sync();
  const SettingsStore store = DesktopSettings();
  EXPECT_EQ(store.Language(), "en-en.lng");
  EXPECT_TRUE(store.FirstStartDone());
  EXPECT_FALSE(store.LoadRemotePictures());
  EXPECT_EQ(store.RefreshJobs(), 4);
  EXPECT_EQ(store.Layout(), (WindowLayout{"geometry\x01", "state", false}));
  EXPECT_EQ(store.Columns(), (SavedColumnState{2, m_order, "widths", "visible"}));
}

}  // namespace
}  // namespace quillhaven
