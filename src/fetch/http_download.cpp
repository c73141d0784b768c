#include "fetch/http_download.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include "base/file_io.h"
#include "base/text.h"
#include "base/unique_fd.h"
#include "base/version.h"
#include "fetch/connection_lease.h"
#include "fetch/web_address.h"

namespace quillhaven {
namespace {

using web::Address;
using web::Split;

const std::string kUserAgent = std::string("Quillhaven/") + kProgramVersion;

// Challenges and redirections are answered at most this many times after the first request.
constexpr int kMaxPasses = 4;

// The time-out bounds each wait; a server that keeps sending just fast enough to never trip it is
// still cut off after this many time-outs (and never sooner than kMinTransferSeconds).
constexpr long kTransferTimeouts = 12;
constexpr long kMinTransferSeconds = 60;

// A server that sends header lines without end must not grow memory without end either.
constexpr std::size_t kMaxHeaderBytes = std::size_t{256} * 1024;

// How long a transfer waits for its sockets before it looks at the cancel flag again.
constexpr int kCancelCheckMilliseconds = 100;

// NTLM through winbind starts an outside helper program; every other scheme curl knows is fine.
constexpr unsigned long kAuthSchemes = CURLAUTH_ANY & ~CURLAUTH_NTLM_WB;

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using LineList = std::unique_ptr<curl_slist, ListDeleter>;

long WaitSeconds(const DownloadRequest& request) {
  return std::max(1L, static_cast<long>(request.timeout));
}

long TransferSeconds(const DownloadRequest& request) {
  return std::max(kMinTransferSeconds,
                  std::min(WaitSeconds(request), 24L * 3600L) * kTransferTimeouts);
}

// "32 MB", "256 KB" or "1000 bytes".
std::string SizeText(std::size_t bytes) {
  constexpr std::size_t kKilo = 1024;
  if (bytes >= kKilo * kKilo && bytes % (kKilo * kKilo) == 0) {
    return std::to_string(bytes / (kKilo * kKilo)) + " MB";
  }
  if (bytes >= kKilo && bytes % kKilo == 0) {
    return std::to_string(bytes / kKilo) + " KB";
  }
  return std::to_string(bytes) + " bytes";
}

DownloadFailure FailureOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return DownloadFailure::kHostNotFound;
    case CURLE_COULDNT_CONNECT:
      return DownloadFailure::kConnectFailed;
    case CURLE_OPERATION_TIMEDOUT:
      return DownloadFailure::kTimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_USE_SSL_FAILED:
      return DownloadFailure::kSecureChannel;
    default:
      return DownloadFailure::kTransferError;
  }
}

// Why the last send brought no answer.
struct Failure {
  DownloadFailure kind = DownloadFailure::kNone;
  std::string error;
  std::string detail;
  FailureReason reason;
};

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

// Appends each line to curl's list; false when one cannot be added.
bool AppendLines(LineList& list, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) {
      return false;
    }
    // The grown list is the same list: hand it over without freeing it.
    static_cast<void>(list.release());
    list.reset(grown);
  }
  return true;
}

// Whether the download reaches its servers through a proxy: then the address curl connects to is
// the proxy's and says nothing about the server, and only hosts as written can be judged. With
// the system's configuration curl reads these variables itself; one that is set counts, whether
// or not its bypass list would let this host go direct.
bool ThroughProxy(const DownloadRequest& request, const Address& target) {
  if (request.proxyMode == 1) {
    return false;
  }
  if (request.proxyMode == 2) {
    return true;
  }
  const std::initializer_list<const char*> secure = {"https_proxy", "HTTPS_PROXY", "all_proxy",
                                                     "ALL_PROXY"};
  const std::initializer_list<const char*> plain = {"http_proxy", "all_proxy", "ALL_PROXY"};
  for (const char* name : target.scheme == "https" ? secure : plain) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      return true;
    }
  }
  return false;
}

// The scope of an address curl connected to, by the request's rule.
AddressScope ConnectedScope(const DownloadRequest& request, std::string_view address) {
  const std::optional<std::string> canonical = CanonicalIpAddress(address);
  if (!canonical) {
    return AddressScope::kLocal;
  }
  return request.addressScope ? request.addressScope(*canonical) : ScopeOfAddress(*canonical);
}

