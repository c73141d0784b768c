#pragma once

#include <filesystem>
#include <string_view>

namespace quillhaven {

// Writes bytes to a temporary file in the target's folder, flushes it to disk and renames it over
// the target, so that a crash leaves either the old file or the new one, never half of one.
// Returns false (and leaves the target untouched) on any failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace quillhaven
