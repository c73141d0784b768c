/*
 * Holds the active language and answers text lookups from it, with the built-in German texts as
 * the fallback. A lookup first copies the shared pointer under the mutex and then reads without
 * the lock. A language replaced meanwhile therefore lives on until its last reader is done, and
 * one lookup does not mix two languages.
 */
#include "app/texts/text_service.h"

#include <utility>

#include "app/texts/language_id.h"
#include "app/texts/texts.h"

namespace quillhaven {

namespace {

std::string TextFrom(const Language* language, int number, std::string_view germanDefault) {
  if (language != nullptr && number > 0) {
    if (std::optional<std::string> text = language->Entry(kLanguageTextSection, number)) {
      // An entry that exists but is empty still wins over the German default.
      return std::move(*text);
    }
  }
  return std::string(germanDefault);
}

}  // namespace

void TextService::SetLanguage(std::shared_ptr<const Language> language) {
  std::shared_ptr<const Language> previous;
  {
    std::lock_guard lock(m_mutex);
    previous = std::exchange(m_language, std::move(language));
  }
  // The old language is released outside the lock; a reader may still hold it.
}

std::shared_ptr<const Language> TextService::CurrentLanguage() const {
  std::lock_guard lock(m_mutex);
  return m_language;
}

std::string TextService::LocaleName() const {
  const std::shared_ptr<const Language> language = CurrentLanguage();
  if (language != nullptr) {
    for (const unsigned id : language->Header().languageIds) {
      // Identifiers of unknown languages are passed over; if none has a name, the German locale
      // below is used.
      if (std::string name = LocaleNameOfLanguageId(id); !name.empty()) {
        return name;
      }
    }
  }
  return "de_DE";
}

bool TextService::LoadLanguage(const std::filesystem::path& path) {
  // The old language goes first, so a failed load leaves the German texts.
  SetLanguage(nullptr);
  // The file is read without holding the lock, so other threads are not blocked; their lookups get
  // German texts until the new language is set.
  std::shared_ptr<const Language> language = LoadLanguageFile(path);
  const bool loaded = language != nullptr;
  SetLanguage(std::move(language));
  return loaded;
}

std::string TextService::Text(int number) const {
  return Text(number, GermanText(number));
}

std::string TextService::Text(int number, std::string_view germanDefault) const {
  const std::shared_ptr<const Language> language = CurrentLanguage();
  return TextFrom(language.get(), number, germanDefault);
}

std::optional<std::string> TextService::WindowText(int dialogNumber, int controlId) const {
  const std::shared_ptr<const Language> language = CurrentLanguage();
  if (language == nullptr || dialogNumber < 0) {
    return std::nullopt;
  }
  // The dialog number is the section's index in the file, counted from 0.
  return language->Entry(static_cast<std::size_t>(dialogNumber), controlId);
}

TranslatorCredit TextService::Credit(CreditForm form) const {
  // Name and contact are both taken from this one copy, so they belong together even if the
  // language changes in between.
  const std::shared_ptr<const Language> language = CurrentLanguage();
  if (language != nullptr && !language->Header().translatorName.empty()) {
    // A translator without an e-mail address gives an empty contact; the maker's is not put in its
    // place.
    return {language->Header().translatorName, language->Header().translatorEmail};
  }
  const int contact = form == CreditForm::kStartUp ? kTextMakerSupportEmail : kTextMakerWebSite;
  return {TextFrom(language.get(), kTextMakerName, GermanText(kTextMakerName)),
          TextFrom(language.get(), contact, GermanText(contact))};
}

}  // namespace quillhaven
