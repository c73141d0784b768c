/*
 * Runs the refresh worker and the scheduler against a loopback HTTP server and checks three things
 * that come out: the events posted to a recorder, the requests the server saw and the state of the
 * shared model. The fixture ties a model on a temporary folder, a recorder and a worker together;
 * a test adds feeds with canned answers, requests a run, waits until the worker is idle and then
 * asserts. Where a test has to act in the middle of a run, a server handler holds the download
 * until an atomic flag is set, and that flag must be set before the wait for idle. Two tests in
 * between check text formatting alone, without worker or server.
 */
#include "app/refresh/refresh_worker.h"

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/reading/item_operations.h"
#include "app/reading/open_feed_controller.h"
#include "app/refresh/failure_text.h"
#include "app/refresh/refresh.h"
#include "app/subscriptions/feed_edit_operations.h"
#include "app/texts/text_format.h"
#include "app/texts/text_service.h"
#include "base/overloaded.h"
#include "support/ends_within.h"
#include "support/loopback_server.h"
#include "support/recording_events.h"
#include "support/stored_state.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using std::chrono::milliseconds;
using test::EndsWithin;

// Title and guid of an item are the same text, prefix plus number, so a second answer with the
// same prefix and a larger count repeats the old items and adds new ones: count 2 with "a" gives
// a0 and a1, count 3 adds only a2. Count 0 gives a valid channel without items.
std::string FeedWithItems(int count, const std::string& prefix) {
  std::string xml = "<rss version=\"2.0\"><channel>";
  for (int i = 0; i < count; ++i) {
    xml += "<item><title>" + prefix + std::to_string(i) + "</title><guid>" + prefix +
           std::to_string(i) + "</guid></item>";
  }
  return xml + "</channel></rss>";
}

// Polls a condition with a generous bound; every wait in these tests ends.
template <typename Condition>
bool Eventually(Condition condition, milliseconds bound = milliseconds(10000)) {
  // The steady clock keeps the bound right even if the system time is set while a test waits.
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    // The condition is tested before the deadline in each turn, so one that already holds returns
    // without sleeping, and one that comes true during the last sleep still counts.
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  return true;
}

// Shared ground for the worker, scheduler and regression tests: each test gets its own folder,
// server, model and worker, so no outcomes or items carry over from one test to the next.
class RefreshWorkerTest : public ::testing::Test {
 protected:
  RefreshWorkerTest()
      : m_model(Folders{{}, m_data.Path(), m_data.Path() / "Cache"}),
        m_worker(m_model, m_recorder, [this](int number) { return m_texts.Text(number); }) {
    // The defaults are set before a test adds groups or changes single settings, so tests state
    // only what differs from them.
    SetDefaults(m_model.Locked()->settings, {});
  }

  // Adds a feed served at /<name> with the given answer.
  void AddFeed(const std::string& group, const std::string& title, const std::string& name,
               int status, std::string body) {
    // Call this before a run is requested: the reference is used after the temporary from Locked()
    // has ended.
    GroupList& groups = m_model.Locked()->settings.groups;
    // Only the last group is compared, so feeds of one group have to be added one after the other:
    // "News", "More", "News" would give three groups. The test for an empty list comes first
    // because size() - 1 names no group then.
    if (groups.size() == 0 || groups[groups.size() - 1].Name != group) {
      groups.Append(CFeedGroup::CreateGroup(group, -1, groups));
    }
    groups[groups.size() - 1].AddFeed(title, m_server.Url("/" + name), groups);
    // Status and body are held by the handler itself, since it answers long after this call has
    // returned. Tests that need a special answer call Handle again for the same path, and the
    // later handler takes over.
    m_server.Handle("/" + name, [status, body = std::move(body)](const httplib::Request&,
                                                                 httplib::Response& response) {
      response.status = status;
      response.set_content(body, "text/xml");
    });
  }

  // The key of the feed at that place, and a group's ID, as the windows take them from the tree.
  FeedKey Key(int group, int feed) {
    // A place without a feed gives an empty key instead of ending the test here.
    return KeyAt(m_model.Locked()->settings.groups, {group, feed}).value_or(FeedKey{});
  }
  int GroupId(int group) {
    return m_model.Locked()->settings.groups[static_cast<std::size_t>(group)].GroupID;
  }

  // Gives back a copy, because the record found belongs to the model and may change once the lock
  // is released. The lookup takes the address as well as the key, so a caller has to pass the
  // address the feed has after the run.
  std::optional<FeedOutcomeRecord> LastOutcome(FeedKey key, const std::string& link) {
    const auto m = m_model.Locked();
    const FeedOutcomeRecord* record = m->outcomes.Find(key, link);
    return record != nullptr ? std::optional<FeedOutcomeRecord>(*record) : std::nullopt;
  }

  // A failed assertion leaves only this helper, not the test that called it; the checks after the
  // call still run and may fail as a consequence.
  void RunAndWait(const RefreshRequest& request) {
    ASSERT_TRUE(m_worker.Request(request));
    m_worker.WaitUntilIdle();
  }

  // The order of these members matters: the folder comes before the model built on its path, and
  // the worker comes last, so it is destroyed first, while the model, recorder and texts it uses
  // still exist.
  test::TempFolder m_data;
  test::LoopbackServer m_server;
  TextService m_texts;
  test::RecordingEvents m_recorder;
  SharedModel m_model;
  RefreshWorker m_worker;
};

