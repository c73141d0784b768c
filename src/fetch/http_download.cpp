#include "fetch/http_download.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "base/text.h"
#include "base/version.h"

namespace quillhaven {
namespace {

const std::string kUserAgent = std::string("Quillhaven/") + kProgramVersion;

// Challenges and redirections are answered at most this many times after the first request.
constexpr int kMaxPasses = 4;

// The time-out bounds each wait; a server that keeps sending just fast enough to never trip it is
// still cut off after this many time-outs (and never sooner than kMinTransferSeconds).
constexpr long kTransferTimeouts = 12;
constexpr long kMinTransferSeconds = 60;

// A server that sends header lines without end must not grow memory without end either.
constexpr std::size_t kMaxHeaderBytes = 256u * 1024u;

// NTLM through winbind starts an outside helper program; every other scheme curl knows is fine.
constexpr unsigned long kAuthSchemes = CURLAUTH_ANY & ~CURLAUTH_NTLM_WB;

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

struct TextDeleter {
  void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, TextDeleter>;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Header lines, names and values lose spaces, tabs and line ends around them.
std::string_view Trim(std::string_view text) {
  return quillhaven::Trim(text, kXmlWhiteSpace);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) {
             return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
           };
           return lower(x) == lower(y);
         });
}

std::string UrlPart(CURLU* url, CURLUPart part, unsigned int flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, flags) != CURLUE_OK || raw == nullptr) {
    return {};
  }
  CurlText text(raw);
  return std::string(text.get());
}

// A split address: curl's handle (the base for relative redirections) and the parts that decide
// where credentials may go.
struct Address {
  UrlHandle url;
  std::string text;
  std::string scheme;
  std::string host;
  std::string port;
};

bool SameOrigin(const Address& a, const Address& b) {
  return a.scheme == b.scheme && EqualsIgnoringCase(a.host, b.host) && a.port == b.port;
}

