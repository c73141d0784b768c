/*
 * Checks what the feed and group dialogs accept before anything is changed. The feed check is a
 * table: each case gives a dialog's input and the one text ID expected, or 0 when the input may be
 * taken, against the same two groups. The lower-casing that such title comparisons call for is
 * tested on its own at the end.
 */
#include "app/subscriptions/dialog_checks.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/texts/texts.h"

namespace quillhaven {
namespace {

// Group 0 "Technik" holds "News" and "Ärzte Zeitung"; group 1 "Sport" holds "Fußball".
GroupList TwoGroups() {
  // Each group gets its feeds before the next one is appended, so no reference into the list is
  // used after the list has grown.
  GroupList groups;
  CFeedGroup& technik = groups.Append(CFeedGroup::CreateGroup("Technik", 1, groups));
  technik.AddFeed("News", "http://127.0.0.1/news", groups);
  technik.AddFeed("Ärzte Zeitung", "http://127.0.0.1/aerzte", groups);
  CFeedGroup& sport = groups.Append(CFeedGroup::CreateGroup("Sport", 2, groups));
  sport.AddFeed("Fußball", "http://127.0.0.1/fussball", groups);
  return groups;
}

struct FeedCheckCase {
  const char* name;
  // In order: title, link, index of the target group, and index of the feed being edited, which is
  // -1 for a new feed. With {"News", kLink, 0, 0} feed 0 is left out of the duplicate search and
  // may keep its title.
  FeedDialogInput input;
  int expected;
};

class FeedDialogCheck : public testing::TestWithParam<FeedCheckCase> {};

TEST_P(FeedDialogCheck, GivesTheOneMessageDue) {
  EXPECT_EQ(CheckFeedDialog(GetParam().input, TwoGroups()), GetParam().expected);
}

const std::string kLink = "http://example.org/feed.xml";
const std::string kLongHost = "http://" + std::string(2048, 'h') + ".org/";
// With its leading slash this path has 2047 characters and is still accepted; kLongPath has 2048
// and is refused. The query counts too: "?q" after the longest path makes 2049.
const std::string kLongestPath = "http://example.org/" + std::string(2046, 'p');
const std::string kLongPath = "http://example.org/" + std::string(2047, 'p');

// The first four cases have two faults at once or a fault beside a duplicate, and so pin which
// message wins. The function at the end turns each case's name into the test's name, so names must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedDialogCheck,
    testing::Values(
        // The order: title, then link, then the duplicate.
        FeedCheckCase{
            "EmptyTitleAndWordsAsLink", {"", "plain words", 0, -1}, kTextMsgFeedTitleMissing},
        FeedCheckCase{"WordsAsLink", {"Welt", "plain words", 0, -1}, kTextMsgFeedLinkInvalid},
        FeedCheckCase{"DuplicateWithBadLink", {"news", "feed.xml", 0, -1}, kTextMsgFeedLinkInvalid},
        FeedCheckCase{"DuplicateWithEmptyTitle", {"", kLink, 0, -1}, kTextMsgFeedTitleMissing},
        FeedCheckCase{"NewTitle", {"Welt", kLink, 0, -1}, 0},
        FeedCheckCase{"BlankTitle", {"   ", kLink, 0, -1}, 0},
        // Duplicates: letter case aside, within the target group only.
        FeedCheckCase{"SameTitleOtherCase", {"NEWS", kLink, 0, -1}, kTextMsgFeedTitleExists},
        FeedCheckCase{
            "UmlautInOtherCase", {"ÄRZTE ZEITUNG", kLink, 0, -1}, kTextMsgFeedTitleExists},
        FeedCheckCase{"SameTitleOtherGroup", {"news", kLink, 1, -1}, 0},
        FeedCheckCase{"NoTargetGroup", {"news", kLink, -1, -1}, 0},
        FeedCheckCase{"TargetBeyondTheList", {"news", kLink, 7, -1}, 0},
        FeedCheckCase{"KeepsItsOwnTitle", {"News", kLink, 0, 0}, 0},
        FeedCheckCase{"TakesAnotherFeedsTitle", {"news", kLink, 0, 1}, kTextMsgFeedTitleExists},
        // Links.
        FeedCheckCase{"SchemeOnly", {"Welt", "http://", 0, -1}, kTextMsgFeedLinkInvalid},
        FeedCheckCase{"NoScheme", {"Welt", "example.org/feed.xml", 0, -1}, kTextMsgFeedLinkInvalid},
        FeedCheckCase{"EmptyLink", {"Welt", "", 0, -1}, kTextMsgFeedLinkInvalid},
        FeedCheckCase{"CapitalHttps", {"Welt", "HTTPS://EXAMPLE.ORG/Feed", 0, -1}, 0},
        FeedCheckCase{"OtherScheme", {"Welt", "ftp://example.org/feed.xml", 0, -1}, 0},
        FeedCheckCase{"SpacesAreEscaped", {"Welt", "http://example.org/a feed.xml", 0, -1}, 0},
        FeedCheckCase{"PortAndQuery", {"Welt", "http://example.org:8080/f?id=1&x=2", 0, -1}, 0},
        FeedCheckCase{"HostTooLong", {"Welt", kLongHost, 0, -1}, kTextMsgFeedLinkInvalid},
        FeedCheckCase{"LongestPath", {"Welt", kLongestPath, 0, -1}, 0},
        FeedCheckCase{"PathTooLong", {"Welt", kLongPath, 0, -1}, kTextMsgFeedLinkInvalid},
        FeedCheckCase{"QueryMakesThePathTooLong",
                      {"Welt", kLongestPath + "?q", 0, -1},
                      kTextMsgFeedLinkInvalid}),
    [](const testing::TestParamInfo<FeedCheckCase>& param) { return param.param.name; });

TEST(GroupDialogCheck, AsksOnlyForANameAndAllowsRepeatedOnes) {
  EXPECT_EQ(CheckGroupDialog(""), kTextMsgGroupNameMissing);
  // Only an empty name counts as missing; a single space passes, just as a blank title does for a
  // feed.
  EXPECT_EQ(CheckGroupDialog(" "), 0);
  EXPECT_EQ(CheckGroupDialog("Technik"), 0);
}

TEST(LowerCased, LowersTheLettersOfTheCommonScriptsAndKeepsEveryOtherByte) {
  // The signs that must stay are mixed in on purpose: × lies among the Latin capitals in Unicode
  // but is no letter, and the last text ends in bytes that are not valid UTF-8, with \xc3 opening
  // a sequence that never follows.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"News 24", "news 24"},
      {"ÄÖÜ ÀÉÎ Ø × ß", "äöü àéî ø × ß"},
      {"ŁÓDŹ ŠKODA Ÿ Ĳ", "łódź škoda ÿ ĳ"},
      {"ΑΘΗΝΑ Ά", "αθηνα ά"},
      {"МОСКВА Ё", "москва ё"},
      {"€ 中文 \xff\xc3", "€ 中文 \xff\xc3"},
  };
  for (const auto& [text, lower] : cases) {
    EXPECT_EQ(LowerCased(text), lower) << text;
  }
}

}  // namespace
}  // namespace quillhaven