TEST_F(RefreshWorkerTest, AllGroupsReportsSummaryAndOnePopUpPerFeedWithNews) {
  AddFeed("News", "Technik", "a", 200, FeedWithItems(3, "a"));
  AddFeed("News", "Wirtschaft", "b", 404, "gone");
  AddFeed("News", "Sport", "c", 200, FeedWithItems(1, "c"));
  AddFeed("More", "Kultur", "d", 200, FeedWithItems(0, "d"));
  AddFeed("More", "Wetter", "e", 200, FeedWithItems(0, "e"));

  RunAndWait(RefreshRequest::AllGroups(false));

  // Only the two feeds with new items get a pop-up. The two empty channels count as refreshed but
  // bring no news, and the 404 feed brings neither.
  EXPECT_EQ(m_recorder.PopUps(), (std::vector<std::string>{"Technik : 3 neue Nachricht(en)",
                                                           "Sport : 1 neue Nachricht(en)"}));
  const auto status = m_recorder.StatusTexts();
  // One "Lade Feed" line for each of the five feeds plus the summary.
  ASSERT_EQ(status.size(), 6u);
  EXPECT_EQ(status[0], "Lade Feed : Technik");
  EXPECT_EQ(status.back(),
            "4 von 5 RSS Feeds erfolgreich aktualisiert. Sie haben 4 neue Nachricht(en). "
            "Nicht aktualisiert: Wirtschaft");
  // Two feeds had news, yet the sound is played once for the whole run.
  EXPECT_EQ(m_recorder.SoundCount(), 1);
  EXPECT_EQ(m_recorder.TrayNewItemsCount(), 0);
  EXPECT_FALSE(m_worker.IsRunning());
}

// The summary names the feeds that failed, the first two by their titles (shortened as in the
// pop-ups), so the line stays within the status bar.
TEST_F(RefreshWorkerTest, TheSummaryNamesTheFeedsThatFailed) {
  AddFeed("News", "Technik", "ok", 200, FeedWithItems(1, "t"));
  AddFeed("News", "Wirtschaft und Finanzen", "a", 404, "");
  AddFeed("News", "Sport", "b", 500, "");
  AddFeed("More", "Kultur", "c", 200, "not a feed");
  AddFeed("More", "Wetter", "d", 404, "");

  RunAndWait(RefreshRequest::AllGroups(false));

  ASSERT_FALSE(m_recorder.StatusTexts().empty());
  // Four feeds failed: two are named and 4 - 2 = 2 are counted. A 200 answer that is not a feed is
  // a failure like a 404. "Wirtschaft und Finanzen" has 23 characters and is cut to its first 15,
  // the last of them a space, before the dots.
  EXPECT_EQ(m_recorder.StatusTexts().back(),
            "1 von 5 RSS Feeds erfolgreich aktualisiert. Sie haben 1 neue Nachricht(en). "
            "Nicht aktualisiert: Wirtschaft und ..., Sport und 2 weitere");
}

// Every feed a run refreshes is finished once, named by its key: the windows redraw its label
// once, whether the merge went to the store file or to the open feed on screen.
TEST_F(RefreshWorkerTest, ARefreshOfOneFeedFinishesItOnce) {
  // Counts the answers so that each one is longer by an item: a0 and a1 first, then a0, a1 and a2.
  // The handler shares ownership, so the counter lives as long as the handler does.
  auto answers = std::make_shared<std::atomic<int>>(0);
  AddFeed("News", "Technik", "a", 200, "");
  AddFeed("News", "Sport", "b", 200, FeedWithItems(1, "b"));
  m_server.Handle("/a", [answers](const httplib::Request&, httplib::Response& response) {
    response.set_content(FeedWithItems(2 + (*answers)++, "a"), "text/xml");
  });
  const FeedKey technik = Key(0, 0);

  RunAndWait(RefreshRequest::OneFeed(technik));
  EXPECT_EQ(m_recorder.Finished(), std::vector<FeedKey>{technik});
  // The feed is not open yet, so this merge has nothing to show again on screen.
  EXPECT_EQ(m_recorder.ShowOpenFeedAgainCount(), 0);

  // From here on the same feed is the open one, and the second merge has to take the other path,
  // to the list on screen.
  OpenFeedController openFeed(m_model);
  ASSERT_TRUE(openFeed.Open({0, 0}).shown);
  RunAndWait(RefreshRequest::OneFeed(technik));
  EXPECT_EQ(m_recorder.Finished(), (std::vector<FeedKey>{technik, technik}));
  EXPECT_EQ(m_recorder.ShowOpenFeedAgainCount(), 1) << "the new item went to the list on screen";
  // Two items from the first run and one from the second; the repeated a0 and a1 are not counted
  // again.
  EXPECT_EQ(m_model.Locked()->settings.groups[0].Feeds[0].Unread, 3u);
}

// A feed deleted while its download runs: every event names a feed by its key, so the deleted
// one's key finds nothing and the feeds after it, which moved up a place, keep their own.
TEST_F(RefreshWorkerTest, AFeedDeletedWhileItsRefreshRunsNamesNoOtherFeed) {
  // The two flags fix the order: the handler reports that the download has begun, the test deletes
  // the feed, and only then does the handler answer.
  std::atomic<bool> requested{false};
  std::atomic<bool> deleted{false};
  AddFeed("News", "Doomed", "doomed", 200, "");
  AddFeed("News", "Second", "second", 200, FeedWithItems(2, "s"));
  AddFeed("News", "Third", "third", 200, FeedWithItems(1, "t"));
  m_server.Handle("/doomed", [&](const httplib::Request&, httplib::Response& response) {
    requested = true;
    // The result is ignored on purpose of the bound: should the flag never come, the handler
    // answers after ten seconds and the test fails instead of hanging.
    Eventually([&] { return deleted.load(); });
    response.set_content(FeedWithItems(3, "d"), "text/xml");
  });
  // The keys are taken while all three feeds are in place; after the deletion, the same positions
  // would name other feeds.
  const FeedKey doomed = Key(0, 0);
  const FeedKey second = Key(0, 1);
  const FeedKey third = Key(0, 2);
  const std::string doomedLink = m_server.Url("/doomed");

  // Requested without the waiting helper, because the deletion has to happen while the run is
  // still going on.
  ASSERT_TRUE(m_worker.Request(RefreshRequest::WholeGroup(GroupId(0))));
  ASSERT_TRUE(Eventually([&] { return requested.load(); }));
  ASSERT_TRUE(DeleteFeed(m_model, {0, 0}));
  deleted = true;
  m_worker.WaitUntilIdle();

  // The deleted feed is still reported as finished. Its key is what keeps that event from touching
  // a neighbour.
  EXPECT_EQ(m_recorder.Finished(), (std::vector<FeedKey>{doomed, second, third}));
  const auto m = m_model.Locked();
  const GroupList& groups = m->settings.groups;
  // What the tree does with each call: find the node by the key, or nothing.
  EXPECT_FALSE(PositionOf(groups, doomed).NamesFeed());
  // Both feeds moved up by one place, from 1 to 0 and from 2 to 1, and their old keys find them
  // there.
  EXPECT_EQ(PositionOf(groups, second), (FeedPosition{0, 0}));
  EXPECT_EQ(PositionOf(groups, third), (FeedPosition{0, 1}));
  EXPECT_EQ(groups[0].Feeds[0].Unread, 2u) << "the deleted feed's items went nowhere";
  EXPECT_EQ(groups[0].Feeds[1].Unread, 1u);
  // No outcome may be stored for a feed that is gone, while the feed that took its place has a
  // record of its own with its two items.
  EXPECT_EQ(m->outcomes.Find(doomed, doomedLink), nullptr);
  ASSERT_NE(m->outcomes.Find(second, groups[0].Feeds[0].Link), nullptr);
  EXPECT_EQ(m->outcomes.Find(second, groups[0].Feeds[0].Link)->newItems, 2);
}

