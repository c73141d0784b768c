/*
 * Checks feed discovery from its parts up to the whole. AnnouncedFeeds is given HTML text and a
 * page address, SniffAnswer a content type and the first bytes of a body, and neither needs a
 * server. DiscoverFeeds then runs against a loopback server, where the outcome is checked along
 * with the paths it asked for: the address itself first, then common feed paths if that page
 * announces nothing. The fixture owns the folder, log and server, and its helper also checks after
 * a discovery that the scratch file is gone.
 */
#include "fetch/feed_discovery.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace quillhaven {

// Found by argument-dependent lookup when a comparison fails.
void PrintTo(const FoundFeed& feed, std::ostream* os) {
  *os << "{" << feed.link << ", \"" << feed.title << "\", " << feed.ownTitle << "}";
}

namespace {

// Reduces the feeds to their addresses, in order, for tests where the titles do not matter.
std::vector<std::string> Links(const std::vector<FoundFeed>& feeds) {
  std::vector<std::string> links;
  for (const FoundFeed& feed : feeds) {
    links.push_back(feed.link);
  }
  return links;
}

// The frame around the head holds no feed links, so whatever is found comes from the argument, and
// Page("") is a page that announces nothing.
std::string Page(const std::string& head) {
  return "<!DOCTYPE html>\n<html><head><title>Site</title>\n" + head +
         "</head><body><p>Hello</p></body></html>\n";
}

// ---- what a page announces --------------------------------------------------------------------

TEST(AnnouncedFeeds, TakesAlternateFeedLinksResolvedInDocumentOrder) {
  // The file name and query are there to be dropped in resolving: feed.xml becomes /blog/feed.xml,
  // while /atom.xml starts from the root of the site.
  const std::string page = "http://site.example/blog/index.html?x=1";
  const struct {
    const char* name;
    std::string html;
    std::vector<std::string> links;
  } cases[] = {
      {"relative, root-relative and absolute",
       Page(R"(<link rel="alternate" type="application/rss+xml" href="feed.xml">
               <link rel="alternate" type="application/atom+xml" href="/atom.xml">
               <link rel="alternate" type="application/feed+json" href="https://other.example/f.json">)"),
       {"http://site.example/blog/feed.xml", "http://site.example/atom.xml",
        "https://other.example/f.json"}},
      {"rel is a token list in any letter case, types too",
       Page(R"(<LINK REL="Feed ALTERNATE" TYPE="Application/RSS+XML; charset=utf-8" HREF="a.xml">
               <link rel="alternate stylesheet" type="text/css" href="s.css">
               <link rel="alternates" type="application/rss+xml" href="no1.xml">
               <link rel="stylesheet" type="application/rss+xml" href="no2.xml">
               <link rel="alternate" type="text/html" href="no3.html">
               <link rel="alternate" href="no4.xml">
               <link rel="alternate" type="application/json" href="b.json">
               <link rel="alternate" type="application/rdf+xml" href="c.rdf">)"),
       {"http://site.example/blog/a.xml", "http://site.example/blog/b.json",
        "http://site.example/blog/c.rdf"}},
      {"a base element sets what relative addresses mean",
       Page(R"(<base href="http://cdn.example/feeds/"><link rel="alternate"
               type="application/rss+xml" href="rss">)"),
       {"http://cdn.example/feeds/rss"}},
      {"a relative base resolves against the page",
       Page(R"(<base href="/other/"><link rel="alternate" type="application/rss+xml" href="rss">)"),
       {"http://site.example/other/rss"}},
      {"each address once, other schemes dropped",
       Page(R"html(<link rel="alternate" type="application/rss+xml" href="/f.xml">
               <link rel="alternate" type="application/atom+xml" href="http://SITE.example/f.xml">
               <link rel="alternate" type="application/rss+xml" href="ftp://site.example/f.xml">
               <link rel="alternate" type="application/rss+xml" href="javascript:alert(1)">
               <link rel="alternate" type="application/rss+xml" href="">
               <link rel="alternate" type="application/rss+xml">)html"),
       {"http://site.example/f.xml"}},
      {"links in the body count too, broken markup around them",
       "<html><body><div><p>text<link rel=alternate type=application/rss+xml href=late.xml>"
       "</span></table>",
       {"http://site.example/blog/late.xml"}},
      {"no page at all", "", {}},
      {"not markup", "just some words", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Links(AnnouncedFeeds(c.html, page)), c.links);
  }
}

TEST(AnnouncedFeeds, KeepsTitleAttributesTrimmed) {
  const std::vector<FoundFeed> feeds = AnnouncedFeeds(
      Page("<link rel=\"alternate\" type=\"application/rss+xml\" title=\"  Grüße &amp; mehr \n\" "
           "href=\"/a\"><link rel=\"alternate\" type=\"application/rss+xml\" href=\"/b\">"),
      "http://site.example/");
  ASSERT_EQ(feeds.size(), 2u);
  // The outer spaces and the newline go, the entity is decoded, and the last field is false
  // because the title comes from the page's link and not from the feed itself.
  EXPECT_EQ(feeds[0], (FoundFeed{"http://site.example/a", "Grüße & mehr", false}));
  EXPECT_EQ(feeds[1], (FoundFeed{"http://site.example/b", "", false}));
}

TEST(AnnouncedFeeds, ListsAtMostTheFirstTwentyAndSurvivesDeepNesting) {
  std::string head;
  for (int i = 0; i < 30; ++i) {
    head += "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/f" + std::to_string(i) +
            ".xml\">";
  }
  const std::vector<FoundFeed> feeds = AnnouncedFeeds(Page(head), "http://site.example/");
  // Fatal on a mismatch, since back() below needs a list that is not empty. With f19 as the last
  // of f0 to f29, the limit is 20 and the earliest links are the ones kept.
  ASSERT_EQ(feeds.size(), kMaxAnnouncedFeeds);
  EXPECT_EQ(feeds.back().link, "http://site.example/f19.xml");

  std::string deep = "<html><body>";
  // None of these elements is closed, so the tree may become 100000 levels deep, enough to exhaust
  // the stack of code that recurses once per level.
  for (int i = 0; i < 100000; ++i) {
    deep += "<div>";
  }
  deep += "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/deep.xml\">";
  // Finding the deep link or missing it are both accepted, as a parser may limit its depth; what
  // counts is that the call returns.
  EXPECT_LE(AnnouncedFeeds(deep, "http://site.example/").size(), 1u) << "no crash, no hang";
}

// The first element outweighs the declared type: a feed sent as text/html is a feed, and an html
// element sent as application/rss+xml is a page. Where no element decides, the type does, so plain
// words are a page under text/html but kOther under text/plain. A tag quoted inside a DOCTYPE is
// not taken for the first element.
TEST(SniffAnswer, TellsFeedsFromPagesByTypeAndFirstElement) {
  const struct {
    const char* type;
    // A view rather than a C string, because one case contains zero bytes, at which a C string
    // would end; that case passes its length explicitly.
    std::string_view bytes;
    AnswerKind kind;
  } cases[] = {
      {"application/rss+xml", "<?xml version=\"1.0\"?>\n<!-- c --><rss version=\"2.0\">",
       AnswerKind::kXmlFeed},
      {"text/html", "\xEF\xBB\xBF<feed xmlns=\"http://www.w3.org/2005/Atom\">",
       AnswerKind::kXmlFeed},
      {"text/xml", "<!DOCTYPE rss [<!ENTITY a \"<b>\">]>\n<rss>", AnswerKind::kXmlFeed},
      {"", "<rdf:RDF xmlns:rdf=\"x\">", AnswerKind::kXmlFeed},
      {"application/xml", std::string_view("\xFF\xFE<\0f\0", 6), AnswerKind::kXmlFeed},
      {"application/feed+json", "{\"version\": 1}", AnswerKind::kJsonFeed},
      {"text/html", "<!DOCTYPE html><html><head>", AnswerKind::kWebPage},
      {"application/rss+xml", "<html>served as a feed, still a page", AnswerKind::kWebPage},
      {"text/html", "no markup at all", AnswerKind::kWebPage},
      {"image/png", "\x89PNG\r\n", AnswerKind::kOther},
      {"text/plain", "hello", AnswerKind::kOther},
      {"", "", AnswerKind::kOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " | " + std::string(c.bytes));
    EXPECT_EQ(SniffAnswer(c.type, c.bytes), c.kind);
  }
}

// ---- finding the feeds of an address ----------------------------------------------------------

constexpr char kRssType[] = "application/rss+xml";

// A small complete feed with one item. The title is inserted unescaped, so it must hold no markup.
std::string Rss(const std::string& title) {
  return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + title +
         "</title><item><title>One</title><guid>1</guid></item></channel></rss>";
}

class DiscoveryTest : public ::testing::Test {
 protected:
  void Serve(const std::string& path, std::string body, std::string type, int status = 200) {
    // Body and type move into the handler, which answers long after this call has returned.
    m_server.Handle(path, [body = std::move(body), type = std::move(type), status](
                              const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_content(body, type);
    });
  }
  // Runs one discovery for a path on the fixture's server. The scratch file is checked here so
  // that each outcome tested through this helper, success or failure, is covered.
  Discovery Discover(const std::string& path) {
    DownloadRequest request;
    request.url = m_server.Url(path);
    request.targetPath = m_folder / "tmp.1000.xml";
    request.timeout = 5;
    const Discovery found = DiscoverFeeds(request, m_log);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_FALSE(std::filesystem::exists(request.targetPath)) << "the scratch file never stays";
    return found;
  }
  // The paths asked for, in order.
  std::vector<std::string> Asked() const {
    // Targets are kept as sent, query included, so a test can see whether a query was carried
    // along.
    std::vector<std::string> paths;
    for (const test::RecordedRequest& request : m_server.Requests()) {
      paths.push_back(request.target);
    }
    return paths;
  }

