/*
 * Maps POSIX locale names to Windows language identifiers and back through one table, scanned from
 * the top in both directions. An identifier holds the language in its low ten bits and the country
 * variant above them, which allows a match on the language alone when the country is not listed.
 * The environment supplies the user's locale, and 0 stands for a language that could not be
 * determined.
 */
#include "app/texts/language_id.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "base/text.h"

namespace quillhaven {

bool IsGermanLanguageId(unsigned languageId) {
  constexpr unsigned kPrimaryLanguageMask = 0x3ff;
  constexpr unsigned kGerman = 0x07;
  // 0x0c07 and 0x0407 both leave 0x07 under the mask, so the country does not matter; 0 is not
  // German.
  return (languageId & kPrimaryLanguageMask) == kGerman;
}

namespace {

// A language's default row may share its id with a country row, as "de" and "de_DE" do. The
// reverse lookup relies on the country row to return the full name.
struct LocaleLanguage {
  std::string_view language;  // ISO 639 code
  std::string_view country;   // ISO 3166 code; empty: the language's default
  unsigned id;
};

// Windows language identifiers of the locales users commonly run; a country not listed falls back
// to the language's own row.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {"de", "", 0x0407},   {"de", "DE", 0x0407}, {"de", "CH", 0x0807}, {"de", "AT", 0x0c07},
    {"de", "LU", 0x1007}, {"de", "LI", 0x1407},

    {"en", "", 0x0409},   {"en", "US", 0x0409}, {"en", "GB", 0x0809}, {"en", "AU", 0x0c09},
    {"en", "CA", 0x1009}, {"en", "NZ", 0x1409}, {"en", "IE", 0x1809}, {"en", "ZA", 0x1c09},
    {"en", "JM", 0x2009}, {"en", "BZ", 0x2809}, {"en", "TT", 0x2c09}, {"en", "ZW", 0x3009},
    {"en", "PH", 0x3409}, {"en", "IN", 0x4009}, {"en", "MY", 0x4409}, {"en", "SG", 0x4809},

    {"fr", "", 0x040c},   {"fr", "FR", 0x040c}, {"fr", "BE", 0x080c}, {"fr", "CA", 0x0c0c},
    {"fr", "CH", 0x100c}, {"fr", "LU", 0x140c}, {"fr", "MC", 0x180c},

    {"es", "", 0x0c0a},   {"es", "ES", 0x0c0a}, {"es", "MX", 0x080a}, {"es", "AR", 0x2c0a},
    {"es", "CO", 0x240a}, {"es", "CL", 0x340a}, {"es", "US", 0x540a},

    {"it", "", 0x0410},   {"it", "IT", 0x0410}, {"it", "CH", 0x0810}, {"nl", "", 0x0413},
    {"nl", "NL", 0x0413}, {"nl", "BE", 0x0813}, {"pt", "", 0x0816},   {"pt", "PT", 0x0816},
    {"pt", "BR", 0x0416}, {"sv", "", 0x041d},   {"sv", "SE", 0x041d}, {"sv", "FI", 0x081d},
    {"da", "", 0x0406},   {"nb", "", 0x0414},   {"no", "", 0x0414},   {"nn", "", 0x0814},
    {"fi", "", 0x040b},   {"is", "", 0x040f},   {"pl", "", 0x0415},   {"cs", "", 0x0405},
    {"sk", "", 0x041b},   {"sl", "", 0x0424},   {"hu", "", 0x040e},   {"ro", "", 0x0418},
    {"bg", "", 0x0402},   {"hr", "", 0x041a},   {"el", "", 0x0408},   {"tr", "", 0x041f},
    {"ru", "", 0x0419},   {"uk", "", 0x0422},   {"be", "", 0x0423},   {"et", "", 0x0425},
    {"lv", "", 0x0426},   {"lt", "", 0x0427},   {"ca", "", 0x0403},   {"eu", "", 0x042d},
    {"gl", "", 0x0456},   {"ga", "", 0x083c},   {"mt", "", 0x043a},   {"lb", "", 0x046e},
    {"sq", "", 0x041c},   {"mk", "", 0x042f},   {"ja", "", 0x0411},   {"ko", "", 0x0412},
    {"zh", "", 0x0804},   {"zh", "CN", 0x0804}, {"zh", "TW", 0x0404}, {"zh", "HK", 0x0c04},
};

constexpr unsigned kPrimaryLanguageMask = 0x3ff;

}  // namespace

unsigned UserLanguageIdFromLocale(const char* localeName) {
  if (localeName == nullptr) {
    return 0;
  }
  // language[_COUNTRY][.codeset][@modifier]; the BCP 47 form with "-" is read the same way.
  std::string_view name(localeName);
  // Cuts codeset and modifier: "de_AT.UTF-8" becomes "de_AT". Without either, the search gives
  // npos and the whole name is kept.
  name = name.substr(0, name.find_first_of(".@"));
  const std::size_t separator = name.find_first_of("_-");
  const std::string language = AsciiLower(name.substr(0, separator));
  std::string country;
  if (separator != std::string_view::npos) {
    // Everything after the first separator counts as the country. "zh-Hans-CN" gives "HANS-CN",
    // which no row has, so the language's default 0x0804 is used.
    for (const char c : name.substr(separator + 1)) {
      country += AsciiUpper(c);
    }
  }
  unsigned fallback = 0;
  for (const auto& row : kLocaleLanguages) {
    if (row.language != language) {
      continue;
    }
    if (row.country == country) {
      return row.id;
    }
    if (row.country.empty()) {
      // Only remembered, since an exact row may still follow: for "de_AT" the first row sets
      // 0x0407, then the Austrian row returns 0x0c07. A language without a row, such as "C",
      // leaves 0.
      fallback = row.id;
    }
  }
  return fallback;
}

std::string LocaleNameOfLanguageId(unsigned languageId) {
  std::string name;
  for (const auto& row : kLocaleLanguages) {
    if (row.id == languageId && !row.country.empty()) {
      return std::string(row.language) + "_" + std::string(row.country);
    }
    // The first row of the same language is kept in case no country row has this exact id, so row
    // order decides: 0x0414 gives "nb", which stands before "no". For 0x0407 the name is "de" at
    // first, until the next row returns "de_DE".
    if (name.empty() && (row.id & kPrimaryLanguageMask) == (languageId & kPrimaryLanguageMask)) {
      name = row.language;
    }
  }
  return name;
}

unsigned UserLanguageId() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset. The first one with a value decides even if its language
    // is unknown: LC_ALL=C gives 0 although LANG may name German.
    if (value != nullptr && *value != '\0') {
      return UserLanguageIdFromLocale(value);
    }
  }
  return 0;
}

}  // namespace quillhaven
