/*
 * Drives one feed through its whole refresh against a loopback server: prepare, fetch, parse,
 * merge and save. The tests look at what remains afterwards: the returned outcome, the feed's
 * count and validators in the shared model, the store file and the temporary download. The fixture
 * identifies its feed by group and feed ID, and a test sets the server's answer before it calls
 * Refresh. Since a stored ETag can turn the next answer into a 304, tests that need a document
 * sent again serve it without an ETag or switch conditional requests off.
 */
#include "app/refresh/refresh.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/refresh/failure_text.h"
#include "app/texts/text_service.h"
#include "feeds/feed_store.h"
#include "support/loopback_server.h"
#include "support/recording_events.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

// A refresh as one number: its new items, or the kind of its failure.
constexpr int kUnreadable = -1;
// The codes are negative so that they cannot be mistaken for a count of new items.
constexpr int kDownloadFailed = -2;
constexpr int kSaveFailed = -3;
constexpr int kCancelled = -4;
int Code(const RefreshOutcome& outcome) {
  switch (outcome.kind) {
    case RefreshKind::Unreadable:
      return kUnreadable;
    case RefreshKind::DownloadFailed:
      return kDownloadFailed;
    case RefreshKind::SaveFailed:
      return kSaveFailed;
    case RefreshKind::Cancelled:
      return kCancelled;
    // Updated, unchanged and vanished feeds all end up here, so a result of 0 does not tell them
    // apart; a test that must know reads the kind itself.
    default:
      return outcome.newItems;
  }
}

struct FeedEntry {
  std::string title;
  std::string guid;  // empty: no guid element
  std::string description;
};

// The texts go into the XML unescaped, so an entry has to hold text that is already valid there.
// An empty guid or description leaves out the whole element, which makes the merge fall back on
// title and text.
std::string RssDocument(const std::vector<FeedEntry>& entries) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel>\n"
      "<link>http://example.org/</link><description>Test feed</description>\n";
  for (const FeedEntry& entry : entries) {
    xml += "<item><title>" + entry.title + "</title>";
    if (!entry.guid.empty()) {
      xml += "<guid>" + entry.guid + "</guid>";
    }
    if (!entry.description.empty()) {
      xml += "<description>" + entry.description + "</description>";
    }
    xml += "</item>\n";
  }
  return xml + "</channel></rss>\n";
}

std::vector<FeedEntry> NumberedEntries(int count) {
  std::vector<FeedEntry> entries;
  for (int i = 1; i <= count; ++i) {
    entries.push_back({"Item " + std::to_string(i), "guid-" + std::to_string(i), "Text"});
  }
  return entries;
}

// A data folder with one group holding one feed that points at the loopback server.
class RefreshTest : public ::testing::Test {
 protected:
  RefreshTest() : m_model(Folders{{}, m_data.Path(), m_data.Path() / "Cache"}) {
    SetDefaults(m_model.Locked()->settings, {});
    GroupList& groups = m_model.Locked()->settings.groups;
    CFeedGroup& group = groups.Append(CFeedGroup::CreateGroup("Technik", 7, groups));
    group.AddFeed("Heise", m_server.Url("/feed.xml"), groups);
    // The key holds IDs, not positions: group 7 sits at index 0 of the list.
    m_key = {7, group.Feeds[0].ID};
  }

  // Serves `body` at /feed.xml with an ETag; answers 304 when the client sends that ETag back.
  void Serve(std::string body, std::string etag = "\"v1\"") {
    // The handler owns its copies of body and ETag because it answers after Serve has returned.
    // Serving again replaces the answer for the same path.
    m_server.Handle("/feed.xml", [body = std::move(body), etag = std::move(etag)](
                                     const httplib::Request& request, httplib::Response& response) {
      // An empty ETag switches the 304 off, so the document is sent in full on every request.
      if (!etag.empty() && request.get_header_value("If-None-Match") == etag) {
        response.status = 304;
        return;
      }
      response.set_header("ETag", etag);
      response.set_header("Last-Modified", "Mon, 14 Dec 2026 10:00:00 GMT");
      response.set_content(body, "application/rss+xml");
    });
  }
  void ServeFixture(const std::string& name) {
    // Fixtures are served without an ETag, so a test can fetch several of them in a row and get
    // each one in full.
    Serve(test::ReadFile(test::Fixture("refresh/" + name)), "");
  }

