#pragma once

#include <cstddef>
#include <filesystem>

namespace quillhaven {

// Removes the temporary files a crash or an interrupt can leave in the data folder and its cache
// folder: downloads ("tmp.xml", "tmp.<n>.xml") and atomic-write temporaries. Only entries of
// exactly those names go, links among them as links (never what they point at); folders and every
// other file stay. Call it while holding the data folder's InstanceLock, so that no other program
// is writing one of them. Returns how many entries were removed.
std::size_t RemoveLeftoverTemporaries(const std::filesystem::path& dataFolder);

}  // namespace quillhaven
