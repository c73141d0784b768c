#pragma once

namespace quillhaven {

class Log;
class TextService;

// The toolkit's own texts (the questions' Yes and No, the file dialogs) in the active language of
// ours: its translation replaces the one used so far; English uses the toolkit's built-in texts.
// A language the toolkit has no translation for is logged and keeps the built-in English.
void UseToolkitTexts(const TextService& texts, const Log& log);

}  // namespace quillhaven
