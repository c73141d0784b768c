#pragma once

#include <string>

namespace quillhaven {

// Language files name the languages they serve by Windows language identifiers (0x0407: German,
// Germany); the user's language comes from the POSIX locale and is mapped onto them.

// Whether a Windows language identifier names German (any country).
bool IsGermanLanguageId(unsigned languageId);

// The Windows language identifier for a POSIX locale name such as "de_AT.UTF-8"; 0 when unknown.
unsigned UserLanguageIdFromLocale(const char* localeName);
// The locale name of a Windows language identifier: language and country where the identifier
// names one ("de_DE", "de_AT", "en_US"), else its language ("da", "de" for 0x1c07); empty when
// its language is unknown.
std::string LocaleNameOfLanguageId(unsigned languageId);

// The user's language from LC_ALL, LC_MESSAGES or LANG, the first one set; 0 when unknown.
unsigned UserLanguageId();

}  // namespace quillhaven
