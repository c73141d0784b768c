#include "fetch/http_download.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::LoopbackServer;
using test::RecordedRequest;
using namespace std::chrono_literals;

constexpr const char* kFeedBody = "<rss version=\"2.0\"><channel><title>t</title></channel></rss>";

void Serve(LoopbackServer& server, const std::string& path, std::string body,
           const char* contentType = "application/rss+xml") {
  server.Handle(path, [body, contentType](const httplib::Request&, httplib::Response& response) {
    response.set_content(body, contentType);
  });
}

void Redirect(LoopbackServer& server, const std::string& path, int status, std::string location,
              const char* headerName = "Location") {
  server.Handle(path, [=](const httplib::Request&, httplib::Response& response) {
    response.status = status;
    response.set_header(headerName, location);
    response.set_content("<html>moved</html>", "text/html");
  });
}

// A download that brought no answer, and why.
void ExpectFailure(const DownloadResult& result, DownloadFailure failure,
                   const std::string& detail) {
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.failure, failure);
  EXPECT_EQ(result.detail, detail);
}

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnvironment {
 public:
  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    Apply(name, value);
  }
  ~ScopedEnvironment() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      Apply(it->first, it->second);
    }
  }

 private:
  static void Apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

class HttpDownloadTest : public ::testing::Test {
 protected:
  // Direct connections by default, so that a proxy set in the environment never takes part.
  DownloadRequest RequestFor(const std::string& url) const {
    DownloadRequest request;
    request.url = url;
    request.proxyMode = 1;
    request.timeout = 5;
    request.targetPath = Target();
    return request;
  }
  std::filesystem::path Target() const { return m_temp / "tmp.xml"; }

  test::TempFolder m_temp;
  LoopbackServer m_server;
};

// --- the first request -----------------------------------------------------------------------

// The header lines of a request as sent, with blanks at the end of a line dropped.
std::vector<std::string> HeaderLines(const std::vector<std::string>& head) {
  std::vector<std::string> lines;
  for (std::size_t i = 1; i < head.size(); ++i) {
    std::string line = head[i];
    while (!line.empty() && line.back() == ' ') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(HttpDownloadTest, FirstConditionalRequestSendsEmptyValidatorsAndTheExactAccept) {
  // A raw listener, because the test server would hide header lines with empty values.
  test::RawRequestCapture server(
      "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\n<rss>");
  const DownloadResult result = Download(RequestFor(server.Url("/feed.xml?id=7")));

  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(test::ReadFile(Target()), "<rss>");
  const auto heads = server.Heads();
  ASSERT_EQ(heads.size(), 1u);
  ASSERT_FALSE(heads[0].empty());
  EXPECT_EQ(heads[0][0], "GET /feed.xml?id=7 HTTP/1.1");
  const std::vector<std::string> lines = HeaderLines(heads[0]);
  EXPECT_TRUE(Contains(
      lines,
      "Accept: text/*, application/xml, application/rss+xml, application/xhtml+xml,*/*;q=0.5"));
  EXPECT_TRUE(Contains(lines, "If-Modified-Since:"));
  EXPECT_TRUE(Contains(lines, "If-None-Match:"));
  EXPECT_TRUE(Contains(lines, "User-Agent: Quillhaven/1.1.29.0"));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.rfind("Accept:", 0) == 0; }),
            1);
  for (const std::string& line : lines) {
    EXPECT_NE(line.rfind("Authorization", 0), 0u) << line;
    EXPECT_NE(line.rfind("Referer", 0), 0u) << line;
  }
}

TEST_F(HttpDownloadTest, AsksForACompressedTransfer) {
  Serve(m_server, "/feed.xml", kFeedBody);
  EXPECT_EQ(Download(RequestFor(m_server.Url("/feed.xml"))).status, 200);
  const std::vector<RecordedRequest> requests = m_server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].Header("Accept-Encoding").find("gzip"), std::string::npos);
}

TEST_F(HttpDownloadTest, StoredValidatorsAreSentAndUnconditionalRequestsSendOnlyAccept) {
  Serve(m_server, "/feed.xml", kFeedBody);
  DownloadRequest conditional = RequestFor(m_server.Url("/feed.xml"));
  conditional.lastCheck = "Sat, 01 Jan 2022 10:00:00 GMT";
  conditional.etag = "\"v1\"";
  DownloadRequest unconditional = conditional;
  unconditional.conditGet = 0;

  EXPECT_EQ(Download(conditional).status, 200);
  EXPECT_EQ(Download(unconditional).status, 200);

  const std::vector<RecordedRequest> requests = m_server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Header("If-Modified-Since"), "Sat, 01 Jan 2022 10:00:00 GMT");
  EXPECT_EQ(requests[0].Header("If-None-Match"), "\"v1\"");
  EXPECT_EQ(requests[1].Header("Accept"), kAcceptHeader);
  EXPECT_FALSE(requests[1].HasHeader("If-Modified-Since"));
  EXPECT_FALSE(requests[1].HasHeader("If-None-Match"));
}

