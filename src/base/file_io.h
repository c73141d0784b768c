#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace quillhaven {

inline constexpr std::uintmax_t kNoByteLimit = std::numeric_limits<std::uintmax_t>::max();

// The file's bytes, at most `limit` of them; nothing when it cannot be opened or a read fails.
std::optional<std::string> ReadBytes(const std::filesystem::path& path,
                                     std::uintmax_t limit = kNoByteLimit);

// Writes every byte to the descriptor, going on after short writes and interruptions. False when a
// write fails or writes nothing (a full disk); how much was written then is unknown.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace quillhaven
