/*
 * Reads the desktop's choices from QSettings.
 */
#include "platform/desktop_choices.h"

#include <QSettings>

#include "app/settings/settings_store_keys.h"

namespace quillhaven {

DesktopChoices StoredDesktopChoices() {
  const QSettings store;
  DesktopChoices choices;
  // Pictures load unless the store says "false".
  choices.LoadRemotePictures =
      store.value(settings_store::kLoadRemotePictures, true).toString().toLower() ==
              QLatin1String("false")
          ? 0
          : 1;
  bool ok = false;
  const int jobs = store.value(settings_store::kRefreshJobs).toInt(&ok);
  // A missing entry, a text that is no number, zero and negative numbers all leave RefreshJobs at
  // the value DesktopChoices starts with.
  if (ok && jobs > 0) {
    choices.RefreshJobs = jobs;
  }
  return choices;
}

}  // namespace quillhaven
