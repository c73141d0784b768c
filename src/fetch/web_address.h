#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <curl/curl.h>

namespace quillhaven::web {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// A split address: curl's handle (the base for relative redirections) and the parts that decide
// where credentials may go.
struct Address {
  UrlHandle url;
  std::string text;
  std::string scheme;
  std::string host;
  std::string port;
};

bool SameOrigin(const Address& a, const Address& b);

// The address as one text to compare two addresses by: scheme, host in lower case and port (the
// default one written out), then path and query as the splitter normalised them.
std::string ComparisonKey(const Address& address);

// Splits an absolute address, or resolves a relative one against base. Only http and https with a
// host count as splittable.
std::optional<Address> Split(std::string_view text, CURLU* base);

}  // namespace quillhaven::web
