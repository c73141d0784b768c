/*
 * Follows a site address from what the user typed to a feed stored in a group. SiteAddress turns
 * the typed text into an address, FindSiteFeeds downloads it and reports a Discovery,
 * TitleOfFoundFeed names the feed, DefaultTargetGroup picks the group and AddCheckedFeed stores
 * the feed or returns the number of a message. The fixture's tests share a model that is reached
 * through Locked(), plus a loopback server that answers the downloads and counts them. Failures
 * come back as codes and are turned into sentences only by the two text functions, which take the
 * text source as an argument.
 */
#include "app/subscriptions/site_subscription.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/texts/texts.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

// The German defaults, so that texts can be compared.
std::string German(int number) {
  return std::string(GermanText(number));
}

TEST(SiteAddress, MakesWhatWasTypedAnAddressToDownload) {
  const struct {
    const char* typed;
    const char* address;
  } cases[] = {
      {"example.org", "http://example.org"},
      {"  example.org/blog \n", "http://example.org/blog"},
      {"https://example.org/", "https://example.org/"},
      {"HTTP://Example.org", "HTTP://Example.org"},
      {"feed://example.org/rss.xml", "http://example.org/rss.xml"},
      {"FEED:https://example.org/rss.xml", "https://example.org/rss.xml"},
      // Left for the download to refuse with its own reason.
      {"ftp://example.org/", "ftp://example.org/"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(SiteAddress(c.typed), c.address);
  }
}

// The model is built from the path of m_data, so the folder must be declared before it. Members
// are destroyed in reverse order, which also lets the folder outlive the model that uses it.
class SiteSubscriptionTest : public ::testing::Test {
 protected:
  SiteSubscriptionTest() { SetDefaults(m_model.Locked()->settings, {}); }

  void Serve(const std::string& path, std::string body, std::string type, int status = 200) {
    // The body and type are moved into the handler because it runs on later requests, long after
    // the parameters of Serve are gone.
    m_server.Handle(path, [body = std::move(body), type = std::move(type), status](
                              const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_content(body, type);
    });
  }
  // Returns the index of the new group, which is the number the functions under test take. A group
  // marked as deleted keeps its place in the list, so the indexes of its neighbours do not shift.
  int AddGroup(const std::string& name, int deleted = 0) {
    auto m = m_model.Locked();
    GroupList& groups = m->settings.groups;
    groups.Append(CFeedGroup::CreateGroup(name, -1, groups)).Deleted = deleted;
    return static_cast<int>(groups.size()) - 1;
  }
  // Copies the names while it holds the model, so that the caller can compare them after the lock
  // is released.
  std::vector<std::string> GroupNames() {
    std::vector<std::string> names;
    const auto m = m_model.Locked();
    for (std::size_t g = 0; g < m->settings.groups.size(); ++g) {
      names.push_back(m->settings.groups[g].Name);
    }
    return names;
  }

  test::TempFolder m_data;
  test::LoopbackServer m_server;
  SharedModel m_model{Folders{{}, m_data.Path(), m_data.Path() / "Cache"}};
};

// A site's feeds are looked for as feeds are downloaded: through the proxy the settings name,
// into the data folder's own scratch file, which does not stay.
TEST_F(SiteSubscriptionTest, FindsFeedsWithTheConnectionSettingsOfEveryFeed) {
  // A second server plays the proxy. It answers whatever it is asked, because a proxy is sent
  // requests for foreign hosts.
  test::LoopbackServer proxy;
  proxy.HandleOthers([](const httplib::Request&, httplib::Response& response) {
    response.set_content("<rss><channel><title>Durch den Proxy</title></channel></rss>",
                         "application/rss+xml");
  });
  {
    // The block ends the lock before FindSiteFeeds is called, which needs the same model for its
    // settings.
    auto m = m_model.Locked();
    m->settings.UseProxy = 2;
    m->settings.ProxyServer = "127.0.0.1";
    m->settings.ProxyPort = proxy.Port();
  }
  // Names under ".invalid" are reserved and never resolve, so a direct download could not succeed.
  // A feed that is found must have come through the proxy.
  const std::string address = "http://feeds.example.invalid/site";

  const Discovery found = FindSiteFeeds(m_model, address);

  EXPECT_EQ(found.kind, DiscoveryKind::kFeed);
  ASSERT_EQ(found.feeds.size(), 1u);
  EXPECT_EQ(found.feeds[0].title, "Durch den Proxy");
  // One request is enough: what was downloaded to recognise the feed also supplies its title.
  ASSERT_EQ(proxy.Requests().size(), 1u);
  // A proxy receives the complete address as the request target, where an ordinary server would
  // see just "/site".
  EXPECT_EQ(proxy.Requests()[0].target, address);
  // The iterator does not descend into subfolders, so this checks the data folder's own level,
  // where the scratch file would lie.
  for (const auto& entry : std::filesystem::directory_iterator(m_data.Path())) {
    EXPECT_EQ(entry.path().filename().string().find("tmp."), std::string::npos) << entry.path();
  }
}

// The feed's own title wins and loses its outer blanks, so " Alpha " becomes "Alpha". Without one,
// the title that came with the found feed is used, and last the host, without a port. A feed that
// cannot be read yields no title at all, even though the page offered "Weg" for it.
TEST_F(SiteSubscriptionTest, TheTitleIsTheFeedsOwnElseThePagesElseTheHost) {
  Serve("/titled.xml", "<rss><channel><title> Alpha </title></channel></rss>",
        "application/rss+xml");
  Serve("/untitled.xml", "<rss><channel/></rss>", "application/rss+xml");
  Serve("/gone.xml", "gone", "text/plain", 404);
  const struct {
    const char* name;
    // The last field says whether the feed has been read already. If so, its title is taken as it
    // is and nothing is downloaded, which is why these cases expect 0 requests.
    FoundFeed feed;
    bool ok;
    std::string title;
    std::size_t requests;
  } cases[] = {
      {"read already", {m_server.Url("/x.xml"), "Schon gelesen", true}, true, "Schon gelesen", 0},
      {"announced: fetched once for its own title",
       {m_server.Url("/titled.xml"), "Vom Link", false},
       true,
       "Alpha",
       1},
      {"a feed without a title keeps the page's",
       {m_server.Url("/untitled.xml"), "Vom Link", false},
       true,
       "Vom Link",
       1},
      {"with no title anywhere, the host",
       {m_server.Url("/untitled.xml"), "", false},
       true,
       "127.0.0.1",
       1},
      {"a read feed without a title", {m_server.Url("/y.xml"), "", true}, true, "127.0.0.1", 0},
      {"an announced feed that does not read",
       {m_server.Url("/gone.xml"), "Weg", false},
       false,
       "",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The server's request list grows over all cases, so each case counts only what was added
    // since this point.
    const std::size_t before = m_server.Requests().size();
    const FoundFeedTitle title = TitleOfFoundFeed(m_model, c.feed);
    EXPECT_EQ(title.ok, c.ok);
    EXPECT_EQ(title.title, c.title);
    EXPECT_EQ(m_server.Requests().size() - before, c.requests);
  }
  const FoundFeed gone{m_server.Url("/gone.xml"), "Weg", false};
  const FoundFeedTitle failed = TitleOfFoundFeed(m_model, gone);
  // The inner parentheses keep the macro from taking the comma between the braces as the start of
  // another argument.
  EXPECT_EQ(failed.reason, (FailureReason{FailureCode::kHttpStatus, 404}));
  EXPECT_EQ(FoundFeedFailureText(gone, failed, German),
            "Der Feed " + gone.link + " kann nicht gelesen werden: HTTP 404");
}

TEST_F(SiteSubscriptionTest, ANewFeedGoesToTheFirstLiveGroupOrAFreshDefaultGroup) {
  // The model starts without a group, so the first call has to create one. The second call must
  // find it again instead of adding a twin.
  EXPECT_EQ(DefaultTargetGroup(m_model, "Meine Feeds"), 0);
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Meine Feeds"}));
  EXPECT_EQ(DefaultTargetGroup(m_model, "Meine Feeds"), 0) << "made once";

  // The deleted group stays in the list at index 0, so "Technik" lands at index 1. Two names at
  // the end show that no further default group was made.
  m_model.Locked()->settings.groups[0].Deleted = 1;
  AddGroup("Technik");
  EXPECT_EQ(DefaultTargetGroup(m_model, "Meine Feeds"), 1) << "a deleted group is passed over";
  EXPECT_EQ(GroupNames().size(), 2u);
}

TEST_F(SiteSubscriptionTest, TheChecksOfANewFeedStillApply) {
  const int group = AddGroup("Technik");
  const int other = AddGroup("Andere");
  const int deleted = AddGroup("Weg", 1);
  // This feed is what the cases below collide with, so without it they would prove nothing.
  ASSERT_TRUE(AddCheckedFeed(m_model, group, "Heise", "http://www.heise.de/rss.xml").added);
  const struct {
    const char* name;
    int group;
    std::string title;
    std::string link;
    // The number of the text that explains the refusal, or 0 when the feed was added.
    int message;
  } cases[] = {
      {"the same address", group, "Anders", "http://www.heise.de/rss.xml", kTextMsgFeedLinkExists},
      {"the same address, written otherwise", group, "Anders", "HTTP://WWW.Heise.de:80/rss.xml",
       kTextMsgFeedLinkExists},
      {"the same title in other letter case", group, "HEISE", "http://heise.de/atom.xml",
       kTextMsgFeedTitleExists},
      {"no title", group, "", "http://heise.de/atom.xml", kTextMsgFeedTitleMissing},
      {"an address that does not split", group, "Kaputt", "http://", kTextMsgFeedLinkInvalid},
      {"the same address in another group", other, "Heise", "http://www.heise.de/rss.xml", 0},
      {"another address", group, "Heise Atom", "http://www.heise.de/atom.xml", 0},
  };
  // The cases share one model and run in order, so a feed accepted in one is present for the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SubscribeResult result = AddCheckedFeed(m_model, c.group, c.title, c.link);
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.added.has_value(), c.message == 0);
  }
  const SubscribeResult intoDeleted = AddCheckedFeed(m_model, deleted, "Neu", "http://n.de/");
  EXPECT_FALSE(intoDeleted.added);
  // Counts after all attempts: "Technik" holds the first feed and "Heise Atom", so the refused
  // ones left nothing behind, and the deleted group is still empty.
  const auto m = m_model.Locked();
  EXPECT_EQ(m->settings.groups[static_cast<std::size_t>(group)].FeedCount(), 2u);
  EXPECT_EQ(m->settings.groups[static_cast<std::size_t>(group)].Feeds[1].Title, "Heise Atom");
  EXPECT_EQ(m->settings.groups[static_cast<std::size_t>(deleted)].FeedCount(), 0u);
}

