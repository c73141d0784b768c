#pragma once

#include <iosfwd>

namespace quillhaven {

// Exit statuses of quillhaven-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;        // the command ran and failed (import found nothing...)
inline constexpr int kExitUsage = 2;         // bad arguments
inline constexpr int kExitUnreadable = 3;    // a file that cannot be read or written
inline constexpr int kExitBusy = 4;          // another Quillhaven works on the data folder
inline constexpr int kExitSignalBase = 128;  // + the signal that ended a refresh early

// Runs one command of the headless front end over the data folder and configuration the desktop
// program uses.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace quillhaven
