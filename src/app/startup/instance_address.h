#pragma once

#include <filesystem>
#include <string>

namespace quillhaven {

// Where the running desktop program listens for a second start to hand over its argument.

// A name unique to the user and the data folder, so that programs on other data folders or of
// other users never answer: "quillhaven-<user id>-<16 hex digits>", the digits a 64-bit FNV-1a
// hash of the data folder's weakly canonical path.
std::string InstanceSocketName(unsigned userId, const std::filesystem::path& dataFolder);

// The folder for the socket, where no other user can put a socket of the same name:
// $XDG_RUNTIME_DIR when it is an absolute path to an existing folder of the user's closed to
// group and others; else /tmp/quillhaven-<user id>, made with mode 0700 when missing and taken
// only when it is a real folder (no symlink) of the user's with mode 0700. Empty when neither
// is safe: the program then runs without taking over second starts.
std::filesystem::path InstanceSocketFolder(unsigned userId);

}  // namespace quillhaven
