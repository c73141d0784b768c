#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fetch/address_scope.h"
#include "fetch/connection_cache.h"
#include "fetch/failure_reason.h"

namespace quillhaven {

// Everything one download needs; the refresh fills it from the feed and the settings.
struct DownloadRequest {
  std::string url;
  int auth = 0;  // 1: answer a 401 with user and password
  std::string user;
  std::string password;
  int proxyMode = 0;         // 0 the system's proxy configuration, 1 none, 2 proxyAddress
  std::string proxyAddress;  // "host:port"
  std::string proxyUser;
  std::string proxyPassword;
  int timeout = 5;  // seconds, for connecting and for each wait for data
  std::filesystem::path targetPath;
  std::string lastCheck;  // sent as If-Modified-Since
  std::string etag;       // sent as If-None-Match
  int conditGet = 1;      // 1: send both validator headers, even when empty
  std::size_t maxBodyBytes = std::size_t{32} * 1024 * 1024;
  // Extra CA bundle to trust besides the system store (tests use their own CA); verification
  // itself is never switched off.
  std::filesystem::path extraCaFile;
  // When it turns true the download ends within a fraction of a second, as cancelled.
  const std::atomic<bool>* cancel = nullptr;
  // Downloads that share a cache reuse each other's idle connections; without one a download
  // opens its own.
  std::shared_ptr<ConnectionCache> connections;
  // Which of the addresses curl connects to count as public (ScopeOfAddress when empty). A
  // download whose first answer came from a public address is not sent on into the user's own
  // network: no redirection to a local address, by its host as written or by the address its
  // name leads to, as browsers keep public pages from reaching into private networks. Tests
  // declare a loopback address public to stand in for a server out there.
  AddressScopeRule addressScope;
  // Names answered without the name service, as "host:port:address" entries (curl's resolve
  // list), so that tests can give a loopback server a name. They enter the name cache that the
  // downloads sharing `connections` share.
  std::vector<std::string> resolve;
};

// Why a download brought no answer from the server.
enum class DownloadFailure {
  kNone,           // the server answered; `status` says what
  kBadAddress,     // not an http or https address with a host
  kHostNotFound,   // the server's or the proxy's name does not resolve
  kConnectFailed,  // no connection to the server or the proxy
  kTimedOut,       // no data for `timeout` seconds, or the whole transfer took too long
  kTooLarge,       // the answer is larger than allowed
  kSecureChannel,  // the TLS handshake failed or the server's certificate is not trusted
  kTargetFile,     // the target file could not be written
  kCancelled,      // the cancel flag turned true
  kLocalAddress,   // a public server sent the download on to an address of the user's network
  kTransferError,  // any other failure of the transfer
};

struct DownloadResult {
  int status = 0;         // 0 when the URL does not split or the transfer failed
  std::string lastCheck;  // Last-Modified of the first answer, "" when absent
  std::string etag;       // ETag of the first answer, "" when absent
  // The last answer's Content-Type as sent ("application/rss+xml; charset=utf-8"), "" when absent.
  std::string contentType;
  // The address the last answer came from, after the redirections followed.
  std::string finalUrl;
  DownloadFailure failure = DownloadFailure::kNone;
  std::string error;     // curl's own text for the failure, "" when there was none
  std::string detail;    // a short English account for the log, e.g. "timed out after 5 s"
  FailureReason reason;  // the same for the user, as a value
  // Where the address itself says the feed now lives for good: the target of the permanent
  // redirections (301, 308) that were its first answers in a row; "" when the first answer was
  // none. Never from https to http.
  std::string movedTo;
  // The Retry-After of a final 429 or 503, as the server wrote it; "" otherwise.
  std::string retryAfter;
};

inline constexpr const char* kAcceptHeader =
    "text/*, application/xml, application/rss+xml, application/xhtml+xml,*/*;q=0.5";

// Downloads one URL into targetPath on the calling thread. On 200 the decoded body is in the
// target file; on any other outcome no target file is left behind.
DownloadResult Download(const DownloadRequest& request);

// The host of an address as Download would reach it, in lower case; "" when Download would refuse
// the address. Parallel refreshes use it to spread their load over servers.
std::string HostOf(const std::string& url);

}  // namespace quillhaven