// Both feeds bear the same title, so only the key in the request can tell which one is meant.
TEST_F(RefreshWorkerTest, OneFeedReportsItsOwnOutcome) {
  AddFeed("News", "Technik", "ok", 200, FeedWithItems(2, "t"));
  AddFeed("News", "Technik", "broken", 500, "");

  RunAndWait(RefreshRequest::OneFeed(Key(0, 0)));
  RunAndWait(RefreshRequest::OneFeed(Key(0, 1)));

  // A run for one feed posts a single line with its result: no "Lade Feed" line before it and no
  // summary after it. News brings the sound but no pop-up, and the failed feed brings neither.
  EXPECT_EQ(m_recorder.StatusTexts(),
            (std::vector<std::string>{"Der RSS Feed Technik hat 2 neue Nachricht(en).",
                                      "Der RSS Feed Technik  konnte nicht aktualisiert werden."}));
  EXPECT_TRUE(m_recorder.PopUps().empty());
  EXPECT_EQ(m_recorder.SoundCount(), 1);
}

TEST_F(RefreshWorkerTest, PopUpSoundAndTrayFollowTheSettingsAndTheWindow) {
  // For both settings the rows show 0 giving a signal with the window visible, 1 giving it only
  // while the window is hidden, and 2 giving none even then. The tray signal follows the window
  // alone, and the status texts are left out while it is hidden.
  const struct {
    int showPopUps, playSound;
    bool hidden;
    std::size_t popUps;
    int sounds, tray;
    bool summary;
  } cases[] = {
      {0, 0, false, 1, 1, 0, true},
      {1, 1, false, 0, 0, 0, true},
      {1, 1, true, 1, 1, 1, false},
      {2, 2, true, 0, 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.showPopUps << c.playSound << c.hidden);
    // A fresh folder, model and recorder for each row: with a shared model, x0 and x1 would be old
    // news from the second row on, and the counters would add up.
    test::TempFolder data;
    test::RecordingEvents recorder;
    SharedModel model(Folders{{}, data.Path(), {}});
    SetDefaults(model.Locked()->settings, {});
    model.Locked()->settings.ShowPopUps = c.showPopUps;
    model.Locked()->settings.PlaySound = c.playSound;
    // Has to be set before the request, since the run decides by it what to signal.
    recorder.hiddenInTray = c.hidden;
    GroupList& groups = model.Locked()->settings.groups;
    groups.Append(CFeedGroup::CreateGroup("G", -1, groups))
        .AddFeed("F", m_server.Url("/f"), groups);
    m_server.Handle("/f", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(FeedWithItems(2, "x"), "text/xml");
    });
    RefreshWorker worker(model, recorder, [this](int number) { return m_texts.Text(number); });
    ASSERT_TRUE(worker.Request(RefreshRequest::WholeGroup(groups[0].GroupID)));
    worker.WaitUntilIdle();

    EXPECT_EQ(recorder.PopUps().size(), c.popUps);
    EXPECT_EQ(recorder.SoundCount(), c.sounds);
    EXPECT_EQ(recorder.TrayNewItemsCount(), c.tray);
    // Two texts are the "Lade Feed" line of the only feed and the summary.
    EXPECT_EQ(recorder.StatusTexts().size(), c.summary ? 2u : 0u);
  }
}

TEST_F(RefreshWorkerTest, NothingHappensWithoutFeeds) {
  // The request is still accepted, as the helper asserts; the run just ends without a word.
  RunAndWait(RefreshRequest::AllGroups(true));
  EXPECT_TRUE(m_recorder.StatusTexts().empty());
}

TEST_F(RefreshWorkerTest, ARequestWhileAWorkerRunsIsDropped) {
  std::atomic<bool> release{false};
  AddFeed("News", "Slow", "slow", 200, "");
  // Takes the place of the empty answer registered with the feed and keeps the run busy until the
  // flag is set.
  m_server.Handle("/slow", [&](const httplib::Request&, httplib::Response& response) {
    Eventually([&] { return release.load(); });
    response.set_content(FeedWithItems(1, "s"), "text/xml");
  });

  ASSERT_TRUE(m_worker.Request(RefreshRequest::AllGroups(false)));
  EXPECT_FALSE(m_worker.Request(RefreshRequest::OneFeed(Key(0, 0))));
  EXPECT_TRUE(m_worker.IsRunning());
  release = true;
  m_worker.WaitUntilIdle();
  // One request in all shows that the second call was dropped, not queued to run after the first.
  EXPECT_EQ(m_server.RequestsFor("/slow").size(), 1u);
}

