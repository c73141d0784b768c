#include "app/startup/xdg_entries.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
      // GLib would look for "/x/100%%/q" itself; the shell starts the program instead.
      {"/x/100%/q", R"(/bin/sh -c "exec \\"\\$0\\" \\"\\$@\\"" /x/100%%/q)"},
      {"/x/a b%/q", R"(/bin/sh -c "exec \\"\\$0\\" \\"\\$@\\"" "/x/a b%%/q")"},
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

// Whether a program of that name is on the PATH.
bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  for (std::string_view rest = path != nullptr ? path : ""; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    const std::filesystem::path folder(rest.substr(0, colon));
    if (!folder.empty() && ::access((folder / name).c_str(), X_OK) == 0) {
      return true;
    }
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return false;
}

struct ToolRun {
  int status = -1;     // the exit status; -1 when it did not end in time or could not start
  std::string output;  // standard output and standard error
};

// Runs a tool with these arguments (no shell between), its output captured, for at most 30 s.
ToolRun RunTool(const std::vector<std::string>& arguments) {
  ToolRun run;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    return run;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  if (child < 0) {
    ::close(pipeEnds[0]);
    return run;
  }
  // The output is read to its end first: a tool that fills the pipe would wait for us.
  char buffer[4096];
  for (ssize_t got = 0; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The file once something wrote it, waiting at most 10 s: a launched program runs on its own.
std::optional<std::string> AwaitFile(const std::filesystem::path& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
      // The writer may still be at it; a moment more lets it finish its one line.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return ReadFile(path);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// The entry made for a program in a folder whose name holds every character the Exec rules and
// the shell treat specially: the validator accepts it, and GLib starts that very program with
// the link as its one argument.
TEST(DesktopEntry, AHostileProgramPathIsAcceptedAndGetsTheLinkAsOneArgument) {
  if (!OnPath("desktop-file-validate")) {
    GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
  }
  const std::string entryTemplate = ReadFile(QH_SHIPPED_DESKTOP_ENTRY);
  const struct {
    const char* name;
    std::string folder;
  } cases[] = {
      {"blanks, quotes, dollars, backslashes", "a b\t\"c\" 'd' $HOME `e` \\f \\\\g ~h;i&j|k*l?"},
      {"with percent signs as well", "a b \"c\" 'd' $HOME %u %% 50% \\f"},
  };
  const std::string link = "feed://example.org/a b?x=1&y=\"2\"";
  const bool canLaunch = OnPath("gio");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::filesystem::path arguments = folder / "arguments";
    const std::filesystem::path program = folder / c.folder / "quillhaven";
    // Writes each argument it gets, each ended by a NUL, so that any text can be told apart.
    WriteFile(program, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + arguments.string() + "'\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    const std::filesystem::path entry = folder / "quillhaven.desktop";
    WriteFile(entry, PersonalDesktopEntry(entryTemplate, program, true));

    const ToolRun validated = RunTool({"desktop-file-validate", entry.string()});
    EXPECT_EQ(validated.status, 0) << validated.output << ReadFile(entry);
    EXPECT_EQ(validated.output, "") << ReadFile(entry);

    if (!canLaunch) {
      continue;
    }
    const ToolRun launched = RunTool({"gio", "launch", entry.string(), link});
    if (launched.status != 0) {
      ADD_FAILURE() << "gio refused the entry: " << launched.output << ReadFile(entry);
      continue;
    }
    const std::optional<std::string> received = AwaitFile(arguments);
    ASSERT_TRUE(received.has_value()) << "the program was not started\n" << ReadFile(entry);
    EXPECT_EQ(*received, link + std::string(1, '\0'));
  }
  if (!canLaunch) {
    GTEST_SKIP() << "gio (libglib2.0-bin) is not installed: the entries were validated only";
  }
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