TEST_F(HttpDownloadTest, StoredValidatorsCannotAddHeaderLines) {
  Serve(m_server, "/feed.xml", kFeedBody);
  DownloadRequest request = RequestFor(m_server.Url("/feed.xml"));
  request.etag = "\"v1\"\r\nX-Injected: yes";

  EXPECT_EQ(Download(request).status, 200);
  const std::vector<RecordedRequest> requests = m_server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].HasHeader("X-Injected"));
}

// --- answers and the target file ---------------------------------------------------------------

TEST_F(HttpDownloadTest, SavesTheBodyOfA200AndReturnsItsValidators) {
  const std::string body("<rss>\r\nbinary \0 bytes\xff</rss>", 29);
  m_server.Handle("/feed.xml", [&](const httplib::Request&, httplib::Response& response) {
    response.set_header("ETag", "\"abc\"");
    response.set_header("Last-Modified", "Sun, 02 Jan 2022 08:00:00 GMT");
    response.set_content(body, "application/octet-stream");
  });
  test::WriteFile(Target(), "an older, longer download that must be replaced completely");

  const DownloadResult result = Download(RequestFor(m_server.Url("/feed.xml")));

  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.etag, "\"abc\"");
  EXPECT_EQ(result.lastCheck, "Sun, 02 Jan 2022 08:00:00 GMT");
  EXPECT_EQ(result.contentType, "application/octet-stream");
  EXPECT_EQ(result.finalUrl, m_server.Url("/feed.xml"));
  EXPECT_EQ(test::ReadFile(Target()), body);
  EXPECT_EQ(result.failure, DownloadFailure::kNone);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.detail, "");
}

TEST_F(HttpDownloadTest, AnEmpty200BodyLeavesAnEmptyFile) {
  Serve(m_server, "/feed.xml", "");
  EXPECT_EQ(Download(RequestFor(m_server.Url("/feed.xml"))).status, 200);
  ASSERT_TRUE(std::filesystem::exists(Target()));
  EXPECT_EQ(std::filesystem::file_size(Target()), 0u);
}

TEST_F(HttpDownloadTest, A304OnMatchingValidatorsWritesNoFile) {
  m_server.Handle("/feed.xml", [](const httplib::Request& request, httplib::Response& response) {
    response.set_header("ETag", "\"abc\"");
    if (request.get_header_value("If-None-Match") == "\"abc\"") {
      response.status = 304;
      return;
    }
    response.set_content(kFeedBody, "application/rss+xml");
  });
  DownloadRequest request = RequestFor(m_server.Url("/feed.xml"));
  request.etag = "\"abc\"";
  test::WriteFile(Target(), "stale bytes of an earlier download");

  const DownloadResult result = Download(request);

  EXPECT_EQ(result.status, 304);
  EXPECT_EQ(result.etag, "\"abc\"");
  EXPECT_FALSE(std::filesystem::exists(Target()));
}

TEST_F(HttpDownloadTest, ErrorStatusesAreReturnedWithoutAFile) {
  for (int status : {404, 500, 410}) {
    SCOPED_TRACE(status);
    m_server.Handle("/feed.xml", [status](const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_content("<html>error page</html>", "text/html");
    });
    const DownloadResult result = Download(RequestFor(m_server.Url("/feed.xml")));
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.failure, DownloadFailure::kNone) << "the server answered";
    EXPECT_FALSE(std::filesystem::exists(Target()));
  }
}

TEST_F(HttpDownloadTest, DecodesACompressedBody) {
  const std::string compressed = test::ReadFile(test::Fixture("http/feed.xml.gz"));
  m_server.Handle("/feed.xml", [&](const httplib::Request&, httplib::Response& response) {
    response.set_header("Content-Encoding", "gzip");
    response.set_content(compressed, "application/octet-stream");
  });

  EXPECT_EQ(Download(RequestFor(m_server.Url("/feed.xml"))).status, 200);
  EXPECT_EQ(test::ReadFile(Target()), test::ReadFile(test::Fixture("http/feed.xml")));
}

TEST_F(HttpDownloadTest, AnEndlessBodyStopsAtTheLimitAndLeavesNoFile) {
  for (int status : {200, 302}) {
    SCOPED_TRACE(status);
    m_server.Handle("/feed.xml", [&, status](const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_header("Location", "/elsewhere.xml");
      response.set_chunked_content_provider(
          "application/octet-stream", [&](std::size_t offset, httplib::DataSink& sink) {
            // Bounded all the same: far past the client's limit the server gives up by itself.
            const std::string chunk(16 * 1024, 'x');
            return offset < 64u * 1024u * 1024u && sink.write(chunk.data(), chunk.size());
          });
    });
    DownloadRequest request = RequestFor(m_server.Url("/feed.xml"));
    request.maxBodyBytes = 256 * 1024;
    test::WriteFile(Target(), "stale");

    const DownloadResult result = Download(request);
    ExpectFailure(result, DownloadFailure::kTooLarge, "larger than 256 KB");
    EXPECT_EQ(result.reason, (FailureReason{FailureCode::kTooLarge, 0, "256 KB"}));
    EXPECT_FALSE(std::filesystem::exists(Target()));
    EXPECT_TRUE(m_server.RequestsFor("/elsewhere.xml").empty());
  }
}

