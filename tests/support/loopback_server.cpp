/*
 * Provides HTTP servers on the loopback interface and the credential checks that go with them.
 * LoopbackServer runs an httplib server on its own thread, records each request and then hands it
 * to the handler set for its path, the fallback handler or a 404. Its mutex guards the handlers,
 * the records and the stop flag, and its condition variable wakes paused handlers when the server
 * is destroyed. RawRequestCapture works on a bare socket instead and keeps the header lines just
 * as they arrived. The free functions build Basic credentials and recompute a Digest response with
 * a local MD5.
 */
#include "support/loopback_server.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillhaven::test {

bool RecordedRequest::HasHeader(const std::string& name) const {
  return headers.find(name) != headers.end();
}

// An absent header and one with an empty value both give an empty string; HasHeader tells them
// apart.
std::string RecordedRequest::Header(const std::string& name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

LoopbackServer::LoopbackServer() : m_server(std::make_unique<httplib::Server>()) {
  Start();
}

// An unreadable certificate or key does not fail here but at the is_valid check in Start. The TLS
// flag only picks the scheme that Origin writes.
LoopbackServer::LoopbackServer(const TlsFiles& tls)
    : m_server(
          std::make_unique<httplib::SSLServer>(tls.certificate.c_str(), tls.privateKey.c_str())),
      m_tls(true) {
  Start();
}

LoopbackServer::LoopbackServer(std::string loopbackAddress)
    : m_server(std::make_unique<httplib::Server>()), m_address(std::move(loopbackAddress)) {
  // rfind with position 0 can match only at the very start, so this is a prefix test. It reads the
  // member because the parameter has been moved from, and it comes before Start so that no other
  // address is ever bound.
  if (m_address.rfind("127.", 0) != 0) {
    throw std::invalid_argument("a test server listens on loopback only");
  }
  Start();
}

// Shared last step of the constructors. The order matters: the handler is in place before the port
// is bound, and the port is known before the thread starts, so Origin is right as soon as
// construction ends.
void LoopbackServer::Start() {
  if (!m_server->is_valid()) {
    throw std::runtime_error("cannot set up the loopback server (certificate or key unreadable?)");
  }
  // Idle connections are not kept long, so that stopping does not wait for them.
  m_server->set_keep_alive_timeout(1);
  // Answering Handled here keeps httplib from doing its own routing, so requests of any method and
  // path end up in Route.
  m_server->set_pre_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        Route(request, response);
        return httplib::Server::HandlerResponse::Handled;
      });
  m_port = m_server->bind_to_any_port(m_address);
  if (m_port <= 0) {
    throw std::runtime_error("cannot bind the loopback server");
  }
  // The socket listens already; connections made before the accept loop runs simply queue.
  m_thread = std::thread([this] { m_server->listen_after_bind(); });
  // stop() does nothing to a server whose accept loop has not started yet, so wait for it.
  for (int tries = 0; tries < 5000 && !m_server->is_running(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!m_server->is_running()) {
    std::terminate();  // never happens on a working loopback; a hang in the destructor would be
                       // worse
  }
}

LoopbackServer::~LoopbackServer() {
  {
    // The flag is set under the mutex so that a Pause between its check and its sleep cannot miss
    // the notification. Paused handlers must wake before the join, because the server thread ends
    // only after running handlers have returned.
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_stopped.notify_all();
  m_server->stop();
  if (m_thread.joinable()) {
    m_thread.join();
  }
}

std::string LoopbackServer::Origin() const {
  return std::string(m_tls ? "https" : "http") + "://" + m_address + ":" + std::to_string(m_port);
}

std::string LoopbackServer::Url(std::string_view path) const {
  return Origin() + std::string(path);
}

// A second handler for the same path replaces the first. The lock allows this while requests are
// being served.
void LoopbackServer::Handle(const std::string& path, Handler handler) {
  std::lock_guard lock(m_mutex);
  m_handlers[path] = std::move(handler);
}

void LoopbackServer::HandleOthers(Handler handler) {
  std::lock_guard lock(m_mutex);
  m_others = std::move(handler);
}

// Returns a copy, so the caller can walk it while the server goes on recording.
std::vector<RecordedRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

// Compares the whole target, query included, whereas handlers are chosen by the path alone. Moving
// out of the records is fine because Requests returned a copy.
std::vector<RecordedRequest> LoopbackServer::RequestsFor(std::string_view target) const {
  std::vector<RecordedRequest> found;
  for (RecordedRequest& request : Requests()) {
    if (request.target == target) {
      found.push_back(std::move(request));
    }
  }
  return found;
}

// True when the full time has passed, false when the server is stopping, at once if it already
// was. The wait releases the mutex, so other requests are still recorded and routed meanwhile.
bool LoopbackServer::Pause(std::chrono::milliseconds duration) const {
  std::unique_lock lock(m_mutex);
  return !m_stopped.wait_for(lock, duration, [this] { return m_stopping; });
}

void LoopbackServer::Route(const httplib::Request& request, httplib::Response& response) {
  Handler handler;
  {
    // The request is recorded before its handler runs, and the handler is copied so that it can be
    // called without the lock. Called under it, a handler using Pause or Requests would deadlock,
    // and other requests would have to wait.
    std::lock_guard lock(m_mutex);
    m_requests.push_back(
        RecordedRequest{request.method, request.target, request.headers, request.remote_port});
    const auto found = m_handlers.find(request.path);
    handler = found != m_handlers.end() ? found->second : m_others;
  }
  if (handler) {
    handler(request, response);
  } else {
    response.status = 404;
  }
}

RawRequestCapture::RawRequestCapture(std::string reply) : m_reply(std::move(reply)) {
  m_listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname then writes the chosen one back into
  // address.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (m_listener < 0 ||
      bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(m_listener, 8) != 0 ||
      getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The destructor does not run when a constructor throws, so the socket has to be closed here.
    if (m_listener >= 0) {
      close(m_listener);
    }
    throw std::runtime_error("cannot open the raw loopback listener");
  }
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { Serve(); });
}

