/*
 * Checks how the last refresh outcome of each feed is recorded, written as tab-separated text,
 * read back and compared with what was last saved. Records are found by group ID, feed ID and
 * address together, and waits of hosts are kept beside them. The times are plain numbers passed in
 * by the tests, so nothing depends on the clock.
 */
#include "app/state/feed_outcomes.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quillhaven {
namespace {

TEST(FeedOutcomes, KeepEachFeedsLastOutcomeAcrossASaveAndLoad) {
  test::TempFolder folder;
  FeedOutcomes outcomes;
  outcomes.Record({3, 7}, "http://a/feed", {RefreshKind::Updated, 3, {}}, 1000);
  // A second outcome for the same key and address takes the place of the first: after loading, the
  // time is 2000 and the kind is the failure.
  outcomes.Record({3, 7}, "http://a/feed",
                  {RefreshKind::DownloadFailed, 0, {FailureCode::kHttpStatus, 404, ""}}, 2000);
  // The same feed ID in another group is another feed.
  outcomes.Record({4, 7}, "http://a/feed", {RefreshKind::NotModified, 0, {}}, 3000);
  // A server's name with tabs and line breaks must not split the record.
  outcomes.Record({3, 9}, "http://b/\tfeed",
                  {RefreshKind::DownloadFailed, 0, {FailureCode::kHostNotFound, 0, "bad\thost\n"}},
                  5);
  outcomes.Record({3, 11}, "http://c/", {RefreshKind::Gone, 0, {}}, 5);
  // All checks below run on a second object loaded from this file, so they cover the written form
  // and not just the memory.
  ASSERT_TRUE(outcomes.Save(folder.Path() / kOutcomesFileName));

  const FeedOutcomes loaded = FeedOutcomes::Load(folder.Path() / kOutcomesFileName);
  const FeedOutcomeRecord* a = loaded.Find({3, 7}, "http://a/feed");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kind, RefreshKind::DownloadFailed);
  EXPECT_EQ(a->reason, (FailureReason{FailureCode::kHttpStatus, 404, ""}));
  EXPECT_EQ(a->when, 2000);
  EXPECT_TRUE(a->Failed());
  ASSERT_NE(loaded.Find({4, 7}, "http://a/feed"), nullptr);
  EXPECT_FALSE(loaded.Find({4, 7}, "http://a/feed")->Failed());
  // The tab in the address was turned into a space as well, so the record is found under the
  // address with the space. In the subject both the tab and the line break became spaces, which
  // leaves one at the end of "bad host ".
  const FeedOutcomeRecord* b = loaded.Find({3, 9}, "http://b/ feed");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->reason.subject, "bad host ");
  EXPECT_EQ(loaded.Find({3, 11}, "http://c/"), nullptr) << "a feed that is gone has no outcome";
  // The address has to match as well as the IDs, or a new feed would show the outcome of an old
  // one.
  EXPECT_EQ(loaded.Find({3, 7}, "http://other/"), nullptr) << "a new feed that drew the same ID";
}

TEST(FeedOutcomes, SkipLinesThatDoNotReadAndSurviveAMissingFile) {
  // A full line here has nine fields, from the group ID to the address. The others break one thing
  // each: an ID that is no number, an unknown kind, an unknown reason, five fields only, seven
  // fields in another order, no text at all. The good last line has no line break at its end and
  // shows that reading goes on past the bad ones.
  const FeedOutcomes outcomes = FeedOutcomes::FromText(
      "1\t1\t10\tupdated\tnone\t0\t2\t\thttp://ok/\n"
      "1\tx\t10\tupdated\tnone\t0\t2\t\thttp://bad-id/\n"
      "1\t2\t10\texploded\tnone\t0\t2\t\thttp://bad-kind/\n"
      "1\t3\t10\tdownload failed\tmelted\t0\t0\t\thttp://bad-reason/\n"
      "1\t4\t10\tupdated\tnone\n"
      "5\t10\tdownload failed\t404\t0\tHTTP 404\thttp://older-version/\n"
      "\n"
      "1\t6\t10\tsave failed\tstore-not-written\t0\t0\t\thttp://last/");
  EXPECT_NE(outcomes.Find({1, 1}, "http://ok/"), nullptr);
  EXPECT_EQ(outcomes.Find({1, 2}, "http://bad-kind/"), nullptr);
  EXPECT_EQ(outcomes.Find({1, 3}, "http://bad-reason/"), nullptr);
  // The short line has no address field; it must not turn up as a record with an empty address
  // either.
  EXPECT_EQ(outcomes.Find({1, 4}, ""), nullptr);
  ASSERT_NE(outcomes.Find({1, 6}, "http://last/"), nullptr);
  EXPECT_EQ(outcomes.Find({1, 6}, "http://last/")->kind, RefreshKind::SaveFailed);
  EXPECT_EQ(outcomes.Find({1, 6}, "http://last/")->reason.code, FailureCode::kStoreNotWritten);

  test::TempFolder folder;
  EXPECT_TRUE(FeedOutcomes::Load(folder.Path() / "missing").empty());
}