  int Refresh() { return Code(RefreshFeed(m_model, m_recorder, m_key)); }
  Feed& TheFeed() { return m_model.Locked()->settings.groups[0].Feeds[0]; }
  std::filesystem::path StorePath() { return m_data.Path() / TheFeed().FileName; }
  CFeedContent Stored() {
    CFeedContent record;
    ReadStoreFile(StorePath(), record, m_model.GetLog());
    return record;
  }
  void ExpectNoTemporaryFile() {
    EXPECT_FALSE(std::filesystem::exists(m_data.Path() / kTemporaryDownloadName));
  }

  // The folder is declared before the model because the model is built from its path, and members
  // are built in the order of their declaration. They are destroyed in reverse, so the folder also
  // outlasts the model.
  test::TempFolder m_data;
  test::LoopbackServer m_server;
  SharedModel m_model;
  test::RecordingEvents m_recorder;
  FeedKey m_key;
};

TEST_F(RefreshTest, ItemsThatShareOneLongDescriptionAreToldApartByTitleRefreshAfterRefresh) {
  // A feed that repeats its boiler plate in every item and gives no guid: each refresh brings as
  // many new items as a document holds, and the store grows by them.
  constexpr int kPerDocument = 10000;
  // Five rounds of 10000 new items leave 50000 in the store. With no guid and one shared
  // description, a comparison by text finds every stored item as a candidate, and the title has to
  // decide.
  constexpr int kRefreshes = 5;
  const std::string boilerPlate(500, 'b');
  for (int refresh = 0; refresh < kRefreshes; ++refresh) {
    SCOPED_TRACE(refresh);
    std::vector<FeedEntry> entries;
    for (int i = 0; i < kPerDocument; ++i) {
      entries.push_back(
          {"Round " + std::to_string(refresh) + " item " + std::to_string(i), "", boilerPlate});
    }
    // Without an ETag the repeated last document is really sent again, instead of being answered
    // with a 304 that would make the final 0 prove nothing.
    Serve(RssDocument(entries), "");
    ASSERT_EQ(Refresh(), kPerDocument);
  }
  // The last document again: every item is known by its title among all that share the text.
  ASSERT_EQ(Refresh(), 0);
  const CFeedContent stored = Stored();
  ASSERT_EQ(stored.items.size(), static_cast<std::size_t>(kPerDocument * kRefreshes));
  // New items go on top in the order of their document, so the store starts with the first item of
  // round 4 and ends with the last item of round 0.
  EXPECT_EQ(stored.items.front().title, "Round 4 item 0");
  EXPECT_EQ(stored.items.back().title, "Round 0 item 9999");
}

TEST_F(RefreshTest, FirstRefreshStoresEveryItemActiveAndUnread) {
  Serve(RssDocument(NumberedEntries(10)));

  EXPECT_EQ(Refresh(), 10);

  EXPECT_EQ(TheFeed().Unread, 10u);
  EXPECT_EQ(TheFeed().eTag, "\"v1\"");
  // This field holds the server's Last-Modified header word for word, not the time of the refresh.
  EXPECT_EQ(TheFeed().LastCheck, "Mon, 14 Dec 2026 10:00:00 GMT");
  const CFeedContent stored = Stored();
  ASSERT_EQ(stored.items.size(), 10u);
  EXPECT_EQ(stored.items.front().title, "Item 1");  // fetched order kept at the top
  EXPECT_EQ(stored.items.back().title, "Item 10");
  for (const FeedItem& item : stored.items) {
    EXPECT_EQ(item.Active, 1u);
    EXPECT_EQ(item.Readed, 0u);
  }
  EXPECT_EQ(stored.channel.description, "Test feed");
  // Noted with the merge: the label drawn after it shows the outcome.
  const std::string link = TheFeed().Link;
  // The lock is held to the end because the record found below lives inside the model. The link
  // was copied beforehand, since TheFeed locks the model itself.
  const auto m = m_model.Locked();
  const FeedOutcomeRecord* noted = m->outcomes.Find(m_key, link);
  ASSERT_NE(noted, nullptr);
  EXPECT_EQ(noted->kind, RefreshKind::Updated);
  EXPECT_EQ(noted->newItems, 10);
  ExpectNoTemporaryFile();
}

