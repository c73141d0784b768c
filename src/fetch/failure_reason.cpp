/*
 * Translates failure codes to stable names and back by searching one constant table in both
 * directions, so the two functions cannot disagree about a name.
 */
#include "fetch/failure_reason.h"

#include <array>
#include <utility>

namespace quillhaven {

namespace {

// A new code needs a row here and a higher count; a count above the number of rows would compile
// and leave null names for FailureCodeFromName to compare. Changing a name makes outcome files
// that hold the old one unreadable for that entry.
constexpr std::array<std::pair<FailureCode, const char*>, 23> kNames = {{
    {FailureCode::kNone, "none"},
    {FailureCode::kBadAddress, "bad-address"},
    {FailureCode::kHostNotFound, "host-not-found"},
    {FailureCode::kProxyNotFound, "proxy-not-found"},
    {FailureCode::kConnectFailed, "connect-failed"},
    {FailureCode::kProxyConnectFailed, "proxy-connect-failed"},
    {FailureCode::kTimedOut, "timed-out"},
    {FailureCode::kTookTooLong, "took-too-long"},
    {FailureCode::kTooLarge, "too-large"},
    {FailureCode::kSecureChannel, "secure-channel"},
    {FailureCode::kTargetFile, "target-file"},
    {FailureCode::kTransferError, "transfer-error"},
    {FailureCode::kHttpStatus, "http-status"},
    {FailureCode::kNotXml, "not-xml"},
    {FailureCode::kUnknownFormat, "unknown-format"},
    {FailureCode::kStoreNotWritten, "store-not-written"},
    {FailureCode::kUnexpected, "unexpected"},
    {FailureCode::kCancelled, "cancelled"},
    {FailureCode::kNotJsonFeed, "not-json-feed"},
    {FailureCode::kNotJson, "not-json"},
    {FailureCode::kLocalAddress, "local-address"},
    {FailureCode::kAddressMoved, "address-moved"},
    {FailureCode::kHostWaits, "host-waits"},
}};

}  // namespace

const char* FailureCodeName(FailureCode code) {
  for (const auto& [known, name] : kNames) {
    if (known == code) {
      return name;
    }
  }
  // A code without a row is written as "unexpected" and so reads back as kUnexpected.
  return "unexpected";
}

std::optional<FailureCode> FailureCodeFromName(std::string_view name) {
  for (const auto& [code, known] : kNames) {
    if (name == known) {
      return code;
    }
  }
  // An unknown name gives nothing rather than kNone, which has the name "none".
  return std::nullopt;
}

}  // namespace quillhaven
