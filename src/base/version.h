#pragma once

namespace quillhaven {

// The program's version: log header, About box, update check, user agent.
inline constexpr const char* kProgramVersion = "1.1.29.0";

}  // namespace quillhaven
