// The browser pane's rules without a display: the remembered link, new windows, the history.
#include "app/pages/browser_rules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

// One status text and the text that should be remembered from it. An empty kept means that nothing
// is remembered, so a rejected text and an empty one give the same result.
struct LinkCase {
  const char* status;
  const char* kept;
};

// The body is empty because each case arrives through GetParam(). The class exists so that TEST_P
// and the instantiation below can share a suite name, and every LinkCase then runs and fails as a
// test of its own.
class RememberedLinkTest : public ::testing::TestWithParam<LinkCase> {};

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

// Rows are filled by position, and the three leading bools convert silently into one another.
// Swapping two of them still compiles and merely tests another situation, so keep the order block,
// sameWindow, loading.
struct WindowCase {
  bool block;
  bool sameWindow;
  bool loading;
  const char* link;
  bool user;  // the user asked for the window
  NewWindow expected;
};

class NewWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(NewWindowTest, FollowsTheBlockerThenTheSameWindowRule) {
  const WindowCase& c = GetParam();
  EXPECT_EQ(DecideNewWindow({c.block, c.sameWindow, c.loading, c.link, c.user}), c.expected);
}

// Traced for {true, true, false, "", false}: the page has finished loading, so the blocker stands
// aside, and the same-window rule cancels because there is no link to show in the pane. A script
// link is not moved into the pane either, so the user flag decides: kOpen with it, kDropped
// without.
INSTANTIATE_TEST_SUITE_P(
    Requests, NewWindowTest,
    ::testing::Values(
        // A page opening windows while it loads is stopped by the blocker alone.
        WindowCase{true, true, true, "http://a/", false, NewWindow::kCancel},
        WindowCase{true, false, true, "", false, NewWindow::kCancel},
        // Without the blocker, or once loaded, the same-window rule decides.
        WindowCase{false, false, true, "", true, NewWindow::kOpen},
        WindowCase{true, false, false, "http://a/", true, NewWindow::kOpen},
        WindowCase{false, true, true, "http://a/", false, NewWindow::kOpenInPane},
        WindowCase{true, true, false, "https://a/", false, NewWindow::kOpenInPane},
        WindowCase{true, true, false, "", false, NewWindow::kCancel},
        WindowCase{true, true, false, "JAVASCRIPT:x()", true, NewWindow::kOpen},
        // Outside the pane only for the user: a page's own request is dropped.
        WindowCase{false, false, true, "", false, NewWindow::kDropped},
        WindowCase{true, false, false, "http://a/", false, NewWindow::kDropped},
        WindowCase{true, true, false, "javascript:x()", false, NewWindow::kDropped},
        // The blocker and an empty link still cancel before anything is dropped.
        WindowCase{true, false, true, "", true, NewWindow::kCancel},
        WindowCase{false, true, false, "", true, NewWindow::kCancel}));

// Both signs are required together. The time limit is inclusive: an input exactly
// kUserActionMilliseconds old still counts, one millisecond more does not.
TEST(UsersRequest, NeedsTheEnginesWordAndTheUsersInputJustBefore) {
  const struct {
    bool engine;
    // Milliseconds since the user's last input. Empty means there was none, which differs from 0,
    // an input at this very moment.
    std::optional<std::int64_t> since;
    bool users;
  } cases[] = {
      {true, 0, true},
      {true, kUserActionMilliseconds, true},
      // A timer that fires long after the last click, or in a page never touched.
      {true, kUserActionMilliseconds + 1, false},
      {true, std::nullopt, false},
      // A hover or a page's own script right after a key press elsewhere in it.
      {false, 0, false},
      {false, std::nullopt, false},
      // A clock that went backwards proves nothing.
      {true, -5, false},
  };
  for (const auto& c : cases) {
    // Names the failing row in the output, since all rows share one test. A missing time prints as
    // -1, so a row with a real -1 would look the same as one without a time.
    SCOPED_TRACE(std::to_string(c.engine) + " " + std::to_string(c.since.value_or(-1)));
    EXPECT_EQ(IsUsersRequest({c.engine, c.since}), c.users);
  }
}

// Only case is forgiven: without its final slash the address counts as a different one. An empty
// list contains nothing, not even the empty address.
TEST(BrowserHistory, ComparesAddressesWithoutRegardToCase) {
  const std::vector<std::string> list{"http://Example.org/", "https://b/"};
  EXPECT_TRUE(ContainsAddress(list, "HTTP://example.ORG/"));
  EXPECT_FALSE(ContainsAddress(list, "http://example.org"));
  EXPECT_FALSE(ContainsAddress({}, ""));
}

// The two lists run in parallel, with the time of urls[i] at times[i]. A new visit must therefore
// go to the front of both, or every older entry would show the wrong time.
TEST(BrowserHistory, PutsTheNewestVisitFirstInBothLists) {
  std::vector<std::string> urls{"http://old/"};
  std::vector<std::string> times{"2020-01-01 10:00"};
  AddHistoryEntry(urls, times, "http://new/", "2024-05-06 07:08");
  EXPECT_EQ(urls, (std::vector<std::string>{"http://new/", "http://old/"}));
  EXPECT_EQ(times, (std::vector<std::string>{"2024-05-06 07:08", "2020-01-01 10:00"}));
}

