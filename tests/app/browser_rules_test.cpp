// The browser pane's rules without a display: the remembered link, new windows, the history.
#include "app/browser_rules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

struct LinkCase {
  const char* status;
  const char* kept;
};

class RememberedLinkTest : public ::testing::TestWithParam<LinkCase> {};

// A link that is kept must come back exactly as written: "JavaScript:open()" keeps its capitals,
// so the scheme is recognised in any case but the text is not normalised.
TEST_P(RememberedLinkTest, KeepsWebAndScriptLinksOnly) {
  EXPECT_EQ(RememberedLink(GetParam().status), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    StatusTexts, RememberedLinkTest,
    ::testing::Values(LinkCase{"http://example.org/a", "http://example.org/a"},
                      LinkCase{"HTTP://EXAMPLE.ORG/", "HTTP://EXAMPLE.ORG/"},
                      LinkCase{"https://example.org/secure", "https://example.org/secure"},
                      LinkCase{"javascript:void(0)", "javascript:void(0)"},
                      LinkCase{"JavaScript:open()", "JavaScript:open()"},
                      LinkCase{"shortcut to http://example.org/", ""},
                      LinkCase{"Shortcut to file.txt", ""}, LinkCase{"mailto:a@b.c", ""},
                      LinkCase{"ftp://example.org/", ""}, LinkCase{"Fertig", ""},
                      LinkCase{"http", ""}, LinkCase{"", ""}));

// The first four members are the request in the order the test hands them to DecideNewWindow.
// Three are plain flags, so two swapped values in a case would still compile.
struct WindowCase {
  bool block;
  bool sameWindow;
  bool loading;
  const char* link;
  NewWindow expected;
};

class NewWindowTest : public ::testing::TestWithParam<WindowCase> {};

// The blocker wins while a page loads: true, true, true gives kCancel even with a web link the
// pane could show. Once the page has loaded, the same two rules with a web link give kOpenInPane,
// while a script link gives kOpen.
TEST_P(NewWindowTest, FollowsTheBlockerThenTheSameWindowRule) {
  const WindowCase& c = GetParam();
  EXPECT_EQ(DecideNewWindow({c.block, c.sameWindow, c.loading, c.link}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, NewWindowTest,
    ::testing::Values(
        // A page opening windows while it loads is stopped by the blocker alone.
        WindowCase{true, true, true, "http://a/", NewWindow::kCancel},
        WindowCase{true, false, true, "", NewWindow::kCancel},
        // Without the blocker, or once loaded, the same-window rule decides.
        WindowCase{false, false, true, "", NewWindow::kOpen},
        WindowCase{true, false, false, "http://a/", NewWindow::kOpen},
        WindowCase{false, true, true, "http://a/", NewWindow::kOpenInPane},
        WindowCase{true, true, false, "https://a/", NewWindow::kOpenInPane},
        WindowCase{true, true, false, "", NewWindow::kCancel},
        WindowCase{true, true, false, "JAVASCRIPT:x()", NewWindow::kOpen}));

// Only case is ignored: without its closing slash an address counts as another one. An empty list
// holds nothing, whatever is asked for.
TEST(BrowserHistory, ComparesAddressesWithoutRegardToCase) {
  const std::vector<std::string> list{"http://Example.org/", "https://b/"};
  EXPECT_TRUE(ContainsAddress(list, "HTTP://example.ORG/"));
  EXPECT_FALSE(ContainsAddress(list, "http://example.org"));
  EXPECT_FALSE(ContainsAddress({}, ""));
}

// The two lists run side by side: a time belongs to the address at the same index, so a visit has
// to go to the front of both. The time is passed in, which keeps the result free of the clock.
TEST(BrowserHistory, PutsTheNewestVisitFirstInBothLists) {
  std::vector<std::string> urls{"http://old/"};
  std::vector<std::string> times{"2020-01-01 10:00"};
  AddHistoryEntry(urls, times, "http://new/", "2024-05-06 07:08");
  EXPECT_EQ(urls, (std::vector<std::string>{"http://new/", "http://old/"}));
  EXPECT_EQ(times, (std::vector<std::string>{"2024-05-06 07:08", "2020-01-01 10:00"}));
}

}  // namespace
}  // namespace quillhaven