bool NamesLocalHost(const DownloadRequest& request, const Address& target) {
  return ScopeOfHost(target.host, request.addressScope) == AddressScope::kLocal;
}

// One download: the easy handle, the answer being received, and the target file.
class Session {
 public:
  Session(const DownloadRequest& request, CURL* handle, CURLM* multi, CURLSH* share)
      : m_request(request), m_handle(handle), m_multi(multi), m_share(share) {}

  // Builds what every send shares; false when it cannot be built.
  bool Prepare() { return AppendLines(m_resolve, m_request.resolve); }

  // From now on every request that would go to a local address is refused before it is sent
  // (see DownloadRequest::addressScope).
  void RefuseLocalAddresses(bool on) { m_refuseLocal = on; }

  // Where the last request went, as curl connected; "" before the first.
  const std::string& ConnectedAddress() const { return m_connected; }

  // Ends the download without sending to a target whose host as written is local; 0 like a failed
  // send.
  int RefuseLocal(const Address& target) {
    m_failure = LocalAddressFailure(target.host, "");
    return 0;
  }

  // Sends one GET and returns the status of its answer, or 0 when the transfer failed (then
  // LastFailure says why).
  int Send(const Address& target, bool feedHeaders, bool serverCredentials, bool proxyCredentials) {
    m_headers.clear();
    m_headerBytes = 0;
    m_answerStatus = 0;
    m_received = 0;
    m_failure = {};
    m_ownFailure = {};
    m_errorText[0] = '\0';
    m_target = &target;
    curl_easy_reset(m_handle);

    if (Cancelled()) {
      m_failure = {DownloadFailure::kCancelled, "", "cancelled", {FailureCode::kCancelled}};
      return 0;
    }
    LineList headers;
    if ((feedHeaders && !AddFeedHeaders(headers)) ||
        !Configure(target, headers.get(), serverCredentials, proxyCredentials)) {
      m_failure = {DownloadFailure::kTransferError,
                   "",
                   "the request could not be set up",
                   {FailureCode::kTransferError}};
      return 0;
    }
    const auto started = std::chrono::steady_clock::now();
    const CURLcode code = Perform();
    if (code != CURLE_OK) {
      // A proxy that refuses the tunnel for an https address answers 407 to the CONNECT; that is a
      // challenge to answer like a 407 on a plain request.
      long connectStatus = 0;
      curl_easy_getinfo(m_handle, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
      if (connectStatus == 407 && !m_file.Valid() && m_ownFailure.kind == DownloadFailure::kNone) {
        return 407;
      }
      RecordFailure(code, target, std::chrono::steady_clock::now() - started);
      return 0;
    }
    long status = 0;
    curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
  }

  const Failure& LastFailure() const { return m_failure; }

  // The first header of that name in the last answer, "" when absent.
  std::string Header(std::string_view name) const {
    for (const auto& [headerName, value] : m_headers) {
      if (EqualsIgnoringAsciiCase(headerName, name)) {
        return value;
      }
    }
    return {};
  }

  // Closes the body of a 200 answer; an empty body still leaves an (empty) file.
  bool FinishBody() {
    if ((m_file.Valid() || OpenTarget()) && m_file.Close()) {
      return true;
    }
    m_failure = TargetFileFailure();
    return false;
  }

  // A failed download leaves nothing at the target, a stale file from before neither.
  void DiscardBody() {
    m_file.Close();
    std::error_code ignored;
    std::filesystem::remove(m_request.targetPath, ignored);
  }

 private:
  bool AddFeedHeaders(LineList& headers) {
    std::vector<std::string> lines{HeaderLine("Accept", kAcceptHeader)};
    if (m_request.conditGet == 1) {
      lines.push_back(HeaderLine("If-Modified-Since", m_request.lastCheck));
      lines.push_back(HeaderLine("If-None-Match", m_request.etag));
    }
    return AppendLines(headers, lines);
  }

  bool Configure(const Address& target, curl_slist* headers, bool serverCredentials,
                 bool proxyCredentials) {
    const long seconds = WaitSeconds(m_request);
    CURL* h = m_handle;
    bool ok = curl_easy_setopt(h, CURLOPT_URL, target.text.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_errorText) == CURLE_OK;
    if (m_share != nullptr) {
      ok = ok && curl_easy_setopt(h, CURLOPT_SHARE, m_share) == CURLE_OK;
    }
    ok = ok && curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // Redirections are followed by hand so that passes, validators and credentials stay ours.
    ok = ok && curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    // A cancel during a slow name lookup leaves the lookup thread to finish and clean up by itself
    // rather than waiting for it.
    ok = ok && curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, seconds) == CURLE_OK;
    // The receive time-out: less than one byte per second for that long ends the transfer.
    ok = ok && curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, seconds) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_TIMEOUT, TransferSeconds(m_request)) == CURLE_OK;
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
    // Called once the connection stands (a new one or one reused) and before the request goes out.
    ok = ok && curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &Session::OnConnected) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_PREREQDATA, this) == CURLE_OK;
    if (m_resolve) {
      ok = ok && curl_easy_setopt(h, CURLOPT_RESOLVE, m_resolve.get()) == CURLE_OK;
    }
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

  bool Cancelled() const { return m_request.cancel != nullptr && m_request.cancel->load(); }

  // Runs the configured transfer on the multi handle, looking at the cancel flag between waits.
  CURLcode Perform() {
    if (m_multi == nullptr || curl_multi_add_handle(m_multi, m_handle) != CURLM_OK) {
      return CURLE_FAILED_INIT;
    }
    CURLcode result = CURLE_FAILED_INIT;
    bool finished = false;
    // Ends by curl's own time-outs at the latest.
    while (!finished) {
      if (Cancelled()) {
        m_ownFailure = {DownloadFailure::kCancelled, "", "cancelled", {FailureCode::kCancelled}};
        result = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      int running = 0;
      if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
        break;
      }
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_handle) {
          result = message->data.result;
          finished = true;
        }
      }
      if (!finished &&
          (running == 0 ||
           curl_multi_poll(m_multi, nullptr, 0, kCancelCheckMilliseconds, nullptr) != CURLM_OK)) {
        break;
      }
    }
    curl_multi_remove_handle(m_multi, m_handle);
    return result;
  }

  void RecordFailure(CURLcode code, const Address& target,
                     std::chrono::steady_clock::duration elapsed) {
    if (m_ownFailure.kind != DownloadFailure::kNone) {
      m_failure = m_ownFailure;
      if (m_failure.kind != DownloadFailure::kCancelled &&
          m_failure.kind != DownloadFailure::kLocalAddress) {
        m_failure.error = curl_easy_strerror(code);
      }
      return;
    }
    m_failure.kind = FailureOf(code);
    m_failure.error = m_errorText[0] != '\0' ? std::string(Trim(m_errorText, kXmlWhiteSpace))
                                             : std::string(curl_easy_strerror(code));
    const std::string server = target.host + ":" + target.port;
    FailureReason& reason = m_failure.reason;
    switch (m_failure.kind) {
      case DownloadFailure::kHostNotFound:
        if (code == CURLE_COULDNT_RESOLVE_PROXY) {
          m_failure.detail = "cannot find the proxy";
          reason = {FailureCode::kProxyNotFound};
        } else {
          m_failure.detail = "cannot find the host " + target.host;
          reason = {FailureCode::kHostNotFound, 0, target.host};
        }
        break;
      case DownloadFailure::kConnectFailed:
        if (m_request.proxyMode == 2) {
          m_failure.detail = "cannot connect to the proxy " + m_request.proxyAddress;
          reason = {FailureCode::kProxyConnectFailed, 0, m_request.proxyAddress};
        } else {
          m_failure.detail = "cannot connect to " + server;
          reason = {FailureCode::kConnectFailed, 0, server};
        }
        break;
      case DownloadFailure::kTimedOut:
        if (elapsed >= std::chrono::seconds(TransferSeconds(m_request) - 1)) {
          m_failure.detail =
              "took longer than " + std::to_string(TransferSeconds(m_request)) + " s";
          reason = {FailureCode::kTookTooLong, static_cast<int>(TransferSeconds(m_request))};
        } else {
          m_failure.detail = "timed out after " + std::to_string(WaitSeconds(m_request)) + " s";
          reason = {FailureCode::kTimedOut, static_cast<int>(WaitSeconds(m_request))};
        }
        break;
      case DownloadFailure::kSecureChannel:
        m_failure.detail = "no trusted secure connection to " + server;
        reason = {FailureCode::kSecureChannel, 0, server};
        break;
      default:
        m_failure.detail = m_failure.error;
        reason = {FailureCode::kTransferError};
        break;
    }
  }

  static Failure LocalAddressFailure(const std::string& host, const std::string& connected) {
    const std::string where =
        connected.empty() || connected == host ? host : host + " (" + connected + ")";
    return {DownloadFailure::kLocalAddress,
            "",
            "a public server sent it on to " + where + " in the local network; not followed",
            {FailureCode::kLocalAddress, 0, host}};
  }

  // The DNS answer a name had when the download began may not be the one it has at the
  // redirection, so the address is judged where curl actually connected.
  static int OnConnected(void* self, char* primaryAddress, char*, int, int) {
    try {
      auto* session = static_cast<Session*>(self);
      session->m_connected = primaryAddress != nullptr ? primaryAddress : "";
      if (session->m_refuseLocal &&
          ConnectedScope(session->m_request, session->m_connected) == AddressScope::kLocal) {
        session->m_ownFailure = LocalAddressFailure(
            session->m_target != nullptr ? session->m_target->host : std::string(),
            session->m_connected);
        return CURL_PREREQFUNC_ABORT;
      }
      return CURL_PREREQFUNC_OK;
    } catch (...) {
      return CURL_PREREQFUNC_ABORT;
    }
  }

  Failure TargetFileFailure() const {
    return {DownloadFailure::kTargetFile,
            "",
            "cannot write " + m_request.targetPath.string(),
            {FailureCode::kTargetFile}};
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
      m_ownFailure = {DownloadFailure::kTooLarge,
                      "",
                      "header lines larger than " + SizeText(kMaxHeaderBytes),
                      {FailureCode::kTooLarge, 0, SizeText(kMaxHeaderBytes)}};
      return false;
    }
    line = Trim(line, kXmlWhiteSpace);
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
    m_headers.emplace_back(std::string(Trim(line.substr(0, colon), kXmlWhiteSpace)),
                           std::string(Trim(line.substr(colon + 1), kXmlWhiteSpace)));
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
      m_ownFailure = {DownloadFailure::kTooLarge,
                      "",
                      "larger than " + SizeText(m_request.maxBodyBytes),
                      {FailureCode::kTooLarge, 0, SizeText(m_request.maxBodyBytes)}};
      return false;
    }
    // Bodies of redirections and challenges are read and dropped.
    if (m_answerStatus != 200) {
      return true;
    }
    if ((m_file.Valid() || OpenTarget()) && WriteAll(m_file.Get(), std::string_view(data, bytes))) {
      return true;
    }
    m_ownFailure = TargetFileFailure();
    return false;
  }

  bool OpenTarget() {
    if (m_request.targetPath.empty()) {
      return false;
    }
    // The data folder may hold anything under the target's name, a symbolic link planted there
    // too: a file of our own is created, and an entry in the way is removed itself (never what it
    // points at) before the second try.
    const auto create = [this] {
      return UniqueFd(::open(m_request.targetPath.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    };
    m_file = create();
    if (!m_file.Valid() && errno == EEXIST) {
      ::unlink(m_request.targetPath.c_str());
      m_file = create();
    }
    return m_file.Valid();
  }

  const DownloadRequest& m_request;
  CURL* m_handle;
  CURLM* m_multi;
  CURLSH* m_share;
  LineList m_resolve;
  const Address* m_target = nullptr;  // of the send in progress
  bool m_refuseLocal = false;
  std::string m_connected;
  char m_errorText[CURL_ERROR_SIZE] = {};
  Failure m_failure;     // of the last send
  Failure m_ownFailure;  // set where this side ended the last send
  std::vector<std::pair<std::string, std::string>> m_headers;
  std::size_t m_headerBytes = 0;
  int m_answerStatus = 0;
  std::size_t m_received = 0;
  UniqueFd m_file;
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
  // Still on the path of permanent redirections from the feed's own address.
  bool movedForGood = true;
  // A feed the user keeps on his own network may send the download anywhere; one from out there
  // may not send it into that network.
  const bool fromPublic =
      status != 0 &&
      (ThroughProxy(request, feed)
           ? !NamesLocalHost(request, feed)
           : ConnectedScope(request, session.ConnectedAddress()) == AddressScope::kPublic);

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
      movedForGood = movedForGood && (status == 301 || status == 308) &&
                     !(feed.scheme == "https" && target->scheme == "http");
      if (movedForGood) {
        result.movedTo = target->text;
      }
      redirected = std::move(target);
      current = &*redirected;
      // A redirected request is a plain GET; the feed's credentials go along only to the feed's
      // own scheme, host and port, so never from https to http nor to another server.
      feedHeaders = false;
      serverCredentials = request.auth == 1 && SameOrigin(*current, feed);
      if (fromPublic && NamesLocalHost(request, *current)) {
        status = session.RefuseLocal(*current);
        break;
      }
    } else {
      break;  // a challenge we have nothing to answer with
    }
    session.RefuseLocalAddresses(fromPublic && !ThroughProxy(request, *current));
    status = session.Send(*current, feedHeaders, serverCredentials, proxyCredentials);
  }

  result.status = status;
  if (status == 429 || status == 503) {
    result.retryAfter = session.Header("Retry-After");
  }
  result.contentType = session.Header("Content-Type");
  result.finalUrl = current->text;
  if (status == 0) {
    const Failure& failure = session.LastFailure();
    result.failure = failure.kind;
    result.error = failure.error;
    result.detail = failure.detail;
    result.reason = failure.reason;
    // Where the feed was refused to go is no address it moved to.
    if (failure.kind == DownloadFailure::kLocalAddress) {
      result.movedTo.clear();
    }
  }
  return result;
}

