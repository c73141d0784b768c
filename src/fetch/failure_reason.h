#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quillhaven {

// Why fetching or storing a feed failed, as a value: the windows and the command line turn it into
// a text of the user's language, the outcome file keeps it by name.
enum class FailureCode {
  kNone,
  kBadAddress,          // not an http or https address with a host
  kHostNotFound,        // subject: the host
  kProxyNotFound,       // the proxy's name does not resolve
  kConnectFailed,       // subject: host:port
  kProxyConnectFailed,  // subject: the proxy's host:port
  kTimedOut,            // number: the seconds waited for data
  kTookTooLong,         // number: the seconds the whole download may take
  kTooLarge,            // subject: the limit, such as "32 MB"
  kSecureChannel,       // subject: host:port
  kTargetFile,          // the download's temporary file could not be written
  kTransferError,       // any other failure of the transfer
  kHttpStatus,          // number: the server's status
  kNotXml,              // number: the line the parser stopped at, 0 when it named none
  kUnknownFormat,       // neither RSS, RDF nor Atom
  kStoreNotWritten,     // the feed's store file could not be written
  kUnexpected,          // anything else
  kCancelled,           // the run was aborted during the download
  kNotJsonFeed,         // read as JSON (by its type or first byte), but no JSON Feed came out
  kNotJson,             // taken for JSON (by its type or first byte), but no JSON even mended
  kLocalAddress,        // a public server redirected into the user's network; subject: the host
  // Not failures: what a refresh notes beside its outcome.
  kAddressMoved,  // subject: the address the feed moved to for good, now its own
  kHostWaits,     // the host asked to be left alone: number, the seconds; subject, the host
};

struct FailureReason {
  FailureReason() = default;
  FailureReason(FailureCode what, int count = 0, std::string name = {})
      : code(what), number(count), subject(std::move(name)) {}

  FailureCode code = FailureCode::kNone;
  int number = 0;
  std::string subject;

  friend bool operator==(const FailureReason&, const FailureReason&) = default;
};

// A short stable name for the outcome file, and back.
const char* FailureCodeName(FailureCode code);
std::optional<FailureCode> FailureCodeFromName(std::string_view name);

}  // namespace quillhaven