// A link planted under the target's name is replaced by the download, never followed: neither an
// outside file it points at nor a missing one it names is written.
TEST_F(HttpDownloadTest, ALinkPlantedAsTheTargetIsReplacedNotFollowed) {
  Serve(m_server, "/feed.xml", kFeedBody);
  test::TempFolder outside;
  for (const bool outsideFileExists : {true, false}) {
    SCOPED_TRACE(outsideFileExists ? "link to a file" : "dangling link");
    const std::filesystem::path victim = outside / (outsideFileExists ? "victim" : "created");
    if (outsideFileExists) {
      test::WriteFile(victim, "keep me");
    }
    std::filesystem::remove(Target());
    std::filesystem::create_symlink(victim, Target());

    EXPECT_EQ(Download(RequestFor(m_server.Url("/feed.xml"))).status, 200);

    EXPECT_FALSE(std::filesystem::is_symlink(Target()));
    EXPECT_EQ(test::ReadFile(Target()), kFeedBody);
    if (outsideFileExists) {
      EXPECT_EQ(test::ReadFile(victim), "keep me");
    } else {
      EXPECT_FALSE(std::filesystem::exists(victim));
    }
  }
}

TEST_F(HttpDownloadTest, ATargetFileThatCannotBeCreatedFailsTheDownload) {
  Serve(m_server, "/feed.xml", kFeedBody);
  DownloadRequest request = RequestFor(m_server.Url("/feed.xml"));
  request.targetPath = m_temp / "no such folder" / "tmp.xml";
  ExpectFailure(Download(request), DownloadFailure::kTargetFile,
                "cannot write " + request.targetPath.string());
}

// --- addresses -------------------------------------------------------------------------------

TEST_F(HttpDownloadTest, AnAddressThatDoesNotSplitSendsNothing) {
  const std::string port = std::to_string(m_server.Port());
  const std::vector<std::string> urls{"",
                                      "   ",
                                      "feed.xml",
                                      "/feed.xml",
                                      "127.0.0.1:" + port + "/feed.xml",
                                      "http://",
                                      "ftp://127.0.0.1:" + port + "/feed.xml",
                                      "gopher://127.0.0.1:" + port + "/feed.xml",
                                      "feed://127.0.0.1:" + port + "/feed.xml"};
  Serve(m_server, "/feed.xml", kFeedBody);
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    ExpectFailure(Download(RequestFor(url)), DownloadFailure::kBadAddress,
                  "not an http or https address");
    EXPECT_FALSE(std::filesystem::exists(Target()));
  }
  EXPECT_TRUE(m_server.Requests().empty());
}

TEST(HostOf, IsTheLowerCaseHostOfAnAddressDownloadWouldReach) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"http://Feeds.Example.COM:8080/rss?x=1", "feeds.example.com"},
      {"  https://example.org/feed  ", "example.org"},
      {"http://user:pass@127.0.0.1/feed.xml", "127.0.0.1"},
      {"http://[::1]:81/feed.xml", "[::1]"},
      {"feed.xml", ""},
      {"ftp://example.org/feed.xml", ""},
      {"http://", ""},
  };
  for (const auto& [url, host] : cases) {
    EXPECT_EQ(HostOf(url), host) << url;
  }
}

TEST_F(HttpDownloadTest, ARefusedConnectionIsStatusZero) {
  std::string url;
  int port = 0;
  {
    LoopbackServer gone;
    url = gone.Url("/feed.xml");
    port = gone.Port();
  }
  const DownloadResult result = Download(RequestFor(url));
  ExpectFailure(result, DownloadFailure::kConnectFailed,
                "cannot connect to 127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(result.reason,
            (FailureReason{FailureCode::kConnectFailed, 0, "127.0.0.1:" + std::to_string(port)}))
      << "the same for the user, as a value";
  EXPECT_NE(result.error, "") << "curl's own text";
}

// --- redirections ----------------------------------------------------------------------------

enum class LocationKind {
  kAbsoluteOtherHost,
  kAbsoluteSameHost,
  kRootRelative,
  kPathRelative,
  kSchemeRelative,
  kLowerCaseHeader
};

struct RedirectCase {
  int status;
  LocationKind kind;
};

std::string CaseName(const ::testing::TestParamInfo<RedirectCase>& redirect) {
  static const char* const kKinds[] = {"AbsoluteOtherHost", "AbsoluteSameHost", "RootRelative",
                                       "PathRelative",      "SchemeRelative",   "LowerCaseHeader"};
  return std::to_string(redirect.param.status) + kKinds[static_cast<int>(redirect.param.kind)];
}