TEST_F(RefreshTest, SecondRefreshFindsNothingNewWithOrWithoutConditionalGet) {
  Serve(RssDocument(NumberedEntries(10)));
  ASSERT_EQ(Refresh(), 10);
  const std::string firstBytes = test::ReadFile(StorePath());

  // Conditional GET: the server answers 304 and nothing is read or saved.
  EXPECT_EQ(Refresh(), 0);
  // The header shows that the 0 came from a conditional request and not from comparing items.
  EXPECT_EQ(m_server.Requests().back().Header("If-None-Match"), "\"v1\"");

  // Without it the document comes again and every item is known.
  m_model.Locked()->settings.ConditGet = 0;
  EXPECT_EQ(Refresh(), 0);
  // The stored ETag is simply not sent while the setting is off.
  EXPECT_FALSE(m_server.Requests().back().HasHeader("If-None-Match"));
  // Equal bytes show that a refresh without new items leaves the stored record as it was.
  EXPECT_EQ(test::ReadFile(StorePath()), firstBytes);
  EXPECT_EQ(TheFeed().Unread, 10u);
  ExpectNoTemporaryFile();
}

TEST_F(RefreshTest, KnownItemsNeverComeBack) {
  // Both documents below carry the same default ETag. With conditional requests on, the second one
  // would be answered with a 304 and never be compared.
  m_model.Locked()->settings.ConditGet = 0;
  Serve(RssDocument({{"Deleted by the user", "d1", "x"},
                     {"Update 2", "", "Same text"},
                     {"Old title", "stable-guid", "a"}}));
  ASSERT_EQ(Refresh(), 3);
  CFeedContent stored = Stored();
  // A deleted item stays in the store file as an inactive record, and that record is what lets the
  // next refresh recognise it.
  stored.Deactivate(0);
  ASSERT_EQ(WriteStoreFile(StorePath(), stored, "Heise", m_model.GetLog()), 1);

  Serve(RssDocument({{"Deleted by the user", "d1", "x"},  // tombstone still known
                     {"Update", "", "Same text"},         // title contained, description equal
                     {"New title", "stable-guid", "b"},   // same guid, changed title
                     {"Update", "", "Other text"}}));     // same title, new text: new
  EXPECT_EQ(Refresh(), 1);

  const CFeedContent after = Stored();
  // Three stored items and one new one make 4. The new item goes on top, which moves the deleted
  // one from index 0 to 1.
  ASSERT_EQ(after.items.size(), 4u);
  EXPECT_EQ(after.items[0].description, "Other text");
  EXPECT_EQ(after.items[1].Active, 0u) << "the deleted item stays deleted";
}

TEST_F(RefreshTest, AnItemListedTwiceIsAddedOnce) {
  // The store is empty here, so the second copy can be recognised only by comparing it with items
  // of the same document.
  Serve(RssDocument({{"Twice", "same", "a"}, {"Twice", "same", "a"}}));
  EXPECT_EQ(Refresh(), 1);
}

