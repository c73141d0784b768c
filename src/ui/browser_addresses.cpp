/*
 * Builds and recognises addresses of the program's own scheme: the file name attachment.svg, for
 * example, becomes quillhaven:images/attachment.svg.
 */
#include "ui/browser_addresses.h"

namespace quillhaven {

QUrl GeneratedPageUrl() {
  return QUrl(QString(kBrowserScheme) + ":" + kGeneratedPagePath);
}

QUrl ProgramImageUrl(const QString& fileName) {
  return QUrl(QString(kBrowserScheme) + ":" + kProgramImagesPrefix + fileName);
}

bool IsGeneratedAddress(const QUrl& url) {
  return url.scheme() == kBrowserScheme || url.isLocalFile();
}

}  // namespace quillhaven