class HttpRedirectTest : public HttpDownloadTest,
                         public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(HttpRedirectTest, FollowsToTheNewAddressWithAPlainRequest) {
  const RedirectCase& c = GetParam();
  LoopbackServer other;  // another port counts as another host
  const bool elsewhere =
      c.kind == LocationKind::kAbsoluteOtherHost || c.kind == LocationKind::kSchemeRelative;
  LoopbackServer& destination = elsewhere ? other : m_server;
  destination.Handle("/dir/new.xml", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("ETag", "\"new\"");
    response.set_content("<rss>moved here</rss>", "application/rss+xml");
  });
  std::string location;
  switch (c.kind) {
    case LocationKind::kAbsoluteOtherHost:
      location = other.Url("/dir/new.xml");
      break;
    case LocationKind::kAbsoluteSameHost:
      location = m_server.Url("/dir/new.xml");
      break;
    case LocationKind::kRootRelative:
    case LocationKind::kLowerCaseHeader:
      location = "/dir/new.xml";
      break;
    case LocationKind::kPathRelative:
      location = "new.xml";
      break;
    case LocationKind::kSchemeRelative:
      location = "//127.0.0.1:" + std::to_string(other.Port()) + "/dir/new.xml";
      break;
  }
  m_server.Handle("/dir/old.xml", [&](const httplib::Request&, httplib::Response& response) {
    response.status = c.status;
    response.set_header("ETag", "\"old\"");
    response.set_header(c.kind == LocationKind::kLowerCaseHeader ? "location" : "Location",
                        location);
    response.set_content("<html>moved</html>", "text/html");
  });
  DownloadRequest request = RequestFor(m_server.Url("/dir/old.xml"));
  request.lastCheck = "Sat, 01 Jan 2022 10:00:00 GMT";
  request.etag = "\"stored\"";

  const DownloadResult result = Download(request);

  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(test::ReadFile(Target()), "<rss>moved here</rss>");
  EXPECT_EQ(result.etag, "\"old\"") << "validators come from the first answer";
  EXPECT_EQ(result.finalUrl, destination.Url("/dir/new.xml")) << "where the answer came from";
  EXPECT_EQ(result.contentType, "application/rss+xml") << "the last answer's type";
  const std::vector<RecordedRequest> followed = destination.RequestsFor("/dir/new.xml");
  ASSERT_EQ(followed.size(), 1u);
  EXPECT_FALSE(followed[0].HasHeader("If-None-Match"));
  EXPECT_FALSE(followed[0].HasHeader("If-Modified-Since"));
  EXPECT_NE(followed[0].Header("Accept"), kAcceptHeader);
}

