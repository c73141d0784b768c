/*
 * Reads the host of an address as a browser would and decides whether it lies on the public
 * internet or in the user's own network. BrowserHost cuts the host out of a URL, ScopeOfUrlHost
 * hands it to ScopeOfHost, and that tries it as a number first and as a name only when no number
 * comes out. Numeric hosts pass through ParseIp into plain bytes, so an address has one form
 * however it was spelled, and the ranges are compared on those bytes. An empty host counts as
 * local. The functions share no state.
 */
#include "fetch/address_scope.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <arpa/inet.h>

#include "base/text.h"

namespace quillhaven {
namespace {

// A numeric address: four bytes, or sixteen.
struct IpAddress {
  // Stays false for an IPv4-mapped address too, since ParseIpv6 hands back its IPv4 part.
  bool v6 = false;
  // Most significant byte first, the order inet_pton and inet_ntop use; IPv4 fills the first four
  // and leaves the rest zero.
  std::array<std::uint8_t, 16> bytes{};
};

// Decodes in a single pass, so "%2531" gives "%31" and not "1". A "%" without two hex digits after
// it stays as it is.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
        HexDigitValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// One part of a numeric IPv4 host: "0x" hex, a leading 0 octal, else decimal. Twelve digits at
// most: more than any part that fits, few enough that no value overflows on its way to refusal.
std::optional<std::uint64_t> Ipv4Part(std::string_view part) {
  unsigned base = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    base = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    base = 8;
    part.remove_prefix(1);
  }
  if (part.empty()) {
    // "0x" alone is zero; so is the "0" a leading zero leaves nothing of.
    return base == 10 ? std::nullopt : std::optional<std::uint64_t>(0);
  }
  // Leading zeros add nothing, however many a host writes.
  while (part.size() > 1 && part[0] == '0') {
    part.remove_prefix(1);
  }
  if (part.size() > 12) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (char c : part) {
    const int digit = HexDigitValue(c);
    // HexDigitValue accepts more digits than a smaller base has, so the value is held against the
    // base: "08" fails as octal, "1a" as decimal.
    if (digit < 0 || static_cast<unsigned>(digit) >= base) {
      return std::nullopt;
    }
    value = value * base + static_cast<unsigned>(digit);
  }
  return value;
}

// Packs the parts into one 32-bit number and splits that into bytes. "10.300" has two parts: 10
// takes the top byte, 300 the remaining 24 bits, which gives 10.0.1.44.
std::optional<IpAddress> ParseIpv4(std::string_view host) {
  if (!host.empty() && host.back() == '.') {
    host.remove_suffix(1);
  }
  if (host.empty()) {
    return std::nullopt;
  }
  std::vector<std::uint64_t> parts;
  for (std::string_view part : SplitAt(host, '.')) {
    const std::optional<std::uint64_t> value = Ipv4Part(part);
    // Four parts already stored means this one is the fifth, which no IPv4 address has.
    if (!value || parts.size() == 4) {
      return std::nullopt;
    }
    parts.push_back(*value);
  }
  // A split text that ends in its separator loses the empty last part: "1.2.3." was cut above,
  // "1..3" keeps its empty part and fails.
  if (parts.empty() || host.back() == '.') {
    return std::nullopt;
  }
  // Every part but the last is one byte; the last fills the bytes that are left.
  std::uint64_t value = 0;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] > 255) {
      return std::nullopt;
    }
    value = (value << 8) | parts[i];
  }
  // A single part has 32 bits to fill, the last of four parts only 8.
  const unsigned lastBits = 8u * static_cast<unsigned>(5 - parts.size());
  // The one must be 64 bits wide, because a single part shifts it by 32.
  if (parts.back() >= (std::uint64_t{1} << lastBits)) {
    return std::nullopt;
  }
  value = (value << lastBits) | parts.back();
  IpAddress address;
  for (int i = 0; i < 4; ++i) {
    address.bytes[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>((value >> (8 * (3 - i))) & 0xffu);
  }
  return address;
}

std::optional<IpAddress> ParseIpv6(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  // A zone names the interface, not the address.
  host = host.substr(0, host.find('%'));
  if (host.find(':') == std::string_view::npos) {
    return std::nullopt;
  }
  // inet_pton reads up to a terminating zero, which a string_view does not promise.
  const std::string text(host);
  IpAddress address;
  if (inet_pton(AF_INET6, text.c_str(), address.bytes.data()) != 1) {
    return std::nullopt;
  }
  address.v6 = true;
  // An IPv4-mapped address connects to its IPv4 part.
  const bool mapped = std::all_of(address.bytes.begin(), address.bytes.begin() + 10,
                                  [](std::uint8_t b) { return b == 0; }) &&
                      address.bytes[10] == 0xff && address.bytes[11] == 0xff;
  if (mapped) {
    IpAddress v4;
    std::copy(address.bytes.begin() + 12, address.bytes.end(), v4.bytes.begin());
    return v4;
  }
  return address;
}

std::optional<IpAddress> ParseIp(std::string_view host) {
  // Decoding must come before parsing: it turns the "%25" that introduces a zone in a URL into the
  // "%" ParseIpv6 cuts at.
  const std::string decoded = PercentDecoded(host);
  if (std::optional<IpAddress> v6 = ParseIpv6(decoded)) {
    return v6;
  }
  return ParseIpv4(decoded);
}