TEST_F(RefreshWorkerTest, TwoRequestsAtTheSameInstantStartOneWorker) {
  std::atomic<bool> release{false};
  AddFeed("News", "Technik", "a", 200, "");
  // The refresh lasts until both requests were made, so the second can only meet a running one.
  m_server.Handle("/a", [&](const httplib::Request&, httplib::Response& response) {
    Eventually([&] { return release.load(); });
    response.set_content(FeedWithItems(1, "a"), "text/xml");
  });
  for (int round = 0; round < 20; ++round) {
    // Atomic because, if the worker wrongly accepted both requests, both threads would count at
    // the same time.
    std::atomic<int> accepted{0};
    // Lets both threads go at the same moment; without it the first would often be done before the
    // second has started, and the calls would rarely meet.
    std::barrier start(2);
    auto requester = [&] {
      start.arrive_and_wait();
      // The argument alternates between rounds, so both kinds of full refresh take part.
      if (m_worker.Request(RefreshRequest::AllGroups(round % 2 == 0))) {
        ++accepted;
      }
    };
    // Closed again before the threads start. Left open from the round before, it would let a run
    // finish between the two requests, and both could then be accepted rightly.
    release = false;
    std::thread first(requester), second(requester);
    first.join();
    second.join();
    release = true;
    m_worker.WaitUntilIdle();
    EXPECT_EQ(accepted.load(), 1);
  }
}

// --- feeds that move or die ------------------------------------------------------------------

// Answers `path` with a permanent redirection to `target`.
void MovePermanently(test::LoopbackServer& server, const std::string& path,
                     const std::string& target) {
  // Replaces the answer the path had before, so a test can also let a feed move between two runs.
  server.Handle(path, [target](const httplib::Request&, httplib::Response& response) {
    response.status = 301;
    response.set_header("Location", target);
  });
}

TEST_F(RefreshWorkerTest, AFeedMovedOnTwoRefreshesInARowTakesItsNewAddress) {
  AddFeed("News", "Moved", "old", 200, "");
  AddFeed("News", "Once", "once", 200, "");
  AddFeed("News", "Private", "private", 200, "");
  // A second server on an address of its own, so that a move to it leaves the server the feed was
  // set up with.
  test::LoopbackServer elsewhere;
  m_server.Handle("/new", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(FeedWithItems(1, "n"), "text/xml");
  });
  elsewhere.Handle("/new", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(FeedWithItems(1, "e"), "text/xml");
  });
  MovePermanently(m_server, "/old", m_server.Url("/new"));
  MovePermanently(m_server, "/once", m_server.Url("/new"));
  // A feed with credentials never follows a move to another server.
  MovePermanently(m_server, "/private", elsewhere.Url("/new"));
  {
    // The block ends the lock before the runs below, which need the model themselves.
    auto m = m_model.Locked();
    Feed& feed = m->settings.groups[0].Feeds[2];
    feed.Auth = 1;
    feed.User = "reader";
    feed.Pass = "secret";
  }
  const auto links = [this] {
    std::vector<std::string> all;
    for (const Feed& feed : m_model.Locked()->settings.groups[0].Feeds) {
      all.push_back(feed.Link);
    }
    return all;
  };

  RunAndWait(RefreshRequest::AllGroups(false));
  EXPECT_EQ(links(), (std::vector<std::string>{m_server.Url("/old"), m_server.Url("/once"),
                                               m_server.Url("/private")}))
      << "one answer is no move yet";

  // The publisher takes one redirection back before the second refresh.
  m_server.Handle("/once", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(FeedWithItems(1, "o"), "text/xml");
  });
  RunAndWait(RefreshRequest::AllGroups(false));
  // Only the first feed was redirected twice in a row. The second answered 200 this time, and the
  // third would have had to change servers.
  EXPECT_EQ(links(), (std::vector<std::string>{m_server.Url("/new"), m_server.Url("/once"),
                                               m_server.Url("/private")}));
  // The key stays the same through the move; the outcome is now found under the new address.
  const FeedKey key = Key(0, 0);
  const std::optional<FeedOutcomeRecord> moved = LastOutcome(key, m_server.Url("/new"));
  ASSERT_TRUE(moved.has_value());
  // The move is recorded as a reason so that the user can be told, but it does not make the
  // refresh a failure.
  EXPECT_EQ(moved->reason, (FailureReason{FailureCode::kAddressMoved, 0, m_server.Url("/new")}));
  EXPECT_FALSE(moved->Failed());

  MovePermanently(m_server, "/once", m_server.Url("/new"));
  RunAndWait(RefreshRequest::AllGroups(false));
  // Its answers were 301, 200, 301, so the last one counts as the first of a new series.
  EXPECT_EQ(links()[1], m_server.Url("/once")) << "a 200 in between starts the count again";
  // Three redirections in three runs and still the old address: here the number of answers makes
  // no difference.
  EXPECT_EQ(links()[2], m_server.Url("/private"));
}

TEST_F(RefreshWorkerTest, AFeedGoneForGoodIsAskedForAgainOnlyByHand) {
  AddFeed("News", "Gone", "gone", 410, "");
  AddFeed("News", "Alive", "alive", 200, FeedWithItems(1, "a"));

  RunAndWait(RefreshRequest::AllGroups(false));
  RunAndWait(RefreshRequest::AllGroups(false));
  // Two runs but one request: the 410 from the first run keeps the second from asking, while the
  // other feed is asked both times.
  EXPECT_EQ(m_server.RequestsFor("/gone").size(), 1u);
  EXPECT_EQ(m_server.RequestsFor("/alive").size(), 2u);
  const std::string notice = LastFailureNotice(*m_model.Locked(), {0, 0},
                                               [this](int number) { return m_texts.Text(number); });
  EXPECT_NE(notice.find("410"), std::string::npos) << notice;

  RunAndWait(RefreshRequest::OneFeed(Key(0, 0)));
  EXPECT_EQ(m_server.RequestsFor("/gone").size(), 2u) << "by hand it is asked again";
  // A new address is tried at once.
  m_server.Handle("/back", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(FeedWithItems(1, "b"), "text/xml");
  });
  // The feed stays the same one and only its address changes, so what was learned about the old
  // address must not hold back the new one.
  m_model.Locked()->settings.groups[0].Feeds[0].Link = m_server.Url("/back");
  RunAndWait(RefreshRequest::AllGroups(false));
  EXPECT_EQ(m_server.RequestsFor("/back").size(), 1u);
}

