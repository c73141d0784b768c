#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillhaven::test {

// A fresh folder under the system's temporary folder, removed with everything in it at scope end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
// tests/fixtures/<relative>
std::filesystem::path Fixture(std::string_view relative);

}  // namespace quillhaven::test
