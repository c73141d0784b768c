#pragma once

#include <string_view>

#include <QIcon>

namespace quillhaven {

// One of the program's own pictures, drawn from its SVG at any size; a null icon for an empty or
// unknown name.
QIcon ProgramIcon(std::string_view name);
// The same picture with the small warning emblem over its lower right corner.
QIcon IconWithWarning(std::string_view name);

}  // namespace quillhaven
