// Start-up of the desktop program to a shown window, and its memory when idle. Run under a
// display (xvfb-run -a build/bin/desktop_bench); it works in a temporary HOME and data folder.
// Prints: milliseconds from process start to the window on screen, and the proportional set
// size (PSS) of the process after a few idle seconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWindow>

#include "app/settings/settings_store_keys.h"
#include "ui/application.h"
#include "ui/main_window.h"

namespace {

long PssKilobytes() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    if (line.rfind("Pss:", 0) == 0) {
      return std::stol(line.substr(4));
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  char pattern[] = "/tmp/qh-desktop-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    return 1;
  }
  const std::filesystem::path home = pattern;
  for (const auto& [name, sub] : {std::pair{"HOME", ""},
                                  {"XDG_CONFIG_HOME", "config"},
                                  {"XDG_DATA_HOME", "data"},
                                  {"XDG_RUNTIME_DIR", "run"}}) {
    std::filesystem::create_directories(home / sub);
    std::filesystem::permissions(home / sub, std::filesystem::perms::owner_all);
    ::setenv(name, (home / sub).c_str(), 1);
  }
  ::setenv("QUILLHAVEN_KEY_FILE", (home / "key").c_str(), 1);
  ::unsetenv("QUILLHAVEN_DATA_DIR");

  int status = 0;
  {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(quillhaven::settings_store::kOrganisation);
    QApplication::setApplicationName(quillhaven::settings_store::kApplication);
    quillhaven::DesktopProgram program;
    if (program.Start(QString()).has_value()) {
      std::fprintf(stderr, "start-up ended early\n");
      status = 1;
    } else {
      QWindow* window = program.Window()->windowHandle();
      if (!QTest::qWaitFor([window] { return window != nullptr && window->isExposed(); }, 30000)) {
        std::fprintf(stderr, "the window was not shown within 30 s\n");
        status = 1;
      }
      const qint64 shownMs = sinceStart.elapsed();
      QTest::qWait(3000);
      std::printf("desktop start-up to shown window: %lld ms (first start, empty data folder)\n",
                  static_cast<long long>(shownMs));
      std::printf("desktop idle memory: PSS %.1f MB\n", PssKilobytes() / 1024.0);
      program.Window()->ExitProgram();
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return status;
}
