/*
 * Checks how a single command line argument is sorted into a kind and which value comes with it.
 * One parameterised test runs over a table, so a further rule needs just another row. Relative
 * file names are expected as absolute paths, which a helper builds from the folder the tests run
 * in.
 */
#include "app/startup/command_line.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

// Resolves "." and ".." by text alone, so "lists/../feeds.opml" becomes "feeds.opml" in the
// current folder even if there is no folder "lists". The table is filled before the first test
// runs, so a test that moved to another folder and stayed there would break the relative rows.
std::string InCurrentFolder(const std::string& relative) {
  return (std::filesystem::current_path() / relative).lexically_normal().string();
}

struct ArgumentCase {
  // Becomes part of the test's name, so GoogleTest needs it to be unique and made of letters,
  // digits and underscores.
  const char* name;
  std::string argument;
  ArgumentKind kind;
  std::string value;
};

class ClassifyArgumentCase : public testing::TestWithParam<ArgumentCase> {};

// The kind tells how to read the value: a web address for a feed link, an absolute path for an
// OPML file, the argument without its double quotes for Other, and nothing for None.
TEST_P(ClassifyArgumentCase, GivesTheKindAndValue) {
  const ClassifiedArgument result = ClassifyArgument(GetParam().argument);
  EXPECT_EQ(result.kind, GetParam().kind);
  EXPECT_EQ(result.value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyArgumentCase,
    testing::Values(
        ArgumentCase{"Empty", "", ArgumentKind::None, ""},
        ArgumentCase{"OnlyBlanks", "  \t ", ArgumentKind::None, ""},
        ArgumentCase{"OnlyQuotes", "\"\"", ArgumentKind::None, ""},
        // feed: links become web addresses.
        ArgumentCase{"FeedSlashes", "feed://server/rss.xml", ArgumentKind::FeedLink,
                     "http://server/rss.xml"},
        ArgumentCase{"FeedBeforeHttp", "feed:http://server/rss.xml", ArgumentKind::FeedLink,
                     "http://server/rss.xml"},
        ArgumentCase{"FeedWithoutSlashes", "feed:server/rss.xml", ArgumentKind::FeedLink,
                     "http://server/rss.xml"},
        ArgumentCase{"FeedInCapitals", "FEED://server/rss.xml", ArgumentKind::FeedLink,
                     "http://server/rss.xml"},
        ArgumentCase{"FeedBeforeHttps", "feed:https://server/rss.xml", ArgumentKind::FeedLink,
                     "https://server/rss.xml"},
        ArgumentCase{"FeedBeforeCapitalHttps", "Feed:HTTPS://Server/Rss.xml",
                     ArgumentKind::FeedLink, "HTTPS://Server/Rss.xml"},
        ArgumentCase{"Quoted", "\"feed://a/b\"", ArgumentKind::FeedLink, "http://a/b"},
        ArgumentCase{"FeedLaterInTheLinkGoesToo", "feed://a/feed:b", ArgumentKind::FeedLink,
                     "http://a/b"},
        // OPML files get an absolute path.
        ArgumentCase{"OpmlInCapitals", "x.OPML", ArgumentKind::OpmlFile, InCurrentFolder("x.OPML")},
        ArgumentCase{"RelativeOpml", "lists/../feeds.opml", ArgumentKind::OpmlFile,
                     InCurrentFolder("feeds.opml")},
        ArgumentCase{"QuotedOpmlWithSpace", "\"my lists/feeds.opml\"", ArgumentKind::OpmlFile,
                     InCurrentFolder("my lists/feeds.opml")},
        ArgumentCase{"AbsoluteOpml", "/home/u/./feeds.opml", ArgumentKind::OpmlFile,
                     "/home/u/feeds.opml"},
        // Anything else.
        ArgumentCase{"FileAddress", "file:///home/u/My%20Lists/feeds.opml", ArgumentKind::OpmlFile,
                     "/home/u/My Lists/feeds.opml"},
        ArgumentCase{"FileAddressOfLocalhost", "FILE://localhost/tmp/a%2e.OPML",
                     ArgumentKind::OpmlFile, "/tmp/a..OPML"},
        ArgumentCase{"FileAddressOfAnotherHost", "file://server/share/feeds.opml",
                     ArgumentKind::Other, "file://server/share/feeds.opml"},
        ArgumentCase{"FileAddressWithNul", "file:///tmp/a%00.opml", ArgumentKind::Other,
                     "file:///tmp/a%00.opml"},
        ArgumentCase{"FileAddressOfAnotherFile", "file:///tmp/a.txt", ArgumentKind::Other,
                     "file:///tmp/a.txt"},
        ArgumentCase{"Option", "--help", ArgumentKind::Other, "--help"},
        ArgumentCase{"WebAddress", "http://server/rss.xml", ArgumentKind::Other,
                     "http://server/rss.xml"},
        ArgumentCase{"FeedNotAtTheStart", " feed://a/b", ArgumentKind::Other, " feed://a/b"},
        ArgumentCase{"OpmlNotAtTheEnd", "feeds.opml.bak", ArgumentKind::Other, "feeds.opml.bak"},
        ArgumentCase{"QuotesInside", "a\"b\"c", ArgumentKind::Other, "abc"}),
    [](const testing::TestParamInfo<ArgumentCase>& param) { return param.param.name; });

}  // namespace
}  // namespace quillhaven