TEST_F(RefreshWorkerTest, AHostAskingToWaitIsLeftAloneInThisRunAndTheNext) {
  // One job at a time, so the answer to the first feed is in before the second feed's turn comes.
  // With more jobs both could be asked at once.
  m_worker.SetJobs(1);
  for (const int status : {429, 503}) {
    SCOPED_TRACE(status);
    // A new server for each status: the wait imposed in the first pass must not cover the host of
    // the second.
    test::LoopbackServer busy;
    busy.Handle("/first", [status](const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_header("Retry-After", "120");
    });
    busy.Handle("/second", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(FeedWithItems(1, "s"), "text/xml");
    });
    {
      auto m = m_model.Locked();
      GroupList& groups = m->settings.groups;
      CFeedGroup& group = groups.Append(CFeedGroup::CreateGroup("Busy", -1, groups));
      group.AddFeed("First", busy.Url("/first"), groups);
      group.AddFeed("Second", busy.Url("/second"), groups);
    }
    // The group appended last: index 0 in the first pass and 1 in the second, since the groups
    // stay in the model.
    const int g = static_cast<int>(m_model.Locked()->settings.groups.size()) - 1;

    RunAndWait(RefreshRequest::WholeGroup(GroupId(g)));
    EXPECT_EQ(busy.RequestsFor("/first").size(), 1u);
    EXPECT_EQ(busy.RequestsFor("/second").size(), 0u) << "the same run leaves the host alone";
    const std::optional<FeedOutcomeRecord> second = LastOutcome(Key(g, 1), busy.Url("/second"));
    // The feed that was skipped gets an outcome too, with the waiting host as its reason.
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->reason.code, FailureCode::kHostWaits);
    // The host asked for 120; the looser bound leaves room for time that passes during the test.
    EXPECT_GT(second->reason.number, 100);

    // The next run, here after a save and a load as at the next start.
    std::filesystem::create_directories(m_data.Path() / "Cache");
    ASSERT_TRUE(SaveLastOutcomes(m_model));
    // Emptied before loading, so that whatever holds back the next run can only come from the
    // file.
    m_model.Locked()->outcomes = {};
    LoadLastOutcomes(m_model);
    RunAndWait(RefreshRequest::WholeGroup(GroupId(g)));
    // Still the single request from the first run: the second run asked for neither feed.
    EXPECT_EQ(busy.Requests().size(), 1u);
  }
}

// The outcomes file follows the outcomes: a run whose every feed answers as in the run before
// leaves it as it is, a run in which one feed's answer changes writes it.
TEST_F(RefreshWorkerTest, AnUnchangedRunLeavesTheOutcomesFileAsItIs) {
  // Zero means that both feeds answer normally; any other value is the status that "b" answers
  // with.
  std::atomic<int> failing{0};
  for (const std::string name : {"a", "b"}) {
    m_server.Handle("/" + name,
                    [&failing, name](const httplib::Request& request, httplib::Response& response) {
                      if (name == "b" && failing != 0) {
                        response.status = failing;
                        return;
                      }
                      response.set_header("ETag", "\"v1\"");
                      // The first run has no tag to send and gets the items. Later runs send back
                      // the tag they were given and get 304, which is how a run can repeat the
                      // answers of the one before.
                      if (request.get_header_value("If-None-Match") == "\"v1\"") {
                        response.status = 304;
                        return;
                      }
                      response.set_content(FeedWithItems(2, name), "text/xml");
                    });
    GroupList& groups = m_model.Locked()->settings.groups;
    if (groups.size() == 0) {
      groups.Append(CFeedGroup::CreateGroup("News", -1, groups));
    }
    groups[0].AddFeed(name, m_server.Url("/" + name), groups);
  }
  std::filesystem::create_directories(m_data.Path() / "Cache");
  const std::filesystem::path file = m_data.Path() / "Cache" / kOutcomesFileName;
  // A rewrite replaces the file, so its inode tells whether it was written.
  const auto inode = [&file] {
    // A missing file gives 0, which the assertion below rules out for the first reading; otherwise
    // a file that was never written would pass as unchanged.
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? status.st_ino : ino_t{0};
  };
  // Reads the file itself, not the model, to see what would survive a restart. A missing record
  // gives a kind that none of the checks below expects.
  const auto stored = [&](const char* name) {
    const FeedOutcomes loaded = FeedOutcomes::Load(file);
    const FeedOutcomeRecord* record =
        loaded.Find(Key(0, name[0] == 'a' ? 0 : 1), m_server.Url(std::string("/") + name));
    return record != nullptr ? record->kind : RefreshKind::Gone;
  };

  // It takes two runs to reach a steady state: the first ends in Updated and the second in
  // NotModified, a change that is written. Only the third repeats its predecessor, so the inode to
  // compare with is taken after the second.
  RunAndWait(RefreshRequest::AllGroups(false));
  EXPECT_EQ(stored("a"), RefreshKind::Updated);
  RunAndWait(RefreshRequest::AllGroups(false));
  EXPECT_EQ(stored("a"), RefreshKind::NotModified);
  EXPECT_EQ(stored("b"), RefreshKind::NotModified);
  const ino_t written = inode();
  ASSERT_NE(written, ino_t{0});

  RunAndWait(RefreshRequest::AllGroups(false));
  EXPECT_EQ(inode(), written) << "every feed answered as before";

  failing = 500;
  RunAndWait(RefreshRequest::AllGroups(false));
  EXPECT_NE(inode(), written);
  // The file is written as a whole, so the feed whose answer did not change must still be in it.
  EXPECT_EQ(stored("a"), RefreshKind::NotModified);
  EXPECT_EQ(stored("b"), RefreshKind::DownloadFailed);
  // Four runs, four requests: the run that left the file alone did ask the server.
  EXPECT_EQ(m_server.RequestsFor("/b").size(), 4u);
}

