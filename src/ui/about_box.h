#pragma once

class QWidget;

namespace quillhaven {

class TextService;

// The About box: title and version, the rights notice, the maker's web site and support address,
// and the translator of the active language.
void ShowAboutBox(QWidget* parent, const TextService& texts);

}  // namespace quillhaven