TEST_F(RefreshTest, InsertedItemsNeverShareAnIdWithStoredItems) {
  Serve(RssDocument(NumberedEntries(3)));
  ASSERT_EQ(Refresh(), 3);
  const CFeedContent before = Stored();

  // The reader's IDs are unique among the fetched items only: here they repeat the stored ones.
  CFeedContent fetched;
  for (std::size_t i = 0; i < before.items.size(); ++i) {
    FeedItem item;
    item.title = "Fresh " + std::to_string(i);
    item.ID = before.items[i].ID;
    fetched.items.push_back(item);
  }
  // Merge is called directly because a served document cannot dictate the IDs of its items. It has
  // to give the inserted items new IDs, as all three collide with stored ones.
  EXPECT_EQ(Merge(m_model, m_recorder, m_key, fetched), 3);

  std::vector<unsigned> ids;
  for (const FeedItem& item : Stored().items) {
    ids.push_back(item.ID);
  }
  ASSERT_EQ(ids.size(), 6u);
  // Sorting puts equal IDs next to each other, so finding no equal neighbours proves that all six
  // differ.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_F(RefreshTest, RefreshOfTheOpenFeedChangesTheListOnScreenWithoutSaving) {
  Serve(RssDocument(NumberedEntries(3)));
  {
    // Marking position 0/0 as open is enough to make the merge work on the content in memory. The
    // block gives the lock back before the refresh, which needs the model too.
    auto m = m_model.Locked();
    m->openFeed.groupIndex = 0;
    m->openFeed.feedIndex = 0;
  }

  EXPECT_EQ(Refresh(), 3);

  // The merged items exist only in memory at this point, and the changed flag below is what
  // records that they are not yet in the store file.
  EXPECT_FALSE(std::filesystem::exists(StorePath()));
  EXPECT_EQ(m_model.Locked()->openFeed.content.items.size(), 3u);
  EXPECT_TRUE(m_model.Locked()->openFeedChanged);
  EXPECT_EQ(m_recorder.ShowOpenFeedAgainCount(), 1);
  EXPECT_EQ(TheFeed().Unread, 3u);
}

TEST_F(RefreshTest, RetentionRunsOnEveryMerge) {
  // The first setting turns the count rule on, the second sets its limit of 4 items.
  m_model.Locked()->settings.LimitFCount = 1;
  m_model.Locked()->settings.LimitFCountNumber = 4;
  Serve(RssDocument(NumberedEntries(6)));

  // The outcome reports all 6 fetched items as new; the rule then leaves 4 of them active, and the
  // unread count follows the active ones.
  EXPECT_EQ(Refresh(), 6);

  EXPECT_EQ(TheFeed().Unread, 4u) << "recounted after the count rule";
  EXPECT_EQ(Stored().CountActive(), 4u);
}

TEST_F(RefreshTest, EveryFormatIsRecognisedByItsDocumentElement) {
  // The HTML page arrives without error, so it counts as unreadable and not as a failed download.
  const struct {
    const char* fixture;
    int expected;
  } cases[] = {{"atom.xml", 2}, {"rdf.xml", 1}, {"html_page.xml", kUnreadable}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Without its store file the feed starts from nothing, so the count of new items is that of
    // the fixture alone.
    std::filesystem::remove(StorePath());
    ServeFixture(c.fixture);
    EXPECT_EQ(Refresh(), c.expected);
    ExpectNoTemporaryFile();
  }
}

// A JSON Feed is recognised by its type or, served as anything else, by its first byte, and lands
// in the store file as the XML formats do; known items stay known by their id.
TEST_F(RefreshTest, AJsonFeedLandsInTheStoreFileAndCountsUnread) {
  const std::string json = test::ReadFile(test::Fixture("feeds/json_feed_11.json"));
  // The second type says nothing about JSON, so that round depends on the first byte of the body.
  for (const char* type : {"application/feed+json", "text/plain"}) {
    SCOPED_TRACE(type);
    std::filesystem::remove(StorePath());
    m_server.Handle("/feed.xml",
                    [&json, type](const httplib::Request&, httplib::Response& response) {
                      response.set_content(json, type);
                    });
    EXPECT_EQ(Refresh(), 2);
    // In the second round the feed already has an unread count of 2 from the first. It must still
    // be 2 and not 4, so the count is taken from the merged items and not added to the old value.
    EXPECT_EQ(TheFeed().Unread, 2u);
    const CFeedContent stored = Stored();
    ASSERT_EQ(stored.items.size(), 2u);
    EXPECT_EQ(stored.channel.link, "https://blog.example.org/");
    EXPECT_EQ(stored.items[0].title, "Grüße aus Köln");
    EXPECT_EQ(stored.items[0].guid, "https://blog.example.org/2024/erster");
    EXPECT_EQ(stored.items[0].enclosureUrl, "https://blog.example.org/folge1.mp3");
    EXPECT_EQ(stored.items[0].enclosureLength, 12345678u);
    EXPECT_EQ(stored.items[1].description,
              "<p>a &lt; b &amp; c</p>\n<p>Neuer Absatz<br>\nzweite Zeile</p>");
    EXPECT_EQ(Refresh(), 0) << "the same items again are nothing new";
    EXPECT_EQ(TheFeed().Unread, 2u);
    ExpectNoTemporaryFile();
  }
}

