#include "app/subscriptions/link_prefill.h"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

// The prefix is 19 bytes long, so the whole link has exactly 2000 bytes.
const std::string kLongLink = "http://example.org/" + std::string(2000 - 19, 'a');
// "é" is two bytes; the one at bytes 998..999 would be cut in half at 999.
const std::string kLongUmlautLink = "http://example.org/" + std::string(979, 'a') + "é" + "tail";

struct PrefillCase {
  const char* name;
  // nullopt means that there is no clipboard text at all, which the table keeps apart from an
  // empty string.
  std::optional<std::string> clipboard;
  std::string current;
  std::string expected;
};

class PrefillLinkCase : public testing::TestWithParam<PrefillCase> {};

TEST_P(PrefillLinkCase, GivesTheLinkToStartWith) {
  const std::optional<std::string>& clipboard = GetParam().clipboard;
  // The view points into the string held by the test parameter, which outlives the call.
  const std::optional<std::string_view> text =
      clipboard ? std::optional<std::string_view>(*clipboard) : std::nullopt;
  EXPECT_EQ(PrefillLink(text, GetParam().current), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefillLinkCase,
    testing::Values(
        PrefillCase{"WebLinkKeepsItsCase", "HTTPS://Example.org/Feed", "",
                    "HTTPS://Example.org/Feed"},
        PrefillCase{"OtherSchemeGivesTheStart", "ftp://x", "", "http://"},
        PrefillCase{"OtherSchemeKeepsTheCurrentLink", "ftp://x", "http://a/b", "http://a/b"},
        PrefillCase{"WebLinkReplacesThePresetLink", "http://new/feed", "http://a/b",
                    "http://new/feed"},
        PrefillCase{"NoClipboardKeepsTheCurrentLink", std::nullopt, "http://a/b", "http://a/b"},
        PrefillCase{"NoClipboardGivesTheStart", std::nullopt, "", "http://"},
        PrefillCase{"EmptyClipboard", "", "", "http://"},
        PrefillCase{"SchemeAloneIsAWebLink", "http://", "http://a/b", "http://"},
        PrefillCase{"TextBeforeTheLink", " http://x", "", "http://"},
        PrefillCase{"LongLinkIsCut", kLongLink, "", kLongLink.substr(0, 999)},
        PrefillCase{"CutKeepsCharactersWhole", kLongUmlautLink, "",
                    kLongUmlautLink.substr(0, 998)}),
    [](const testing::TestParamInfo<PrefillCase>& param) { return param.param.name; });

}  // namespace
}  // namespace quillhaven