// A failed download and an unreadable feed append their reason after a colon. The other failures
// are complete sentences without one, and kNone gives an empty text, so a caller can ask without
// checking for a failure first.
TEST(SiteSubscriptionText, SaysWhyNoFeedWasFound) {
  const std::string address = "http://example.org/";
  const struct {
    DiscoveryFailure failure;
    FailureReason reason;
    std::string text;
  } cases[] = {
      {DiscoveryFailure::kDownload,
       {FailureCode::kHostNotFound, 0, "example.org"},
       "http://example.org/ konnte nicht geladen werden: Server example.org nicht gefunden"},
      {DiscoveryFailure::kDownload,
       {FailureCode::kHttpStatus, 410},
       "http://example.org/ konnte nicht geladen werden: HTTP 410"},
      {DiscoveryFailure::kNotPageOrFeed,
       {},
       "http://example.org/ ist weder eine Webseite noch ein Feed."},
      {DiscoveryFailure::kUnreadableFeed,
       {FailureCode::kNotJsonFeed},
       "Der Feed http://example.org/ kann nicht gelesen werden: kein gültiger JSON Feed"},
      {DiscoveryFailure::kNoFeed, {}, "Unter http://example.org/ wurde kein Feed gefunden."},
      {DiscoveryFailure::kNone, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Discovery discovery;
    discovery.failure = c.failure;
    discovery.reason = c.reason;
    EXPECT_EQ(DiscoveryFailureText(discovery, address, German), c.text);
  }
}

}  // namespace
}  // namespace quillhaven
