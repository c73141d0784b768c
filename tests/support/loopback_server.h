#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <httplib.h>

namespace quillhaven::test {

// One request as the server received it.
struct RecordedRequest {
  std::string method;
  // As on the request line: "/feed.xml?x=1", or an absolute URL when the server acts as a proxy.
  std::string target;
  httplib::Headers headers;  // names compare case-insensitively
  int clientPort = -1;       // the client's end of the connection: equal ports, one connection

  bool HasHeader(const std::string& name) const;
  std::string Header(const std::string& name) const;  // first value, "" when absent
};

struct TlsFiles {
  std::filesystem::path certificate;
  std::filesystem::path privateKey;
};

// An HTTP (or HTTPS) server on 127.0.0.1 (or another loopback address) and an ephemeral port,
// scripted per test. It records every
// request, answers 404 where no handler is set, and stops in its destructor; handlers that wait use
// Pause so that a stopping server does not wait for them.
class LoopbackServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  LoopbackServer();
  explicit LoopbackServer(const TlsFiles& tls);
  // On another address of 127/8, such as "127.0.0.2", for a test that needs two hosts apart.
  explicit LoopbackServer(std::string loopbackAddress);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return m_port; }
  const std::string& Address() const { return m_address; }
  std::string Origin() const;                    // "http://127.0.0.1:<port>" (https for TLS)
  std::string Url(std::string_view path) const;  // Origin() + path

  // Answers requests whose path (without query) is exactly `path`; may be called while running.
  void Handle(const std::string& path, Handler handler);
  // Answers every request no path handler takes, e.g. the absolute targets a proxy receives.
  void HandleOthers(Handler handler);

  std::vector<RecordedRequest> Requests() const;
  // The requests whose target is `target`.
  std::vector<RecordedRequest> RequestsFor(std::string_view target) const;

  // Sleeps for `duration` unless the server stops first; false when it stopped.
  bool Pause(std::chrono::milliseconds duration) const;

 private:
  void Start();
  void Route(const httplib::Request& request, httplib::Response& response);

  std::unique_ptr<httplib::Server> m_server;
  bool m_tls = false;
  std::string m_address = "127.0.0.1";
  int m_port = -1;
  std::thread m_thread;

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_stopped;
  bool m_stopping = false;
  std::map<std::string, Handler, std::less<>> m_handlers;
  Handler m_others;
  std::vector<RecordedRequest> m_requests;
};

// A bare TCP listener on 127.0.0.1 that keeps each request head byte for byte (cpp-httplib drops
// header lines with an empty value) and answers every request with the same canned reply.
class RawRequestCapture {
 public:
  explicit RawRequestCapture(std::string reply);
  ~RawRequestCapture();
  RawRequestCapture(const RawRequestCapture&) = delete;
  RawRequestCapture& operator=(const RawRequestCapture&) = delete;

  int Port() const { return m_port; }
  std::string Url(std::string_view path) const;  // "http://127.0.0.1:<port>" + path
  // Each request's line and header lines, without the blank line that ends them.
  std::vector<std::vector<std::string>> Heads() const;

 private:
  void Serve();

  int m_listener = -1;
  int m_port = -1;
  std::string m_reply;
  std::atomic<bool> m_stopping{false};
  std::thread m_thread;
  mutable std::mutex m_mutex;
  std::vector<std::vector<std::string>> m_heads;
};

std::string Base64(std::string_view bytes);
// The value of an Authorization (or Proxy-Authorization) header for Basic.
std::string BasicCredentials(std::string_view user, std::string_view password);
std::string Md5Hex(std::string_view bytes);
// Whether `authorization` answers the Digest challenge (realm, nonce) for this method and these
// credentials, with or without qop=auth.
bool IsValidDigest(const std::string& authorization, std::string_view method, std::string_view user,
                   std::string_view password, std::string_view realm, std::string_view nonce);

}  // namespace quillhaven::test
