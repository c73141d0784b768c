/*
 * Takes a data folder into use for a front end and fills the shared model with its settings. The
 * instance lock comes first, because clearing leftovers deletes files that another program could
 * still be writing. The lock and the password protector travel back in the returned
 * OpenedDataFolder, so the caller has to keep it as long as it works on the folder.
 */
#include "app/startup/data_folder.h"

#include <system_error>
#include <utility>

#include "app/refresh/refresh.h"
#include "app/settings/configuration.h"
#include "app/settings/settings.h"
#include "app/settings/settings_store.h"
#include "app/startup/leftover_files.h"
#include "app/state/shared_model.h"
#include "app/texts/language_choice.h"
#include "app/texts/language_id.h"
#include "app/texts/text_service.h"

namespace quillhaven {

OpenedDataFolder OpenDataFolder(SharedModel& model, TextService& texts, bool readOnly) {
  const Folders& folders = model.GetFolders();
  OpenedDataFolder opened;
  InstanceLock::Attempt attempt = InstanceLock::Acquire(folders.data, readOnly);
  if (attempt.outcome == InstanceLock::Outcome::Busy) {
    opened.opening = DataFolderOpening::kBusy;
    return opened;
  }
  if (attempt.outcome == InstanceLock::Outcome::NotWritable) {
    opened.opening = DataFolderOpening::kNotWritable;
    return opened;
  }
  opened.opening = DataFolderOpening::kOpened;
  opened.lock = std::move(attempt.lock);
  // What a crash left; on a folder that cannot be written there is nothing to clear.
  RemoveLeftoverTemporaries(folders.data);
  opened.keyFile = PasswordProtector::DefaultKeyFilePath();
  // Failing to get a key does not stop the start: the protector stays empty and the configuration
  // is read with a null one.
  if (const auto key = PasswordProtector::LoadOrCreateKeyFile(opened.keyFile)) {
    opened.protector.emplace(*key);
  }
  LoadLastOutcomes(model);
  ChooseStartupLanguage(texts, folders.program, ReadStoredLanguageChoice(), UserLanguageId(),
                        model.GetLog());

  Settings settings;
  SetDefaults(settings, folders.program);
  opened.configurationPath = folders.data / kConfigFileName;
  std::error_code error;
  if (std::filesystem::exists(opened.configurationPath, error)) {
    // Reading goes into a copy, so a file that fails halfway leaves the defaults in `settings`
    // untouched.
    Settings loaded = settings;
    const ConfigurationContext context{folders.data,
                                       opened.protector ? &*opened.protector : nullptr};
    if (LoadConfiguration(loaded, opened.configurationPath, context)) {
      settings = std::move(loaded);
      opened.configuration = ConfigurationReading::kLoaded;
    } else {
      opened.configuration = ConfigurationReading::kUnreadable;
    }
  }
  model.Locked()->settings = std::move(settings);
  return opened;
}

}  // namespace quillhaven
