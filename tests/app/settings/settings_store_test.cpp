/*
 * Tests the stored settings at three levels: reading a single value out of the store's text file,
 * working out where that file lies, and the typed settings object on top of a key-value backend.
 * The first two use temporary folders, and environment variables that are swapped for the length
 * of a scope. For the third, a map owned by the fixture takes the place of the file. A test can so
 * put raw texts in, look at exactly what was written, and open a second settings object on the
 * same values.
 */
#include "app/settings/settings_store.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/settings/settings_store_keys.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

// A key with nothing after its equals sign gives an empty text, while a missing key, section or
// file gives nullopt, so the two can be told apart. The key has to match as a whole and lie under
// [General], which may occur more than once in a file.
TEST(ReadGeneralValue, UndoesTheStoresQuotingAndEscapes) {
  struct Case {
    const char* name;
    std::string file;
    std::optional<std::string> expected;
  };
  // The literals are escaped once more than the file: \\xe7 here is \xe7 in the file. It names the
  // code point U+00E7 and must come back as the two UTF-8 bytes of "ç", not as the single byte E7.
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
  // A null value removes the variable for the lifetime of the object.
  ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) {
      // Copied before the variable is changed, since setenv and unsetenv may invalidate the text
      // that getenv points to.
      m_old = old;
    }
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Without an old value the variable is removed again, as setting it to an empty text would leave
  // it defined. Objects for the same name must end in reverse order of creation, which nested
  // scopes ensure.
  ~ScopedEnvironment() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  // A copy would put the old value back a second time, perhaps while another object still needs
  // its own.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(SettingsStore, LivesInTheConfigFolderUnderTheOrganisation) {
  const test::TempFolder home;
  {
    // Removed so that HOME decides; a value set on the machine running the test would otherwise
    // win.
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
    // With neither variable there is no place for a store. The path is then empty, and reading the
    // language gives the same answer as a store without one.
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

  // The file was written wherever SettingsStorePath points, so reading it back would succeed in a
  // wrong place too. This pins the place itself: directly below XDG_CONFIG_HOME, with no .config
  // between.
  EXPECT_EQ(SettingsStorePath().parent_path(), config / "Tovrik Software Solutions");
  EXPECT_EQ(ReadStoredLanguageChoice(), "en-en.lng");
}

// The store's values as a map, by key and form, as a test can look into them.
class MemoryBackend final : public SettingsBackend {
 public:
  using Values = std::map<std::pair<std::string, StoredForm>, std::string>;
  // Keeps a reference, so the map must outlive the backend. In return the values survive the store
  // that wrote them.
  explicit MemoryBackend(Values& values) : m_values(values) {}
  std::optional<std::string> Read(std::string_view key, StoredForm form) const override {
    // A value written as text reads as bytes too, and the other way round, as in the real store.
    for (const StoredForm stored :
         {form, form == StoredForm::kText ? StoredForm::kBytes : StoredForm::kText}) {
      if (const auto found = m_values.find({std::string(key), stored}); found != m_values.end()) {
        return found->second;
      }
    }
    return std::nullopt;
  }
  void Write(std::string_view key, std::string_view value, StoredForm form) override {
    // Both forms are removed first, so a key has at most one entry. Otherwise a key written as
    // text and later as bytes would be there twice, and Read could return the outdated one.
    m_values.erase({std::string(key), StoredForm::kText});
    m_values.erase({std::string(key), StoredForm::kBytes});
    m_values[{std::string(key), form}] = std::string(value);
  }

 private:
  Values& m_values;
};

class SettingsStoreTest : public ::testing::Test {
 protected:
  // Each call opens a new store on the same map, so a later store sees what an earlier one wrote.
  SettingsStore Store() { return SettingsStore(std::make_unique<MemoryBackend>(m_values)); }
  void StoreText(const std::string& key, const std::string& text) {
    // Replaces the whole map, so this key is the only one stored and nothing is left from the
    // previous row.
    m_values = {{{key, StoredForm::kText}, text}};
  }

  // Starts empty in each test, because GoogleTest builds a new fixture object for every one.
  MemoryBackend::Values m_values;
};

TEST_F(SettingsStoreTest, GivesTheDefaultsWhereNothingIsStored) {
  const SettingsStore store = Store();
  EXPECT_EQ(store.Language(), "");
  EXPECT_FALSE(store.FirstStartDone());
  EXPECT_TRUE(store.LoadRemotePictures());
  // Nothing stored is reported as nullopt and not as some number, which leaves the choice to the
  // caller.
  EXPECT_EQ(store.RefreshJobs(), std::nullopt);
  EXPECT_EQ(store.Layout(), WindowLayout{});
  // The comparison with WindowLayout{} would still hold if that struct's own default changed, so
  // the visible status bar is checked by itself.
  EXPECT_TRUE(store.Layout().statusBarShown);
  EXPECT_EQ(store.Columns(), SavedColumnState{});
}

