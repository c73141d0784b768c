#pragma once

#include <QPalette>
#include <QString>

#include "app/look/colour.h"

class QWidget;

namespace quillhaven {

// The palette of every window made from the user's background and effect colours: each role
// from the derived colour of the same name.
QPalette ThemePalette(Rgb background, Rgb effect);

// The bars' own look (menu bar, toolbars, status bar, dock titles): a gradient between the
// derived bar colours with their text colour and border, hot and pressed states in the effect's
// shades. Set on the main window, so dialogs and pages keep the style's own drawing.
QString BarStyleSheet(Rgb background, Rgb effect);

// Whether the desktop's own window colour, before the program's colours replaced it, is dark.
bool DesktopPaletteIsDark();

// Puts both into effect at once: the application's palette, and the bars' look on `window`.
void ApplyThemeColours(Rgb background, Rgb effect, QWidget* window);

}  // namespace quillhaven
