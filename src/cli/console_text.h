#pragma once

#include <string>
#include <string_view>

namespace quillhaven {

// Feed text made safe for a terminal: control characters (C0, DEL, C1 such as U+009B) and the
// bidirectional overrides and isolates are shown as "\u{..}", bytes that are no UTF-8 as U+FFFD,
// so a title can neither start a line, move the cursor, colour the screen nor hide text.
std::string ConsoleSafe(std::string_view text);

}  // namespace quillhaven