TEST_F(RefreshWorkerTest, AnOutcomesFileThatCannotBeWrittenIsLogged) {
  m_server.Handle("/a", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(FeedWithItems(1, "a"), "text/xml");
  });
  {
    GroupList& groups = m_model.Locked()->settings.groups;
    groups.Append(CFeedGroup::CreateGroup("News", -1, groups));
    groups[0].AddFeed("a", m_server.Url("/a"), groups);
  }
  // A folder where the file should be: nothing can replace it.
  std::filesystem::create_directories(m_data.Path() / "Cache" / kOutcomesFileName / "x");

  // The save that fails must not keep the run from ending; the helper would wait forever
  // otherwise.
  RunAndWait(RefreshRequest::AllGroups(false));

  EXPECT_NE(test::ReadFile(m_data.Path() / "Quillhaven.log").find("outcomes could not be saved"),
            std::string::npos);
}

TEST(TextFormatTest, FillsSpecifiersInOrderAndNeverReadsPastTheValues) {
  // Values fill the specifiers from left to right, whether %d or %s. In the second row one value
  // meets three specifiers: the first becomes "a", the others become empty, and the three spaces
  // between them stay. %n and %x are copied as they are and take no value, %% gives one percent
  // sign, and a lone percent sign at the end is kept.
  const struct {
    const char* pattern;
    std::vector<std::string> values;
    const char* expected;
  } cases[] = {
      {"%d von %d: %s", {"4", "5", "x"}, "4 von 5: x"},
      {"%s %s %s %n %x", {"a"}, "a   %n %x"},
      {"100%% %s", {"sicher"}, "100% sicher"},
      {"trailing %", {}, "trailing %"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatText(c.pattern, c.values), c.expected);
  }
}

TEST(TextFormatTest, ShortensByCharactersNotBytes) {
  // The arguments are the longest length left alone and the number of characters kept when
  // cutting. This text has 20 characters, more than 18, so 15 stay and the dots bring it to 18;
  // the next one has exactly 18 and is not touched.
  EXPECT_EQ(Shortened("Zwanzig Zeichen lang", 18, 15), "Zwanzig Zeichen...");
  EXPECT_EQ(Shortened("Genau achtzehn Zei", 18, 15), "Genau achtzehn Zei");
  EXPECT_EQ(Shortened(std::string(61, 'x'), 60, 57), std::string(57, 'x') + "...");
  EXPECT_EQ(Shortened(std::string(60, 'x'), 60, 57), std::string(60, 'x'));
  // The part kept has 15 characters but 19 bytes in UTF-8, because four of its letters take two
  // bytes each. Counting bytes would have stopped at "Übermäßig gr".
  EXPECT_EQ(Shortened("Übermäßig große Überschrift", 18, 15), "Übermäßig große...");
}

class SchedulerTest : public RefreshWorkerTest {};

class SwitchableConnectivity : public Connectivity {
 public:
  bool IsOnline() const override { return online; }
  // Atomic because the scheduler's thread reads it while the test switches it.
  std::atomic<bool> online{true};
};

TEST_F(SchedulerTest, RequestsAtStartAndAgainEachIntervalWhileOnline) {
  AddFeed("News", "Technik", "a", 200, FeedWithItems(1, "a"));
  SwitchableConnectivity connectivity;
  m_model.Locked()->settings.ScheduleMinutes = 1;
  // The last argument shortens the scheduler's minute to 20 milliseconds, so a schedule of one
  // minute comes round many times within the test.
  Scheduler scheduler(m_model, m_worker, connectivity, milliseconds(20));

  scheduler.Start();
  // The first request belongs to the start; the second and third can only come from the interval.
  EXPECT_TRUE(Eventually([&] { return m_server.RequestsFor("/a").size() >= 3; }));
  connectivity.online = false;
  scheduler.Stop();
  m_worker.WaitUntilIdle();
  EXPECT_FALSE(scheduler.IsRunning());
  // Counted after the worker is idle, so that no request still under way can raise the number
  // later.
  const auto seen = m_server.RequestsFor("/a").size();

  // Offline, the scheduler skips its cycles.
  scheduler.Start();
  // Five intervals long. If the scheduler did not look at the connection, requests would show up
  // here, the one at the start first of all.
  std::this_thread::sleep_for(milliseconds(100));
  scheduler.Stop();
  EXPECT_EQ(m_server.RequestsFor("/a").size(), seen);
}

TEST_F(SchedulerTest, AHugeIntervalSleepsInsteadOfOverflowingTheClock) {
  AddFeed("News", "Technik", "a", 200, FeedWithItems(1, "a"));
  Connectivity online;
  // The largest int in minutes is about 1.3e20 nanoseconds, while a signed 64-bit count ends near
  // 9.2e18, so adding the interval to a clock value in nanoseconds would overflow.
  m_model.Locked()->settings.ScheduleMinutes = std::numeric_limits<int>::max();
  Scheduler scheduler(m_model, m_worker, online);

  scheduler.Start();
  ASSERT_TRUE(Eventually([&] { return m_server.RequestsFor("/a").size() == 1; }));
  // A deadline that wrapped into the past would wake the scheduler at once; this pause gives such
  // extra requests time to reach the server.
  std::this_thread::sleep_for(milliseconds(200));
  scheduler.Stop();
  m_worker.WaitUntilIdle();
  EXPECT_EQ(m_server.RequestsFor("/a").size(), 1u);
}

TEST_F(SchedulerTest, StoppingMidRefreshEndsItBeforeTheNextFeedWithoutSummary) {
  std::atomic<bool> inFirstFeed{false}, release{false};
  AddFeed("News", "First", "first", 200, "");
  AddFeed("News", "Second", "second", 200, FeedWithItems(1, "b"));
  m_server.Handle("/first", [&](const httplib::Request&, httplib::Response& response) {
    inFirstFeed = true;
    Eventually([&] { return release.load(); });
    response.set_content(FeedWithItems(1, "a"), "text/xml");
  });
  Connectivity online;
  // An interval far longer than the test: only the start request comes.
  Scheduler scheduler(m_model, m_worker, online);
  m_worker.SetJobs(1);  // one after the other: the second feed is not even asked for

  scheduler.Start();
  ASSERT_TRUE(Eventually([&] { return inFirstFeed.load(); }));
  scheduler.Stop();  // does not wait for the download in progress
  EXPECT_FALSE(scheduler.IsRunning());
  // Released only after the stop. Released earlier, the first feed could finish and the second
  // begin before the stop arrives.
  release = true;
  m_worker.WaitUntilIdle();

  EXPECT_TRUE(m_server.RequestsFor("/second").empty());
  EXPECT_EQ(m_model.Locked()->settings.groups[0].Feeds[1].Unread, 0u);
  // The word stands in the summary only, so the "Lade Feed" line of the first feed may be there,
  // but a run that was cut short must not report a result.
  for (const std::string& text : m_recorder.StatusTexts()) {
    EXPECT_EQ(text.find("erfolgreich"), std::string::npos) << text;
  }
}