// The download worked, so a JSON answer that does not read says what it is, in the user's
// language, as a document of no known format does.
TEST_F(RefreshTest, AJsonAnswerThatDoesNotReadIsUnreadableNotAFailedDownload) {
  // The first two bodies fail as JSON, one because it breaks off and one because it is plain text.
  // The third is valid JSON without a feed in it and gets a message of its own.
  const struct {
    const char* name;
    std::string body;
    std::string type;
    const char* german;
  } cases[] = {
      {"cut short", R"({"version": "https://jsonfeed.org/version/1.1", "items": [{)",
       "application/feed+json", "nicht lesbar (kein JSON)"},
      {"no JSON at all", "Service unavailable", "application/json", "nicht lesbar (kein JSON)"},
      {"JSON but no feed", R"({"error": "rate limited"})", "application/json",
       "nicht lesbar (kein gültiger JSON Feed)"},
  };
  const TextService texts;
  const TextLookup lookup = [&texts](int number) { return texts.Text(number); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.Handle("/feed.xml", [&c](const httplib::Request&, httplib::Response& response) {
      response.set_content(c.body, c.type);
    });
    // The whole outcome is kept here, because the message needs the reason and Refresh returns
    // just a number.
    const RefreshOutcome outcome = RefreshFeed(m_model, m_recorder, m_key);
    EXPECT_EQ(Code(outcome), kUnreadable);
    EXPECT_EQ(FailureText(outcome.kind, outcome.reason, lookup), c.german);
    EXPECT_FALSE(std::filesystem::exists(StorePath()));
    ExpectNoTemporaryFile();
  }
}

TEST_F(RefreshTest, ABrokenDocumentIsRepairedLineByLine) {
  ServeFixture("unclosed_tag.xml");  // the stray tag on line 6 is reported on line 7

  EXPECT_EQ(Refresh(), 3);

  EXPECT_EQ(Stored().items[1].title, "Repaired");
  ExpectNoTemporaryFile();
}

// Cutting the line before the reported one would never reach these faults and lose the feed;
// mending them first keeps every item.
TEST_F(RefreshTest, HtmlEntitiesAndBareAmpersandsCostNoItem) {
  // The index names the item that carries the fault. A bare "&" must come through as that
  // character, and the entity that XML does not declare must become the no-break space U+00A0.
  const struct {
    const char* fixture;
    std::size_t items;
    std::size_t index;
    std::string title;
    std::string description;
  } cases[] = {
      {"bare_ampersand.xml", 7, 2, "Fish & chips", ""},
      {"undeclared_nbsp.xml", 2, 1, "Second", "a\u00a0b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::filesystem::remove(StorePath());
    ServeFixture(c.fixture);
    EXPECT_EQ(Refresh(), static_cast<int>(c.items));
    const CFeedContent stored = Stored();
    ASSERT_EQ(stored.items.size(), c.items);
    EXPECT_EQ(stored.items[c.index].title, c.title);
    EXPECT_EQ(stored.items[c.index].description, c.description);
    ExpectNoTemporaryFile();
  }
}

TEST_F(RefreshTest, FailedRefreshesChangeNoItems) {
  const struct {
    const char* name;
    int status;
    std::string body;
    int expected;
  } cases[] = {
      {"404", 404, "missing", kDownloadFailed},
      {"error on line 1", 200, "this is not XML", kDownloadFailed},
      {"binary", 200, std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), kDownloadFailed},
      {"empty answer", 200, "", kDownloadFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.Handle("/feed.xml", [&c](const httplib::Request&, httplib::Response& response) {
      response.status = c.status;
      response.set_header("ETag", "\"new\"");
      response.set_content(c.body, "text/xml");
    });
    EXPECT_EQ(Refresh(), c.expected);
    // A failed first refresh does not leave an empty store file behind either.
    EXPECT_FALSE(std::filesystem::exists(StorePath()));
    EXPECT_EQ(TheFeed().Unread, 0u);
    ExpectNoTemporaryFile();
  }
}

TEST_F(RefreshTest, ValidatorsAreKeptEvenWhenTheDocumentThenFails) {
  m_server.Handle("/feed.xml", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("ETag", "\"broken\"");
    response.set_content("not xml", "text/xml");
  });
  EXPECT_EQ(Refresh(), kDownloadFailed);
  // The ETag is taken from the answer's headers although its body is no feed. A later conditional
  // request can then be answered with a 304 until the document changes.
  EXPECT_EQ(TheFeed().eTag, "\"broken\"");
}

