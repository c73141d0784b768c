#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "app/instance_lock.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

struct CliRun {
  int status = -1;
  std::string output;  // standard output and standard error
};

// Runs quillhaven-cli through the shell, as a script or cron job would.
class CliTest : public ::testing::Test {
 protected:
  CliRun Cli(const std::string& arguments, const std::string& input = "") {
    const std::string command = "LANG=C.UTF-8 QUILLHAVEN_KEY_FILE='" + (m_home / "key").string() +
                                "' '" QH_CLI_PATH "' --data-dir '" + Data().string() + "' " +
                                arguments + " 2>&1" +
                                (input.empty() ? " </dev/null" : " <<'EOF'\n" + input + "\nEOF");
    CliRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
      return run;
    }
    char buffer[4096];
    std::size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
      run.output.append(buffer, read);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  std::filesystem::path Data() const { return m_home / "data"; }

  void ServeFeed(const std::string& path, int items) {
    std::string xml = "<rss version=\"2.0\"><channel>";
    for (int i = 0; i < items; ++i) {
      xml += "<item><title>" + path + " item " + std::to_string(i) + "</title><guid>" + path +
             std::to_string(i) + "</guid></item>";
    }
    xml += "</channel></rss>";
    m_server.Handle(path, [xml](const httplib::Request&, httplib::Response& response) {
      response.set_content(xml, "application/rss+xml");
    });
  }

  test::TempFolder m_home;
  test::LoopbackServer m_server;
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

TEST_F(CliTest, RefusesBadArgumentsAndUnreadableFiles) {
  const struct {
    const char* arguments;
    int status;
  } cases[] = {
      {"", 2},
      {"frobnicate", 2},
      {"items", 2},
      {"items nogroup nofeed", 2},
      {"refresh 7", 2},
      {"import-opml /nonexistent.opml", 1},
      {"export-opml /nonexistent/folder/out.opml", 3},
      {"--help", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Cli(c.arguments).status, c.status);
  }

  test::WriteFile(Data() / "Quillhaven.config", "<Quillhaven><GroupList>");
  const CliRun damaged = Cli("list");
  EXPECT_EQ(damaged.status, 3) << damaged.output;
  EXPECT_EQ(test::ReadFile(Data() / "Quillhaven.config.unreadable"), "<Quillhaven><GroupList>");
}

TEST_F(CliTest, RefusesWhileAnotherQuillhavenWorksOnTheDataFolder) {
  std::filesystem::create_directories(Data());
  const auto lock = InstanceLock::TryAcquire(Data());
  ASSERT_TRUE(lock);
  const CliRun run = Cli("list");
  EXPECT_EQ(run.status, 4);
  EXPECT_NE(run.output.find("running"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace quillhaven
