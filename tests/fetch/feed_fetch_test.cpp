#include "fetch/feed_fetch.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

// Feeds as servers really send them, fetched from the loopback server.
class WildFeedTest : public ::testing::Test {
 protected:
  FetchResult Fetch(const std::string& body, const std::string& type = "application/rss+xml") {
    m_server.Handle("/feed.xml",
                    [body, type](const httplib::Request&, httplib::Response& response) {
                      response.set_content(body, type);
                    });
    DownloadRequest request;
    request.url = m_server.Url("/feed.xml");
    request.targetPath = m_folder / "tmp.xml";
    const FetchResult result = FetchFeed(request, m_log);
    EXPECT_FALSE(std::filesystem::exists(request.targetPath)) << "the download is removed";
    return result;
  }
  std::string LogText() const {
    return std::filesystem::exists(m_log.Path()) ? test::ReadFile(m_log.Path()) : std::string();
  }
  std::string Url() const { return m_server.Url("/feed.xml"); }

  test::TempFolder m_folder;
  const Log m_log{m_folder.Path()};
  test::LoopbackServer m_server;
};

std::vector<std::string> Titles(const FetchResult& result) {
  std::vector<std::string> titles;
  for (const FeedItem& item : result.content.items) {
    titles.push_back(item.title);
  }
  return titles;
}

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string Item(const std::string& title, const std::string& link = "http://example.org/") {
  return "<item><title>" + title + "</title><link>" + link + "</link></item>\n";
}

std::string Rss(const std::string& items) {
  return std::string(kDeclaration) + "<rss version=\"2.0\"><channel>\n" + items +
         "</channel></rss>\n";
}

struct WildCase {
  const char* name;
  std::string body;
  std::vector<std::string> titles;
  std::string repair;  // how the log says it was repaired; empty: it loaded as it came
};

TEST_F(WildFeedTest, EveryItemSurvivesWhatMendingLosesNothingOf) {
  const WildCase cases[] = {
      {"well-formed", Rss(Item("One") + Item("Two")), {"One", "Two"}, ""},
      {"HTML entities",
       Rss(Item("Caf&eacute;") + Item("a&nbsp;b") + Item("&copy; 2026") + Item("&amp; &#233;")),
       {"Caf\u00e9", "a\u00a0b", "\u00a9 2026", "& \u00e9"},
       "entities mended"},
      {"bare ampersands",
       Rss(Item("Tom & Jerry") + Item("Q&A")),
       {"Tom & Jerry", "Q&A"},
       "entities mended"},
      {"a feed on one line",
       "<rss><channel><item><title>Caf&eacute;</title></item><item><title>Tom & "
       "Jerry</title></item><item><title>Three</title></item></channel></rss>",
       {"Caf\u00e9", "Tom & Jerry", "Three"},
       "entities mended"},
      {"a Latin-1 byte in a UTF-8 feed",
       Rss(Item("M\xFCnchen") + Item("Two")),
       {"M\uFFFDnchen", "Two"},
       "encoding mended"},
      {"stray control bytes",
       Rss(Item("a\x01"
                "b\x0B"
                "c") +
           Item("Two")),
       {"abc", "Two"},
       "encoding mended"},
      {"both", Rss(Item("\xFC & x")), {"\uFFFD & x"}, "encoding and entities mended"},
      {"what mending cannot fix is still cut line by line",
       Rss(Item("Kept") + "<item><title>Repaired</title>\n<b>\n</item>\n" + Item("Also kept")),
       {"Kept", "Repaired", "Also kept"},
       "lines dropped"},
      {"mended first, then cut",
       Rss(Item("Caf&eacute;") + "<item><title>Repaired</title>\n<b>\n</item>\n"),
       {"Caf\u00e9", "Repaired"},
       "entities mended, lines dropped"},
  };
  for (const WildCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(m_log.Path());
    const FetchResult result = Fetch(c.body);
    ASSERT_EQ(result.kind, FetchKind::Fetched) << FailureCodeName(result.reason.code);
    EXPECT_EQ(Titles(result), c.titles);
    const std::string log = LogText();
    if (c.repair.empty()) {
      EXPECT_EQ(log, "");
    } else {
      EXPECT_NE(log.find("Repair : " + c.repair + " " + Url()), std::string::npos) << log;
    }
  }
}

