#pragma once

#include "app/settings/settings_store.h"

namespace quillhaven {

// The desktop program's settings store: the toolkit's settings file of the organisation and
// application names set at start, reached through the typed door. Opened for one use, as the
// toolkit's own settings object is; every one opened sees what another wrote before.
[[nodiscard]] SettingsStore DesktopSettings();

}  // namespace quillhaven
