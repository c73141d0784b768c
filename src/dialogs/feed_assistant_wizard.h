#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include <QWizard>

#include "app/subscriptions/feed_assistant.h"
#include "app/texts/language_choice.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace quillhaven {

class TextService;

// What the assistant shows and what it may change before Finish.
struct AssistantWizardParts {
  const TextService& texts;
  AssistantRun run = AssistantRun::kFirstStart;
  std::vector<LanguageChoice> languages;
  int selectedLanguage = -1;
  // Loads the language, remembers it and retexts the program's windows; true when it loaded.
  std::function<bool(const LanguageChoice&)> chooseLanguage;
  std::vector<SuppliedList> lists;
  // Where the file dialog for the own list starts.
  std::filesystem::path programFolder;
};

// The feed assistant: welcome and language, the supplied feed lists, own additions, finish. It
// only collects the choices; Finish's work is the caller's (FinishAssistant). Each page takes
// the texts of the active language whenever it becomes the current one.
class CFeedAssistantWizard : public QWizard {
  Q_OBJECT

 public:
  enum PageId { kWelcome, kLists, kOwn, kFinish };

  CFeedAssistantWizard(AssistantWizardParts parts, QWidget* parent);
  // The choices as the pages hold them: the ticked lists in row order and the three own texts.
  [[nodiscard]] AssistantChoices Choices() const;

  QComboBox* LanguageList() const { return m_languages; }
  QListWidget* Lists() const { return m_lists; }
  QCheckBox* TickAll() const { return m_tickAll; }

 private:
  QWizardPage* MakeWelcome();
  QWizardPage* MakeLists();
  QWizardPage* MakeOwn();
  QWizardPage* MakeFinish();
  void Retext(int pageId);

  AssistantWizardParts m_parts;
  QComboBox* m_languages = nullptr;
  QListWidget* m_lists = nullptr;
  QCheckBox* m_tickAll = nullptr;
  QCheckBox* m_ownListBox = nullptr;
  QLineEdit* m_ownList = nullptr;
  QLineEdit* m_ownName = nullptr;
  QLineEdit* m_ownLink = nullptr;
  int m_shownLanguage = -1;
};

}  // namespace quillhaven
