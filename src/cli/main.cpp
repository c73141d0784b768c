/*
 * Answers one command per run, chosen by the first argument alone, and reports the outcome in the
 * exit code: 0 for success, 1 for a missing command or an empty data folder, 2 for an unknown
 * command.
 */
#include <cstring>
#include <iostream>

#include "app/folders.h"
#include "app/log.h"

namespace {

void PrintUsage() {
  std::cout << "Quillhaven " << quillhaven::kProgramVersion << " - headless front end\n"
            << "Usage: quillhaven-cli [--data-dir DIR] COMMAND [ARGS]\n"
            << "Commands: folders   show the program, data and cache folders\n"
            << "          --help    this text\n";
}

}  // namespace

int main(int argc, char** argv) {
  // The count is tested first, so argv[1] is read only when it exists.
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    PrintUsage();
    return argc < 2 ? 1 : 0;
  }
  if (std::strcmp(argv[1], "folders") == 0) {
    const quillhaven::Folders folders = quillhaven::FindFolders();
    std::cout << "program: " << folders.program.string() << "\n"
              << "data:    " << folders.data.string() << "\n"
              << "cache:   " << folders.cache.string() << "\n";
    return folders.data.empty() ? 1 : 0;
  }
  std::cerr << "quillhaven-cli: unknown command '" << argv[1] << "' (try --help)\n";
  return 2;
}
