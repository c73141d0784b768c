/*
 * Fetches an XML document into a temporary file, takes one attribute from it as the newest version
 * text, and compares version texts as integers. ReadNewestVersion yields the text and
 * IsNewerThanProgram judges it, putting both sides through VersionNumber. A failed fetch gives an
 * empty text, which counts as 0 and so is never newer than a positive program version.
 */
#include "app/update/update_check.h"

#include <stdlib.h>
#include <unistd.h>

#include "base/decimal_text.h"
#include "base/version.h"
#include "feeds/xml_document.h"
#include "fetch/http_download.h"

namespace quillhaven {

int VersionNumber(std::string_view version) {
  std::string digits;
  for (const char c : version) {
    if (c != '.') {
      digits += c;
    }
  }
  // Reading stops at the first character that is no digit, so "1.2b3" becomes "12b3" and gives 12.
  return ParseLeadingDecimal(digits);
}

bool IsNewerThanProgram(std::string_view newest) {
  return VersionNumber(kProgramVersion) < VersionNumber(newest);
}

std::string ReadNewestVersion(const std::string& url, const Settings& settings,
                              const std::filesystem::path& workFolder,
                              const std::atomic<bool>* cancel) {
  // A name of its own, so a check never meets the refresh worker's download file.
  std::string pattern = (workFolder / "version-XXXXXX").string();
  // mkstemp creates the file and writes the chosen name over the X's in pattern, so target can
  // only be built after this call.
  const int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) {
    return {};
  }
  close(descriptor);
  const std::filesystem::path target(pattern);

  DownloadRequest request;
  request.url = url;
  request.proxyMode = settings.UseProxy;
  request.proxyAddress = settings.ProxyServer + ":" + std::to_string(settings.ProxyPort);
  request.proxyUser = settings.ProxyUser;
  request.proxyPassword = settings.ProxyPass;
  request.timeout = settings.TimeOut;
  request.targetPath = target;
  request.conditGet = 0;
  request.maxBodyBytes = std::size_t{1024} * 1024;
  request.cancel = cancel;

  std::string newest;
  if (Download(request).status == 200) {
    XmlDocument document;
    if (document.LoadFile(target)) {
      if (const XmlNode products = document.SelectSingleNode("Tovrik/Products")) {
        // A missing attribute ends as the same empty text as a failed download.
        newest = products.Attribute("Quillhaven1.0").value_or("");
      }
    }
  }
  // Reached whether or not the download and parse succeeded; the error_code overload keeps a
  // failed removal from throwing away the result.
  std::error_code ignored;
  std::filesystem::remove(target, ignored);
  return newest;
}

}  // namespace quillhaven