// The worker refreshes while the user-interface thread selects, marks, renames, deletes and adds
// feeds through the operations the windows use; afterwards the stored state adds up.
TEST_F(RefreshWorkerTest, RefreshesRaceWithUserChangesAndTheStoredStateAddsUp) {
  for (int i = 0; i < 6; ++i) {
    AddFeed(i < 3 ? "A" : "B", "Feed " + std::to_string(i), "f" + std::to_string(i), 200,
            FeedWithItems(5, "f" + std::to_string(i) + "-"));
  }
  std::atomic<bool> stop{false};
  // Used by the user thread until it is joined and by this thread only afterwards.
  OpenFeedController openFeed(m_model);
  std::thread user([&] {
    for (int step = 0; step < 400 && !stop; ++step) {
      // Two groups and five actions have no common factor, so within ten steps every action meets
      // both groups: step 0 opens a feed in the first, step 5 one in the second.
      const int group = step % 2;
      // The lock is released again before the action, since the operations below take it
      // themselves. The count stays right in between because only this thread adds and deletes
      // feeds.
      const std::size_t feeds = [&] {
        const auto m = m_model.Locked();
        return m->settings.groups[static_cast<std::size_t>(group)].FeedCount();
      }();
      const FeedPosition first{group, 0};
      switch (step % 5) {
        case 0:  // select a feed: it becomes the open feed
          if (feeds > 0) {
            static_cast<void>(openFeed.Open(first));
          }
          break;
        case 1: {  // mark the open feed read
          const FeedPosition open = [&] {
            const auto m = m_model.Locked();
            return FeedPosition{m->openFeed.groupIndex, m->openFeed.feedIndex};
          }();
          // A feed deleted meanwhile is not open any more: nothing to mark then.
          static_cast<void>(MarkAllListed(m_model, open, ReadMark::Read));
          break;
        }
        case 2:
          if (feeds > 0) {
            const auto m = m_model.Locked();
            m->settings.groups[static_cast<std::size_t>(group)].Feeds[0].Title =
                "Renamed " + std::to_string(step);
          }
          break;
        case 3:
          // Deletes the last feed and only from three upwards, so each group keeps at least two
          // and the feed at place 0 always exists.
          if (feeds > 2) {
            EXPECT_TRUE(DeleteFeed(m_model, {group, static_cast<int>(feeds) - 1}));
          }
          break;
        default:
          // All added feeds share the address of the first one, so several feeds with the same
          // items are refreshed side by side.
          EXPECT_TRUE(
              AddFeedToGroup(m_model, group, "Added " + std::to_string(step), m_server.Url("/f0")));
          break;
      }
    }
  });
  for (int round = 0; round < 5; ++round) {
    m_worker.Request(RefreshRequest::AllGroups(false));
    m_worker.WaitUntilIdle();
  }
  // Ends the user's changes once the five runs are through, even if the 400 steps are not.
  stop = true;
  user.join();
  m_worker.WaitUntilIdle();
  // Writes the open feed in any case, so that the store holds its latest state before it is
  // compared with the counts in the model.
  ASSERT_FALSE(openFeed.Save(SaveWhen::Always).Failed());

  // Makes sure that the runs really downloaded something; without that, the sums could match with
  // nothing having happened.
  EXPECT_GT(m_server.RequestsFor("/f0").size(), 0u);
  test::ExpectStoredStateAddsUp(m_model);
}

// Regressions: lock order, front ends that throw, and an abort that comes before the run.
class WorkerRegressionTest : public RefreshWorkerTest {};

// Counts the scheduler's rounds: it asks after it has read the model, before it sleeps.
class CountingConnectivity : public Connectivity {
 public:
  bool IsOnline() const override {
    ++rounds;
    return true;
  }
  // Mutable because the interface makes the query const, and atomic because the scheduler's thread
  // counts while the test reads.
  mutable std::atomic<int> rounds{0};
};

TEST_F(WorkerRegressionTest, StopUnderTheModelLockEndsWhileTheSchedulerWaitsForIt) {
  AddFeed("News", "Technik", "a", 200, FeedWithItems(1, "a"));
  m_model.Locked()->settings.ScheduleMinutes = 1;
  CountingConnectivity connectivity;
  constexpr milliseconds kMinute(5);
  Scheduler scheduler(m_model, m_worker, connectivity, kMinute);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    // Taken before the start, so the wait below is for a round of this start and not of an earlier
    // one.
    const int seen = connectivity.rounds;
    scheduler.Start();
    ASSERT_TRUE(Eventually([&] { return connectivity.rounds > seen; }));
    // If Stop waited for a thread that is itself waiting for the lock held here, neither would
    // ever go on; the time limit turns such a standstill into a failure.
    EndsWithin(std::chrono::seconds(5), "Stop while holding the model lock", [&] {
      const auto m = m_model.Locked();
      // Longer than a scheduling interval: the scheduler's thread, and the worker's if it runs,
      // now wait for this lock.
      std::this_thread::sleep_for(kMinute * 4);
      EXPECT_TRUE(scheduler.IsRunning());
      scheduler.Stop();
      EXPECT_FALSE(scheduler.IsRunning());
    });
    // With the lock free again, a run that was waiting for it has to come to its end.
    EndsWithin(std::chrono::seconds(5), "the worker after the stop",
               [&] { m_worker.WaitUntilIdle(); });
  }
}

