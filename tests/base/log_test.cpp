/*
 * Checks the log file's format, its escaping and its behaviour with several writers. Each test
 * writes through Log into its own temporary folder, reads the file back and matches it against a
 * pattern, since the time in each line is not known beforehand. The pattern is put together from
 * fixed texts escaped by Literal and the shared time pattern. The concurrency tests use the same
 * writer function and the same final check, once with processes and once with threads.
 */
#include "base/log.h"

#include <cstddef>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

constexpr const char* kHeader = "Tovrik Quillhaven Version : 1.1.29.0\r\n";
// Time of day with milliseconds, then the message.
constexpr const char* kTimePattern = "([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]:[0-9]{3} => ";

// A literal text as a regular expression.
std::string Literal(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
      out.push_back('\\');
    }
    out.push_back(c);
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Only CR LF ends a line here. For "a\r\nb\r\n" the start moves from 0 to 3 to 6, the size of
  // the text; a bare line feed would stay inside its line.
  for (std::size_t end = text.find("\r\n"); end != std::string::npos;
       end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // The start stands behind the last line end, so any rest after it is an unfinished line. An
  // empty text gives no lines and passes.
  EXPECT_EQ(start, text.size()) << "the file must end with a whole line";
  return lines;
}

TEST(Log, LivesInTheDataFolder) {
  const Log log("/some/data");
  EXPECT_EQ(log.Path(), std::filesystem::path("/some/data/Quillhaven.log"));
}

