#pragma once

#include <QString>
#include <QUrl>

namespace quillhaven {

// The program's own URL scheme: the generated pages, served from memory, and the program's
// pictures from Data/Images of the program folder.
inline constexpr char kBrowserScheme[] = "quillhaven";
// Beside the pictures, so that "quillhaven:images/x" and "images/x" in the page both find them.
inline constexpr char kGeneratedPagePath[] = "feed.html";
inline constexpr char kProgramImagesPrefix[] = "images/";

// quillhaven:feed.html
QUrl GeneratedPageUrl();
// quillhaven:images/<file name>, for the generated pages' pictures.
QUrl ProgramImageUrl(const QString& fileName);
// A page the program made (our scheme) or a local file, shown with an empty address box.
bool IsGeneratedAddress(const QUrl& url);

}  // namespace quillhaven
