#pragma once

#include <string>

namespace quillhaven {

// The toolkit's own texts (the questions' Yes and No, the file dialogs) in the language of ours:
// its translation for the ISO 639 code replaces the one used so far. English and an empty code
// use the toolkit's built-in English. False when no translation for the code is installed.
bool UseToolkitTexts(const std::string& languageCode);

}  // namespace quillhaven
