/*
 * Exercises the record of what last happened to each feed, through memory, a file and back. The
 * first test records outcomes, saves them and looks them up in a freshly loaded object, so a value
 * must survive both writing and reading. The second feeds hand-written lines to the same parser's
 * text entry point and loads a path where no file exists.
 */
#include "app/refresh/feed_outcomes.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quillhaven {
namespace {

TEST(FeedOutcomes, KeepEachFeedsLastOutcomeAcrossASaveAndLoad) {
  test::TempFolder folder;
  FeedOutcomes outcomes;
  outcomes.Record(7, "http://a/feed", {RefreshKind::Updated, 3, 200, ""}, 1000);
  // Replaces the line above, as ID and address are the same: after loading, 404 and time 2000 are
  // expected, not 200 and 1000.
  outcomes.Record(7, "http://a/feed", {RefreshKind::DownloadFailed, 0, 404, "HTTP 404"}, 2000);
  // A server's text with tabs and line breaks must not split the record.
  outcomes.Record(9, "http://b/\tfeed", {RefreshKind::Unreadable, 0, 200, "bad\tthing\nhere"}, 5);
  outcomes.Record(11, "http://c/", {RefreshKind::Gone, 0, 0, ""}, 5);
  ASSERT_TRUE(outcomes.Save(folder.Path() / kOutcomesFileName));

  const FeedOutcomes loaded = FeedOutcomes::Load(folder.Path() / kOutcomesFileName);
  const FeedOutcomeRecord* a = loaded.Find(7, "http://a/feed");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kind, RefreshKind::DownloadFailed);
  EXPECT_EQ(a->httpStatus, 404);
  EXPECT_EQ(a->when, 2000);
  EXPECT_EQ(a->detail, "HTTP 404");
  EXPECT_TRUE(a->Failed());
  // The tab in the recorded address was written as a space, so the lookup has to use the space
  // too.
  const FeedOutcomeRecord* b = loaded.Find(9, "http://b/ feed");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->detail, "bad thing here");
  EXPECT_EQ(loaded.Find(11, "http://c/"), nullptr) << "a feed that is gone has no outcome";
  // ID 7 is on file, but under another address; a lookup must match both.
  EXPECT_EQ(loaded.Find(7, "http://other/"), nullptr) << "a new feed that drew the same ID";
}

TEST(FeedOutcomes, SkipLinesThatDoNotReadAndSurviveAMissingFile) {
  // A readable line has seven fields parted by tabs, with the ID first and the address last. The
  // empty sixth field of the first line is still a field, while the line for ID 3 stops after
  // four. The last line has no line break and must be read all the same.
  const FeedOutcomes outcomes = FeedOutcomes::FromText(
      "1\t10\tupdated\t200\t2\t\thttp://ok/\n"
      "x\t10\tupdated\t200\t2\t\thttp://bad-id/\n"
      "2\t10\texploded\t200\t2\t\thttp://bad-kind/\n"
      "3\t10\tupdated\t200\n"
      "\n"
      "4\t10\tsave failed\t200\t0\tdisk full\thttp://last/");
  EXPECT_NE(outcomes.Find(1, "http://ok/"), nullptr);
  EXPECT_EQ(outcomes.Find(2, "http://bad-kind/"), nullptr);
  EXPECT_EQ(outcomes.Find(3, ""), nullptr);
  ASSERT_NE(outcomes.Find(4, "http://last/"), nullptr);
  EXPECT_EQ(outcomes.Find(4, "http://last/")->kind, RefreshKind::SaveFailed);

  test::TempFolder folder;
  EXPECT_TRUE(FeedOutcomes::Load(folder.Path() / "missing").empty());
}

}  // namespace
}  // namespace quillhaven
