#pragma once

#include <string_view>

namespace quillhaven {

// Language files name the languages they serve by Windows language identifiers (0x0407: German,
// Germany); the user's language comes from the POSIX locale and is mapped onto them.

// Whether a Windows language identifier names German (any country).
bool IsGermanLanguageId(unsigned languageId);

// The ISO 639 code of the identifier's language ("de" for 0x0c07); empty when unknown.
std::string_view LanguageCodeOfId(unsigned languageId);

// The Windows language identifier for a POSIX locale name such as "de_AT.UTF-8"; 0 when unknown.
unsigned UserLanguageIdFromLocale(const char* localeName);
// The user's language from LC_ALL, LC_MESSAGES or LANG, the first one set; 0 when unknown.
unsigned UserLanguageId();

}  // namespace quillhaven
