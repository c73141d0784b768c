/*
 * Opens addresses through QDesktopServices. HandToDesktop asks MayHandToDesktop first, about the
 * fully encoded text; HandOwnFileToDesktop skips that check.
 */
#include "platform/desktop_open.h"

#include <QDesktopServices>

#include "app/pages/browser_rules.h"
#include "platform/qt_text.h"

namespace quillhaven {

bool HandToDesktop(const QUrl& url) {
  if (!url.isValid() || !MayHandToDesktop(FromQt(url.toString(QUrl::FullyEncoded)))) {
    return false;
  }
  return QDesktopServices::openUrl(url);
}

bool HandOwnFileToDesktop(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace quillhaven
