#pragma once

#include <filesystem>
#include <string_view>

namespace quillhaven {

// Writes bytes to a temporary file in the target's folder, flushes it to disk and renames it over
// the target, so that a crash leaves either the old file or the new one, never half of one.
// Returns false (and leaves the target untouched) on any failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Whether a name is one of the temporary files WriteFileAtomically creates (".<name>.tmp-" and
// its unique suffix): a crash between creating and renaming one leaves it behind.
bool IsAtomicWriteTemporaryName(std::string_view fileName);

// Suffix of the copy kept of a file that exists but does not load.
inline constexpr std::string_view kUnreadableSuffix = ".unreadable";

// Keeps the bytes of a file that exists but does not load beside it ("<name>.unreadable", then
// ".unreadable.1" ...), never over an earlier copy and never twice for the same bytes, so that the
// save that follows a failed load cannot destroy the only copy.
void KeepUnreadableCopy(const std::filesystem::path& path);

}  // namespace quillhaven
