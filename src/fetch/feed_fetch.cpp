#include "fetch/feed_fetch.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <curl/curl.h>

#include "base/file_io.h"
#include "base/text.h"
#include "feeds/xml_document.h"
#include "feeds/xml_encoding.h"
#include "fetch/feed_readers.h"
#include "fetch/json_feed_reader.h"
#include "fetch/lossless_repair.h"

namespace quillhaven {

namespace {

constexpr int kMaxLoads = 5;
// Enough of the start of a download to tell JSON from XML.
constexpr std::uintmax_t kSniffBytes = 4096;

// The download is a scratch file of this fetch alone, so it is simply overwritten.
bool Rewrite(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

// Rewrites the file without the line at `lineIndex` (from 0). False when there is no such line.
bool DropLine(const std::filesystem::path& path, std::size_t lineIndex) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(std::move(line));
  }
  in.close();
  if (lineIndex >= lines.size()) {
    return false;
  }
  std::ostringstream out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != lineIndex) {
      out << lines[i] << '\n';
    }
  }
  return Rewrite(path, out.str());
}

enum class LoadOutcome { Loaded, NotLoaded, Unrepairable };

// Cuts the line before the one the parser reports and loads again, starting from a failed load
// and counting it, at most five loads in all.
LoadOutcome DropLinesUntilLoaded(XmlDocument& document, const std::filesystem::path& path,
                                 std::string_view charset, XmlLoadResult result,
                                 FailureReason& reason) {
  for (int pass = 1; pass <= kMaxLoads; ++pass) {
    if (pass > 1) {
      result = document.LoadFile(path, charset);
    }
    if (result.ok) {
      return LoadOutcome::Loaded;
    }
    reason = {FailureCode::kNotXml, std::max(result.errorLine, 0)};
    if (result.errorLine <= 0) {
      return LoadOutcome::NotLoaded;
    }
    if (result.errorLine < 2 || !DropLine(path, static_cast<std::size_t>(result.errorLine - 2))) {
      return LoadOutcome::Unrepairable;
    }
  }
  return LoadOutcome::NotLoaded;
}

// One log line per repaired feed: what was mended without loss, then the lossy step if any
// ("Repair : entities mended, lines dropped http://...").
void LogRepair(const Log& log, const MendedDocument& mended, std::string_view lossyStep,
               const std::string& url) {
  std::string how;
  if (mended.encodingMended && mended.entitiesMended) {
    how = "encoding and entities mended";
  } else if (mended.Changed()) {
    how = mended.encodingMended ? "encoding mended" : "entities mended";
  }
  if (!lossyStep.empty()) {
    how += how.empty() ? "" : ", ";
    how += lossyStep;
  }
  log.WriteLog("Repair : " + how + " " + url);
}

// Loads the downloaded file, repairing a document that is not well-formed: first what loses
// nothing (see MendLosslessly), then by cutting lines, and when that gives up, whatever a
// recovering parse of the mended bytes can read.
// `charset` is the one the server named for the document.
LoadOutcome LoadWithRepair(XmlDocument& document, const DownloadRequest& request, const Log& log,
                           std::string_view charset, FailureReason& reason) {
  const std::filesystem::path& path = request.targetPath;
  XmlLoadResult result = document.LoadFile(path, charset);
  if (result.ok) {
    return LoadOutcome::Loaded;
  }
  std::optional<std::string> downloaded = ReadBytes(path, request.maxBodyBytes + 1);
  if (!downloaded || downloaded->size() > request.maxBodyBytes) {
    return DropLinesUntilLoaded(document, path, charset, std::move(result), reason);
  }
  MendedDocument mended = MendLosslessly(*downloaded, charset);
  downloaded.reset();
  if (mended.Changed()) {
    result = document.LoadMemory(mended.bytes, charset);
    if (result.ok) {
      LogRepair(log, mended, {}, request.url);
      return LoadOutcome::Loaded;
    }
  }
  // The line cuts work on the mended text, so they cost only what is still broken.
  LoadOutcome cut = LoadOutcome::Unrepairable;
  if (!mended.Changed() || Rewrite(path, mended.bytes)) {
    cut = DropLinesUntilLoaded(document, path, charset, std::move(result), reason);
  }
  if (cut == LoadOutcome::Loaded) {
    LogRepair(log, mended, "lines dropped", request.url);
    return cut;
  }
  if (document.LoadMemoryRecovering(mended.bytes, charset)) {
    LogRepair(log, mended, "recovered", request.url);
    return LoadOutcome::Loaded;
  }
  return cut;
}

// Reads the document with the reader its document element asks for; false for an unknown format.
bool ReadDocument(const XmlDocument& document, CFeedContent& record, const Log& log) {
  if (document.SelectSingleNode("rss")) {
    return ReadRss(document, record, log) == 1;
  }
  if (document.SelectSingleNode("rdf:RDF")) {
    return ReadRdf(document, record, log) == 1;
  }
  if (document.SelectSingleNode("feed")) {
    return ReadAtom(document, record, log) == 1;
  }
  return false;
}