// The count and validators stay as they were, so the next refresh fetches the same items again
// instead of counting items that were never stored.
TEST_F(RefreshTest, AStoreFileThatCannotBeWrittenFailsAndChangesNothing) {
  Serve(RssDocument(NumberedEntries(2)), "\"v1\"");
  ASSERT_EQ(Refresh(), 2);
  Serve(RssDocument(NumberedEntries(5)), "\"v2\"");
  std::filesystem::remove(StorePath());
  // A folder in the place of the store file makes the save fail. The file has to be removed first,
  // since a folder cannot be created under a name in use, and the entry inside keeps the folder
  // from counting as empty.
  std::filesystem::create_directory(StorePath());
  test::WriteFile(StorePath() / "keeps-the-folder-from-being-replaced", "");

  const RefreshOutcome outcome = RefreshFeed(m_model, m_recorder, m_key);

  EXPECT_EQ(outcome.kind, RefreshKind::SaveFailed);
  EXPECT_FALSE(outcome.Succeeded());
  EXPECT_EQ(TheFeed().Unread, 2u);
  // Had "v2" been kept, the server would answer the next request with a 304, and the items that
  // could not be saved would not be sent again.
  EXPECT_EQ(TheFeed().eTag, "\"v1\"");
  ExpectNoTemporaryFile();
}

TEST(TemporaryDownloads, EachSlotHasItsOwnFileAndOnlyThoseNamesCount) {
  const std::filesystem::path data = "/data";
  // Slot 0 has the plain name and the others carry their number, so downloads running side by side
  // do not write to the same file.
  EXPECT_EQ(TemporaryDownloadPath(data, 0), data / "tmp.xml");
  EXPECT_EQ(TemporaryDownloadPath(data, 3), data / "tmp.3.xml");
  for (const char* name : {"tmp.xml", "tmp.1.xml", "tmp.15.xml"}) {
    EXPECT_TRUE(IsTemporaryDownloadName(name)) << name;
  }
  // The whole name has to fit: "tmp..xml" lacks the number, "tmp.x.xml" has a letter in its place,
  // and "tmp.xml.bak" goes on after the ending.
  for (const char* name : {"tmp..xml", "tmp.x.xml", "tmp.1.rss", "1234.rss", "tmp.xml.bak", ""}) {
    EXPECT_FALSE(IsTemporaryDownloadName(name)) << name;
  }
}

TEST_F(RefreshTest, AnUnreachableServerFails) {
  // Nothing is expected to listen on port 1 of the loopback address, so the connection is refused
  // without any wait.
  TheFeed().Link = "http://127.0.0.1:1/feed.xml";
  EXPECT_EQ(Refresh(), kDownloadFailed);
  ExpectNoTemporaryFile();
}

