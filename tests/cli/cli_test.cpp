/*
 * Runs the built command-line program as a separate process and checks its exit status, its
 * printed text and the files it leaves behind. A fixture gives the program a temporary home and a
 * loopback web server, so feeds come from handlers that the test registers. A typical test serves
 * feeds, imports an OPML list, refreshes and then lists, searches or exports; that order matters,
 * because one run hands its state to the next only through files in the temporary home. Most runs
 * go through a shell that collects the output, while the interrupt test starts the program
 * directly to have its process id.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup/instance_lock.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using namespace std::chrono_literals;

struct CliRun {
  // The statuses the tests expect: 0 for success, 1 when the work failed or a search found
  // nothing, 2 for arguments that do not fit or a choice still to make, 3 when data cannot be read
  // or written, 4 when the data folder is in use. -1 stands for a run that could not be started or
  // did not exit normally.
  int status = -1;
  std::string output;  // standard output and standard error
};

// Runs quillhaven-cli through the shell, as a script or cron job would.
class CliTest : public ::testing::Test {
 protected:
  // `arguments` goes into the shell command as it is, so the caller quotes whatever the shell
  // would change, as in `search 'rhe*' köln`. `input` becomes a here-document; the quoted EOF
  // keeps the shell from expanding anything in it. Without input, standard input is /dev/null, so
  // a program that asks a question gets end of file instead of hanging the test.
  CliRun Cli(const std::string& arguments, const std::string& input = "") {
    // The variables stand before the program's name, so they hold for this one command only.
    // m_locale is read anew on each call, which lets a test switch language between two runs.
    // QH_CLI_PATH has to be a string literal, since it is joined to its neighbours at compile
    // time.
    const std::string command = "LANG=" + m_locale + " XDG_CONFIG_HOME='" +
                                (m_home / "config").string() + "' QUILLHAVEN_KEY_FILE='" +
                                (m_home / "key").string() + "' '" QH_CLI_PATH "' --data-dir '" +
                                Data().string() + "' " + arguments + " 2>&1" +
                                (input.empty() ? " </dev/null" : " <<'EOF'\n" + input + "\nEOF");
    CliRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
      return run;
    }
    char buffer[4096];
    std::size_t read = 0;
    // Reads up to end of file before pclose waits for the child. A child with more output than the
    // pipe holds would otherwise block or be cut short.
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
      run.output.append(buffer, read);
    }
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code: an exit with 2 arrives encoded and only
    // WEXITSTATUS gives the 2 back.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  // Only the path. Nothing in the fixture creates the folder, so a test that needs it before the
  // first run creates it itself.
  std::filesystem::path Data() const { return m_home / "data"; }

  // Starts quillhaven-cli directly (no shell between, so a signal reaches it), output discarded.
  pid_t StartCli(const std::vector<std::string>& arguments) {
    // argv and envp below hold pointers into these strings, so both vectors have to stay alive and
    // unchanged until execve has copied them.
    std::vector<std::string> words = {QH_CLI_PATH, "--data-dir", Data().string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // This list replaces the whole environment of the child; unlike in Cli, nothing is inherited
    // from the test process.
    std::vector<std::string> environment = {
        "LANG=" + m_locale, "XDG_CONFIG_HOME=" + (m_home / "config").string(),
        "QUILLHAVEN_KEY_FILE=" + (m_home / "key").string(), "HOME=" + m_home.Path().string()};
    // Returns -1 in the parent when no process could be made; the caller has to check that before
    // it sends a signal.
    const pid_t child = fork();
    if (child == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      std::vector<char*> argv;
      for (std::string& word : words) {
        argv.push_back(word.data());
      }
      // execve finds the end of each array by its null pointer, here and for envp below.
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (std::string& entry : environment) {
        envp.push_back(entry.data());
      }
      envp.push_back(nullptr);
      execve(argv[0], argv.data(), envp.data());
      // Reached only when execve failed. Without it the child would go on as a second copy of the
      // test program; _exit also skips the exit handlers and buffered output inherited from the
      // parent. 127 is what a shell reports for a command it cannot find.
      _exit(127);
    }
    return child;
  }

  // The child's exit status, or -1 when it did not end in time (it is then killed).
  static int WaitFor(pid_t child, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, waitpid gives 0 as long as the child runs, so the loop polls every 10 ms and
    // leaves once the child has ended and been reaped.
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child, SIGKILL);
        // Waits without a limit, which is short after SIGKILL, so that no zombie process stays
        // behind.
        waitpid(child, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by a signal also gives -1. There is no shell in between to turn the signal
    // into 128 plus its number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Serves `items` items whose titles and guids carry the path and a number from 0 on: for
  // /golem.xml with 2 items the titles end in "item 0" and "item 1". The guids stay the same on
  // each download, so a repeated refresh has nothing new to merge. The channel has no title, which
  // the test for adding feeds makes use of.
  void ServeFeed(const std::string& path, int items) {
    std::string xml = "<rss version=\"2.0\"><channel>";
    for (int i = 0; i < items; ++i) {
      xml += "<item><title>" + path + " item " + std::to_string(i) + "</title><guid>" + path +
             std::to_string(i) + "</guid></item>";
    }
    xml += "</channel></rss>";
    // The text is captured by value because the handler is called long after this function has
    // returned.
    m_server.Handle(path, [xml](const httplib::Request&, httplib::Response& response) {
      response.set_content(xml, "application/rss+xml");
    });
  }

  // Holds the data folder, the settings folder and the key file that both ways of starting the
  // program pass on. Runs within one test therefore see each other's results, while GoogleTest
  // builds a new fixture for the next test.
  test::TempFolder m_home;
  test::LoopbackServer m_server;
  std::string m_locale = "C.UTF-8";
};

TEST_F(CliTest, ImportsRefreshesListsAndExports) {
  ServeFeed("/heise.xml", 3);
  ServeFeed("/golem.xml", 2);
  const auto opml = m_home / "list.opml";
  test::WriteFile(opml,
                  "<opml version=\"1.0\"><head><title>Technik</title></head><body>"
                  "<outline text=\"Heise\" xmlUrl=\"" +
                      m_server.Url("/heise.xml") +
                      "\"/>"
                      "<outline text=\"Golem\" xmlUrl=\"" +
                      m_server.Url("/golem.xml") +
                      "\"/>"
                      "</body></opml>");

  // The group takes its name from the title in the OPML head, which is why later commands can say
  // "Technik".
  const CliRun imported = Cli("import-opml '" + opml.string() + "'");
  ASSERT_EQ(imported.status, 0) << imported.output;

  const CliRun refreshed = Cli("refresh");
  ASSERT_EQ(refreshed.status, 0) << refreshed.output;
  EXPECT_NE(refreshed.output.find("2 of 2"), std::string::npos) << refreshed.output;
  EXPECT_NE(refreshed.output.find("Heise : 3"), std::string::npos) << refreshed.output;

  const CliRun listed = Cli("list");
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.output.find("Technik"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("Heise (3)"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("Golem (2)"), std::string::npos) << listed.output;

  // Feeds count from 0 within their group, so 1 is the second outline, and the title checked below
  // carries that feed's path.
  const CliRun items = Cli("items Technik 1");
  EXPECT_EQ(items.status, 0);
  EXPECT_NE(items.output.find("* "), std::string::npos) << items.output;
  EXPECT_NE(items.output.find("/golem.xml item 1"), std::string::npos) << items.output;

  const CliRun exported = Cli("export-opml '" + (m_home / "out.opml").string() + "'");
  EXPECT_EQ(exported.status, 0) << exported.output;
  const std::string out = test::ReadFile(m_home / "out.opml");
  EXPECT_NE(out.find(m_server.Url("/heise.xml")), std::string::npos) << out;

  // A second refresh of one feed by name finds nothing new.
  const CliRun again = Cli("refresh Technik Heise");
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.output.find("0 new"), std::string::npos) << again.output;
}

TEST_F(CliTest, SearchesEveryFeedAndFindsWhatTheLastRefreshBrought) {
  // Items dated one day after the other from `day` on.
  const auto serve = [this](const std::string& path, int day,
                            const std::vector<std::pair<std::string, std::string>>& items) {
    // Builds one item per pair and uses the title as guid, so an item served again under the same
    // title is a known one. The day is written as "0" plus one digit: `day` plus the number of
    // items may not pass 9. Starting at 1, two items get 01 and 02 January.
    std::string xml = "<rss version=\"2.0\"><channel>";
    int date = day;
    for (const auto& [title, description] : items) {
      xml += "<item><title>" + title + "</title><guid>" + title + "</guid><description>" +
             description + "</description><pubDate>Mon, 0" + std::to_string(date++) +
             " Jan 2024 10:00:00 GMT</pubDate></item>";
    }
    xml += "</channel></rss>";
    m_server.Handle(path, [xml](const httplib::Request&, httplib::Response& response) {
      response.set_content(xml, "application/rss+xml");
    });
  };
  serve(
      "/koeln.xml", 1,
      {{"Grüße aus Köln", "&lt;div class=\"x\"&gt;Über den Rhein&lt;/div&gt;"}, {"Dom", "Kirche"}});
  serve("/bonn.xml", 5, {{"GRÜSSE AUS BONN", "Beethoven"}});
  const auto opml = m_home / "list.opml";
  test::WriteFile(opml,
                  "<opml version=\"1.0\"><head><title>Rheinland</title></head><body>"
                  "<outline text=\"Koeln\" xmlUrl=\"" +
                      m_server.Url("/koeln.xml") + "\"/><outline text=\"Bonn\" xmlUrl=\"" +
                      m_server.Url("/bonn.xml") + "\"/></body></opml>");
  ASSERT_EQ(Cli("import-opml '" + opml.string() + "'").status, 0);
  ASSERT_EQ(Cli("refresh").status, 0);

  // One line per hit: feed, date, title; newest first.
  const CliRun greetings = Cli("search grüße");
  EXPECT_EQ(greetings.status, 0) << greetings.output;
  EXPECT_NE(greetings.output.find("Koeln  2024-01-01 10:00:00  Grüße aus Köln\n"),
            std::string::npos)
      << greetings.output;
  // The item of 5 January has to stand before the one of 1 January. If "Bonn  " were missing, find
  // would give npos, the largest value, and the comparison would fail as well.
  EXPECT_LT(greetings.output.find("Bonn  "), greetings.output.find("Koeln  ")) << greetings.output;
  // Both titles hold both words once case is folded and ß counts as ss, so the output has to be
  // the same to the byte.
  const CliRun shouted = Cli("search GRÜSSE aus");
  EXPECT_EQ(shouted.status, 0);
  EXPECT_EQ(shouted.output, greetings.output);
  // "Rhein" occurs only in a description, inside escaped HTML. This shows that descriptions are
  // searched; "div" in the loop below shows that their tags are not.
  const CliRun described = Cli("search RHEIN");
  EXPECT_EQ(described.status, 0);
  EXPECT_NE(described.output.find("Grüße aus Köln"), std::string::npos) << described.output;
  EXPECT_EQ(described.output.find("Bonn"), std::string::npos) << described.output;
  // A word with a star typed after it is the start of longer words, as the last word is.
  const CliRun starred = Cli("search 'rhe*' köln");
  EXPECT_EQ(starred.status, 0) << starred.output;
  EXPECT_EQ(starred.output, described.output);

  // Nothing found: exit 1 and a line on standard error, whatever the text holds.
  for (const char* text :
       {"div", "'a\"b'", "'*'", "'**'", "'a*b'", "'*x*'", "AND", "'('", "'title:'", "'\\'"}) {
    // The single quotes are for the shell, so the program receives a"b or a lone backslash.
    // Operators, brackets and column names that mean something in a full-text query have to count
    // as plain text: the answer is "no hit", not a query error.
    const CliRun none = Cli(std::string("search ") + text);
    EXPECT_EQ(none.status, 1) << text << none.output;
    EXPECT_NE(none.output.find("nothing found"), std::string::npos) << text << none.output;
  }
  // No search text at all is wrong usage, a different status from a search without hits.
  EXPECT_EQ(Cli("search").status, 2);

  // What a refresh brings is found at once.
  serve("/bonn.xml", 5, {{"GRÜSSE AUS BONN", "Beethoven"}, {"Rheinaue", "Park"}});
  // The title already stored comes again with the same guid, so "Rheinaue" is the one new item.
  ASSERT_EQ(Cli("refresh").status, 0);
  const CliRun fresh = Cli("search rheinaue");
  EXPECT_EQ(fresh.status, 0) << fresh.output;
  EXPECT_NE(fresh.output.find("Bonn  "), std::string::npos) << fresh.output;

  // A store file changed behind the index's back (another program, a restored backup) is read
  // again before the search answers.
  for (const auto& entry : std::filesystem::directory_iterator(Data())) {
    std::string store = test::ReadFile(entry.path());
    // Changes only the store that holds the word, leaving the other feed's file as it was. 9 is
    // the length of "Beethoven"; the new word is three letters shorter, so the size of the file
    // changes along with its content.
    if (entry.path().extension() == ".rss" && store.find("Beethoven") != std::string::npos) {
      store.replace(store.find("Beethoven"), 9, "Mozart");
      test::WriteFile(entry.path(), store);
    }
  }
  const CliRun changed = Cli("search mozart");
  EXPECT_EQ(changed.status, 0) << changed.output;
  // The old word has to be gone too: adding the new text to the index without dropping the old
  // entry would still find it.
  EXPECT_EQ(Cli("search beethoven").status, 1);

  // A damaged index is made anew from the store files.
  const auto index = Data() / "Cache" / "search.sqlite";
  // Makes sure the path is the index the program really uses. Otherwise the next line would merely
  // create an unrelated file and the test would prove nothing.
  ASSERT_TRUE(std::filesystem::exists(index));
  // 8192 bytes that do not begin like an SQLite file, so the index cannot be opened as a database.
  test::WriteFile(index, std::string(8192, '#'));
  const CliRun remade = Cli("search dom");
  EXPECT_EQ(remade.status, 0) << remade.output;
  EXPECT_NE(remade.output.find("Koeln  "), std::string::npos) << remade.output;
}

TEST_F(CliTest, NamesEveryFailedFeedWithItsReasonAndMarksItInTheList) {
  ServeFeed("/good.xml", 2);
  m_server.Handle("/gone.xml", [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
  });
  const auto opml = m_home / "list.opml";
  test::WriteFile(opml,
                  "<opml version=\"1.0\"><head><title>T</title></head><body>"
                  "<outline text=\"Good\" xmlUrl=\"" +
                      m_server.Url("/good.xml") +
                      "\"/>"
                      "<outline text=\"Gone\" xmlUrl=\"" +
                      m_server.Url("/gone.xml") +
                      "\"/>"
                      "</body></opml>");
  ASSERT_EQ(Cli("import-opml '" + opml.string() + "'").status, 0);

  // One job and several have to give the same report. The second pass also meets a feed that has
  // already failed once.
  for (const char* jobs : {"--jobs 1", "--jobs 8"}) {
    SCOPED_TRACE(jobs);
    const CliRun refreshed = Cli(std::string("refresh ") + jobs);
    // A single failed feed makes the whole run end with 1, although the other one was fetched.
    EXPECT_EQ(refreshed.status, 1) << "one feed failed: " << refreshed.output;
    EXPECT_NE(refreshed.output.find("failed: Gone: download failed (HTTP 404)"), std::string::npos)
        << refreshed.output;
    EXPECT_EQ(refreshed.output.find("failed: Good"), std::string::npos) << refreshed.output;
  }
  // A new run of the program still knows which feed fails and why.
  const CliRun listed = Cli("list");
  EXPECT_NE(listed.output.find("/gone.xml  ! download failed (HTTP 404)"), std::string::npos)
      << listed.output;
  // The line break right after the address shows that the good feed carries no failure mark. The
  // count is still 2 after two refreshes, as the second brought only known items.
  EXPECT_NE(listed.output.find("Good (2)  " + m_server.Url("/good.xml") + "\n"), std::string::npos)
      << listed.output;
}

// Ctrl+C while a server trickles: the run ends at once, keeps what it merged before, and says
// it was interrupted.
TEST_F(CliTest, AnInterruptedRefreshEndsPromptlyAndSavesWhatItMerged) {
  ServeFeed("/first.xml", 2);
  // Set on a server thread and read by the test's thread, hence atomic.
  std::atomic<bool> slowStarted{false};
  m_server.Handle("/slow.xml", [&](const httplib::Request&, httplib::Response& response) {
    slowStarted = true;
    // `offset` is the number of bytes sent so far: 300 bytes at 200 ms each make 60 seconds. The
    // chain of conditions stops the response as soon as one of them fails, for example when the
    // client has gone and write returns false.
    response.set_chunked_content_provider(
        "application/rss+xml", [&](std::size_t offset, httplib::DataSink& sink) {
          // One byte every 200 ms, bounded to about a minute.
          return offset < 300 && sink.write(" ", 1) && m_server.Pause(200ms);
        });
  });
  const auto opml = m_home / "list.opml";
  test::WriteFile(opml,
                  "<opml version=\"1.0\"><head><title>T</title></head><body>"
                  "<outline text=\"First\" xmlUrl=\"" +
                      m_server.Url("/first.xml") +
                      "\"/>"
                      "<outline text=\"Slow\" xmlUrl=\"" +
                      m_server.Url("/slow.xml") +
                      "\"/>"
                      "</body></opml>");
  ASSERT_EQ(Cli("import-opml '" + opml.string() + "'").status, 0);

  // With one job the feeds are fetched one after the other, so the quick one is merged before the
  // slow one starts; with 16 both can be under way when the signal comes.
  for (const char* jobs : {"1", "16"}) {
    SCOPED_TRACE(jobs);
    // Cleared for each pass, or the second one would take the first pass's request for its own and
    // send the signal too early.
    slowStarted = false;
    std::filesystem::remove(Data() / "Quillhaven.config.bak");
    const pid_t child = StartCli({"refresh", "--jobs", jobs});
    // Has to stop the test here: kill with -1 as process id would signal every process this user
    // may signal.
    ASSERT_GT(child, 0);
    // Waits at most 200 times 25 ms, five seconds, for the program to reach the slow feed.
    for (int i = 0; i < 200 && !slowStarted; ++i) {
      std::this_thread::sleep_for(25ms);
    }
    ASSERT_TRUE(slowStarted.load());
    std::this_thread::sleep_for(300ms);  // the first feed's merge is done by now
    const auto interrupted = std::chrono::steady_clock::now();
    kill(child, SIGINT);
    // The limit is far above the 1.5 seconds asked for below, so a run that ends late still shows
    // its real exit status beside the missed time.
    const int status = WaitFor(child, 10s);
    EXPECT_LT(std::chrono::steady_clock::now() - interrupted, 1500ms);
    // 128 + 2 = 130, the number a shell would report. Here the program has to handle the signal
    // and exit with it itself, because WaitFor gives -1 for a process that a signal killed.
    EXPECT_EQ(status, 128 + SIGINT);
    const std::string config = test::ReadFile(Data() / "Quillhaven.config");
    // The first pass has to write this feed and its two unread items despite the interrupt. The
    // second finds the items already known and has to keep the count at 2.
    EXPECT_NE(config.find("Title=\"First\""), std::string::npos) << config;
    EXPECT_NE(config.find("Unread=\"2\""), std::string::npos) << config;
  }
}

// A title may hold line breaks, terminal escapes and direction overrides: printed, it must not
// forge a line, colour the screen or hide text.
TEST_F(CliTest, PrintsFeedTextSafely) {
  m_server.Handle("/evil.xml", [](const httplib::Request&, httplib::Response& response) {
    // &#10; and &#13; become a line feed and a carriage return once the XML is parsed. C2 9B is
    // U+009B, which starts a terminal sequence, and E2 80 AE is U+202E, the right-to-left
    // override. The literal is split after these bytes because a hex escape takes in every hex
    // digit that follows, here the "31" and the "e" of "evil".
    response.set_content(
        "<rss version=\"2.0\"><channel><title>t</title><item><title>real&#10;* "
        "2099-01-01 FORGED&#13;\xC2\x9B"
        "31m red \xE2\x80\xAE"
        "evil</title>"
        "<guid>e1</guid></item></channel></rss>",
        "application/rss+xml");
  });
  const auto opml = m_home / "list.opml";
  test::WriteFile(opml,
                  "<opml version=\"1.0\"><head><title>T</title></head><body>"
                  "<outline text=\"Evil\" xmlUrl=\"" +
                      m_server.Url("/evil.xml") +
                      "\"/>"
                      "</body></opml>");
  ASSERT_EQ(Cli("import-opml '" + opml.string() + "'").status, 0);
  ASSERT_EQ(Cli("refresh").status, 0);

  const CliRun items = Cli("items 0 0");
  EXPECT_EQ(items.status, 0);
  // One item has to give exactly one line, so the line feed inside the title may not reach the
  // output.
  EXPECT_EQ(std::count(items.output.begin(), items.output.end(), '\n'), 1) << items.output;
  EXPECT_EQ(items.output.find('\r'), std::string::npos) << items.output;
  EXPECT_EQ(items.output.find("\xC2\x9B"), std::string::npos) << items.output;
  EXPECT_EQ(items.output.find("\xE2\x80\xAE"), std::string::npos) << items.output;
  // Each control character shows up as its code point in braces, and the rest of the title stays
  // readable: "31m" is left as ordinary text once the character before it is written out.
  EXPECT_NE(items.output.find("real\\u{a}* 2099-01-01 FORGED\\u{d}\\u{9b}31m red \\u{202e}evil"),
            std::string::npos)
      << items.output;
}

// Reading works on a data folder that cannot be written; writing says why it cannot, not that
// another Quillhaven runs. Needs a private mount namespace for the read-only view.
TEST_F(CliTest, AReadOnlyDataFolderIsReadAndReportedAsNotWritable) {
  ServeFeed("/a.xml", 2);
  const auto opml = m_home / "list.opml";
  test::WriteFile(opml,
                  "<opml version=\"1.0\"><head><title>T</title></head><body>"
                  "<outline text=\"A\" xmlUrl=\"" +
                      m_server.Url("/a.xml") +
                      "\"/>"
                      "</body></opml>");
  ASSERT_EQ(Cli("import-opml '" + opml.string() + "'").status, 0);
  ASSERT_EQ(Cli("refresh").status, 0);
  const std::filesystem::path view = m_home / "view";
  std::filesystem::create_directory(view);
  // Shows the data folder a second time under `view` and makes only that view read-only. It takes
  // two mounts, since a bind mount gets its read-only flag through a remount. `unshare -m` keeps
  // the mounts private to the command, so they vanish with it and Data() stays writable. The
  // script stands in double quotes, so `arguments` may not contain any.
  const auto inReadOnlyView = [&](const std::string& arguments) {
    return "unshare -m sh -c \"mount --bind '" + Data().string() + "' '" + view.string() +
           "' && mount -o remount,ro,bind '" + view.string() + "' && LANG=C XDG_CONFIG_HOME='" +
           (m_home / "config").string() + "' QUILLHAVEN_KEY_FILE='" + (m_home / "key").string() +
           "' '" QH_CLI_PATH "' --data-dir '" + view.string() + "' " + arguments +
           "\" 2>&1 </dev/null";
  };
  // Tries the bind mount alone first. Without the rights or the tool for it, the test is skipped
  // instead of blaming the program.
  if (std::system(("unshare -m sh -c \"mount --bind '" + Data().string() + "' '" + view.string() +
                   "'\" >/dev/null 2>&1")
                      .c_str()) != 0) {
    GTEST_SKIP() << "no private mount namespace here";
  }
  // Does for a finished command what Cli does for arguments; Cli itself always passes Data() as
  // the folder. If popen fails, the status is -1, which WIFEXITED does not take for a normal exit,
  // so the result is -1 too.
  const auto run = [](const std::string& command) {
    CliRun result;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t read = 0;
    while (pipe != nullptr && (read = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
      result.output.append(buffer, read);
    }
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  };

  const CliRun listed = run(inReadOnlyView("list"));
  EXPECT_EQ(listed.status, 0) << listed.output;
  EXPECT_NE(listed.output.find("A (2)"), std::string::npos) << listed.output;
  // A search keeps its index in memory where it cannot write it.
  const CliRun searched = run(inReadOnlyView("search item"));
  EXPECT_EQ(searched.status, 0) << searched.output;
  EXPECT_NE(searched.output.find("/a.xml item 1"), std::string::npos) << searched.output;
  const CliRun refreshed = run(inReadOnlyView("refresh"));
  // 3 tells a folder that cannot be written from one in use, which gives 4. The check for
  // "running" below guards against the wrong message in the same way.
  EXPECT_EQ(refreshed.status, 3) << refreshed.output;
  EXPECT_NE(refreshed.output.find("cannot be written"), std::string::npos) << refreshed.output;
  EXPECT_EQ(refreshed.output.find("running"), std::string::npos) << refreshed.output;
}

TEST_F(CliTest, ImportSaysHowManyFeedsItLeftOutForTheirAddresses) {
  const auto mixed = m_home / "mixed.opml";
  test::WriteFile(mixed,
                  "<opml><head><title>Gemischt</title></head><body>"
                  "<outline text=\"Web\" xmlUrl=\"" +
                      m_server.Url("/web.xml") +
                      "\"/>"
                      "<outline text=\"Datei\" xmlUrl=\"file:///etc/passwd\"/>"
                      "<outline text=\"Skript\" xmlUrl=\"javascript:alert(1)\"/>"
                      "</body></opml>");
  // Two of the three outlines have a scheme other than http or https, hence the 2 in the message.
  // No handler answers /web.xml, so the remaining feed has to be accepted by its address alone.
  const CliRun imported = Cli("import-opml '" + mixed.string() + "'");
  EXPECT_EQ(imported.status, 0) << imported.output;
  EXPECT_NE(imported.output.find(
                "Feeds left out of the OPML file (their addresses are not http or https): 2"),
            std::string::npos)
      << imported.output;
  const CliRun listed = Cli("list");
  EXPECT_NE(listed.output.find("Web"), std::string::npos) << listed.output;
  EXPECT_EQ(listed.output.find("Datei"), std::string::npos) << listed.output;

  // Nothing left to subscribe to: the import fails and says both.
  const auto none = m_home / "none.opml";
  test::WriteFile(none,
                  "<opml><head><title>Nichts</title></head><body>"
                  "<outline text=\"Datei\" xmlUrl=\"file:///etc/passwd\"/></body></opml>");
  const CliRun failed = Cli("import-opml '" + none.string() + "'");
  EXPECT_EQ(failed.status, 1) << failed.output;
  EXPECT_NE(failed.output.find("Error importing the OPML file."), std::string::npos)
      << failed.output;
  EXPECT_NE(failed.output.find(
                "Feeds left out of the OPML file (their addresses are not http or https): 1"),
            std::string::npos)
      << failed.output;
}

TEST_F(CliTest, RefusesBadArgumentsAndUnreadableFiles) {
  // Pairs arguments with the expected status. Unknown commands, missing values, a job count of 0
  // and names that match nothing give 2; a file that cannot be read for the import gives 1, and an
  // export that cannot be written gives 3.
  const struct {
    const char* arguments;
    int status;
  } cases[] = {
      {"", 2},
      {"frobnicate", 2},
      {"items", 2},
      {"items nogroup nofeed", 2},
      {"refresh 7", 2},
      {"refresh --jobs", 2},
      {"refresh --jobs 0", 2},
      {"refresh --jobs many", 2},
      {"refresh --jobs 2 a b c", 2},
      {"import-opml /nonexistent.opml", 1},
      {"add --pick", 2},
      {"export-opml /nonexistent/folder/out.opml", 3},
      {"--help", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Cli(c.arguments).status, c.status);
  }

  // XML that breaks off inside an open element. The run has to stop with 3 and keep the same bytes
  // under the name ending in .unreadable, so the user's file is not lost to a fresh, empty one.
  test::WriteFile(Data() / "Quillhaven.config", "<Quillhaven><GroupList>");
  const CliRun damaged = Cli("list");
  EXPECT_EQ(damaged.status, 3) << damaged.output;
  EXPECT_EQ(test::ReadFile(Data() / "Quillhaven.config.unreadable"), "<Quillhaven><GroupList>");
}

TEST_F(CliTest, SpeaksTheLanguageTheUserChose) {
  ServeFeed("/feed.xml", 1);
  const auto opml = m_home / "list.opml";
  test::WriteFile(opml,
                  "<opml><head><title>Technik</title></head><body><outline text=\"Heise\" "
                  "xmlUrl=\"" +
                      m_server.Url("/feed.xml") + "\"/></body></opml>");
  // Applies to all following runs of this test, as Cli reads the member each time.
  m_locale = "de_DE.UTF-8";
  ASSERT_EQ(Cli("import-opml '" + opml.string() + "'").status, 0);

  EXPECT_NE(Cli("refresh").output.find("1 von 1 RSS Feeds"), std::string::npos)
      << "no German file ships, so a German user keeps the built-in texts";

  std::filesystem::create_directories(m_home / "config" / "Tovrik Software Solutions");
  test::WriteFile(m_home / "config" / "Tovrik Software Solutions" / "Quillhaven.conf",
                  "[General]\nLanguage=en-en.lng\n");
  // m_locale is still German, so English text can come only from the Language entry just written:
  // the setting wins over the environment.
  EXPECT_NE(Cli("refresh").output.find("1 of 1 RSS feeds"), std::string::npos);
}

TEST_F(CliTest, ChangesNothingItCannotSaveOrRead) {
  ServeFeed("/feed.xml", 2);
  const auto opml = m_home / "list.opml";
  test::WriteFile(opml,
                  "<opml><head><title>Technik</title></head><body><outline text=\"Heise\" "
                  "xmlUrl=\"" +
                      m_server.Url("/feed.xml") + "\"/></body></opml>");
  ASSERT_EQ(Cli("import-opml '" + opml.string() + "'").status, 0);
  ASSERT_EQ(Cli("refresh").status, 0);
  // Lists the folder anew on each call and returns the feed stores, told by their extension.
  const auto storeFiles = [this] {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(Data())) {
      if (entry.path().extension() == ".rss") {
        found.push_back(entry.path());
      }
    }
    return found;
  };
  // Exactly one feed was imported, so one store is expected; front() below needs at least that
  // one.
  ASSERT_EQ(storeFiles().size(), 1u);

  // A damaged store file is reported, not shown as a feed without items.
  const auto store = storeFiles().front();
  const std::string good = test::ReadFile(store);
  // Half the file is kept, so the XML breaks off in the middle. The good text is put back
  // afterwards, because the next part compares against it.
  test::WriteFile(store, good.substr(0, good.size() / 2));
  EXPECT_EQ(Cli("items 0 0").status, 3);
  test::WriteFile(store, good);

  // A key file others can read is not trusted: nothing is fetched or written.
  std::filesystem::permissions(m_home / "key", std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  // Counted before the refused run and compared after it: an equal number shows that the key file
  // is checked before any feed is requested.
  const auto requests = m_server.Requests().size();
  const CliRun refused = Cli("refresh");
  EXPECT_EQ(refused.status, 3) << refused.output;
  EXPECT_EQ(m_server.Requests().size(), requests);
  EXPECT_EQ(test::ReadFile(store), good);
}

TEST_F(CliTest, RefusesWhileAnotherQuillhavenWorksOnTheDataFolder) {
  std::filesystem::create_directories(Data());
  // The lock is held by the test's own process until the end of the test, so each run below meets
  // a folder in use.
  const auto lock = InstanceLock::TryAcquire(Data());
  ASSERT_TRUE(lock);
  ServeFeed("/feed.xml", 1);
  // Even `list`, which only reads, is refused. The first entry is spelled as std::string because
  // all elements of the braced list need one type.
  for (const std::string& arguments : {std::string("list"), "add " + m_server.Url("/feed.xml")}) {
    SCOPED_TRACE(arguments);
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.output.find("running"), std::string::npos) << run.output;
  }
  EXPECT_TRUE(m_server.Requests().empty()) << "nothing is looked up for a folder in use";
}

// add: a site's feeds are listed when there are several, the one picked (or the only one) is
// added with its own title to the first group, a duplicate is refused, failures say why.
TEST_F(CliTest, AddsTheFeedASiteOffers) {
  // A second server has its own port, so the page below offers one feed by a relative link and one
  // by a full address elsewhere. Both have to be listed with complete addresses.
  test::LoopbackServer other;
  m_server.Handle("/", [&other](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        "<html><head><title>Site A</title>"
        "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"Alles\" href=\"/alpha.xml\">"
        "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"Kommentare\" href=\"" +
            other.Url("/beta.atom") + "\"></head><body>hi</body></html>",
        "text/html");
  });
  m_server.Handle("/alpha.xml", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        "<rss><channel><title>Alpha Nachrichten</title><item><title>a1</title>"
        "<guid>a1</guid></item></channel></rss>",
        "application/rss+xml");
  });
  m_server.Handle("/feed.json", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        R"({"version": "https://jsonfeed.org/version/1.1", "title": "Json Feed", "items": [
            {"id": "j1", "title": "Eins", "content_text": "Hallo"},
            {"id": "j2", "title": "Zwei", "content_html": "<p>Text</p>"}]})",
        "application/feed+json");
  });
  // A page without feed links. Adding it is expected to end up at /feed.xml on the same server, so
  // the program has to look beyond the page itself.
  m_server.Handle("/empty/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<html><body>no links</body></html>", "text/html");
  });
  ServeFeed("/feed.xml", 1);
  m_server.Handle("/picture", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("\x89PNG", "image/png");
  });
  const std::string site = m_server.Url("/");

  const CliRun several = Cli("add " + site);
  // Several feeds without --pick is a question back to the user, so the status is 2 and nothing is
  // stored.
  EXPECT_EQ(several.status, 2) << several.output;
  EXPECT_NE(several.output.find("1. Alles <" + m_server.Url("/alpha.xml") + ">\n"),
            std::string::npos)
      << several.output;
  EXPECT_NE(several.output.find("2. Kommentare <" + other.Url("/beta.atom") + ">\n"),
            std::string::npos)
      << several.output;
  EXPECT_FALSE(std::filesystem::exists(Data() / "Quillhaven.config")) << "nothing was added";

  // The rows build on each other and may not be reordered: the first `--pick 1` adds the feed, the
  // second finds it subscribed. The row with an unknown group uses a feed that is already there
  // and still expects 2, so the group is checked before the duplicate.
  const struct {
    std::string arguments;
    int status;
    std::string said;
  } cases[] = {
      {"add --pick 3 " + site, 2, "only 2 feeds"},
      {"add --pick 0 " + site, 2, "--pick"},
      {"add --pick 1 " + site, 0, "Alpha Nachrichten <" + m_server.Url("/alpha.xml") + ">"},
      {"add --pick 1 " + site, 1, "already subscribed"},
      {"add --title 'Alpha, anders' " + m_server.Url("/alpha.xml"), 1, "already subscribed"},
      {"add " + m_server.Url("/feed.json"), 0, "Json Feed"},
      {"add " + m_server.Url("/empty/"), 0, m_server.Url("/feed.xml")},
      {"add --group Nirgends " + m_server.Url("/feed.json"), 2, "no group"},
      {"add " + m_server.Url("/missing"), 1, "HTTP 404"},
      {"add " + m_server.Url("/picture"), 1, "neither a web page nor a feed"},
      {"add", 2, "ADDRESS"},
      {"add a b", 2, "ADDRESS"},
      {"add --colour red " + site, 2, "--colour"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const CliRun run = Cli(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
  }

  // Succeeds only if each subscribed feed can be fetched, so the rows that failed above may not
  // have left a subscription behind. It also makes sure the counts below reflect a full download.
  ASSERT_EQ(Cli("refresh").status, 0);
  const CliRun listed = Cli("list");
  EXPECT_NE(listed.output.find("0  My Feeds\n"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("0  Alpha Nachrichten (1)  " + m_server.Url("/alpha.xml")),
            std::string::npos)
      << listed.output;
  EXPECT_NE(listed.output.find("1  Json Feed (2)  " + m_server.Url("/feed.json")),
            std::string::npos)
      << listed.output;
  EXPECT_NE(listed.output.find("2  127.0.0.1 (1)  " + m_server.Url("/feed.xml")), std::string::npos)
      << "a feed without a title is named by its host: " << listed.output;
}

// Temporaries a crash left behind go at the next start, but only once the data folder is ours.
TEST_F(CliTest, RemovesLeftoverTemporariesOnceItHoldsTheDataFolder) {
  std::filesystem::create_directories(Data());
  const char* leftovers[] = {"tmp.xml", "tmp.2.xml", ".Quillhaven.config.tmp-1-2-3"};
  for (const char* name : leftovers) {
    test::WriteFile(Data() / name, "left over");
  }
  // A store that no configuration mentions. It has to survive the cleaning, which may take only
  // temporaries.
  test::WriteFile(Data() / "12.rss", "store");
  {
    // The inner block ends the lock's life before the next run. While it is held, the leftovers
    // could belong to the program that is working there, so the refused run may not touch them.
    const auto lock = InstanceLock::TryAcquire(Data());
    ASSERT_TRUE(lock);
    EXPECT_EQ(Cli("list").status, 4);
    for (const char* name : leftovers) {
      EXPECT_TRUE(std::filesystem::exists(Data() / name)) << name;
    }
  }
  const CliRun run = Cli("list");
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* name : leftovers) {
    EXPECT_FALSE(std::filesystem::exists(Data() / name)) << name;
  }
  EXPECT_EQ("store", test::ReadFile(Data() / "12.rss"));
}

}  // namespace
}  // namespace quillhaven
