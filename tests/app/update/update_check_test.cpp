/*
 * Checks how version texts are compared and how the newest version is fetched from a server. The
 * fetch tests run against a loopback server and give the check a work folder, which must be empty
 * afterwards whether the fetch succeeded, failed or was cancelled. All failures look alike to the
 * caller: an empty version.
 */
#include "app/update/update_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

TEST(UpdateCheck, ComparesVersionsAsNumbersWithoutDots) {
  const struct {
    const char* version;
    int number;
    bool newer;
  } cases[] = {
      {"1.1.29.0", 11290, false}, {"1.1.30.0", 11300, true}, {"1.2", 12, false}, {"", 0, false},
      {"2.0.0.0", 2000, false},   {"1.1.29.1", 11291, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(VersionNumber(c.version), c.number);
    EXPECT_EQ(IsNewerThanProgram(c.version), c.newer);
  }
}

TEST(UpdateCheck, ReadsTheNewestVersionFromTheVersionDocument) {
  test::TempFolder work;
  test::LoopbackServer server;
  Settings settings;
  settings.UseProxy = 1;
  settings.TimeOut = 2;
  const struct {
    const char* path;
    int status;
    const char* body;
    const char* expected;
  } cases[] = {
      {"/newer", 200, "<Tovrik><Products Quillhaven1.0=\"1.1.30.0\" Other=\"9\"/></Tovrik>",
       "1.1.30.0"},
      {"/no-attribute", 200, "<Tovrik><Products/></Tovrik>", ""},
      {"/other-root", 200, "<Versions><Products Quillhaven1.0=\"9.9\"/></Versions>", ""},
      {"/broken", 200, "<Tovrik><Products", ""},
      {"/missing", 404, "not here", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The handler refers to the loop's case, which works because the request is made within the
    // same round.
    server.Handle(c.path, [&c](const httplib::Request&, httplib::Response& response) {
      response.status = c.status;
      response.set_content(c.body, "text/xml");
    });
    EXPECT_EQ(ReadNewestVersion(server.Url(c.path), settings, work.Path()), c.expected);
  }
  // A refused connection is covered here, where no response arrives at all.
  EXPECT_EQ(ReadNewestVersion("http://127.0.0.1:1/version.xml", settings, work.Path()), "");
  EXPECT_TRUE(std::filesystem::is_empty(work.Path())) << "no temporary file is left";
}

TEST(UpdateCheck, ACancelledCheckEndsWithoutAVersionOrAFileLeft) {
  test::TempFolder work;
  test::LoopbackServer server;
  std::atomic<bool> release{false};
  server.Handle("/slow", [&release](const httplib::Request&, httplib::Response& response) {
    // Answers only when the test lets it, or after a bounded wait.
    for (int i = 0; i < 100 && !release; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    response.set_content("<Tovrik><Products Quillhaven1.0=\"9.9.9.9\"/></Tovrik>", "text/xml");
  });
  Settings settings;
  settings.TimeOut = 30;
  std::atomic<bool> cancel{false};
  std::thread closing([&cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancel = true;
  });
  EXPECT_EQ(ReadNewestVersion(server.Url("/slow"), settings, work.Path(), &cancel), "");
  release = true;
  closing.join();
  EXPECT_TRUE(std::filesystem::is_empty(work.Path())) << "no temporary file is left";
}

}  // namespace
}  // namespace quillhaven