// What a refresh notes beside the outcome reaches the next start: a redirection seen once, and
// the hosts that asked to be left alone. A file of an older version still reads.
TEST(FeedOutcomes, KeepMovesAndWaitingHostsAndReadOlderLines) {
  test::TempFolder folder;
  FeedOutcomes outcomes;
  outcomes.Record({1, 2}, "http://a/old", {RefreshKind::NotModified, 0, {}}, 10, "http://a/new");
  outcomes.WaitForHost("busy.example", 5000);
  // Asked at time 100, the wait until 50 is over and gives no value, while the one until 5000 is
  // returned as it was set.
  outcomes.WaitForHost("done.example", 50);
  ASSERT_TRUE(outcomes.Save(folder.Path() / kOutcomesFileName));

  const FeedOutcomes loaded = FeedOutcomes::Load(folder.Path() / kOutcomesFileName);
  ASSERT_NE(loaded.Find({1, 2}, "http://a/old"), nullptr);
  EXPECT_EQ(loaded.Find({1, 2}, "http://a/old")->movedTo, "http://a/new");
  EXPECT_EQ(loaded.HostWaitsUntil("busy.example", 100), 5000);
  EXPECT_EQ(loaded.HostWaitsUntil("done.example", 100), std::nullopt) << "its time has passed";
  EXPECT_EQ(loaded.HostWaitsUntil("other.example", 100), std::nullopt);

  // This line ends with the address and names no move, so movedTo stays empty. Its status 410 is
  // what makes GoneForGood true.
  const FeedOutcomes older =
      FeedOutcomes::FromText("1\t2\t10\tdownload failed\thttp-status\t410\t0\t\thttp://a/gone\n");
  ASSERT_NE(older.Find({1, 2}, "http://a/gone"), nullptr);
  EXPECT_TRUE(older.Find({1, 2}, "http://a/gone")->GoneForGood());
  EXPECT_EQ(older.Find({1, 2}, "http://a/gone")->movedTo, "");
}

// A refresh that brings no news has nothing to write: the same outcome again keeps its time and
// changes nothing; any other outcome, address or move, and any new wait of a host, is a change.
TEST(FeedOutcomes, OnlyAnOutcomeThatDiffersIsAChangeToSave) {
  const FeedKey key{1, 2};
  const RefreshOutcome failed{RefreshKind::DownloadFailed, 0, {FailureCode::kHttpStatus, 500, ""}};
  const struct {
    const char* what;
    std::string link;
    RefreshOutcome outcome;
    std::string movedTo;
    bool changes;
  } cases[] = {
      {"the same again", "http://a/", failed, "", false},
      {"another kind", "http://a/", {RefreshKind::NotModified, 0, {}}, "", true},
      {"other new items", "http://a/", {RefreshKind::Updated, 2, {}}, "", true},
      {"another status",
       "http://a/",
       {RefreshKind::DownloadFailed, 0, {FailureCode::kHttpStatus, 503, ""}},
       "",
       true},
      {"another subject",
       "http://a/",
       {RefreshKind::DownloadFailed, 0, {FailureCode::kHttpStatus, 500, "x"}},
       "",
       true},
      {"another address", "http://b/", failed, "", true},
      {"a move", "http://a/", failed, "http://c/", true},
  };
  for (const auto& change : cases) {
    SCOPED_TRACE(change.what);
    FeedOutcomes outcomes;
    outcomes.Record(key, "http://a/", failed, 100);
    // Marks the first record as saved, so that a change seen afterwards can come only from the
    // second Record.
    outcomes.NoteSaved(outcomes);
    ASSERT_FALSE(outcomes.HasUnsavedChanges());

    outcomes.Record(key, change.link, change.outcome, 200, change.movedTo);
    EXPECT_EQ(outcomes.HasUnsavedChanges(), change.changes);
    const FeedOutcomeRecord* record = outcomes.Find(key, change.link);
    ASSERT_NE(record, nullptr);
    // The second Record passes 200, but a repeated outcome keeps 100: the time tells when the
    // outcome began, not when it was last seen.
    EXPECT_EQ(record->when, change.changes ? 200 : 100) << "since when the outcome holds";
    EXPECT_EQ(record->kind, change.outcome.kind);
  }

  FeedOutcomes hosts;
  hosts.WaitForHost("busy.example", 500);
  EXPECT_TRUE(hosts.HasUnsavedChanges()) << "a new wait";
  // The copy holds the wait until 500. Setting 500 again adds nothing to it, so noting the copy as
  // saved leaves nothing open; with 900 the copy is behind, and noting it again must not hide the
  // longer wait.
  const FeedOutcomes saved = hosts;
  hosts.WaitForHost("busy.example", 500);
  hosts.NoteSaved(saved);
  EXPECT_FALSE(hosts.HasUnsavedChanges()) << "the same wait again";
  hosts.WaitForHost("busy.example", 900);
  EXPECT_TRUE(hosts.HasUnsavedChanges()) << "a longer wait";
  // A copy saved before the latest change does not cover it.
  hosts.NoteSaved(saved);
  EXPECT_TRUE(hosts.HasUnsavedChanges());
  EXPECT_FALSE(
      FeedOutcomes::FromText("1\t1\t10\tupdated\tnone\t0\t2\t\thttp://ok/\n").HasUnsavedChanges())
      << "what was loaded is what the file holds";
}

}  // namespace
}  // namespace quillhaven