// Splits an absolute address, or resolves a relative one against base. Only http and https with a
// host count as splittable.
std::optional<Address> Split(std::string_view text, CURLU* base) {
  const std::string trimmed(Trim(text));
  if (trimmed.empty()) {
    return std::nullopt;
  }
  UrlHandle url(base != nullptr ? curl_url_dup(base) : curl_url());
  if (!url) {
    return std::nullopt;
  }
  // Spaces and non-ASCII bytes are percent-encoded the way browsers do, rather than refused.
  if (curl_url_set(url.get(), CURLUPART_URL, trimmed.c_str(),
                   CURLU_URLENCODE | CURLU_ALLOW_SPACE) != CURLUE_OK) {
    return std::nullopt;
  }
  Address address;
  address.scheme = UrlPart(url.get(), CURLUPART_SCHEME);
  address.host = UrlPart(url.get(), CURLUPART_HOST);
  address.port = UrlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  address.text = UrlPart(url.get(), CURLUPART_URL);
  if ((address.scheme != "http" && address.scheme != "https") || address.host.empty() ||
      address.text.empty()) {
    return std::nullopt;
  }
  address.url = std::move(url);
  return address;
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IsChallengeOrRedirect(int status) {
  return status == 401 || status == 407 || IsRedirect(status);
}

// Stored validators come from files a user may edit; a line break in them must not end the header.
std::string HeaderLine(std::string_view name, std::string_view value) {
  std::string clean;
  for (char c : value) {
    if (c != '\r' && c != '\n') {
      clean += c;
    }
  }
  // curl drops a header given as "Name:" with nothing after it; "Name;" sends it with an empty
  // value.
  if (clean.empty()) {
    return std::string(name) + ";";
  }
  return std::string(name) + ": " + clean;
}

// One download: the easy handle, the answer being received, and the target file.
class Session {
 public:
  Session(const DownloadRequest& request, CURL* handle) : m_request(request), m_handle(handle) {}

  // Sends one GET and returns the status of its answer, or 0 when the transfer failed.
  int Send(const Address& target, bool feedHeaders, bool serverCredentials, bool proxyCredentials) {
    m_headers.clear();
    m_headerBytes = 0;
    m_answerStatus = 0;
    m_received = 0;
    curl_easy_reset(m_handle);

    HeaderList headers;
    if (feedHeaders && !AddFeedHeaders(headers)) {
      return 0;
    }
    if (!Configure(target, headers.get(), serverCredentials, proxyCredentials)) {
      return 0;
    }
    const CURLcode code = curl_easy_perform(m_handle);
    if (code != CURLE_OK) {
      // A proxy that refuses the tunnel for an https address answers 407 to the CONNECT; that is a
      // challenge to answer like a 407 on a plain request.
      long connectStatus = 0;
      curl_easy_getinfo(m_handle, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
      return (connectStatus == 407 && !m_file.is_open()) ? 407 : 0;
    }
    long status = 0;
    curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
  }

  // The first header of that name in the last answer, "" when absent.
  std::string Header(std::string_view name) const {
    for (const auto& [headerName, value] : m_headers) {
      if (EqualsIgnoringCase(headerName, name)) {
        return value;
      }
    }
    return {};
  }

  // Closes the body of a 200 answer; an empty body still leaves an (empty) file.
  bool FinishBody() {
    if (!m_file.is_open() && !OpenTarget()) {
      return false;
    }
    m_file.close();
    return !m_file.fail();
  }

  void DiscardBody() {
    if (m_file.is_open()) {
      m_file.close();
    }
    std::error_code ignored;
    std::filesystem::remove(m_request.targetPath, ignored);
  }

 private:
  bool AddFeedHeaders(HeaderList& headers) {
    std::vector<std::string> lines{HeaderLine("Accept", kAcceptHeader)};
    if (m_request.conditGet == 1) {
      lines.push_back(HeaderLine("If-Modified-Since", m_request.lastCheck));
      lines.push_back(HeaderLine("If-None-Match", m_request.etag));
    }
    for (const std::string& line : lines) {
      curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
      if (grown == nullptr) {
        return false;
      }
      headers.release();
      headers.reset(grown);
    }
    return true;
  }

  bool Configure(const Address& target, curl_slist* headers, bool serverCredentials,
                 bool proxyCredentials) {
    const long seconds = std::max(1L, static_cast<long>(m_request.timeout));
    const long transferSeconds =
        std::max(kMinTransferSeconds, std::min(seconds, 24L * 3600L) * kTransferTimeouts);
    CURL* h = m_handle;
    bool ok = curl_easy_setopt(h, CURLOPT_URL, target.text.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // Redirections are followed by hand so that passes, validators and credentials stay ours.
    ok = ok && curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, seconds) == CURLE_OK;
    // The receive time-out: less than one byte per second for that long ends the transfer.
    ok = ok && curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, seconds) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_TIMEOUT, transferSeconds) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (!m_request.extraCaFile.empty()) {
      // Replaces only the CA bundle file; the system's CA folder stays trusted beside it.
      ok = ok && curl_easy_setopt(h, CURLOPT_CAINFO, m_request.extraCaFile.c_str()) == CURLE_OK;
    }
    ok = ok && curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Session::OnHeader) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_HEADERDATA, this) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Session::OnBody) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_WRITEDATA, this) == CURLE_OK;
    ok = ok && ConfigureProxy();
    if (serverCredentials) {
      // With several schemes allowed curl asks the server first and then answers its challenge,
      // so one send may be two requests on the wire.
      ok = ok && curl_easy_setopt(h, CURLOPT_USERNAME, m_request.user.c_str()) == CURLE_OK;
      ok = ok && curl_easy_setopt(h, CURLOPT_PASSWORD, m_request.password.c_str()) == CURLE_OK;
      ok = ok && curl_easy_setopt(h, CURLOPT_HTTPAUTH, kAuthSchemes) == CURLE_OK;
    }
    if (proxyCredentials) {
      ok =
          ok && curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, m_request.proxyUser.c_str()) == CURLE_OK;
      ok = ok &&
           curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, m_request.proxyPassword.c_str()) == CURLE_OK;
      ok = ok && curl_easy_setopt(h, CURLOPT_PROXYAUTH, kAuthSchemes) == CURLE_OK;
    }
    return ok;
  }

  bool ConfigureProxy() {
    CURL* h = m_handle;
    switch (m_request.proxyMode) {
      case 1:
        // Direct, whatever the proxy environment variables say.
        return curl_easy_setopt(h, CURLOPT_PROXY, "") == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_NOPROXY, "*") == CURLE_OK;
      case 2:
        // The given proxy for every host: no bypass list, not even one from the environment.
        return curl_easy_setopt(h, CURLOPT_PROXY, m_request.proxyAddress.c_str()) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_NOPROXY, "") == CURLE_OK;
      default:
        // The system's configuration: curl reads the usual proxy environment variables itself.
        return true;
    }
  }

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    const std::size_t bytes = size * count;
    try {
      return static_cast<Session*>(self)->TakeHeaderLine(std::string_view(data, bytes)) ? bytes : 0;
    } catch (...) {
      return 0;
    }
  }

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    const std::size_t bytes = size * count;
    try {
      return static_cast<Session*>(self)->TakeBody(data, bytes) ? bytes : 0;
    } catch (...) {
      return 0;
    }
  }

  bool TakeHeaderLine(std::string_view line) {
    m_headerBytes += line.size();
    if (m_headerBytes > kMaxHeaderBytes) {
      return false;
    }
    line = Trim(line);
    // Each answer of one send (an interim 1xx, curl's own challenge round trip) starts with its
    // status line; only the last answer's headers count.
    if (line.substr(0, 5) == "HTTP/") {
      m_headers.clear();
      m_answerStatus = ParseStatus(line);
      return true;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      return true;
    }
    m_headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                           std::string(Trim(line.substr(colon + 1))));
    return true;
  }

  static int ParseStatus(std::string_view statusLine) {
    const std::size_t space = statusLine.find(' ');
    if (space == std::string_view::npos) {
      return 0;
    }
    int status = 0;
    for (std::size_t i = space + 1; i < statusLine.size() && i < space + 4; ++i) {
      const char c = statusLine[i];
      if (c < '0' || c > '9') {
        return 0;
      }
      status = status * 10 + (c - '0');
    }
    return status;
  }

  bool TakeBody(const char* data, std::size_t bytes) {
    // Counted for every answer, so that an endless redirect page ends as early as an endless feed.
    m_received += bytes;
    if (m_received > m_request.maxBodyBytes) {
      return false;
    }
    // Bodies of redirections and challenges are read and dropped.
    if (m_answerStatus != 200) {
      return true;
    }
    if (!m_file.is_open() && !OpenTarget()) {
      return false;
    }
    m_file.write(data, static_cast<std::streamsize>(bytes));
    return !m_file.fail();
  }

  bool OpenTarget() {
    if (m_request.targetPath.empty()) {
      return false;
    }
    m_file.open(m_request.targetPath, std::ios::binary | std::ios::trunc);
    return m_file.is_open();
  }

  const DownloadRequest& m_request;
  CURL* m_handle;
  std::vector<std::pair<std::string, std::string>> m_headers;
  std::size_t m_headerBytes = 0;
  int m_answerStatus = 0;
  std::size_t m_received = 0;
  std::ofstream m_file;
};