TEST_F(WildFeedTest, AQueryInALinkKeepsItsAmpersand) {
  const FetchResult result = Fetch(Rss(Item("Query", "http://example.org/?a=1&b=2")));
  ASSERT_EQ(result.kind, FetchKind::Fetched) << FailureCodeName(result.reason.code);
  ASSERT_EQ(result.content.items.size(), 1u);
  EXPECT_EQ(result.content.items[0].link, "http://example.org/?a=1&b=2");
}

TEST_F(WildFeedTest, AOneLineFeedWithABrokenItemKeepsTheOthersByRecovery) {
  const FetchResult result = Fetch(std::string(kDeclaration) +
                                   "<rss><channel><item><title>One</title></item>"
                                   "<item><title>Two</b></title></item>"
                                   "<item><title>Three</title></item></channel></rss>");
  ASSERT_EQ(result.kind, FetchKind::Fetched) << FailureCodeName(result.reason.code);
  const std::vector<std::string> titles = Titles(result);
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles.front(), "One");
  EXPECT_EQ(titles.back(), "Three");
  EXPECT_NE(LogText().find("Repair : recovered " + Url()), std::string::npos) << LogText();
}

TEST_F(WildFeedTest, WhatIsNoXmlAtAllStillFails) {
  const struct {
    const char* name;
    std::string body;
    FetchKind kind;
  } cases[] = {
      {"text", "this is not XML", FetchKind::NotRepairable},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), FetchKind::NotRepairable},
      {"empty", "", FetchKind::NotRepairable},
      {"a broken page", "<html><body><p>Hello &amp; <br></body></html>", FetchKind::UnknownFormat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FetchResult result = Fetch(c.body);
    EXPECT_EQ(result.kind, c.kind) << FailureCodeName(result.reason.code);
    EXPECT_TRUE(result.content.items.empty());
  }
}

// The repairs load the document again, so the protections of a load must hold there too.
TEST_F(WildFeedTest, RepairsKeepEntityBombsAndExternalEntitiesOut) {
  std::string bomb = "<!DOCTYPE rss [\n<!ENTITY lol \"lol\">\n";
  std::string previous = "lol";
  for (int level = 1; level <= 9; ++level) {
    const std::string name = "lol" + std::to_string(level);
    bomb += "<!ENTITY " + name + " \"";
    for (int i = 0; i < 10; ++i) {
      bomb += "&" + previous + ";";
    }
    bomb += "\">\n";
    previous = name;
  }
  bomb += "]>\n<rss><channel>\n<item><title>&lol9; &eacute; & </title></item>\n</channel></rss>\n";
  const std::string external =
      "<!DOCTYPE rss [\n<!ENTITY secret SYSTEM \"file:///etc/passwd\">\n]>\n"
      "<rss><channel>\n<item><title>before&secret;after & &eacute;</title></item>\n"
      "</channel></rss>\n";
  for (const std::string& body : {bomb, external}) {
    const FetchResult result = Fetch(body);
    for (const std::string& title : Titles(result)) {
      EXPECT_LT(title.size(), 1u << 20);
      EXPECT_EQ(title.find("root:"), std::string::npos);
    }
  }
}

