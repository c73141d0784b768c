#pragma once

#include <memory>
#include <optional>

#include <QString>

namespace quillhaven {

class CMainFrame;
class SharedModel;
class TextService;
struct ProgramParts;

// The desktop program from start-up to shutdown: owns the shared model, the texts, the refresh
// worker and scheduler, the single-instance server and the main window. A QApplication must
// exist. Destroying it shuts the program down: windows first, then the core's threads.
class DesktopProgram {
 public:
  DesktopProgram();
  ~DesktopProgram();
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;

  // Runs the start-up with the program's argument. Returns the exit status when start-up ends
  // the program (a hand-over to a running instance, or a failure already reported), nothing
  // when the program runs on.
  std::optional<int> Start(const QString& argument);

  CMainFrame* Window() const;
  SharedModel* Model() const;
  TextService* Texts() const;

 private:
  std::unique_ptr<ProgramParts> m_parts;
};

// Runs the desktop program in this process; returns its exit status.
int RunDesktopProgram(int argc, char** argv);

}  // namespace quillhaven