TEST_F(RefreshTest, AFeedFromOutThereSentIntoTheLocalNetworkFailsAndKeepsItsAddress) {
  // 127.0.0.2 stands in for a server out there; its feed moved "for good" onto loopback.
  test::LoopbackServer outside("127.0.0.2");
  outside.Handle("/feed.xml", [this](const httplib::Request&, httplib::Response& response) {
    response.status = 301;
    response.set_header("Location", m_server.Url("/feed.xml"));
  });
  Serve(RssDocument(NumberedEntries(2)));
  TheFeed().Link = outside.Url("/feed.xml");
  // Twice: a feed seen moved on two refreshes in a row would take the new address.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // The refresh is taken apart into prepare, fetch and apply, so that the request can be changed
    // before it is sent.
    std::optional<RefreshJob> job = PrepareRefresh(m_model, m_key);
    ASSERT_TRUE(job.has_value());
    job->request.addressScope = [](std::string_view address) {
      return address == "127.0.0.2" ? AddressScope::kPublic : ScopeOfAddress(address);
    };
    const RefreshOutcome outcome =
        ApplyFetch(m_model, m_recorder, *job, FetchFeed(job->request, m_model.GetLog()));
    EXPECT_EQ(outcome.kind, RefreshKind::DownloadFailed);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(outcome.reason, (FailureReason{FailureCode::kLocalAddress, 0, "127.0.0.1"}));
  }
  EXPECT_EQ(TheFeed().Link, outside.Url("/feed.xml"));
  EXPECT_EQ(TheFeed().Unread, 0u);
  // The inner server saw no request at all, so the redirect was refused before anything was sent
  // to its target.
  EXPECT_TRUE(m_server.Requests().empty());
  ExpectNoTemporaryFile();
}

TEST_F(RefreshTest, AFeedThatNoLongerExistsIsLeftAlone) {
  // Both halves of the key must match: first the group exists without such a feed, then the group
  // itself is unknown.
  EXPECT_EQ(RefreshFeed(m_model, m_recorder, {m_key.groupId, m_key.feedId + 1}).kind,
            RefreshKind::Gone);
  EXPECT_EQ(RefreshFeed(m_model, m_recorder, {m_key.groupId + 1, m_key.feedId}).kind,
            RefreshKind::Gone);
  {
    auto m = m_model.Locked();
    m->settings.groups[0].RemoveAllFeeds(m->settings.groups, m_data.Path());
  }
  EXPECT_EQ(Refresh(), 0);
  // The feed is looked up before its download starts, so a vanished one causes no traffic.
  EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(RefreshTest, AFeedDeletedDuringItsDownloadIsNotWrittenTo) {
  m_server.Handle("/feed.xml", [this](const httplib::Request&, httplib::Response& response) {
    {
      // This runs while the refresh waits for its answer, and it can take the lock only because
      // the refresh does not hold the model during a download. The new feed takes over position
      // 0/0, so a merge that went by position instead of ID would write into the wrong feed.
      auto m = m_model.Locked();
      GroupList& groups = m->settings.groups;
      groups[0].RemoveFeed(0, groups, m_data.Path());
      groups[0].AddFeed("Another feed", "http://127.0.0.1:1/other", groups);
    }
    response.set_content(RssDocument(NumberedEntries(2)), "text/xml");
  });

  EXPECT_EQ(Refresh(), 0);

  EXPECT_EQ(TheFeed().Title, "Another feed");
  EXPECT_EQ(TheFeed().Unread, 0u);
  EXPECT_TRUE(TheFeed().eTag.empty());
  // The path now belongs to the new feed, whose store file must not have been created from the old
  // feed's items.
  EXPECT_FALSE(std::filesystem::exists(StorePath()));
}

TEST_F(RefreshTest, AnUnreadableStoreFileIsKeptBeforeItIsReplaced) {
  test::WriteFile(StorePath(), "<rss><channel><item>damaged");
  Serve(RssDocument(NumberedEntries(2)));

  // The damaged file counts as a store without items, so both fetched items are new.
  EXPECT_EQ(Refresh(), 2);

  auto kept = StorePath();
  // This extends the file name itself, so the kept copy lies beside the store file under the same
  // name with a longer ending.
  kept += ".unreadable";
  EXPECT_EQ(test::ReadFile(kept), "<rss><channel><item>damaged");
  EXPECT_EQ(Stored().items.size(), 2u);
}

}  // namespace
}  // namespace quillhaven
