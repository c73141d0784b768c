#include "fetch/feed_fetch.h"

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "feeds/xml_document.h"
#include "fetch/feed_readers.h"

namespace quillhaven {

namespace {

constexpr int kMaxLoads = 5;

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
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  const std::string bytes = out.str();
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

enum class LoadOutcome { Loaded, NotLoaded, Unrepairable };

// Loads the downloaded file; when the parser reports an error on line L, the line before it is cut
// and the load repeated, at most five loads in all.
LoadOutcome LoadWithRepair(XmlDocument& document, const std::filesystem::path& path,
                           std::string& detail) {
  for (int pass = 1; pass <= kMaxLoads; ++pass) {
    const XmlLoadResult result = document.LoadFile(path);
    if (result.ok) {
      return LoadOutcome::Loaded;
    }
    detail =
        result.errorLine > 0 ? "not XML at line " + std::to_string(result.errorLine) : "not XML";
    if (result.errorLine <= 0) {
      return LoadOutcome::NotLoaded;
    }
    if (result.errorLine < 2 || !DropLine(path, static_cast<std::size_t>(result.errorLine - 2))) {
      return LoadOutcome::Unrepairable;
    }
  }
  return LoadOutcome::NotLoaded;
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

FetchResult ReadDownloaded(const std::filesystem::path& path, const Log& log, FetchResult result) {
  XmlDocument document;
  switch (LoadWithRepair(document, path, result.detail)) {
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
    result.detail = "neither RSS, RDF nor Atom";
    return result;
  }
  result.kind = FetchKind::Fetched;
  result.detail.clear();
  return result;
}

}  // namespace

FetchResult FetchFeed(const DownloadRequest& request, const Log& log) {
  FetchResult result;
  try {
    const DownloadResult download = Download(request);
    result.httpStatus = download.status;
    if (request.cancel != nullptr && request.cancel->load()) {
      result.kind = FetchKind::Cancelled;
      result.detail = "cancelled";
    } else if (download.status == 304) {
      result.kind = FetchKind::NotModified;
    } else if (download.status != 200) {
      result.kind = FetchKind::DownloadFailed;
      result.detail = !download.detail.empty() ? download.detail
                      : download.status == 0   ? "no answer"
                                               : "HTTP " + std::to_string(download.status);
    } else {
      result.lastCheck = download.lastCheck;
      result.etag = download.etag;
      result = ReadDownloaded(request.targetPath, log, std::move(result));
    }
  } catch (const std::exception& error) {
    result.kind = FetchKind::UnknownFormat;
    result.detail = error.what();
  } catch (...) {
    result.kind = FetchKind::UnknownFormat;
    result.detail = "unexpected failure";
  }
  std::error_code ignored;
  std::filesystem::remove(request.targetPath, ignored);
  return result;
}

}  // namespace quillhaven
