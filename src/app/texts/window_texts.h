#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace quillhaven {

// The German text of a window's control (control 0: the window's own caption), for the windows
// a language file retexts by their language dialog number. A window shows it while no language
// file is loaded, and the German language file is written from it.
struct WindowTextEntry {
  int dialog;
  int control;
  std::string_view germanText;
};

// Every window text, ordered by language dialog number and then control id, each pair once.
std::span<const WindowTextEntry> GermanWindowTexts();

// The German text of a control, or nothing for a control the table does not hold.
std::optional<std::string_view> GermanWindowText(int dialog, int control);

}  // namespace quillhaven
