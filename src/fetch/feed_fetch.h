#pragma once

#include <string>

#include "base/log.h"
#include "feeds/feed_model.h"
#include "fetch/failure_reason.h"
#include "fetch/http_download.h"

namespace quillhaven {

// How fetching one feed ended.
enum class FetchKind {
  NotModified,     // 304: nothing new
  Fetched,         // 200 and read: `content` holds the items
  DownloadFailed,  // no answer, or an answer other than 200 and 304
  NotRepairable,   // 200, but not XML even after the line repair
  UnknownFormat,   // XML, but neither RSS, RDF nor Atom; or taken for JSON but no JSON Feed
  Cancelled,       // the run was aborted during the download
};

struct FetchResult {
  FetchKind kind = FetchKind::DownloadFailed;
  int httpStatus = 0;
  // The answer's validators; meaningful when the server answered 200.
  std::string lastCheck;
  std::string etag;
  CFeedContent content;
  // The feed's own title as the document gives it (the record has no place for it).
  std::string channelTitle;
  // Why it failed.
  FailureReason reason;
  // Where the feed's address moved to for good (see DownloadResult), when the answer from there
  // was 200 or 304; "" otherwise.
  std::string movedTo;
  // How long the server asked to be left alone (429 or 503 with Retry-After), at most a day;
  // 0: it asked nothing.
  long retryAfterSeconds = 0;
};

// The seconds a Retry-After value asks for, given as seconds or as an HTTP date, at most
// kLongestRetryAfter; 0 when it reads as neither or lies in the past.
inline constexpr long kLongestRetryAfter = long{24} * 60 * 60;
long RetryAfterSeconds(const std::string& value, long now);

// Downloads one feed into request.targetPath, repairs and reads it. Touches no shared state and
// posts no events, so several fetches may run at once (each with its own target path). The target
// file never survives it.
FetchResult FetchFeed(const DownloadRequest& request, const Log& log);

// Reads what a download of `request` left in request.targetPath (a 200 answer of that
// Content-Type) as FetchFeed does after its download: JSON Feed or repaired XML. The file stays
// (the repair may have rewritten it); the caller removes it.
FetchResult ReadDownloadedFeed(const DownloadRequest& request, const Log& log,
                               const std::string& contentType);

}  // namespace quillhaven