std::vector<RedirectCase> AllRedirectCases() {
  std::vector<RedirectCase> cases;
  for (int status : {301, 302, 303, 307, 308}) {
    for (LocationKind kind : {LocationKind::kAbsoluteOtherHost, LocationKind::kAbsoluteSameHost,
                              LocationKind::kRootRelative, LocationKind::kPathRelative,
                              LocationKind::kSchemeRelative, LocationKind::kLowerCaseHeader}) {
      cases.push_back({status, kind});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(StatusesAndLocations, HttpRedirectTest,
                         ::testing::ValuesIn(AllRedirectCases()), CaseName);

TEST_F(HttpDownloadTest, FollowsFourRedirectionsAndReturnsTheFifthAnswer) {
  // /r1 -> /r2 -> ... -> /r6, each a 302; /r6 would answer 200.
  for (int hop = 1; hop <= 5; ++hop) {
    Redirect(m_server, "/r" + std::to_string(hop), 302, "/r" + std::to_string(hop + 1));
  }
  Serve(m_server, "/r6", kFeedBody);

  const DownloadResult fromFirst = Download(RequestFor(m_server.Url("/r1")));
  EXPECT_EQ(fromFirst.status, 302);
  EXPECT_FALSE(std::filesystem::exists(Target()));
  EXPECT_EQ(m_server.Requests().size(), 5u);
  EXPECT_TRUE(m_server.RequestsFor("/r6").empty());

  // Four redirections in a row still arrive.
  EXPECT_EQ(Download(RequestFor(m_server.Url("/r2"))).status, 200);
  EXPECT_EQ(test::ReadFile(Target()), kFeedBody);
}

// Only permanent redirections from the feed's own address tell where it now lives.
TEST_F(HttpDownloadTest, PermanentRedirectionsFromTheStartTellWhereTheFeedMoved) {
  struct Case {
    const char* name;
    std::vector<int> hops;  // the statuses of /m0, /m1, ...; the last one serves the feed
    const char* movedTo;    // path, or "" for none
  };
  const std::vector<Case> cases = {
      {"301", {301}, "/m1"},
      {"308", {308}, "/m1"},
      {"302", {302}, ""},
      {"307", {307}, ""},
      {"301 then 302", {301, 302}, "/m1"},
      {"301 then 308", {301, 308}, "/m2"},
      {"302 then 301", {302, 301}, ""},
      {"none", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server;
    for (std::size_t hop = 0; hop < c.hops.size(); ++hop) {
      Redirect(server, "/m" + std::to_string(hop), c.hops[hop], "/m" + std::to_string(hop + 1));
    }
    Serve(server, "/m" + std::to_string(c.hops.size()), kFeedBody);
    const DownloadResult result = Download(RequestFor(server.Url("/m0")));
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.movedTo, std::string(c.movedTo).empty() ? "" : server.Url(c.movedTo));
  }
}

TEST_F(HttpDownloadTest, TheWaitAskedForBy429And503IsReturned) {
  for (const int status : {429, 503, 500}) {
    SCOPED_TRACE(status);
    m_server.Handle("/busy.xml", [status](const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_header("Retry-After", "120");
    });
    const DownloadResult result = Download(RequestFor(m_server.Url("/busy.xml")));
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.retryAfter, status == 500 ? "" : "120");
  }
}

TEST_F(HttpDownloadTest, ARedirectionWithoutAUsableLocationKeepsItsStatus) {
  m_server.Handle("/none.xml", [](const httplib::Request&, httplib::Response& response) {
    response.status = 301;
  });
  Redirect(m_server, "/empty.xml", 302, "");
  Redirect(m_server, "/ftp.xml", 307, "ftp://127.0.0.1/feed.xml");
  for (const char* path : {"/none.xml", "/empty.xml", "/ftp.xml"}) {
    SCOPED_TRACE(path);
    const int expected = std::string(path) == "/none.xml"    ? 301
                         : std::string(path) == "/empty.xml" ? 302
                                                             : 307;
    EXPECT_EQ(Download(RequestFor(m_server.Url(path))).status, expected);
    EXPECT_EQ(m_server.RequestsFor(path).size(), 1u);
  }
  EXPECT_EQ(m_server.Requests().size(), 3u);
}

// --- from the public internet into the user's network ---------------------------------------

// 127.0.0.2 stands in for a server out there; the rest of loopback stays the user's own.
AddressScope LoopbackTwoIsPublic(std::string_view address) {
  return address == "127.0.0.2" ? AddressScope::kPublic : ScopeOfAddress(address);
}

class LocalAddressTest : public HttpDownloadTest {
 protected:
  DownloadRequest PublicRequestFor(const std::string& url) const {
    DownloadRequest request = RequestFor(url);
    request.addressScope = LoopbackTwoIsPublic;
    return request;
  }
  static std::string Resolving(const std::string& name, const LoopbackServer& server) {
    return name + ":" + std::to_string(server.Port()) + ":" + server.Address();
  }
  static std::string NamedUrl(const std::string& name, const LoopbackServer& server,
                              const std::string& path) {
    return "http://" + name + ":" + std::to_string(server.Port()) + path;
  }

  LoopbackServer m_public{"127.0.0.2"};
};

TEST_F(LocalAddressTest, APublicServersRedirectionIntoTheLocalNetworkIsRefused) {
  Serve(m_server, "/inside.xml", kFeedBody);
  const std::string port = std::to_string(m_server.Port());
  struct Case {
    std::string location;
    std::string host;  // as the failure names it
  };
  const std::vector<Case> cases = {
      {m_server.Url("/inside.xml"), "127.0.0.1"},
      {"http://localhost:" + port + "/inside.xml", "localhost"},
      {"http://[::1]:" + port + "/inside.xml", "[::1]"},
      {"http://0x7f.1:" + port + "/inside.xml", "127.0.0.1"},
      {"http://[::ffff:127.0.0.1]:" + port + "/inside.xml", "[::ffff:127.0.0.1]"},
      // A name that leads to loopback, as a rebinding name server answers: judged where curl
      // connected.
      {NamedUrl("rebound.example", m_server, "/inside.xml"), "rebound.example"},
  };
  for (const int status : {301, 302, 303, 307, 308}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(status) + " to " + c.location);
      Redirect(m_public, "/outside.xml", status, c.location);
      DownloadRequest request = PublicRequestFor(m_public.Url("/outside.xml"));
      request.resolve = {Resolving("rebound.example", m_server)};

      const DownloadResult result = Download(request);

      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.failure, DownloadFailure::kLocalAddress);
      EXPECT_EQ(result.reason, (FailureReason{FailureCode::kLocalAddress, 0, c.host}));
      EXPECT_NE(result.detail.find(c.host), std::string::npos) << result.detail;
      EXPECT_EQ(result.movedTo, "") << "no address to move the feed to";
      EXPECT_FALSE(std::filesystem::exists(Target()));
      EXPECT_TRUE(m_server.Requests().empty()) << "nothing reaches the local server";
    }
  }
}

TEST_F(LocalAddressTest, AFeedWhoseNameLeadsOutThereIsPublicToo) {
  Serve(m_server, "/inside.xml", kFeedBody);
  Redirect(m_public, "/outside.xml", 302, m_server.Url("/inside.xml"));
  DownloadRequest request = PublicRequestFor(NamedUrl("feeds.example", m_public, "/outside.xml"));
  request.resolve = {Resolving("feeds.example", m_public)};

  EXPECT_EQ(Download(request).failure, DownloadFailure::kLocalAddress);
  EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(LocalAddressTest, APublicServerStillRedirectsOutThere) {
  LoopbackServer otherPublic("127.0.0.2");
  Serve(otherPublic, "/feed.xml", kFeedBody);
  Redirect(m_public, "/by-address.xml", 301, otherPublic.Url("/feed.xml"));
  Redirect(m_public, "/by-name.xml", 302, NamedUrl("cdn.example", otherPublic, "/feed.xml"));
  Redirect(m_public, "/relative.xml", 307, "/feed.xml");
  Serve(m_public, "/feed.xml", kFeedBody);
  for (const char* path : {"/by-address.xml", "/by-name.xml", "/relative.xml"}) {
    SCOPED_TRACE(path);
    DownloadRequest request = PublicRequestFor(m_public.Url(path));
    request.resolve = {Resolving("cdn.example", otherPublic)};
    const DownloadResult result = Download(request);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.failure, DownloadFailure::kNone);
    EXPECT_EQ(test::ReadFile(Target()), kFeedBody);
  }
  EXPECT_EQ(Download(PublicRequestFor(m_public.Url("/by-address.xml"))).movedTo,
            otherPublic.Url("/feed.xml"));
}