// The readers leave the feed's own title out of the record; the fetch hands it on beside it.
TEST_F(WildFeedTest, EveryFormatHandsOnItsOwnTitle) {
  const struct {
    const char* name;
    std::string body;
    std::string type;
    std::string title;
  } cases[] = {
      {"RSS", Rss("<title> Kanal </title>" + Item("One")), "application/rss+xml", "Kanal"},
      {"RDF",
       "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><channel>"
       "<title>Erde</title></channel></rdf:RDF>",
       "application/rdf+xml", "Erde"},
      {"Atom", "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Atom Titel</title></feed>",
       "application/atom+xml", "Atom Titel"},
      {"JSON Feed", test::ReadFile(test::Fixture("feeds/json_feed_10.json")),
       "application/feed+json", "Version One"},
      {"JSON Feed served as XML",
       R"({"version": "https://jsonfeed.org/version/1.1", "title": "Verkleidet", "items": []})",
       "text/xml", "Verkleidet"},
      {"RSS without a title", Rss(Item("One")), "application/rss+xml", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FetchResult result = Fetch(c.body, c.type);
    ASSERT_EQ(result.kind, FetchKind::Fetched) << FailureCodeName(result.reason.code);
    EXPECT_EQ(result.channelTitle, c.title);
  }
}

TEST_F(WildFeedTest, AJsonFeedThatDoesNotReadFailsWithItsReasonInTheLog) {
  const struct {
    const char* name;
    std::string body;
    std::string type;
    std::string logged;
    FailureCode reason;
  } cases[] = {
      {"broken JSON", R"({"version": "https://jsonfeed.org/version/1.1", "items": [)",
       "application/feed+json", "parse error", FailureCode::kNotJson},
      {"labelled JSON, no JSON at all", "Service unavailable", "application/json", "parse error",
       FailureCode::kNotJson},
      {"labelled JSON, no feed", R"(["a", "b"])", "application/json", "no JSON object",
       FailureCode::kNotJsonFeed},
      {"too deep", "{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}",
       "application/octet-stream", "nested deeper", FailureCode::kNotJsonFeed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(m_log.Path());
    const FetchResult result = Fetch(c.body, c.type);
    // The answer came whole: its format failed, not the download.
    EXPECT_EQ(result.kind, FetchKind::UnknownFormat);
    EXPECT_EQ(result.reason.code, c.reason);
    EXPECT_TRUE(result.content.items.empty());
    EXPECT_NE(LogText().find("JSON Feed not read : "), std::string::npos) << LogText();
    EXPECT_NE(LogText().find(c.logged), std::string::npos) << LogText();
    EXPECT_NE(LogText().find(Url()), std::string::npos) << LogText();
  }
}

// As old servers send them: an RSS 0.91 feed with its DTD and HTML's entities, whose DTD names
// this very server (it must not be asked for it), and text in Windows-1252 with only the server's
// Latin-1 charset to say so.
TEST_F(WildFeedTest, OldFeedsReadAsTheirWritersMeantWithoutFetchingTheirDtd) {
  const std::string dtd = m_server.Url("/rss-0.91.dtd");
  const FetchResult entities = Fetch(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
      "<!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS 0.91//EN\" \"" +
      dtd + "\" [\n<!ENTITY net SYSTEM \"" + m_server.Url("/secret") +
      "\">\n<!ENTITY file SYSTEM \"file:///etc/passwd\">\n]>\n"
      "<rss version=\"0.91\"><channel>\n" +
      Item("Caf&eacute;&nbsp;&mdash; &net;&file;\x93x\x94") + "</channel></rss>\n");
  ASSERT_EQ(entities.kind, FetchKind::Fetched) << FailureCodeName(entities.reason.code);
  EXPECT_EQ(Titles(entities), (std::vector<std::string>{"Caf\u00e9\u00a0\u2014 \u201cx\u201d"}));
  EXPECT_EQ(m_server.Requests().size(), 1u) << "only the feed itself was asked for";
  EXPECT_EQ(LogText(), "") << "nothing needed a repair";

  const FetchResult latin1 = Fetch("<rss><channel>\n" +
                                       Item("\x84Gr\xFC\xDF"
                                            "e\x93 & Co") +
                                       "</channel></rss>\n",
                                   "text/xml; charset=ISO-8859-1");
  ASSERT_EQ(latin1.kind, FetchKind::Fetched) << FailureCodeName(latin1.reason.code);
  EXPECT_EQ(Titles(latin1), (std::vector<std::string>{"\u201eGr\u00fc\u00dfe\u201c & Co"}))
      << "mended as the Windows-1252 it is, not as broken UTF-8";
}

TEST(RetryAfterTest, SecondsOrADateWithinADay) {
  constexpr long kNow = 1'800'000'000;  // 2027-01-15 08:00:00 UTC
  const struct {
    const char* value;
    long seconds;
  } cases[] = {
      {"120", 120},
      {" 30 ", 30},
      {"0", 0},
      {"99999999999999999999", kLongestRetryAfter},
      {"172800", kLongestRetryAfter},
      {"Fri, 15 Jan 2027 08:01:00 GMT", 60},
      {"Fri, 15 Jan 2027 07:00:00 GMT", 0},
      {"soon", 0},
      {"-5", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RetryAfterSeconds(c.value, kNow), c.seconds) << c.value;
  }
}

}  // namespace
}  // namespace quillhaven