std::string TextOf(const IpAddress& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (inet_ntop(address.v6 ? AF_INET6 : AF_INET, address.bytes.data(), text, sizeof text) ==
      nullptr) {
    return {};
  }
  return text;
}

// Whether the first `bits` bits of the address are those of `prefix`.
bool InRange(const IpAddress& address, std::initializer_list<std::uint8_t> prefix, unsigned bits) {
  // The prefix must hold just the bytes that `bits` reaches into: missing bytes would go
  // uncompared, and `left` is unsigned and would wrap on surplus ones.
  unsigned i = 0;
  for (std::uint8_t byte : prefix) {
    const unsigned left = bits - 8 * i;
    if (left == 0) {
      break;
    }
    // For {172, 16} and 12 bits the second byte has 4 bits left, so the mask is 0xf0: 172.31
    // matches, 172.32 does not.
    const auto mask = static_cast<std::uint8_t>(left >= 8 ? 0xffu : (0xffu << (8 - left)) & 0xffu);
    if ((address.bytes[i] & mask) != (byte & mask)) {
      return false;
    }
    ++i;
  }
  return true;
}

AddressScope ScopeOf(const IpAddress& address) {
  if (!address.v6) {
    const bool local = InRange(address, {0}, 8) || InRange(address, {10}, 8) ||
                       InRange(address, {100, 64}, 10) || InRange(address, {127}, 8) ||
                       InRange(address, {169, 254}, 16) || InRange(address, {172, 16}, 12) ||
                       InRange(address, {192, 168}, 16);
    return local ? AddressScope::kLocal : AddressScope::kPublic;
  }
  // Fifteen zero bytes and a last byte of 0 or 1 are :: and ::1.
  const bool unspecifiedOrLoopback = std::all_of(address.bytes.begin(), address.bytes.begin() + 15,
                                                 [](std::uint8_t b) { return b == 0; }) &&
                                     address.bytes[15] <= 1;
  const bool local = unspecifiedOrLoopback || InRange(address, {0xfc}, 7) ||
                     InRange(address, {0xfe, 0x80}, 10) || InRange(address, {0xfe, 0xc0}, 10);
  return local ? AddressScope::kLocal : AddressScope::kPublic;
}

}  // namespace

std::optional<std::string> CanonicalIpAddress(std::string_view host) {
  const std::optional<IpAddress> address = ParseIp(host);
  if (!address) {
    return std::nullopt;
  }
  std::string text = TextOf(*address);
  return text.empty() ? std::nullopt : std::optional<std::string>(std::move(text));
}

AddressScope ScopeOfAddress(std::string_view address) {
  const std::optional<IpAddress> parsed = ParseIp(address);
  return parsed ? ScopeOf(*parsed) : AddressScope::kLocal;
}

AddressScope ScopeOfHost(std::string_view host, const AddressScopeRule& rule) {
  if (const std::optional<std::string> numeric = CanonicalIpAddress(host)) {
    return rule ? rule(*numeric) : ScopeOfAddress(*numeric);
  }
  std::string name = AsciiLower(PercentDecoded(host));
  // Without this cut "router." would pass for a name with two labels, and "nas.local." would miss
  // its suffix.
  if (!name.empty() && name.back() == '.') {
    name.pop_back();
  }
  // A bare "localhost" is caught here, as it has no dot.
  if (name.empty() || name.find('.') == std::string::npos) {
    return AddressScope::kLocal;
  }
  // The leading dot ties the match to a whole label: "nas.lan" is local, "nas.mylan" is not.
  for (std::string_view suffix : {".localhost", ".local", ".lan", ".internal", ".home.arpa"}) {
    if (std::string_view(name).ends_with(suffix)) {
      return AddressScope::kLocal;
    }
  }
  return AddressScope::kPublic;
}

std::optional<std::string> BrowserHost(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string scheme = AsciiLower(url.substr(0, colon));
  if (scheme != "http" && scheme != "https") {
    return std::nullopt;
  }
  std::string_view rest = url.substr(colon + 1);
  // Browsers read any number of slashes and backslashes here, or none, before the host.
  rest.remove_prefix(std::min(rest.find_first_not_of("/\\"), rest.size()));
  // The authority is cut off before the search for "@", so one in the path or query cannot move
  // the host.
  std::string_view authority = rest.substr(0, rest.find_first_of("/\\?#"));
  // The last "@" counts: "a@b@c" names c.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  if (!host.empty() && host.front() == '[') {
    // The colons inside brackets belong to the address, so the port cannot be found by the first
    // colon here. An unclosed bracket gives no host.
    const std::size_t close = host.find(']');
    host = close == std::string_view::npos ? std::string_view() : host.substr(0, close + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host.empty()) {
    return std::nullopt;
  }
  // Decoded only after all the cuts, so an escaped "/" or "@" does not act as a separator.
  return AsciiLower(PercentDecoded(host));
}

std::optional<AddressScope> ScopeOfUrlHost(std::string_view url, const AddressScopeRule& rule) {
  const std::optional<std::string> host = BrowserHost(url);
  if (!host) {
    // No host is kept apart from both scopes, so the caller must handle that case itself.
    return std::nullopt;
  }
  return ScopeOfHost(*host, rule);
}

}  // namespace quillhaven
