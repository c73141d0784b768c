#pragma once

#include <QString>
#include <QUrl>

namespace quillhaven {

// The one way an address reaches the desktop's handlers: web and mail addresses only, whoever
// asks, so that no page or feed can start the handler of another scheme. False when refused or
// when the desktop could not open it.
bool HandToDesktop(const QUrl& url);

// A page the program wrote itself (a copy of a generated page in the cache folder), for the
// system's browser.
bool HandOwnFileToDesktop(const QString& path);

}  // namespace quillhaven