DownloadResult Run(const DownloadRequest& request, Session& session, const Address& feed) {
  DownloadResult result;
  std::optional<Address> redirected;
  const Address* current = &feed;
  bool feedHeaders = true;
  bool serverCredentials = false;
  bool proxyCredentials = false;

  int status = session.Send(*current, feedHeaders, serverCredentials, proxyCredentials);
  result.lastCheck = session.Header("Last-Modified");
  result.etag = session.Header("ETag");

  // Each pass answers one challenge or follows one redirection. A send answering a 401 may hold
  // curl's own round trip for the scheme (see Session::Configure); it still counts as one pass.
  for (int pass = 0; IsChallengeOrRedirect(status) && pass < kMaxPasses; ++pass) {
    if (status == 407 && request.proxyMode == 2) {
      proxyCredentials = true;
    } else if (status == 401 && request.auth == 1 && SameOrigin(*current, feed)) {
      serverCredentials = true;
    } else if (IsRedirect(status)) {
      std::optional<Address> target = Split(session.Header("Location"), current->url.get());
      if (!target) {
        break;  // no usable Location: the redirection's own status is the result
      }
      redirected = std::move(target);
      current = &*redirected;
      // A redirected request is a plain GET; the feed's credentials go along only to the feed's
      // own scheme, host and port, so never from https to http nor to another server.
      feedHeaders = false;
      serverCredentials = request.auth == 1 && SameOrigin(*current, feed);
    } else {
      break;  // a challenge we have nothing to answer with
    }
    status = session.Send(*current, feedHeaders, serverCredentials, proxyCredentials);
  }

  result.status = status;
  return result;
}

}  // namespace

DownloadResult Download(const DownloadRequest& request) {
  DownloadResult result;
  try {
    std::optional<Address> feed = Split(request.url, nullptr);
    InitCurlOnce();
    EasyHandle handle(feed ? curl_easy_init() : nullptr);
    if (!handle) {
      std::error_code ignored;
      std::filesystem::remove(request.targetPath, ignored);
      return result;
    }
    Session session(request, handle.get());
    result = Run(request, session, *feed);
    if (result.status == 200 && !session.FinishBody()) {
      result.status = 0;
    }
    if (result.status != 200) {
      session.DiscardBody();
    }
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(request.targetPath, ignored);
    return DownloadResult{};
  }
  return result;
}

}  // namespace quillhaven
