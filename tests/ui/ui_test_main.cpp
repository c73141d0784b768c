// The UI tests' main: a private HOME and XDG folders before anything reads them, so no test
// touches the real user's settings, desktop entries or keys; then a real QApplication.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>

#include "app/settings/settings_store_keys.h"
#include "support/temp_folder.h"
#include "ui/browser_engine.h"

int main(int argc, char** argv) {
  const quillhaven::test::TempFolder home;
  const auto set = [](const char* name, const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    ::setenv(name, path.c_str(), 1);
  };
  set("HOME", home.Path());
  set("XDG_CONFIG_HOME", home / "config");
  set("XDG_DATA_HOME", home / "data");
  set("XDG_CACHE_HOME", home / "cache");
  set("XDG_RUNTIME_DIR", home / "run");
  ::setenv("QUILLHAVEN_KEY_FILE", (home / "key").c_str(), 1);
  ::unsetenv("QUILLHAVEN_DATA_DIR");
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("LANG", "de_DE.UTF-8", 1);

  // Before the application: what the web engine, loaded with the first page, needs then.
  quillhaven::PrepareBrowserEngine();
  QApplication app(argc, argv);
  QApplication::setOrganizationName(quillhaven::settings_store::kOrganisation);
  QApplication::setApplicationName(quillhaven::settings_store::kApplication);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
