#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace quillhaven {

class ConnectionCache {};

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
  std::size_t maxBodyBytes = 32u * 1024u * 1024u;
  // Extra CA bundle to trust besides the system store (tests use their own CA); verification
  // itself is never switched off.
  std::filesystem::path extraCaFile;
  // When it becomes true, a download in progress ends promptly.
  const std::atomic<bool>* cancel = nullptr;
  std::shared_ptr<ConnectionCache> connections;
};

struct DownloadResult {
  int status = 0;         // 0 when the URL does not split or the transfer failed
  std::string lastCheck;  // Last-Modified of the first answer, "" when absent
  std::string etag;       // ETag of the first answer, "" when absent
  std::string detail;     // why it failed, in a few words
};

inline constexpr const char* kAcceptHeader =
    "text/*, application/xml, application/rss+xml, application/xhtml+xml,*/*;q=0.5";

// Downloads one URL into targetPath on the calling thread. On 200 the decoded body is in the
// target file; on any other outcome no target file is left behind.
DownloadResult Download(const DownloadRequest& request);

}  // namespace quillhaven
