#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillhaven {

// Where an address leads. Local is the user's own side of the internet: this computer (loopback),
// the local link, the private networks, the carrier's shared network and the unspecified address.
// A feed or a page from the public internet must not reach there: routers, printers and services
// that trust their own network answer whoever asks from inside it.
enum class AddressScope { kPublic, kLocal };

// Decides the scope of a numeric address given in canonical text ("192.168.1.1", "::1"; an
// IPv4-mapped IPv6 address as its IPv4 text). The program uses ScopeOfAddress; tests declare a
// loopback address public to stand in for a server out there.
using AddressScopeRule = std::function<AddressScope(std::string_view canonicalAddress)>;

// The canonical text of a numeric host, read the way browsers and curl read it in an address:
// IPv4 in one to four parts of decimal, octal ("0177") or hex ("0x7f") numbers, with or without a
// final dot; IPv6 with or without brackets, with an IPv4 tail or a zone. Percent escapes are
// decoded first. Nothing when the host is a name.
std::optional<std::string> CanonicalIpAddress(std::string_view host);

// The scope of a numeric address by its ranges: 0/8, 10/8, 100.64/10, 127/8, 169.254/16,
// 172.16/12, 192.168/16, ::, ::1, fc00::/7, fe80::/10, fec0::/10, and IPv4-mapped addresses by
// their IPv4 part. Text that is no numeric address counts as local: where curl cannot say where
// it connected, the download assumes the worse.
AddressScope ScopeOfAddress(std::string_view address);

// The scope of an address's host as written, without asking the name service: a numeric host by
// `rule` (ScopeOfAddress when empty); "localhost" and names under it, names of one label (an
// intranet's "router", "nas") and names under the suffixes that only local networks answer
// (".local", ".lan", ".internal", ".home.arpa") are local; every other name counts as public.
AddressScope ScopeOfHost(std::string_view host, const AddressScopeRule& rule = {});

// The host of an http or https address as a browser reads it, in lower case, percent escapes
// decoded: any slashes and backslashes after the scheme skipped, the user's part and the port cut
// off ("http:/\\user@127.0.0.1:80/" names 127.0.0.1). Nothing for another scheme or no host.
std::optional<std::string> BrowserHost(std::string_view url);

// The scope of the host of an http or https address as a browser reads it (see BrowserHost);
// nothing when it names none.
std::optional<AddressScope> ScopeOfUrlHost(std::string_view url, const AddressScopeRule& rule = {});

}  // namespace quillhaven