// Throws on one kind of event while `failing`, as a broken front end might.
class ThrowingEvents : public test::RecordingEvents {
 public:
  enum class Failing { kStatusText, kFeedFinished, kRunningChanged };
  explicit ThrowingEvents(Failing failingOn) : m_failingOn(failingOn) {}

  // The check comes before the event is passed on, so an event that throws is not recorded. Starts
  // are counted even while failing, and kinds without a handler of their own fall to the last one,
  // which does nothing.
  void Post(RefreshEvent event) override {
    std::visit(
        Overloaded{[this](const refresh_event::StatusText&) { ThrowIf(Failing::kStatusText); },
                   [this](const refresh_event::FeedFinished&) { ThrowIf(Failing::kFeedFinished); },
                   [this](const refresh_event::RunStarted&) { ++started; },
                   [this](const refresh_event::RunningChanged&) {
                     // Not even a standard exception.
                     if (failing && m_failingOn == Failing::kRunningChanged) {
                       // A handler for std::exception would not catch an int, so the worker has to
                       // cope with any type thrown.
                       throw 42;
                     }
                   },
                   [](const auto&) {}},
        event);
    RecordingEvents::Post(std::move(event));
  }

  std::atomic<bool> failing{true};
  std::atomic<int> started{0};

 private:
  void ThrowIf(Failing on) const {
    if (failing && on == m_failingOn) {
      throw std::runtime_error("the window is gone");
    }
  }
  Failing m_failingOn;
};

TEST_F(WorkerRegressionTest, AFrontEndThatThrowsEndsTheRunButNotTheWorker) {
  m_server.Handle("/f", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(FeedWithItems(2, request.path), "text/xml");
  });
  using Failing = ThrowingEvents::Failing;
  const struct {
    Failing failing;
    bool oneFeed;
  } cases[] = {
      {Failing::kStatusText, false},     {Failing::kStatusText, true},
      {Failing::kFeedFinished, false},   {Failing::kFeedFinished, true},
      {Failing::kRunningChanged, false}, {Failing::kRunningChanged, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "failing on " << static_cast<int>(c.failing) << ", one feed " << c.oneFeed);
    test::TempFolder data;
    ThrowingEvents recorder(c.failing);
    SharedModel model(Folders{{}, data.Path(), {}});
    SetDefaults(model.Locked()->settings, {});
    // Starts as a full refresh and is replaced below once the group and feed have their IDs, which
    // a request for one feed needs.
    RefreshRequest request = RefreshRequest::AllGroups(false);
    {
      auto m = model.Locked();
      GroupList& groups = m->settings.groups;
      CFeedGroup& group = groups.Append(CFeedGroup::CreateGroup("G", -1, groups));
      group.AddFeed("F", m_server.Url("/f"), groups);
      if (c.oneFeed) {
        request = RefreshRequest::OneFeed({group.GroupID, group.Feeds[0].ID});
      }
    }
    RefreshWorker worker(model, recorder, [this](int number) { return m_texts.Text(number); });

    ASSERT_TRUE(worker.Request(request));
    EndsWithin(std::chrono::seconds(10), "a run whose front end throws",
               [&] { worker.WaitUntilIdle(); });
    EXPECT_FALSE(worker.IsRunning());

    // The same worker is used again with a front end that works, to show that the failed run left
    // nothing behind that blocks the next.
    recorder.failing = false;
    // The count cannot be assumed: rows share the server, and a run that threw may have ended
    // before or after its download.
    const std::size_t before = m_server.RequestsFor("/f").size();
    ASSERT_TRUE(worker.Request(request));
    EndsWithin(std::chrono::seconds(10), "the run after", [&] { worker.WaitUntilIdle(); });
    // Both runs announced their start, the one that threw and the one after it.
    EXPECT_EQ(recorder.started, 2);
    EXPECT_EQ(m_server.RequestsFor("/f").size(), before + 1);
    EXPECT_FALSE(recorder.StatusTexts().empty());
  }
}

TEST_F(WorkerRegressionTest, AnAbortRightAfterTheRequestReachesTheRun) {
  AddFeed("News", "First", "a", 200, FeedWithItems(1, "a"));
  AddFeed("News", "Second", "b", 200, FeedWithItems(1, "b"));
  AddFeed("More", "Third", "c", 200, FeedWithItems(1, "c"));
  const struct {
    RefreshRequest request;
    int jobs;
  } cases[] = {
      {RefreshRequest::AllGroups(false), 1},       {RefreshRequest::AllGroups(true), 4},
      {RefreshRequest::WholeGroup(GroupId(0)), 1}, {RefreshRequest::WholeGroup(GroupId(0)), 4},
      {RefreshRequest::OneFeed(Key(0, 0)), 1},
  };
  // Whether the worker takes up the request before or after the abort depends on timing, so the
  // cases are repeated; the ten rounds make fifty aborted runs.
  for (int round = 0; round < 10; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", " << c.jobs << " jobs, scope "
                                        << static_cast<int>(c.request.scope));
      m_worker.SetJobs(c.jobs);
      const std::size_t before = m_server.Requests().size();
      {
        // The worker may take the request up at once or later; with the model lock held, the run
        // cannot get past its first step before the abort either way.
        const auto m = m_model.Locked();
        // The abort follows while the request may still be waiting to be taken up. It has to count
        // for this run all the same and not be forgotten when the run begins.
        ASSERT_TRUE(m_worker.Request(c.request));
        m_worker.Abort();
      }
      EndsWithin(std::chrono::seconds(10), "an aborted run", [&] { m_worker.WaitUntilIdle(); });
      const std::vector<test::RecordedRequest> requests = m_server.Requests();
      // One download may have slipped through, even with four jobs; compared with the count
      // before, since all rounds share the server.
      ASSERT_LE(requests.size(), before + 1) << "no feed after the first";
      if (requests.size() == before + 1) {
        EXPECT_EQ(requests.back().target, "/a");
      }
    }
  }
  // Checked over all rounds together: no aborted run may post the summary, whatever its scope.
  for (const std::string& text : m_recorder.StatusTexts()) {
    EXPECT_EQ(text.find("erfolgreich"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace quillhaven