  // The order matters: the log is built from the folder's path, so the folder has to be
  // initialized first, and it is destroyed last.
  test::TempFolder m_folder;
  const Log m_log{m_folder.Path()};
  test::LoopbackServer m_server;
};

TEST_F(DiscoveryTest, APageAnnouncingTwoFeedsListsBothWithTheirTitles) {
  // Only the address of this second server is needed, to show that a link to another origin is
  // listed unchanged.
  test::LoopbackServer other;
  Serve("/",
        Page(R"(<link rel="alternate" type="application/rss+xml" title="Alles" href="alpha.xml">
                     <link rel="alternate" type="application/atom+xml" title="Kommentare" href=")" +
             other.Url("/beta.atom") + "\">"),
        "text/html; charset=utf-8");

  const Discovery found = Discover("/");

  EXPECT_EQ(found.kind, DiscoveryKind::kAnnounced);
  EXPECT_EQ(found.feeds, (std::vector<FoundFeed>{{m_server.Url("/alpha.xml"), "Alles", false},
                                                 {other.Url("/beta.atom"), "Kommentare", false}}));
  EXPECT_EQ(Asked(), (std::vector<std::string>{"/"})) << "announced feeds are not fetched yet";
}

TEST_F(DiscoveryTest, RelativeAddressesCountFromWhereARedirectionLed) {
  m_server.Handle("/", [this](const httplib::Request&, httplib::Response& response) {
    response.status = 301;
    response.set_header("Location", m_server.Url("/blog/"));
  });
  Serve("/blog/", Page(R"(<link rel="alternate" type="application/rss+xml" href="feed">)"),
        "text/html");

  const Discovery found = Discover("/");

  EXPECT_EQ(found.pageUrl, m_server.Url("/blog/"));
  // Resolved against the address first asked for, the link would have become /feed instead of
  // /blog/feed.
  EXPECT_EQ(Links(found.feeds), (std::vector<std::string>{m_server.Url("/blog/feed")}));
}

TEST_F(DiscoveryTest, APageAnnouncingNoneFindsTheFirstCommonPathThatHoldsAFeed) {
  Serve("/index.html", Page(""), "text/html");
  // A site that answers unknown paths with its home page: no feed there.
  Serve("/feed", Page(""), "text/html");
  // An error status rules a path out, and the search goes on to the next one.
  Serve("/rss", "gone", "text/plain", 404);
  // The declared type alone is not enough: this body is no feed, so the path is passed over.
  Serve("/atom.xml", "not a feed", "application/atom+xml");
  Serve("/feed.xml", Rss("Bravo Feed"), kRssType);

  const Discovery found = Discover("/index.html?lang=de");

  EXPECT_EQ(found.kind, DiscoveryKind::kCommonPath);
  EXPECT_EQ(found.feeds, (std::vector<FoundFeed>{{m_server.Url("/feed.xml"), "Bravo Feed", true}}));
  // The query belongs to the first request only. /rss.xml and /index.xml have no handler and are
  // passed over like the others, and no request follows /feed.xml, where the first feed is found.
  EXPECT_EQ(Asked(), (std::vector<std::string>{"/index.html?lang=de", "/feed", "/rss", "/rss.xml",
                                               "/atom.xml", "/index.xml", "/feed.xml"}))
      << "each path once, in order, on the page's origin";
}

TEST_F(DiscoveryTest, AnAddressThatIsAFeedIsTheOneFeedWithItsOwnTitle) {
  const struct {
    const char* name;
    std::string body;
    std::string type;
    std::string title;
  } cases[] = {
      {"RSS", Rss("Alpha Nachrichten"), kRssType, "Alpha Nachrichten"},
      {"Atom served as HTML",
       "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Beta</title></feed>", "text/html",
       "Beta"},
      {"JSON Feed",
       R"({"version": "https://jsonfeed.org/version/1.1", "title": "Json Feed", "items": []})",
       "application/feed+json", "Json Feed"},
      {"a feed without a title", "<rss><channel/></rss>", "text/xml", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same path is registered again for each case, so the test relies on a new handler
    // replacing the former one; an old one still answering would show the wrong title.
    Serve("/feed", c.body, c.type);
    const Discovery found = Discover("/feed");
    EXPECT_EQ(found.kind, DiscoveryKind::kFeed);
    // The last field stays true for the feed without a title: it says where the title was looked
    // for, not that one was found.
    EXPECT_EQ(found.feeds, (std::vector<FoundFeed>{{m_server.Url("/feed"), c.title, true}}));
  }
}

TEST_F(DiscoveryTest, FailuresSayWhy) {
  Serve("/missing", "no", "text/html", 404);
  Serve("/picture.png", "\x89PNG\r\n\x1a\n", "image/png");
  // Cut off inside the items array: the type marks it as a JSON feed, but it cannot be parsed, so
  // the failure is about reading and not about finding.
  Serve("/broken.json", R"({"version": "https://jsonfeed.org/version/1.1", "items": [)",
        "application/feed+json");
  // None of the common paths is served, so the search runs through them without a result. The
  // outcome is kNoFeed with a default reason; the failed attempts on those paths do not appear in
  // it.
  Serve("/plain", Page(""), "text/html");
  const struct {
    const char* path;
    DiscoveryFailure failure;
    FailureReason reason;
  } cases[] = {
      {"/missing", DiscoveryFailure::kDownload, {FailureCode::kHttpStatus, 404}},
      {"/picture.png", DiscoveryFailure::kNotPageOrFeed, {}},
      {"/broken.json", DiscoveryFailure::kUnreadableFeed, {FailureCode::kNotJson}},
      {"/plain", DiscoveryFailure::kNoFeed, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Discovery found = Discover(c.path);
    EXPECT_EQ(found.kind, DiscoveryKind::kFailed);
    EXPECT_TRUE(found.feeds.empty());
    EXPECT_EQ(found.failure, c.failure);
    // Only a failed download or an unreadable feed carries a reason; the other two cases expect
    // the default value.
    EXPECT_EQ(found.reason, c.reason);
  }

  // Counts on nothing listening on port 1 of the loopback address. No HTTP answer exists then, so
  // the reason is a failed connection and not a status.
  const Discovery unreachable = [] {
    DownloadRequest request;
    request.url = "http://127.0.0.1:1/";
    test::TempFolder folder;
    request.targetPath = folder / "tmp.xml";
    return DiscoverFeeds(request, Log(folder.Path()));
  }();
  EXPECT_EQ(unreachable.failure, DiscoveryFailure::kDownload);
  EXPECT_EQ(unreachable.reason.code, FailureCode::kConnectFailed);
}

// The page is well formed and announces nothing, so without the limit it would lead to the common
// paths. Its 4096 spaces alone exceed the 1024 bytes allowed, and the discovery ends at the first
// download. The request is built by hand because the fixture's helper does not set a limit.
TEST_F(DiscoveryTest, AnswersLargerThanTheLimitFailAsDownloads) {
  Serve("/", Page(std::string(4096, ' ')), "text/html");
  DownloadRequest request;
  request.url = m_server.Url("/");
  request.targetPath = m_folder / "tmp.xml";
  request.maxBodyBytes = 1024;
  const Discovery found = DiscoverFeeds(request, m_log);
  EXPECT_EQ(found.failure, DiscoveryFailure::kDownload);
  EXPECT_EQ(found.reason.code, FailureCode::kTooLarge);
}

}  // namespace
}  // namespace quillhaven