TEST_F(LocalAddressTest, AFeedOnTheUsersOwnNetworkMayRedirectAnywhere) {
  // Local, out there and home again: where the download began decides.
  Redirect(m_server, "/start.xml", 302, m_public.Url("/out.xml"));
  Redirect(m_public, "/out.xml", 302, m_server.Url("/home.xml"));
  Serve(m_server, "/home.xml", kFeedBody);
  Redirect(m_server, "/local.xml", 301,
           "http://localhost:" + std::to_string(m_server.Port()) + "/home.xml");

  for (const char* path : {"/start.xml", "/local.xml"}) {
    SCOPED_TRACE(path);
    const DownloadResult result = Download(PublicRequestFor(m_server.Url(path)));
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(test::ReadFile(Target()), kFeedBody);
  }
  EXPECT_EQ(m_server.RequestsFor("/home.xml").size(), 2u);
}

TEST_F(LocalAddressTest, ThroughAProxyTheHostsAsWrittenDecideNotTheProxysAddress) {
  // The proxy itself is on loopback, as a proxy of the user's own network is; its address says
  // nothing about the servers behind it.
  LoopbackServer proxy;
  const std::string toOnward = m_public.Url("/to-onward.xml");
  const std::string toInside = m_public.Url("/to-inside.xml");
  const std::string onward = m_public.Url("/onward.xml");
  const std::string inside = m_server.Url("/inside.xml");
  proxy.HandleOthers([=](const httplib::Request& request, httplib::Response& response) {
    if (request.target == toOnward || request.target == toInside) {
      response.status = 302;
      response.set_header("Location", request.target == toInside ? inside : onward);
    } else {
      response.set_content(kFeedBody, "application/rss+xml");
    }
  });
  DownloadRequest request = PublicRequestFor(toOnward);
  request.proxyMode = 2;
  request.proxyAddress = "127.0.0.1:" + std::to_string(proxy.Port());
  EXPECT_EQ(Download(request).status, 200);
  EXPECT_EQ(proxy.RequestsFor(onward).size(), 1u);

  request.url = toInside;
  EXPECT_EQ(Download(request).failure, DownloadFailure::kLocalAddress);
  EXPECT_EQ(proxy.RequestsFor(toInside).size(), 1u);
  EXPECT_TRUE(proxy.RequestsFor(inside).empty());
}

// --- server authentication -------------------------------------------------------------------

constexpr const char* kUser = "reader";
constexpr const char* kPassword = "s3cret:pass";
constexpr const char* kRealm = "feeds";
constexpr const char* kNonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093";

enum class Scheme { kBasic, kDigest };

void Protect(LoopbackServer& server, const std::string& path, Scheme scheme) {
  server.Handle(path, [scheme](const httplib::Request& request, httplib::Response& response) {
    const std::string answer = request.get_header_value("Authorization");
    const bool valid = scheme == Scheme::kBasic
                           ? answer == test::BasicCredentials(kUser, kPassword)
                           : test::IsValidDigest(answer, "GET", kUser, kPassword, kRealm, kNonce);
    if (valid) {
      response.set_content("<rss>members only</rss>", "application/rss+xml");
      return;
    }
    response.status = 401;
    response.set_header("WWW-Authenticate", scheme == Scheme::kBasic
                                                ? std::string("Basic realm=\"") + kRealm + "\""
                                                : std::string("Digest realm=\"") + kRealm +
                                                      "\", qop=\"auth\", nonce=\"" + kNonce +
                                                      "\", algorithm=MD5");
    response.set_content("<html>who are you?</html>", "text/html");
  });
}

class HttpAuthTest : public HttpDownloadTest, public ::testing::WithParamInterface<Scheme> {
 protected:
  DownloadRequest AuthRequest(const std::string& url, int auth) const {
    DownloadRequest request = RequestFor(url);
    request.auth = auth;
    request.user = kUser;
    request.password = kPassword;
    return request;
  }
};

TEST_P(HttpAuthTest, AnswersTheChallengeOnlyWhenTheFeedUsesAuthentication) {
  Protect(m_server, "/private.xml", GetParam());

  const DownloadResult without = Download(AuthRequest(m_server.Url("/private.xml"), 0));
  EXPECT_EQ(without.status, 401);
  EXPECT_EQ(m_server.Requests().size(), 1u) << "no second request without Auth";
  EXPECT_FALSE(std::filesystem::exists(Target()));

  const DownloadResult with = Download(AuthRequest(m_server.Url("/private.xml"), 1));
  EXPECT_EQ(with.status, 200);
  EXPECT_EQ(test::ReadFile(Target()), "<rss>members only</rss>");
}

