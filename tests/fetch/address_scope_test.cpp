// Which addresses lead into the user's own network: the numbers as browsers and curl read them in
// an address, the ranges, the names that only a local network answers, and the rule a test swaps
// in.
#include "fetch/address_scope.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

constexpr AddressScope kLocal = AddressScope::kLocal;
constexpr AddressScope kPublic = AddressScope::kPublic;

TEST(AddressScope, SortsNumericAddressesByTheirRanges) {
  const struct {
    const char* address;
    AddressScope scope;
  } cases[] = {
      // loopback, all of 127/8
      {"127.0.0.1", kLocal},
      {"127.255.255.254", kLocal},
      // the unspecified address and the rest of 0/8
      {"0.0.0.0", kLocal},
      {"0.1.2.3", kLocal},
      // private networks and their edges
      {"10.0.0.1", kLocal},
      {"10.255.255.255", kLocal},
      {"11.0.0.1", kPublic},
      {"172.15.255.255", kPublic},
      {"172.16.0.1", kLocal},
      {"172.31.255.255", kLocal},
      {"172.32.0.0", kPublic},
      {"192.168.1.1", kLocal},
      {"192.169.0.1", kPublic},
      // the local link
      {"169.254.169.254", kLocal},
      {"169.255.0.1", kPublic},
      // the carriers' shared network
      {"100.63.255.255", kPublic},
      {"100.64.0.1", kLocal},
      {"100.127.255.255", kLocal},
      {"100.128.0.0", kPublic},
      // out there
      {"8.8.8.8", kPublic},
      {"93.184.216.34", kPublic},
      // IPv6: unspecified, loopback, unique local, link-local, site-local
      {"::", kLocal},
      {"::1", kLocal},
      {"[::1]", kLocal},
      {"fc00::1", kLocal},
      {"fdff:ffff::1", kLocal},
      {"fe80::1", kLocal},
      {"fe80::1%eth0", kLocal},
      {"febf::1", kLocal},
      {"fec0::1", kLocal},
      {"fe7f::1", kPublic},
      {"::2", kPublic},
      {"2001:db8::1", kPublic},
      {"2606:4700::1111", kPublic},
      // IPv4-mapped: by the IPv4 address it connects to
      {"::ffff:127.0.0.1", kLocal},
      {"::ffff:7f00:1", kLocal},
      {"[::ffff:192.168.0.1]", kLocal},
      {"::ffff:8.8.8.8", kPublic},
      // no number at all: where curl cannot say, the worse is assumed
      {"", kLocal},
      {"example.org", kLocal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(ScopeOfAddress(c.address), c.scope);
  }
}

TEST(AddressScope, ReadsNumericHostsAsBrowsersDo) {
  const struct {
    const char* host;
    std::optional<std::string> canonical;
  } cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"127.1", "127.0.0.1"},
      {"127.0.1", "127.0.0.1"},
      {"2130706433", "127.0.0.1"},
      {"0x7f.1", "127.0.0.1"},
      {"0x7F000001", "127.0.0.1"},
      {"0177.0.0.01", "127.0.0.1"},
      {"0300.0250.0.1", "192.168.0.1"},
      {"127.0.0.1.", "127.0.0.1"},
      {"127.0.0.%31", "127.0.0.1"},
      {"0", "0.0.0.0"},
      {"0x", "0.0.0.0"},
      {"[::1]", "::1"},
      {"[0:0:0:0:0:0:0:1]", "::1"},
      {"[::FFFF:7F00:1]", "127.0.0.1"},
      {"[fe80::1%25eth0]", "fe80::1"},
      // not numbers: names, or numbers that do not fit
      {"localhost", std::nullopt},
      {"example.org", std::nullopt},
      {"1.2.3.example", std::nullopt},
      {"256.0.0.1", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"1..2.3", std::nullopt},
      {"1.2.3.4..", std::nullopt},
      {"4294967296", std::nullopt},
      {"1.2.65536", std::nullopt},
      {"09.0.0.1", std::nullopt},
      {"", std::nullopt},
      {"[]", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(CanonicalIpAddress(c.host), c.canonical);
  }
}

TEST(AddressScope, NamesThatOnlyALocalNetworkAnswersAreLocal) {
  const struct {
    const char* host;
    AddressScope scope;
  } cases[] = {
      {"localhost", kLocal},
      {"LOCALHOST", kLocal},
      {"localhost.", kLocal},
      {"app.localhost", kLocal},
      {"router", kLocal},
      {"nas.local", kLocal},
      {"printer.lan", kLocal},
      {"db.internal", kLocal},
      {"box.home.arpa", kLocal},
      {"", kLocal},
      {"example.org", kPublic},
      {"localhost.example.org", kPublic},
      {"feeds.example.invalid", kPublic},
      {"local", kLocal},
      {"notlocal.com", kPublic},
      // numbers in any spelling
      {"0x7f.1", kLocal},
      {"[::1]", kLocal},
      {"192.168.1.1", kLocal},
      {"8.8.8.8", kPublic},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(ScopeOfHost(c.host), c.scope);
  }
}

TEST(AddressScope, ATestRuleDecidesForNumbersButNotForNames) {
  // 127.0.0.2 stands in for a server out there; the rest of loopback stays local.
  const AddressScopeRule rule = [](std::string_view address) {
    return address == "127.0.0.2" ? kPublic : ScopeOfAddress(address);
  };
  EXPECT_EQ(ScopeOfHost("127.0.0.2", rule), kPublic);
  EXPECT_EQ(ScopeOfHost("0x7f.0.0.2", rule), kPublic) << "the rule sees the canonical text";
  EXPECT_EQ(ScopeOfHost("127.0.0.1", rule), kLocal);
  EXPECT_EQ(ScopeOfHost("localhost", rule), kLocal);
  EXPECT_EQ(ScopeOfHost("127.0.0.2"), kLocal) << "without the rule, the ranges";
}

TEST(AddressScope, FindsTheHostOfAnAddressAsABrowserReadsIt) {
  const struct {
    const char* url;
    std::optional<std::string> host;
  } cases[] = {
      {"http://127.0.0.1:8080/feed.xml", "127.0.0.1"},
      {"HTTPS://Example.ORG/", "example.org"},
      {"http://user:pw@192.168.1.1/x", "192.168.1.1"},
      {"http://evil.example@127.0.0.1/", "127.0.0.1"},
      {"http://[::1]:80/pic.png", "[::1]"},
      {"http:127.0.0.1/pic.png", "127.0.0.1"},
      {"http:/\\127.0.0.1/pic.png", "127.0.0.1"},
      {"http://127.0.0.1\\@example.org/", "127.0.0.1"},
      {"http://127.0.0.1?x", "127.0.0.1"},
      {"http://127.0.0.1#x", "127.0.0.1"},
      {"http://%31%32%37.0.0.1/", "127.0.0.1"},
      {"mailto:someone@127.0.0.1", std::nullopt},
      {"ftp://127.0.0.1/", std::nullopt},
      {"http:///", std::nullopt},
      {"/relative", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(BrowserHost(c.url), c.host);
  }
  EXPECT_EQ(ScopeOfUrlHost("http://[::ffff:10.0.0.1]/"), kLocal);
  EXPECT_EQ(ScopeOfUrlHost("https://feeds.example.org/rss"), kPublic);
  EXPECT_EQ(ScopeOfUrlHost("mailto:x@localhost"), std::nullopt);
}

}  // namespace
}  // namespace quillhaven