FetchResult ReadJsonDownload(const DownloadRequest& request, const Log& log, FetchResult result) {
  const std::optional<std::string> bytes = ReadBytes(request.targetPath, request.maxBodyBytes);
  JsonFeedReading reading;
  if (bytes) {
    reading = ReadJsonFeed(*bytes, result.content, log);
  } else {
    reading.error = "cannot read " + request.targetPath.string();
  }
  if (!reading.ok) {
    log.WriteLog("JSON Feed not read : " + reading.error + " " + request.url);
    // The answer arrived whole; what failed is its format, as with XML of no known format.
    result.kind = FetchKind::UnknownFormat;
    result.reason = {!bytes
                         ? FailureCode::kUnexpected
                         : (reading.notJson ? FailureCode::kNotJson : FailureCode::kNotJsonFeed)};
    return result;
  }
  result.kind = FetchKind::Fetched;
  result.channelTitle = std::move(reading.title);
  result.reason = {};
  return result;
}

FetchResult ReadDownloaded(const DownloadRequest& request, const Log& log, FetchResult result,
                           const std::string& contentType) {
  if (const std::optional<std::string> head = ReadBytes(request.targetPath, kSniffBytes);
      head && IsJsonFeedCandidate(contentType, *head)) {
    return ReadJsonDownload(request, log, std::move(result));
  }
  XmlDocument document;
  switch (LoadWithRepair(document, request, log, CharsetParameter(contentType), result.reason)) {
    case LoadOutcome::Unrepairable:
      result.kind = FetchKind::NotRepairable;
      return result;
    case LoadOutcome::NotLoaded:
      // Loads that fail without a line to cut are counted with the unreadable formats.
      result.kind = FetchKind::UnknownFormat;
      return result;
    case LoadOutcome::Loaded:
      break;
  }
  if (!ReadDocument(document, result.content, log)) {
    result.kind = FetchKind::UnknownFormat;
    result.reason = {FailureCode::kUnknownFormat};
    return result;
  }
  result.kind = FetchKind::Fetched;
  result.channelTitle = ChannelTitle(document);
  result.reason = {};
  return result;
}

// Runs the work; an unexpected failure in it fails the fetch with its text, and nothing escapes.
template <typename Work>
void Guarded(FetchResult& result, Work work) noexcept {
  try {
    work();
  } catch (const std::exception& error) {
    result.kind = FetchKind::UnknownFormat;
    result.reason = {FailureCode::kUnexpected, 0, error.what()};
  } catch (...) {
    result.kind = FetchKind::UnknownFormat;
    result.reason = {FailureCode::kUnexpected};
  }
}

}  // namespace

long RetryAfterSeconds(const std::string& value, long now) {
  const std::string_view text = Trim(value, " \t");
  long seconds = 0;
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos) {
    // Digits past what a day needs only make the number larger.
    seconds = text.size() > 9 ? kLongestRetryAfter : std::stol(std::string(text));
  } else if (!text.empty()) {
    const time_t when = curl_getdate(std::string(text).c_str(), nullptr);
    seconds = when < 0 ? 0 : static_cast<long>(when) - now;
  }
  return std::clamp(seconds, 0L, kLongestRetryAfter);
}

FetchResult ReadDownloadedFeed(const DownloadRequest& request, const Log& log,
                               const std::string& contentType) {
  FetchResult result;
  result.httpStatus = 200;
  Guarded(result, [&] { result = ReadDownloaded(request, log, std::move(result), contentType); });
  return result;
}

FetchResult FetchFeed(const DownloadRequest& request, const Log& log) {
  FetchResult result;
  Guarded(result, [&] {
    const DownloadResult download = Download(request);
    result.httpStatus = download.status;
    if (request.cancel != nullptr && request.cancel->load()) {
      result.kind = FetchKind::Cancelled;
      result.reason = {FailureCode::kCancelled};
    } else if (download.status == 304) {
      result.kind = FetchKind::NotModified;
      result.movedTo = download.movedTo;
    } else if (download.status != 200) {
      result.kind = FetchKind::DownloadFailed;
      result.reason = download.status == 0
                          ? download.reason
                          : FailureReason{FailureCode::kHttpStatus, download.status};
      result.retryAfterSeconds =
          RetryAfterSeconds(download.retryAfter, static_cast<long>(std::time(nullptr)));
    } else {
      result.movedTo = download.movedTo;
      result.lastCheck = download.lastCheck;
      result.etag = download.etag;
      result = ReadDownloaded(request, log, std::move(result), download.contentType);
    }
  });
  // Only an answer with a body leaves a file to remove; the download removed any other.
  if (result.httpStatus == 200) {
    std::error_code ignored;
    std::filesystem::remove(request.targetPath, ignored);
  }
  return result;
}

}  // namespace quillhaven