TEST_F(SettingsStoreTest, KeepsEveryChoiceUnderItsKeyInItsForm) {
  // The length is given because the text starts with a NUL byte; without it the string would be
  // empty.
  const std::string order("\0\0\0\0\1\0\0\0", 8);
  {
    // This store ends with the block, so the one opened further down can get its values only from
    // the map.
    SettingsStore store = Store();
    store.SetLanguage("en-en.lng");
    store.SetFirstStartDone();
    store.SetLoadRemotePictures(false);
    store.SetRefreshJobs(4);
    store.SetLayout({"geometry\x01", "state", false});
    store.SetColumns({2, order, "widths", "visible"});
  }
  using F = StoredForm;
  // The whole map is compared, so an extra key or a value in the wrong form fails as well. Flags
  // and numbers are kept as text, the window and column states as bytes. Renaming a key would
  // leave values already stored under the old name unread.
  const MemoryBackend::Values expected = {
      {{"Language", F::kText}, "en-en.lng"},
      {{"FirstStartDone", F::kText}, "true"},
      {{"LoadRemotePictures", F::kText}, "false"},
      {{"RefreshJobs", F::kText}, "4"},
      {{"MainWindow/Geometry", F::kBytes}, "geometry\x01"},
      {{"MainWindow/State", F::kBytes}, "state"},
      {{"MainWindow/StatusBar", F::kText}, "false"},
      {{"Article XListCtrl/Column Count", F::kText}, "2"},
      {{"Article XListCtrl/Column Order", F::kBytes}, order},
      {{"Article XListCtrl/Column Width", F::kBytes}, "widths"},
      {{"Article XListCtrl/Column Visible", F::kBytes}, "visible"},
  };
  EXPECT_EQ(m_values, expected);

  const SettingsStore reopened = Store();
  EXPECT_EQ(reopened.Language(), "en-en.lng");
  EXPECT_TRUE(reopened.FirstStartDone());
  EXPECT_FALSE(reopened.LoadRemotePictures());
  EXPECT_EQ(reopened.RefreshJobs(), 4);
  EXPECT_EQ(reopened.Layout(), (WindowLayout{"geometry\x01", "state", false}));
  EXPECT_EQ(reopened.Columns(), (SavedColumnState{2, order, "widths", "visible"}));
}

// Values edited by hand or left by older versions, each read by its choice's rule.
TEST_F(SettingsStoreTest, ReadsEachStoredTextByItsChoicesRule) {
  struct FlagCase {
    const char* stored;
    bool statusBar;  // a flag: off only for "", "0" and "false"
    bool pictures;   // on unless "false"
  };
  // "0" separates the two rules: it turns the status bar off but leaves pictures on. "FALSE" shows
  // that case does not matter, while " false" keeps its blank, matches nothing and so counts as
  // on.
  const FlagCase flags[] = {
      {"true", true, true}, {"false", false, false}, {"FALSE", false, false},
      {"0", false, true},   {"", false, true},       {"00", true, true},
      {"no", true, true},   {"1", true, true},       {" false", true, true},
  };
  for (const FlagCase& c : flags) {
    SCOPED_TRACE(c.stored);
    StoreText("MainWindow/StatusBar", c.stored);
    EXPECT_EQ(Store().Layout().statusBarShown, c.statusBar);
    StoreText("FirstStartDone", c.stored);
    // Follows the same rule as the status bar and so shares its column.
    EXPECT_EQ(Store().FirstStartDone(), c.statusBar);
    StoreText("LoadRemotePictures", c.stored);
    EXPECT_EQ(Store().LoadRemotePictures(), c.pictures);
  }
  struct NumberCase {
    const char* stored;
    std::optional<int> jobs;  // only a positive whole number
    int count;                // anything that is no number reads as 0
  };
  // Blanks around the number and one plus sign are accepted, but the rest must be digits
  // throughout: "8x" gives 0, not 8. "-2" is a number, so the count is -2, yet it is not positive
  // and gives no jobs. 99999999999 does not fit an int and is treated as no number instead of
  // being cut to the largest.
  const NumberCase numbers[] = {
      {"8", 8, 8},    {" 8 ", 8, 8},  {"+3", 3, 3},           {"0", {}, 0},
      {"-2", {}, -2}, {"x", {}, 0},   {"8x", {}, 0},          {"", {}, 0},
      {"4.5", {}, 0}, {"+-1", {}, 0}, {"99999999999", {}, 0},
  };
  for (const NumberCase& c : numbers) {
    SCOPED_TRACE(c.stored);
    StoreText("RefreshJobs", c.stored);
    EXPECT_EQ(Store().RefreshJobs(), c.jobs);
    StoreText("Article XListCtrl/Column Count", c.stored);
    EXPECT_EQ(Store().Columns().count, c.count);
  }
}

}  // namespace
}  // namespace quillhaven
