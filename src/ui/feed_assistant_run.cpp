/*
 * Runs the assistant as a modal dialog and carries its choices into the model. The languages and
 * feed lists on offer are gathered first and handed to the wizard, and the outcome is applied and
 * logged only after it was accepted. A change of language takes a separate path: the wizard calls
 * back while it is still open.
 */
#include "ui/feed_assistant_run.h"

#include <QWidget>

#include "app/options/options_edit.h"
#include "app/state/shared_model.h"
#include "app/texts/language_choice.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "dialogs/feed_assistant_wizard.h"
#include "ui/opml_commands.h"

namespace quillhaven {

bool RunFeedAssistant(QWidget& window, OptionsEffects& effects, SharedModel& model,
                      TextService& texts, AssistantRun run) {
  const std::filesystem::path program = model.GetFolders().program;
  std::vector<LanguageChoice> languages = ListLanguages(program);
  // Worked out before `languages` is moved into the parts, after which its contents can no longer
  // be relied on.
  const int selected = SelectedLanguageIndex(languages, texts);
  AssistantWizardParts parts{
      .texts = texts,
      .run = run,
      .languages = std::move(languages),
      .selectedLanguage = selected,
      .chooseLanguage =
          [&effects, &texts](const LanguageChoice& language) {
            const LanguageChange change = ChangeLanguage(texts, language.path);
            // The effects hear only of a language that did load; the wizard gets the result either
            // way. The captured references stay valid because exec() ends before this function
            // returns.
            if (change.loaded) {
              effects.LanguageSwitched(change.fileName);
            }
            return change.loaded;
          },
      .lists = OfferedFeedLists(program, model.Locked()->settings.groups, run),
      .programFolder = program,
  };
  // At a first start the window is not shown yet: the assistant stands on its own.
  CFeedAssistantWizard wizard(std::move(parts), window.isVisible() ? &window : nullptr);
  if (wizard.exec() != QDialog::Accepted) {
    return false;
  }
  const AssistantOutcome outcome =
      FinishAssistant(model, wizard.Choices(), texts.Text(kTextDefaultGroupName),
                      GroupNameFromDialog(&window, texts));
  for (const std::filesystem::path& list : outcome.notImported) {
    model.GetLog().WriteLog("Assistant : \"" + list.string() + "\" added no feeds");
  }
  for (const auto& [list, feeds] : outcome.feedsLeftOut) {
    model.GetLog().WriteLog("Assistant : \"" + list.string() + "\" left out " +
                            std::to_string(feeds) + " feeds that are no http or https address");
  }
  // Lists that added nothing or left feeds out are only logged; they do not turn the result into
  // false.
  return true;
}

}  // namespace quillhaven
