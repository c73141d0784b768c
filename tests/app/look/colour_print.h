#pragma once

#include <ostream>

#include "app/look/colour.h"

namespace quillhaven {

// Failures show colours as three numbers rather than three raw bytes.
inline void PrintTo(const Rgb& colour, std::ostream* out) {
  *out << "(" << int{colour.Red} << ", " << int{colour.Green} << ", " << int{colour.Blue} << ")";
}

}  // namespace quillhaven