TEST_P(HttpAuthTest, AWrongPasswordEndsWith401AfterTheLastPass) {
  Protect(m_server, "/private.xml", GetParam());
  DownloadRequest request = AuthRequest(m_server.Url("/private.xml"), 1);
  request.password = "wrong";

  EXPECT_EQ(Download(request).status, 401);
  EXPECT_FALSE(std::filesystem::exists(Target()));
}

TEST_P(HttpAuthTest, CredentialsFollowARedirectionOnlyToTheSameServer) {
  LoopbackServer other;
  Protect(m_server, "/private.xml", GetParam());
  Protect(other, "/private.xml", GetParam());
  Redirect(m_server, "/moved-here.xml", 301, "/private.xml");
  Redirect(m_server, "/moved-away.xml", 301, other.Url("/private.xml"));

  EXPECT_EQ(Download(AuthRequest(m_server.Url("/moved-here.xml"), 1)).status, 200);

  EXPECT_EQ(Download(AuthRequest(m_server.Url("/moved-away.xml"), 1)).status, 401);
  const std::vector<RecordedRequest> away = other.Requests();
  ASSERT_EQ(away.size(), 1u);
  EXPECT_FALSE(away[0].HasHeader("Authorization"));
}

std::string SchemeName(const ::testing::TestParamInfo<Scheme>& scheme) {
  return scheme.param == Scheme::kBasic ? "Basic" : "Digest";
}

INSTANTIATE_TEST_SUITE_P(Schemes, HttpAuthTest, ::testing::Values(Scheme::kBasic, Scheme::kDigest),
                         SchemeName);

TEST_F(HttpDownloadTest, CredentialsGivenAfterAChallengeStayWithTheirServer) {
  // The feed's server asks for credentials and then sends the reader to another server.
  LoopbackServer other;
  m_server.Handle(
      "/private.xml", [&](const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value("Authorization") != test::BasicCredentials(kUser, kPassword)) {
          response.status = 401;
          response.set_header("WWW-Authenticate", "Basic realm=\"feeds\"");
          return;
        }
        response.status = 302;
        response.set_header("Location", other.Url("/feed.xml"));
      });
  Serve(other, "/feed.xml", kFeedBody);
  DownloadRequest request = RequestFor(m_server.Url("/private.xml"));
  request.auth = 1;
  request.user = kUser;
  request.password = kPassword;

  EXPECT_EQ(Download(request).status, 200);
  const std::vector<RecordedRequest> away = other.Requests();
  ASSERT_EQ(away.size(), 1u);
  EXPECT_FALSE(away[0].HasHeader("Authorization"));
}

// --- proxies ---------------------------------------------------------------------------------

constexpr const char* kProxyUser = "proxy-user";
constexpr const char* kProxyPassword = "proxy-pass";

// The loopback server as an HTTP proxy: it answers absolute targets itself after a 407 challenge.
void ActAsProxy(LoopbackServer& proxy) {
  proxy.HandleOthers([](const httplib::Request& request, httplib::Response& response) {
    if (request.get_header_value("Proxy-Authorization") !=
        test::BasicCredentials(kProxyUser, kProxyPassword)) {
      response.status = 407;
      response.set_header("Proxy-Authenticate", "Basic realm=\"proxy\"");
      return;
    }
    response.set_content("<rss>through the proxy</rss>", "application/rss+xml");
  });
}

TEST_F(HttpDownloadTest, TheGivenProxyGetsItsCredentialsOn407) {
  LoopbackServer proxy;
  ActAsProxy(proxy);
  DownloadRequest request = RequestFor("http://feeds.invalid/feed.xml");
  request.proxyMode = 2;
  request.proxyAddress = "127.0.0.1:" + std::to_string(proxy.Port());
  request.proxyUser = kProxyUser;
  request.proxyPassword = kProxyPassword;

  EXPECT_EQ(Download(request).status, 200);
  EXPECT_EQ(test::ReadFile(Target()), "<rss>through the proxy</rss>");
  const std::vector<RecordedRequest> requests = proxy.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().target, "http://feeds.invalid/feed.xml");
  EXPECT_EQ(requests.back().Header("Proxy-Authorization"),
            test::BasicCredentials(kProxyUser, kProxyPassword));
}

TEST_F(HttpDownloadTest, AProxyRefusingTheTunnelForHttpsIsAnsweredLikeA407) {
  LoopbackServer proxy;
  proxy.HandleOthers([](const httplib::Request&, httplib::Response& response) {
    response.status = 407;
    response.set_header("Proxy-Authenticate", "Basic realm=\"proxy\"");
  });
  DownloadRequest request = RequestFor("https://feeds.invalid/feed.xml");
  request.proxyMode = 2;
  request.proxyAddress = "127.0.0.1:" + std::to_string(proxy.Port());
  request.proxyUser = kProxyUser;
  request.proxyPassword = kProxyPassword;

  EXPECT_EQ(Download(request).status, 407);
  const std::vector<RecordedRequest> requests = proxy.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().method, "CONNECT");
  EXPECT_EQ(requests.front().target, "feeds.invalid:443");
  EXPECT_EQ(requests.back().Header("Proxy-Authorization"),
            test::BasicCredentials(kProxyUser, kProxyPassword));
}

