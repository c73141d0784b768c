/*
 * Checks the conversion between locale names and Windows language ids in both directions, and the
 * choice of the user's locale from the environment. The two conversion tests work on fixed tables.
 * The last one changes process-wide variables through ScopedEnvironment, so it sets or clears all
 * three before the first lookup.
 */
#include "app/texts/language_id.h"

#include <gtest/gtest.h>

#include "support/scoped_environment.h"

namespace quillhaven {
namespace {

TEST(UserLanguage, MapsLocaleNamesToWindowsLanguageIds) {
  // An id holds the language in its low ten bits and the country variant above them: 0x0c07 is
  // language 0x07 with variant 3. A country without an id of its own falls back to the language,
  // so de_IT gives 0x0407, while an unknown language gives 0.
  const struct {
    const char* locale;
    unsigned id;
  } cases[] = {
      {"de_DE.UTF-8", 0x0407},
      {"de_AT", 0x0c07},
      {"de_CH.UTF-8", 0x0807},
      {"de_LU@euro", 0x1007},
      {"de", 0x0407},
      {"de_IT.UTF-8", 0x0407},
      {"en_US.UTF-8", 0x0409},
      {"en_GB", 0x0809},
      {"en-GB", 0x0809},
      {"en_AU", 0x0c09},
      {"en_IE", 0x1809},
      {"fr_FR.UTF-8", 0x040c},
      {"fr_CA", 0x0c0c},
      {"pt_BR", 0x0416},
      {"nl_BE", 0x0813},
      {"C", 0},
      {"POSIX", 0},
      {"C.UTF-8", 0},
      {"", 0},
      {"xx_YY", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(UserLanguageIdFromLocale(c.locale), c.id);
  }
  EXPECT_EQ(UserLanguageIdFromLocale(nullptr), 0u);
}

TEST(UserLanguage, NamesTheLocaleOfALanguageIdAndEachNameMapsBack) {
  EXPECT_EQ(LocaleNameOfLanguageId(0x0407), "de_DE");
  EXPECT_EQ(LocaleNameOfLanguageId(0x0c07), "de_AT");
  EXPECT_EQ(LocaleNameOfLanguageId(0x0409), "en_US");
  EXPECT_EQ(LocaleNameOfLanguageId(0x041d), "sv_SE");
  EXPECT_EQ(LocaleNameOfLanguageId(0x0406), "da");
  EXPECT_EQ(LocaleNameOfLanguageId(0x1c07), "de") << "a country not known here: the language";
  EXPECT_EQ(LocaleNameOfLanguageId(0x007f), "");
  // Only ids whose name is exact can make the round trip. 0x1c07 would not: its name "de" leads
  // back to 0x0407.
  for (const unsigned id : {0x0407u, 0x0809u, 0x0414u, 0x0404u, 0x0406u}) {
    EXPECT_EQ(UserLanguageIdFromLocale(LocaleNameOfLanguageId(id).c_str()), id) << id;
  }
}

TEST(UserLanguage, ReadsLcAllThenLcMessagesThenLang) {
  test::ScopedEnvironment environment;
  environment.Set("LC_ALL", nullptr);
  environment.Set("LC_MESSAGES", nullptr);
  environment.Set("LANG", "de_AT.UTF-8");
  EXPECT_EQ(UserLanguageId(), 0x0c07u);
  environment.Set("LC_MESSAGES", "fr_FR.UTF-8");
  EXPECT_EQ(UserLanguageId(), 0x040cu);
  environment.Set("LC_ALL", "en_GB.UTF-8");
  EXPECT_EQ(UserLanguageId(), 0x0809u);
  environment.Set("LC_ALL", nullptr);
  environment.Set("LC_MESSAGES", nullptr);
  environment.Set("LANG", nullptr);
  EXPECT_EQ(UserLanguageId(), 0u);
}

}  // namespace
}  // namespace quillhaven