RawRequestCapture::~RawRequestCapture() {
  // The thread must be joined before the listener is closed, or Serve could poll a descriptor that
  // is closed or already reused. With no connection open it sees the flag within about 50 ms.
  m_stopping = true;
  m_thread.join();
  close(m_listener);
}

std::string RawRequestCapture::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::vector<std::vector<std::string>> RawRequestCapture::Heads() const {
  std::lock_guard lock(m_mutex);
  return m_heads;
}

// Serves one connection at a time: reads a request head, stores its lines, sends the fixed reply
// and closes. A connection that sent nothing still adds an empty entry.
void RawRequestCapture::Serve() {
  constexpr std::size_t kMaxHead = 64 * 1024;
  while (!m_stopping) {
    pollfd waiting{m_listener, POLLIN, 0};
    // The short timeout brings the loop back to m_stopping even when nobody connects.
    if (poll(&waiting, 1, 50) <= 0) {
      continue;
    }
    const int connection = accept(m_listener, nullptr, nullptr);
    if (connection < 0) {
      continue;
    }
    // A silent client makes recv fail after 2 s, so it cannot hold this thread, and the destructor
    // joining it, for good.
    const timeval patience{2, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
    std::string bytes;
    char buffer[4096];
    // The search runs over all the bytes so far, so a blank line split between two reads is still
    // found. On a timeout, an error or a closed connection, what has arrived is used as it is.
    while (bytes.find("\r\n\r\n") == std::string::npos && bytes.size() < kMaxHead) {
      const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
      if (got <= 0) {
        break;
      }
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Stops at the blank line, where the next CRLF sits right at the start position. For A CRLF B
    // CRLF CRLF the ends are 1, 4 and 6, and at 6 the start is 6 too, leaving A and B. A last line
    // without CRLF is dropped.
    for (std::size_t end = bytes.find("\r\n"); end != std::string::npos && end != at;
         end = bytes.find("\r\n", at)) {
      lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    {
      // Stored before the reply goes out, so a client that has its answer will find its head in
      // Heads.
      std::lock_guard lock(m_mutex);
      m_heads.push_back(std::move(lines));
    }
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // could end the whole test process.
    send(connection, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
    close(connection);
  }
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Three bytes become 24 bits and then four digits; missing bytes count as zero and their
    // digits become =. For Hi the group is 0x486900, giving 18, 6 and 36, so SGk=. The unsigned
    // casts keep bytes above 127 from spreading their sign bit.
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (left > 1) {
      group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    }
    if (left > 2) {
      group |= static_cast<std::uint8_t>(bytes[i + 2]);
    }
    text += kDigits[(group >> 18) & 63];
    text += kDigits[(group >> 12) & 63];
    text += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    text += left > 2 ? kDigits[group & 63] : '=';
  }
  return text;
}

std::string BasicCredentials(std::string_view user, std::string_view password) {
  return "Basic " + Base64(std::string(user) + ":" + std::string(password));
}

// MD5 after RFC 1321; only the Digest challenge of the tests needs it.
std::string Md5Hex(std::string_view bytes) {
  // Four rotations for each of the four rounds, picked by round and step: step 21 uses entry 1 * 4
  // + 1 = 5, which is 9. None is 0 or 32, so both shifts of the rotation stay defined.
  static constexpr std::array<std::uint32_t, 16> kShifts{7, 12, 17, 22, 5, 9,  14, 20,
                                                         4, 11, 16, 23, 6, 10, 15, 21};
  std::array<std::uint32_t, 64> sines{};
  for (std::size_t i = 0; i < sines.size(); ++i) {
    // The constant is the whole part of |sin(i + 1)| * 2^32, in radians; i = 0 gives 0xd76aa478.
    // Without fabs, negative sines could not be converted to an unsigned number.
    sines[i] =
        static_cast<std::uint32_t>(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0);
  }
  std::string message(bytes);
  const std::uint64_t bitLength = static_cast<std::uint64_t>(bytes.size()) * 8u;
  message += static_cast<char>(0x80);
  // Pads to 8 bytes short of a full chunk, leaving room for the bit length. 3 bytes grow to 56 and
  // then 64; 56 bytes have no room left after the 0x80 mark and grow to 120 and then 128.
  while (message.size() % 64 != 56) {
    message += '\0';
  }
  for (int i = 0; i < 8; ++i) {
    message += static_cast<char>((bitLength >> (8 * i)) & 0xffu);
  }
  std::array<std::uint32_t, 4> state{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  for (std::size_t chunk = 0; chunk < message.size(); chunk += 64) {
    std::array<std::uint32_t, 16> words{};
    for (std::size_t w = 0; w < 16; ++w) {
      for (std::size_t b = 0; b < 4; ++b) {
        words[w] |=
            static_cast<std::uint32_t>(static_cast<std::uint8_t>(message[chunk + w * 4 + b]))
            << (8 * b);
      }
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (std::size_t i = 0; i < 64; ++i) {
      std::uint32_t f = 0;
      std::size_t g = 0;
      if (i < 16) {
        f = (b & c) | (~b & d);
        g = i;
      } else if (i < 32) {
        f = (d & b) | (~d & c);
        // The factors 5, 3 and 7 are odd, so each round still uses every one of the 16 words once,
        // in another order. This one starts with words 1, 6 and 11.
        g = (5 * i + 1) % 16;
      } else if (i < 48) {
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
      } else {
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
      }
      // Has to come before the four values move along, as it needs the old a. The sums are meant
      // to wrap at 32 bits.
      f += a + sines[i] + words[g];
      a = d;
      d = c;
      c = b;
      const std::uint32_t shift = kShifts[(i / 16) * 4 + i % 4];
      b += (f << shift) | (f >> (32 - shift));
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (std::uint32_t word : state) {
    for (int i = 0; i < 4; ++i) {
      // The lowest byte is written first, so the word 0x67452301 would read 01234567.
      const std::uint32_t byte = (word >> (8 * i)) & 0xffu;
      hex += kHex[byte >> 4];
      hex += kHex[byte & 15u];
    }
  }
  return hex;
}

namespace {

// The name=value and name="value" pairs after "Digest ".
std::map<std::string, std::string> DigestFields(std::string_view text) {
  std::map<std::string, std::string> fields;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == ',')) {
      ++at;
    }
    const std::size_t equals = text.find('=', at);
    if (equals == std::string_view::npos) {
      break;
    }
    std::string name(text.substr(at, equals - at));
    at = equals + 1;
    std::size_t end = 0;
    if (at < text.size() && text[at] == '"') {
      ++at;
      // A quoted value runs to the next quote, so it may hold commas: uri="/a,b", nc=00000001
      // gives /a,b and 00000001. Without a closing quote it takes the rest of the text.
      end = text.find('"', at);
      end = end == std::string_view::npos ? text.size() : end;
      fields[name] = std::string(text.substr(at, end - at));
      at = end + 1;
    } else {
      end = text.find(',', at);
      end = end == std::string_view::npos ? text.size() : end;
      fields[name] = std::string(text.substr(at, end - at));
      at = end;
    }
  }
  return fields;
}

}  // namespace

bool IsValidDigest(const std::string& authorization, std::string_view method, std::string_view user,
                   std::string_view password, std::string_view realm, std::string_view nonce) {
  constexpr std::string_view kScheme = "Digest ";
  if (authorization.compare(0, kScheme.size(), kScheme) != 0) {
    return false;
  }
  // Not const, because the lookups use operator[], which adds a missing field as empty instead of
  // failing.
  auto fields = DigestFields(std::string_view(authorization).substr(kScheme.size()));
  if (fields["username"] != user || fields["realm"] != realm || fields["nonce"] != nonce) {
    return false;
  }
  const std::string ha1 =
      Md5Hex(std::string(user) + ":" + std::string(realm) + ":" + std::string(password));
  const std::string ha2 = Md5Hex(std::string(method) + ":" + fields["uri"]);
  std::string expected;
  // Without qop the hash covers only ha1, nonce and ha2; with it, the client's nc, cnonce and qop
  // go in between, in exactly this order.
  if (fields["qop"].empty()) {
    expected = Md5Hex(ha1 + ":" + std::string(nonce) + ":" + ha2);
  } else {
    expected = Md5Hex(ha1 + ":" + std::string(nonce) + ":" + fields["nc"] + ":" + fields["cnonce"] +
                      ":" + fields["qop"] + ":" + ha2);
  }
  return fields["response"] == expected;
}

}  // namespace quillhaven::test