// Leading blanks, mixed case and a tab inside the scheme must not disguise a script address. The
// result tells whether the entry was added; a refused one leaves the list of addresses as it was,
// which is why just the file address joins the old one.
TEST(BrowserHistory, NeverKeepsScriptOrDataAddresses) {
  std::vector<std::string> urls{"http://old/"};
  std::vector<std::string> times{"2020-01-01 10:00"};
  EXPECT_FALSE(AddHistoryEntry(urls, times, " JavaScript:alert(1)", "2024-05-06 07:08"));
  EXPECT_FALSE(AddHistoryEntry(urls, times, "java\tscript:x", "2024-05-06 07:08"));
  EXPECT_FALSE(AddHistoryEntry(urls, times, "DATA:text/html,<b>", "2024-05-06 07:08"));
  EXPECT_TRUE(AddHistoryEntry(urls, times, "file:///home/", "2024-05-06 07:09"));
  EXPECT_EQ(urls, (std::vector<std::string>{"file:///home/", "http://old/"}));

  // Lists that already hold such addresses are filtered in place. Entries 0 and 2 go from both
  // lists, so t2 and t4 stay with their own addresses.
  std::vector<std::string> loaded{"javascript:x()", "http://a/", "data:,x", "https://b/"};
  std::vector<std::string> loadedTimes{"t1", "t2", "t3", "t4"};
  DropUnsafeHistory(loaded, loadedTimes);
  EXPECT_EQ(loaded, (std::vector<std::string>{"http://a/", "https://b/"}));
  EXPECT_EQ(loadedTimes, (std::vector<std::string>{"t2", "t4"}));
}

// One address with the verdict for each origin. From outside to program to typed, no row takes
// back a permission that an earlier column gave.
struct OpenCase {
  const char* address;
  bool outside;  // a feed's or a page's address may be opened
  bool program;
  bool typed;
};

class OpenAddressTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenAddressTest, OnlyTheUserMayNameOtherSchemesAndNobodyScript) {
  const OpenCase& c = GetParam();
  EXPECT_EQ(MayOpenAddress(c.address, AddressOrigin::kOutside), c.outside);
  EXPECT_EQ(MayOpenAddress(c.address, AddressOrigin::kProgram), c.program);
  EXPECT_EQ(MayOpenAddress(c.address, AddressOrigin::kTyped), c.typed);
}

// A web address needs the two slashes: "http:relative" is treated like any other scheme and is
// left to typing. Surrounding blanks do no harm, and text without a scheme, such as "/etc/passwd",
// may be typed, but empty text is refused for every origin.
INSTANTIATE_TEST_SUITE_P(Addresses, OpenAddressTest,
                         ::testing::Values(OpenCase{"http://example.org/a", true, true, true},
                                           OpenCase{" HTTPS://example.org/ ", true, true, true},
                                           OpenCase{"file:///home/user/", false, false, true},
                                           OpenCase{"FILE:/etc/passwd", false, false, true},
                                           OpenCase{"javascript:alert(1)", false, false, false},
                                           OpenCase{"\tjava\nscript:alert(1)", false, false, false},
                                           OpenCase{"data:text/html,<script>x</script>", false,
                                                    false, false},
                                           OpenCase{"about:blank", false, true, true},
                                           OpenCase{"ssh://host/", false, false, true},
                                           OpenCase{"mailto:a@b.c", false, false, true},
                                           OpenCase{"http:relative", false, false, true},
                                           OpenCase{"/etc/passwd", false, false, true},
                                           OpenCase{"example.org/a", false, false, true},
                                           OpenCase{"", false, false, false}));

TEST(Desktop, TakesWebAndMailAddressesOnly) {
  for (const char* address : {"http://a/", "HTTPS://a/b", "mailto:a@b.c", " MailTo:x"}) {
    EXPECT_TRUE(MayHandToDesktop(address)) << address;
  }
  // "http:/nohost" fails for its single slash and "a/b" for having no scheme. Unknown schemes are
  // refused too, so the rule works as a list of what is allowed.
  for (const char* address : {"ssh://host/", "file:///etc/passwd", "javascript:x", "data:,x",
                              "smb://server/share", "x-unknown:y", "http:/nohost", "", "a/b"}) {
    EXPECT_FALSE(MayHandToDesktop(address)) << address;
  }
}

// The second argument names the scheme of the generated pages, which is accepted here beside web
// addresses.
TEST(Desktop, OpensWebAndGeneratedPagesExternallyButNoOther) {
  EXPECT_TRUE(MayOpenExternally("https://example.org/a", "quillhaven"));
  EXPECT_TRUE(MayOpenExternally("quillhaven:feed.html", "quillhaven"));
  for (const char* address : {"", "about:blank", "file:///home/user/", "javascript:x", "data:,x"}) {
    EXPECT_FALSE(MayOpenExternally(address, "quillhaven")) << address;
  }
}

TEST(PagePowers, WebPagesScriptWithoutLocalFilesAndLocalPagesNothing) {
  const PagePowers web = PowersOfPage("https", "quillhaven", true);
  EXPECT_TRUE(web.script && web.remote);
  EXPECT_FALSE(web.localFiles);
  // The last argument is true here as well, which shows that it grants nothing to these schemes.
  // An empty scheme is handled like a local page.
  for (const char* scheme : {"file", "about", "data", "chrome-error", ""}) {
    const PagePowers none = PowersOfPage(scheme, "quillhaven", true);
    EXPECT_FALSE(none.script || none.localFiles || none.remote) << scheme;
  }
  const PagePowers ours = PowersOfPage("quillhaven", "quillhaven", true);
  EXPECT_FALSE(ours.script || ours.localFiles);
  EXPECT_TRUE(ours.remote);
  // For generated pages the last argument switches remote content; script and local files stay off
  // even when it is true.
  EXPECT_FALSE(PowersOfPage("quillhaven", "quillhaven", false).remote);
}

}  // namespace
}  // namespace quillhaven
