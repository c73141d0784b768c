#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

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

TEST_F(CliTest, SpeaksTheLanguageTheUserChose) {
  ServeFeed("/feed.xml", 1);
  const auto opml = m_home / "list.opml";
  test::WriteFile(opml,
                  "<opml><head><title>Technik</title></head><body><outline text=\"Heise\" "
                  "xmlUrl=\"" +
                      m_server.Url("/feed.xml") + "\"/></body></opml>");
  m_locale = "de_DE.UTF-8";
  ASSERT_EQ(Cli("import-opml '" + opml.string() + "'").status, 0);

  EXPECT_NE(Cli("refresh").output.find("1 von 1 RSS Feeds"), std::string::npos)
      << "no German file ships, so a German user keeps the built-in texts";

  std::filesystem::create_directories(m_home / "config" / "Tovrik Software Solutions");
  test::WriteFile(m_home / "config" / "Tovrik Software Solutions" / "Quillhaven.conf",
                  "[General]\nLanguage=en-en.lng\n");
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
  const auto storeFiles = [this] {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(Data())) {
      if (entry.path().extension() == ".rss") {
        found.push_back(entry.path());
      }
    }
    return found;
  };
  ASSERT_EQ(storeFiles().size(), 1u);

  // A damaged store file is reported, not shown as a feed without items.
  const auto store = storeFiles().front();
  const std::string good = test::ReadFile(store);
  test::WriteFile(store, good.substr(0, good.size() / 2));
  EXPECT_EQ(Cli("items 0 0").status, 3);
  test::WriteFile(store, good);

  // A key file others can read is not trusted: nothing is fetched or written.
  std::filesystem::permissions(m_home / "key", std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  const auto requests = m_server.Requests().size();
  const CliRun refused = Cli("refresh");
  EXPECT_EQ(refused.status, 3) << refused.output;
  EXPECT_EQ(m_server.Requests().size(), requests);
  EXPECT_EQ(test::ReadFile(store), good);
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
