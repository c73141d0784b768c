#include "app/settings/settings_store.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/settings/settings_store_keys.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

TEST(ReadGeneralValue, UndoesTheStoresQuotingAndEscapes) {
  struct Case {
    const char* name;
    std::string file;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"plain", "[General]\nLanguage=en-en.lng\n", "en-en.lng"},
      {"windows line ends and blanks", "[General]\r\n Language = en-en.lng \r\n", "en-en.lng"},
      {"quoted for a comma", "[General]\nLanguage=\"a, b\"\n", "a, b"},
      {"quoted for blanks at its ends", "[General]\nLanguage=\" a \"\n", " a "},
      {"escaped quote and backslash", "[General]\nLanguage=say \\\"hi\\\" \\\\ there\n",
       "say \"hi\" \\ there"},
      {"utf-8 as it is", "[General]\nLanguage=Français\n", "Français"},
      // A hex digit after a hex escape is escaped too, or it would join the escape.
      {"hex escapes", "[General]\nLanguage=Fran\\xe7\\x61is\n", "Français"},
      {"control escapes", "[General]\nLanguage=a\\tb\\nc\n", "a\tb\nc"},
      {"doubled at sign", "[General]\nLanguage=@@home\n", "@home"},
      {"empty value", "[General]\nLanguage=\n", ""},
      {"other section", "[MainWindow]\nLanguage=x\n", std::nullopt},
      {"after another section", "[General]\nA=1\n[Other]\nB=2\n[General]\nLanguage=de\n", "de"},
      {"other key with the same start", "[General]\nLanguageFile=x\n", std::nullopt},
      {"no section", "Language=x\n", std::nullopt},
  };
  const test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(folder / "store.conf", c.file);
    EXPECT_EQ(ReadGeneralValue(folder / "store.conf", settings_store::kLanguage), c.expected);
  }
  EXPECT_EQ(ReadGeneralValue(folder / "missing.conf", settings_store::kLanguage), std::nullopt);
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) {
      m_old = old;
    }
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(SettingsStore, LivesInTheConfigFolderUnderTheOrganisation) {
  const test::TempFolder home;
  {
    const ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    const ScopedEnvironment homeFolder("HOME", home.Path().c_str());
    EXPECT_EQ(SettingsStorePath(),
              home / ".config" / "Tovrik Software Solutions" / "Quillhaven.conf");
  }
  {
    const ScopedEnvironment config("XDG_CONFIG_HOME", "relative/config");
    const ScopedEnvironment homeFolder("HOME", home.Path().c_str());
    EXPECT_EQ(SettingsStorePath(),
              home / ".config" / "Tovrik Software Solutions" / "Quillhaven.conf")
        << "a relative folder is not taken";
  }
  {
    const ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    const ScopedEnvironment homeFolder("HOME", nullptr);
    EXPECT_EQ(SettingsStorePath(), std::filesystem::path());
    EXPECT_EQ(ReadStoredLanguageChoice(), "");
  }
}

TEST(SettingsStore, GivesTheStoredLanguageChoice) {
  const test::TempFolder config;
  const ScopedEnvironment folder("XDG_CONFIG_HOME", config.Path().c_str());
  EXPECT_EQ(ReadStoredLanguageChoice(), "") << "nothing stored yet";

  std::filesystem::create_directories(config / settings_store::kOrganisation);
  test::WriteFile(SettingsStorePath(), "[General]\nFirstStartDone=true\nLanguage=en-en.lng\n");

  EXPECT_EQ(SettingsStorePath().parent_path(), config / "Tovrik Software Solutions");
  EXPECT_EQ(ReadStoredLanguageChoice(), "en-en.lng");
}

}  // namespace
}  // namespace quillhaven
