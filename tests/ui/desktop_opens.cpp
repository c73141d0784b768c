/*
 * Registers itself with Qt under each listed scheme, so that openUrl calls Open by its name, and
 * the destructor takes the same schemes back.
 */
#include "desktop_opens.h"

#include <QDesktopServices>

namespace quillhaven::test {

namespace {
constexpr const char* kSchemes[] = {"http", "https", "file"};
}  // namespace

DesktopOpens::DesktopOpens() {
  for (const char* scheme : kSchemes) {
    QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
}

DesktopOpens::~DesktopOpens() {
  for (const char* scheme : kSchemes) {
    QDesktopServices::unsetUrlHandler(scheme);
  }
}

void DesktopOpens::Open(const QUrl& url) {
  urls.push_back(url);
}

}  // namespace quillhaven::test
