/*
 * Derives a palette and a style sheet from two base colours and puts them into effect. Both
 * builders go through DeriveSurfaceColours, so the bars and the rest of the windows share one set
 * of shades. The only state is g_desktopDark, which the first ApplyThemeColours fills before it
 * replaces the palette, and DesktopPaletteIsDark reads from then on.
 */
#include "platform/theme.h"

#include <optional>

#include <QApplication>
#include <QColor>
#include <QWidget>

#include "app/look/theme_colours.h"

namespace quillhaven {

namespace {
// Below this lightness (0 to 255) a window colour counts as dark.
constexpr int kDarkLightness = 128;
}  // namespace

namespace {

QColor ToQColor(Rgb colour) {
  return QColor(colour.Red, colour.Green, colour.Blue);
}

QString Css(Rgb colour) {
  return QString::fromStdString(CssHex(colour));
}

}  // namespace

QPalette ThemePalette(Rgb background, Rgb effect) {
  const SurfaceColours c = DeriveSurfaceColours(background, effect);
  QPalette palette;
  // BrightText has no derived colour of its own and shares the one for highlighted text.
  const struct {
    QPalette::ColorRole role;
    Rgb colour;
  } roles[] = {
      {QPalette::Window, c.Window},
      {QPalette::WindowText, c.WindowText},
      {QPalette::Base, c.Base},
      {QPalette::AlternateBase, c.AlternateBase},
      {QPalette::Text, c.Text},
      {QPalette::PlaceholderText, c.PlaceholderText},
      {QPalette::Button, c.Button},
      {QPalette::ButtonText, c.ButtonText},
      {QPalette::Light, c.Light},
      {QPalette::Midlight, c.Midlight},
      {QPalette::Mid, c.Mid},
      {QPalette::Dark, c.Dark},
      {QPalette::Shadow, c.Shadow},
      {QPalette::Highlight, c.Highlight},
      {QPalette::HighlightedText, c.HighlightedText},
      {QPalette::Link, c.Link},
      {QPalette::ToolTipBase, c.ToolTipBase},
      {QPalette::ToolTipText, c.ToolTipText},
      {QPalette::BrightText, c.HighlightedText},
  };
  for (const auto& [role, colour] : roles) {
    palette.setColor(QPalette::All, role, ToQColor(colour));
  }
  // Must follow the loop above: QPalette::All also writes the Disabled group, so running it second
  // would overwrite the greyed text colours.
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, ToQColor(c.DisabledText));
  }
  return palette;
}

QString BarStyleSheet(Rgb background, Rgb effect) {
  const SurfaceColours c = DeriveSurfaceColours(background, effect);
  const QString bar = QStringLiteral(
                          "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                          "stop:0 %1, stop:1 %2); color: %3;")
                          .arg(Css(c.BarLight), Css(c.BarDark), Css(c.BarText));
  // %1 is the finished gradient fragment, reused by several rules; %2 to %7 are single colours.
  // They are filled by position, so the arguments' order has to match the numbers.
  return QStringLiteral(
             "QMenuBar, QStatusBar { %1 }"
             "QToolBar { %1 border: none; border-bottom: 1px solid %2; }"
             "QMenuBar::item { background: transparent; color: %3; padding: 3px 8px; }"
             "QMenuBar::item:selected { background: %4; color: %5; }"
             "QMenuBar::item:pressed { background: %6; color: %7; }"
             "QToolBar QToolButton:hover { background: %4; border: 1px solid %2; }"
             "QToolBar QToolButton:pressed, QToolBar QToolButton:checked { background: %6; "
             "border: 1px solid %2; }"
             "QDockWidget::title { %1 padding: 3px; }")
      .arg(bar, Css(c.Border), Css(c.BarText), Css(c.Hot), Css(c.HotText), Css(c.Pressed),
           Css(c.PressedText));
}

namespace {
// The desktop's own palette before ours replaced it: whether its windows were dark.
std::optional<bool> g_desktopDark;
}  // namespace

bool DesktopPaletteIsDark() {
  // Until a theme has been applied, the live palette is still the desktop's. The test is strict: a
  // window lightness of 127 is dark, 128 is not.
  if (!g_desktopDark) {
    return QApplication::palette().color(QPalette::Window).lightness() < kDarkLightness;
  }
  return *g_desktopDark;
}

void ApplyThemeColours(Rgb background, Rgb effect, QWidget* window) {
  // Must run before setPalette, and only once: on a second theme change the live palette is
  // already ours and would give the wrong answer.
  if (!g_desktopDark) {
    g_desktopDark = DesktopPaletteIsDark();
  }
  QApplication::setPalette(ThemePalette(background, effect));
  // Without a window only the palette changes.
  if (window != nullptr) {
    window->setStyleSheet(BarStyleSheet(background, effect));
  }
}

}  // namespace quillhaven
