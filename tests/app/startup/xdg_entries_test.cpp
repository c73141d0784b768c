#include "app/startup/xdg_entries.h"

#include <gtest/gtest.h>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

constexpr std::string_view kTemplate =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Quillhaven\n"
    "TryExec=quillhaven\n"
    "Exec=quillhaven %u\n"
    "MimeType=x-scheme-handler/feed;text/x-opml+xml;\n"
    "Icon=quillhaven\n";

TEST(MimeAppsList, KeepsEveryOtherLineAndReplacesOurs) {
  const std::string before =
      "# chosen by hand\n"
      "[Added Associations]\n"
      "x-scheme-handler/feed=other.desktop;\n"
      "\n"
      "[Default Applications]\n"
      "text/html=firefox.desktop;\n"
      "x-scheme-handler/feed = liferea.desktop;akregator.desktop;\n"
      "image/png=eog.desktop;\n"
      "\n"
      "[Removed Associations]\n"
      "text/plain=gedit.desktop;\n";
  const std::string after = WithDefaultApplication(before, kFeedSchemeType, kDesktopEntryId);
  EXPECT_EQ(after,
            "# chosen by hand\n"
            "[Added Associations]\n"
            "x-scheme-handler/feed=other.desktop;\n"
            "\n"
            "[Default Applications]\n"
            "text/html=firefox.desktop;\n"
            "x-scheme-handler/feed=quillhaven.desktop;\n"
            "image/png=eog.desktop;\n"
            "\n"
            "[Removed Associations]\n"
            "text/plain=gedit.desktop;\n");
  EXPECT_EQ(DefaultApplicationIn(before, kFeedSchemeType), "liferea.desktop");
  EXPECT_EQ(DefaultApplicationIn(after, kFeedSchemeType), "quillhaven.desktop");
  // The entry of another section is no default.
  EXPECT_EQ(DefaultApplicationIn(before, "text/plain"), "");
}

