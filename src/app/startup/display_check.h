#pragma once

namespace quillhaven {

// Whether the screen can show the main window: 0 when it will do, else the number of the message
// that explains why not. Too small (19015) is a width of 1..639 or a height of 1..479; too few
// colours (19016) is a depth of 1..3 bits. A 0 means the system did not report it, and passes.
int CheckDisplay(int width, int height, int colourDepth);

}  // namespace quillhaven