TEST(Log, FirstCallCreatesTheFileWithTheVersionLineThenTheMessage) {
  TempFolder folder;
  Log(folder.Path()).WriteLog(kLogInitLanguage);

  const std::string text = ReadFile(folder / "Quillhaven.log");
  // The match has to cover the whole file, so a second version line or anything after the message
  // fails.
  const std::regex expected(Literal(kHeader) + kTimePattern +
                            Literal("Exception : Init Language File") + "\r\n");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(Log, LaterCallsAppendOnlyTheirLineAndKeepTrailingBlanks) {
  TempFolder folder;
  const Log log(folder.Path());
  log.WriteLog(kLogInitLanguage);
  log.WriteLog(kLogSaveFeed);

  const std::string text = ReadFile(folder / "Quillhaven.log");
  // The second message is spelled out with its trailing blank, which must still stand before the
  // line end.
  const std::regex expected(Literal(kHeader) + kTimePattern + Literal(kLogInitLanguage) + "\r\n" +
                            kTimePattern + Literal("Exception : Save Feed RSS 2.0 ") + "\r\n");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(Log, ExistingFileIsAppendedToNeverTruncated) {
  struct Case {
    const char* name;
    std::string before;
    std::string expectedStart;
  };
  // The version line depends on the file being empty, not on its being new: an existing file of
  // zero bytes still gets one.
  const std::vector<Case> cases = {
      {"non-empty file gets no version line", "earlier line\r\n", "earlier line\r\n"},
      {"empty file gets the version line", "", kHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFile(folder / "Quillhaven.log", c.before);
    Log(folder.Path()).WriteLog(kLogLoadFeed);

    const std::string text = ReadFile(folder / "Quillhaven.log");
    const std::regex expected(Literal(c.expectedStart) + kTimePattern + Literal(kLogLoadFeed) +
                              "\r\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
  }
}

TEST(Log, OutsideTextStaysOnItsOneLine) {
  struct Case {
    const char* name;
    std::string message;
    std::string written;
  };
  // The text with the control characters is given its length, 9, because a plain literal would end
  // at the NUL after six characters. Doubling the backslash keeps the escapes unambiguous: a real
  // line feed is written as \n, while a message that already holds a backslash and an n is written
  // as \\n.
  const std::vector<Case> cases = {
      {"a forged line after CR LF", "Refresh : \"a\r\n09:00:00:000 => Exception : x\"",
       "Refresh : \"a\\r\\n09:00:00:000 => Exception : x\""},
      {"a bare line feed", "one\ntwo", "one\\ntwo"},
      {"a bare carriage return", "one\rtwo", "one\\rtwo"},
      {"a tab", "one\ttwo", "one\\ttwo"},
      {"other C0 controls, NUL and DEL", std::string("a\x1b[2Jb\0c\x7f", 9),
       "a\\x1B[2Jb\\x00c\\x7F"},
      {"next line and the Unicode separators", "a\u0085b\u2028c\u2029d",
       "a\\u0085b\\u2028c\\u2029d"},
      {"malformed bytes", "caf\xe9 \xc3", "caf\\xE9 \\xC3"},
      {"a backslash, so that an escape is never ambiguous", "C:\\new \\n", "C:\\\\new \\\\n"},
      {"well-formed text beyond ASCII unchanged", "Gr\u00fc\u00dfe \u65e5\u672c \U0001F600",
       "Gr\u00fc\u00dfe \u65e5\u672c \U0001F600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    Log(folder.Path()).WriteLog(c.message);

    const std::vector<std::string> lines = SplitLines(ReadFile(folder / "Quillhaven.log"));
    // This check does not stop the loop, so the remaining cases still run. The next one therefore
    // tests the size again before it reads the second line.
    EXPECT_EQ(lines.size(), 2u);
    const std::regex expected(kTimePattern + Literal(c.written));
    EXPECT_TRUE(lines.size() == 2 && std::regex_match(lines[1], expected))
        << ReadFile(folder / "Quillhaven.log");
  }
}

TEST(Log, UnwritableLocationChangesNothingAndRaisesNothing) {
  TempFolder folder;
  // A missing data folder is not created; a folder in the log file's place is left alone.
  const std::filesystem::path missing = folder / "missing";
  EXPECT_NO_THROW(Log(missing).WriteLog(kLogSaveFeedFile));
  EXPECT_FALSE(std::filesystem::exists(missing));

  std::filesystem::create_directory(folder / "blocked");
  // A folder under the log's own name makes opening the file fail even for a user who may write
  // everywhere, which permissions alone would not do.
  std::filesystem::create_directory(folder / "blocked" / "Quillhaven.log");
  EXPECT_NO_THROW(Log(folder / "blocked").WriteLog(kLogSaveFeedFile));
  EXPECT_TRUE(std::filesystem::is_empty(folder / "blocked" / "Quillhaven.log"));
}

// The lines of writers named "writer <n> line <i>": one version line first, then every line
// exactly once and whole.
void ExpectOneHeaderAndWholeLines(const std::string& text, int writers, int linesPerWriter) {
  const std::vector<std::string> lines = SplitLines(text);
  // With 3 writers of 200 lines this expects 601 lines. A lost line, a second version line or a
  // line torn in two changes the count.
  ASSERT_EQ(lines.size(), 1u + static_cast<std::size_t>(writers * linesPerWriter));
  EXPECT_EQ(lines.front() + "\r\n", kHeader);
  // The time pattern has a group of its own for the hour, so the writer is group 2 and the line
  // number group 3.
  const std::regex line(std::string(kTimePattern) + "writer ([0-9]+) line ([0-9]+)");
  std::set<std::string> seen;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[i], match, line)) << lines[i];
    // The pair of writer and line, such as "2/17", may occur only once. Order between writers is
    // not checked, as it differs from run to run.
    EXPECT_TRUE(seen.insert(match[2].str() + "/" + match[3].str()).second) << lines[i];
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(writers * linesPerWriter));
}

void WriteLines(const std::filesystem::path& folder, int writer, int count) {
  // Each call makes its own Log, so writers share nothing but the file.
  const Log log(folder);
  for (int i = 0; i < count; ++i) {
    log.WriteLog("writer " + std::to_string(writer) + " line " + std::to_string(i));
  }
}

TEST(Log, ConcurrentProcessesGiveOneVersionLineAndWholeLines) {
  constexpr int kProcesses = 3;
  constexpr int kLinesPerProcess = 200;
  TempFolder folder;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which skips destructors and exit handlers. Otherwise it
    // would go on in its copy of the test program and clean up the folder while the others still
    // write.
    if (child == 0) {
      WriteLines(folder.Path(), p, kLinesPerProcess);
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status, so both conditions are needed to notice a
    // crash.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // The file is read only after every child has ended, or lines could still be missing. No log
  // existed at the start, so the processes also compete for writing the version line.
  ExpectOneHeaderAndWholeLines(ReadFile(folder / "Quillhaven.log"), kProcesses, kLinesPerProcess);
}

TEST(Log, ConcurrentThreadsGiveOneVersionLineAndWholeLines) {
  constexpr int kThreads = 4;
  constexpr int kLinesPerThread = 200;
  TempFolder folder;
  {
    // Each thread has its own Log and so its own descriptor, as separate writers would.
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
      // The number is captured by value because the loop goes on changing it. The folder can be
      // captured by reference, as it outlives the threads joined below.
      writers.emplace_back([&folder, t] { WriteLines(folder.Path(), t, kLinesPerThread); });
    }
    for (std::thread& writer : writers) {
      writer.join();
    }
  }
  ExpectOneHeaderAndWholeLines(ReadFile(folder / "Quillhaven.log"), kThreads, kLinesPerThread);
}

}  // namespace
}  // namespace quillhaven