TEST(MimeAppsList, AddsOurLineAtTheEndOfTheSectionOrMakesTheSection) {
  struct Case {
    std::string_view before;
    std::string_view after;
  };
  const Case cases[] = {
      {"", "[Default Applications]\ntext/x-opml+xml=quillhaven.desktop;\n"},
      {"[Added Associations]\na/b=c.desktop;\n",
       "[Added Associations]\na/b=c.desktop;\n\n[Default Applications]\n"
       "text/x-opml+xml=quillhaven.desktop;\n"},
      {"[Default Applications]\na/b=c.desktop;\n\n[Other]\nx=y\n",
       "[Default "
       "Applications]\na/b=c.desktop;\ntext/x-opml+xml=quillhaven.desktop;\n\n[Other]\nx=y\n"},
      // A file without a final line break keeps its lines whole.
      {"[Default Applications]\na/b=c.desktop;",
       "[Default Applications]\na/b=c.desktop;\ntext/x-opml+xml=quillhaven.desktop;\n"},
      // Two lines for our type (a hand edit) become one.
      {"[Default Applications]\ntext/x-opml+xml=a.desktop;\ntext/x-opml+xml=b.desktop;\n",
       "[Default Applications]\ntext/x-opml+xml=quillhaven.desktop;\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithDefaultApplication(c.before, kOpmlType, kDesktopEntryId), c.after) << c.before;
  }
}

TEST(DesktopEntry, ExecNamesTheProgramQuotedWhereTheRulesAskForIt) {
  struct Case {
    const char* program;
    const char* exec;
  };
  const Case cases[] = {
      {"/usr/lib/quillhaven/quillhaven", "/usr/lib/quillhaven/quillhaven"},
      {"/home/a b/q", "\"/home/a b/q\""},
      // Inside quotes $, ` and " get a backslash; every backslash is then doubled for the file.
      {"/x/$HOME/q", "\"/x/\\\\$HOME/q\""},
      {"/x/a\"b/q", "\"/x/a\\\\\"b/q\""},
      {"/x/a\\b/q", "\"/x/a\\\\\\\\b/q\""},
      {"/x/100%/q", "/x/100%%/q"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExecArgument(c.program), c.exec) << c.program;
  }
}

TEST(DesktopEntry, PersonalEntryStartsThisProgramAndAutostartClaimsNothing) {
  const std::filesystem::path program = "/opt/my apps/quillhaven";
  const std::string entry = PersonalDesktopEntry(kTemplate, program, true);
  EXPECT_NE(entry.find("Exec=\"/opt/my apps/quillhaven\" %u\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("TryExec=/opt/my apps/quillhaven\n"), std::string::npos);
  EXPECT_NE(entry.find("MimeType=x-scheme-handler/feed;text/x-opml+xml;\n"), std::string::npos);
  EXPECT_TRUE(EntryStartsProgram(entry, program));
  EXPECT_FALSE(EntryStartsProgram(entry, "/opt/my apps/quillhaven-old"));
  EXPECT_FALSE(EntryStartsProgram(kTemplate, program));

  const std::string autostart = PersonalDesktopEntry(kTemplate, program, false);
  EXPECT_NE(autostart.find("Exec=\"/opt/my apps/quillhaven\"\n"), std::string::npos) << autostart;
  EXPECT_EQ(autostart.find("MimeType"), std::string::npos);
  EXPECT_TRUE(EntryStartsProgram(autostart, program));
}

// The user's folders and the system's, all inside a temporary folder.
class Registering : public testing::Test {
 protected:
  void SetUp() override {
    m_environment.Set("HOME", m_folder.Path().c_str());
    m_environment.Set("XDG_DATA_HOME", (m_folder / "home-data").c_str());
    m_environment.Set("XDG_CONFIG_HOME", (m_folder / "home-config").c_str());
    m_environment.Set("XDG_DATA_DIRS", (m_folder / "system-data").c_str());
    m_environment.Set("XDG_CONFIG_DIRS", (m_folder / "system-config").c_str());
    WriteFile(m_folder / "program/desktop/quillhaven.desktop", kTemplate);
    m_places = XdgPlaces::ForUser();
  }
  void InstallSystemEntry(std::string_view id) {
    WriteFile(m_folder / "system-data/applications" / id, "[Desktop Entry]\n");
  }

  TempFolder m_folder;
  test::ScopedEnvironment m_environment;
  XdgPlaces m_places;
  const std::filesystem::path m_program = m_folder / "program/quillhaven";
};

TEST_F(Registering, WritesTheEntryAndTheDefaultsAndThenFindsThemOurs) {
  EXPECT_FALSE(ReadHandlerState(m_places, m_program).feedOurs);
  ASSERT_TRUE(Register(m_places, m_folder / "program", m_program, Registration::kFeedAndOpml));
  const std::string entry = ReadFile(m_folder / "home-data/applications/quillhaven.desktop");
  EXPECT_TRUE(EntryStartsProgram(entry, m_program));
  const std::string list = ReadFile(m_folder / "home-config/mimeapps.list");
  EXPECT_EQ(DefaultApplicationIn(list, kFeedSchemeType), "quillhaven.desktop");
  EXPECT_EQ(DefaultApplicationIn(list, kOpmlType), "quillhaven.desktop");
  const HandlerState state = ReadHandlerState(m_places, m_program);
  EXPECT_TRUE(state.feedOurs);
  EXPECT_TRUE(state.opmlOurs);
  EXPECT_FALSE(state.feedOtherDefault);
  // The same entry of another copy of the program is not ours.
  EXPECT_FALSE(ReadHandlerState(m_places, m_folder / "elsewhere/quillhaven").feedOurs);
}

TEST_F(Registering, SeesAnotherReaderNamedBySystemOrUserAndIgnoresUninstalledOnes) {
  WriteFile(m_folder / "system-config/mimeapps.list",
            "[Default Applications]\nx-scheme-handler/feed=gone.desktop;liferea.desktop;\n");
  EXPECT_FALSE(ReadHandlerState(m_places, m_program).feedOtherDefault);
  InstallSystemEntry("liferea.desktop");
  EXPECT_TRUE(ReadHandlerState(m_places, m_program).feedOtherDefault);

  // OPML only leaves the other reader's links alone.
  ASSERT_TRUE(Register(m_places, m_folder / "program", m_program, Registration::kOpml));
  const HandlerState state = ReadHandlerState(m_places, m_program);
  EXPECT_FALSE(state.feedOurs);
  EXPECT_TRUE(state.opmlOurs);
  EXPECT_TRUE(state.feedOtherDefault);
}

TEST_F(Registering, FailsWithoutTheEntryTemplateAndKeepsAnUnreadableList) {
  EXPECT_FALSE(Register(m_places, m_folder / "nowhere", m_program, Registration::kFeedAndOpml));
  std::filesystem::create_directories(m_folder / "home-config/mimeapps.list");  // not a file
  EXPECT_FALSE(Register(m_places, m_folder / "program", m_program, Registration::kFeedAndOpml));
  EXPECT_TRUE(std::filesystem::is_directory(m_folder / "home-config/mimeapps.list"));
}

TEST_F(Registering, AutostartEntryComesAndGoes) {
  const std::filesystem::path entry = m_folder / "home-config/autostart/quillhaven.desktop";
  ASSERT_TRUE(ApplyAutostart(m_places, m_folder / "program", m_program, true));
  EXPECT_TRUE(EntryStartsProgram(ReadFile(entry), m_program));
  ASSERT_TRUE(ApplyAutostart(m_places, m_folder / "program", m_program, false));
  EXPECT_FALSE(std::filesystem::exists(entry));
  // Removing what is not there is no failure.
  EXPECT_TRUE(ApplyAutostart(m_places, m_folder / "program", m_program, false));
}

TEST(ReaderRegistration, AsksInsteadOfTakingOverAndOnlyWhereAllowed) {
  using Step = ReaderRegistrationStep;
  struct Case {
    HandlerState state;
    bool ask;
    Step firstStart;
    Step check;
  };
  const Case cases[] = {
      // Nobody handles feed: links: the first start takes them; the check asks.
      {{false, false, false}, true, Step::kRegisterBoth, Step::kAsk},
      {{false, false, false}, false, Step::kRegisterBoth, Step::kNothing},
      // Another reader has them: the first start asks as well, or leaves everything alone.
      {{false, false, true}, true, Step::kAsk, Step::kAsk},
      {{false, true, true}, false, Step::kNothing, Step::kNothing},
      // Ours: OPML files follow without a question.
      {{true, false, false}, true, Step::kRegisterBoth, Step::kRegisterOpml},
      {{true, true, false}, false, Step::kRegisterBoth, Step::kNothing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstStartRegistration(c.state, c.ask), c.firstStart);
    EXPECT_EQ(DefaultReaderCheck(c.state, c.ask), c.check);
  }
}

}  // namespace
}  // namespace quillhaven