void RemoveTarget(const DownloadRequest& request) {
  std::error_code ignored;
  std::filesystem::remove(request.targetPath, ignored);
}

DownloadResult Failed(DownloadFailure kind, std::string detail) {
  DownloadResult result;
  result.failure = kind;
  result.detail = std::move(detail);
  result.reason.code =
      kind == DownloadFailure::kBadAddress ? FailureCode::kBadAddress : FailureCode::kTransferError;
  return result;
}

}  // namespace

DownloadResult Download(const DownloadRequest& request) {
  try {
    std::optional<Address> feed = Split(request.url, nullptr);
    if (!feed) {
      RemoveTarget(request);
      return Failed(DownloadFailure::kBadAddress, "not an http or https address");
    }
    InitCurlOnce();
    // Held for the whole download; the lease hands its connections back to it at the end.
    const std::shared_ptr<ConnectionCache> cache = request.connections;
    const ConnectionLease lease(cache.get(), AsciiLower(feed->host));
    EasyHandle handle(curl_easy_init());
    if (!handle || lease.Multi() == nullptr) {
      RemoveTarget(request);
      return Failed(DownloadFailure::kTransferError, "curl could not be set up");
    }
    Session session(request, handle.get(), lease.Multi(), lease.Share());
    if (!session.Prepare()) {
      RemoveTarget(request);
      return Failed(DownloadFailure::kTransferError, "curl could not be set up");
    }
    DownloadResult result = Run(request, session, *feed);
    if (result.status == 200 && !session.FinishBody()) {
      result.status = 0;
      result.failure = session.LastFailure().kind;
      result.detail = session.LastFailure().detail;
      result.reason = session.LastFailure().reason;
    }
    if (result.status != 200) {
      session.DiscardBody();
    }
    return result;
  } catch (...) {
    RemoveTarget(request);
    return Failed(DownloadFailure::kTransferError, "unexpected failure");
  }
}

std::string HostOf(const std::string& url) {
  try {
    const std::optional<Address> address = Split(url, nullptr);
    return address ? AsciiLower(address->host) : std::string();
  } catch (...) {
    return {};
  }
}

}  // namespace quillhaven
