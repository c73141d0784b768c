/*
 * Gives a test a directory of its own, made on construction and removed with its contents on
 * destruction, and reads and writes whole files as raw bytes. A file that cannot be opened reads
 * as an empty string.
 */
#include "support/temp_folder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <stdlib.h>

namespace quillhaven::test {

TempFolder::TempFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "quillhaven-test-XXXXXX").string();
  // mkdtemp fills in the X's within the buffer it is given, so m_path is set only after the call.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder");
  }
  m_path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  // A file in a folder not made yet would be lost without a word.
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path Fixture(std::string_view relative) {
  return std::filesystem::path(QH_FIXTURES_DIR) / relative;
}

}  // namespace quillhaven::test