TEST_F(HttpDownloadTest, A407WithoutAGivenProxyIsTheResult) {
  LoopbackServer proxy;
  ActAsProxy(proxy);
  ScopedEnvironment environment;
  environment.Set("http_proxy", proxy.Origin());
  environment.Set("no_proxy", std::nullopt);
  environment.Set("NO_PROXY", std::nullopt);
  DownloadRequest request = RequestFor("http://feeds.invalid/feed.xml");
  request.proxyMode = 0;  // the system's proxy, which is the environment's here
  request.proxyUser = kProxyUser;
  request.proxyPassword = kProxyPassword;

  EXPECT_EQ(Download(request).status, 407);
  EXPECT_EQ(proxy.Requests().size(), 1u);
}

TEST_F(HttpDownloadTest, NoProxyMeansDirectWhateverTheEnvironmentSays) {
  LoopbackServer proxy;
  ActAsProxy(proxy);
  Serve(m_server, "/feed.xml", kFeedBody);
  ScopedEnvironment environment;
  for (const char* name : {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"}) {
    environment.Set(name, proxy.Origin());
  }
  environment.Set("no_proxy", std::nullopt);
  environment.Set("NO_PROXY", std::nullopt);

  EXPECT_EQ(Download(RequestFor(m_server.Url("/feed.xml"))).status, 200);
  EXPECT_TRUE(proxy.Requests().empty());
  EXPECT_EQ(m_server.Requests().size(), 1u);
}

// --- time-outs -------------------------------------------------------------------------------

TEST_F(HttpDownloadTest, AServerSlowerThanTheTimeOutIsStatusZero) {
  m_server.Handle("/slow.xml", [&](const httplib::Request&, httplib::Response& response) {
    if (m_server.Pause(10s)) {
      response.set_content(kFeedBody, "application/rss+xml");
    }
  });
  DownloadRequest request = RequestFor(m_server.Url("/slow.xml"));
  request.timeout = 1;

  const DownloadResult result = Download(request);
  ExpectFailure(result, DownloadFailure::kTimedOut, "timed out after 1 s");
  EXPECT_EQ(result.reason, (FailureReason{FailureCode::kTimedOut, 1}));
  EXPECT_NE(result.error, "");
  EXPECT_FALSE(std::filesystem::exists(Target()));
}

TEST_F(HttpDownloadTest, AServerTricklingSlowerThanTheTimeOutIsStatusZero) {
  m_server.Handle("/trickle.xml", [&](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("application/rss+xml",
                                          [&](std::size_t offset, httplib::DataSink& sink) {
                                            // One byte, then a gap longer than the client's
                                            // time-out; 15 bytes in all, so that the answer would
                                            // be complete well inside the overall cap.
                                            if (offset >= 15) {
                                              sink.done();
                                              return true;
                                            }
                                            return sink.write("<", 1) && m_server.Pause(3s);
                                          });
  });
  DownloadRequest request = RequestFor(m_server.Url("/trickle.xml"));
  request.timeout = 1;

  ExpectFailure(Download(request), DownloadFailure::kTimedOut, "timed out after 1 s");
  EXPECT_FALSE(std::filesystem::exists(Target()));
}

// --- TLS -------------------------------------------------------------------------------------

class HttpsDownloadTest : public HttpDownloadTest {
 protected:
  LoopbackServer m_tlsServer{
      test::TlsFiles{test::Fixture("http/server.pem"), test::Fixture("http/server.key")}};
};

TEST_F(HttpsDownloadTest, TrustsAServerSignedByTheExtraCa) {
  Serve(m_tlsServer, "/feed.xml", kFeedBody);
  const std::string port = std::to_string(m_tlsServer.Port());
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    DownloadRequest request = RequestFor("https://" + host + ":" + port + "/feed.xml");
    request.extraCaFile = test::Fixture("http/ca.pem");
    EXPECT_EQ(Download(request).status, 200);
    EXPECT_EQ(test::ReadFile(Target()), kFeedBody);
  }
}

TEST_F(HttpsDownloadTest, RefusesAServerItDoesNotTrust) {
  Serve(m_tlsServer, "/feed.xml", kFeedBody);
  const DownloadResult result = Download(RequestFor(m_tlsServer.Url("/feed.xml")));
  ExpectFailure(result, DownloadFailure::kSecureChannel,
                "no trusted secure connection to 127.0.0.1:" + std::to_string(m_tlsServer.Port()));
  EXPECT_EQ(result.reason, (FailureReason{FailureCode::kSecureChannel, 0,
                                          "127.0.0.1:" + std::to_string(m_tlsServer.Port())}));
  EXPECT_NE(result.error, "");
  EXPECT_FALSE(std::filesystem::exists(Target()));
  EXPECT_TRUE(m_tlsServer.Requests().empty());
}

}  // namespace
}  // namespace quillhaven
