/*
 * Runs web addresses through SafeAbsoluteUrl, ResolveUrl and NormalisedUrl and compares the
 * strings that come back. One table varies the address against a fixed base, the other varies the
 * base against the fixed address "rel.png". Refusal is an empty string in both tables, so an
 * expected "" means the address must not be used. The tests share no state beyond kBase, and their
 * order does not matter.
 */
#include "app/pages/web_links.h"

#include <string>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

// Has a folder, a file, a query and a fragment, so the rows show what each relative form replaces:
// "rel.png" replaces everything after /a/, "?q" keeps the path, and "#frag" keeps path and query.
constexpr char kBase[] = "http://h.example/a/b.html?x=1#top";

// A row with an empty `absolute` but a filled `resolved` is a relative address, usable only with a
// base. A row with both empty is refused either way.
struct UrlCase {
  const char* url;
  UrlUse use;
  const char* absolute;  // SafeAbsoluteUrl
  const char* resolved;  // ResolveUrl against kBase
};

class UrlRule : public testing::TestWithParam<UrlCase> {};

TEST_P(UrlRule, PassesOnlyWebAndMail) {
  EXPECT_EQ(SafeAbsoluteUrl(GetParam().url, GetParam().use), GetParam().absolute);
  EXPECT_EQ(ResolveUrl(kBase, GetParam().url, GetParam().use), GetParam().resolved);
}

// The use decides too: the same mailto address passes as a link and is refused as a picture.
// Surplus ".." segments stop at the root, so "../../../x.png" from /a/ still gives /x.png. A colon
// after "?" makes no scheme, which keeps "page.html?a=b:c" relative.
INSTANTIATE_TEST_SUITE_P(
    Table, UrlRule,
    testing::Values(
        UrlCase{"http://a.example/x", UrlUse::kLink, "http://a.example/x", "http://a.example/x"},
        UrlCase{"HTTPS://a.example/", UrlUse::kPicture, "HTTPS://a.example/", "HTTPS://a.example/"},
        UrlCase{"  https://a.example/ \n", UrlUse::kLink, "https://a.example/",
                "https://a.example/"},
        UrlCase{"mailto:a@b.example", UrlUse::kLink, "mailto:a@b.example", "mailto:a@b.example"},
        UrlCase{"mailto:a@b.example", UrlUse::kPicture, "", ""},
        UrlCase{"javascript:alert(1)", UrlUse::kLink, "", ""},
        UrlCase{"\x01javascript:alert(1)", UrlUse::kLink, "", ""},
        UrlCase{"jav\tascript:alert(1)", UrlUse::kLink, "", ""},
        UrlCase{"data:image/png;base64,AAAA", UrlUse::kPicture, "", ""},
        UrlCase{"file:///etc/passwd", UrlUse::kPicture, "", ""},
        UrlCase{"ftp://a.example/f", UrlUse::kLink, "", ""},
        UrlCase{"jav ascript:x", UrlUse::kLink, "", ""}, UrlCase{"", UrlUse::kLink, "", ""},
        UrlCase{" \t", UrlUse::kPicture, "", ""},
        // Relative addresses resolve against the base (RFC 3986, section 5.4).
        UrlCase{"rel.png", UrlUse::kPicture, "", "http://h.example/a/rel.png"},
        UrlCase{"/x.png", UrlUse::kPicture, "", "http://h.example/x.png"},
        UrlCase{"../x.png", UrlUse::kPicture, "", "http://h.example/x.png"},
        UrlCase{"../../../x.png", UrlUse::kPicture, "", "http://h.example/x.png"},
        UrlCase{"./g/./h/../i", UrlUse::kLink, "", "http://h.example/a/g/i"},
        UrlCase{"//cdn.example/x.png", UrlUse::kPicture, "", "http://cdn.example/x.png"},
        UrlCase{"?q", UrlUse::kLink, "", "http://h.example/a/b.html?q"},
        UrlCase{"#frag", UrlUse::kLink, "", "http://h.example/a/b.html?x=1#frag"},
        UrlCase{"g?y#s", UrlUse::kLink, "", "http://h.example/a/g?y#s"},
        UrlCase{"page.html?a=b:c", UrlUse::kLink, "", "http://h.example/a/page.html?a=b:c"},
        UrlCase{"a picture.png", UrlUse::kPicture, "", "http://h.example/a/a%20picture.png"},
        // Browsers read a backslash as "/": these name another host, or a share.
        UrlCase{"\\\\host\\share", UrlUse::kLink, "", ""},
        UrlCase{"/\\evil.example/x", UrlUse::kLink, "", ""}));

// Control characters and blanks go at both ends, while tab, CR and LF go inside as well, so a
// split "javascript:" shows its scheme. A space inside stays, and 0x7F is not dropped.
TEST(NormalisedUrl, DropsWhatBrowsersDrop) {
  EXPECT_EQ(NormalisedUrl(" \x01java\tscr\nipt:x\r\n "), "javascript:x");
  EXPECT_EQ(NormalisedUrl("https://a.example/a b"), "https://a.example/a b");
  EXPECT_EQ(NormalisedUrl(" \t\x7F"), "\x7F");
  EXPECT_EQ(NormalisedUrl("\x1F\x20"), "");
}

struct BaseCase {
  const char* name;
  const char* base;
  const char* resolved;  // "rel.png" against the base
};

class BaseRule : public testing::TestWithParam<BaseCase> {};

TEST_P(BaseRule, OnlyAWebAddressIsABase) {
  EXPECT_EQ(ResolveUrl(GetParam().base, "rel.png", UrlUse::kPicture), GetParam().resolved);
  EXPECT_EQ(ResolveUrl(GetParam().base, "rel.png", UrlUse::kLink), GetParam().resolved);
}

// The text after the base's last slash is replaced: "/a" gives /rel.png, while "/a/" gives
// /a/rel.png. The names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, BaseRule,
    testing::Values(BaseCase{"Web", "https://h.example/a/", "https://h.example/a/rel.png"},
                    BaseCase{"HostOnly", "http://h.example", "http://h.example/rel.png"},
                    BaseCase{"Blanks", " http://h.example/a\n", "http://h.example/rel.png"},
                    BaseCase{"None", "", ""}, BaseCase{"Relative", "/a/b.html", ""},
                    BaseCase{"Script", "javascript:alert(1)//", ""},
                    BaseCase{"LocalFile", "file:///home/user/", ""},
                    BaseCase{"Mail", "mailto:a@h.example", ""}, BaseCase{"NoHost", "http://", ""}),
    [](const testing::TestParamInfo<BaseCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace quillhaven
