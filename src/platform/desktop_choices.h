#pragma once

#include "app/options/options_edit.h"

namespace quillhaven {

// The choices kept in the desktop's settings store, with their defaults where none is stored.
DesktopChoices StoredDesktopChoices();

}  // namespace quillhaven
