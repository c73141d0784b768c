#pragma once

#include <filesystem>

#include "app/startup/xdg_entries.h"

class QWidget;

namespace quillhaven {

class SharedModel;
class TextService;

// The program as the desktop's handler of feed: links and OPML files, and its start with the
// session: the first start's registration, the default-reader question once per run, and the
// autostart entry.
class ReaderRegistration {
 public:
  // `program` is the running program's path, the one the desktop entries name.
  ReaderRegistration(SharedModel& model, const TextService& texts, std::filesystem::path program);

  // The first start for the user registers the handlers, or asks where another reader has the
  // links. Runs once per user; later starts find the marker in the settings store.
  void FirstStartForUser(QWidget* parent);
  // The default-reader check: at most one question per run.
  void CheckOnce(QWidget* parent);
  // Writes or removes the session's autostart entry after the `AutoStart` setting.
  void ApplyAutostartSetting();
  bool Asked() const { return m_asked; }

 private:
  bool MayAsk() const;
  void CarryOut(ReaderRegistrationStep step, QWidget* parent);
  void Ask(QWidget* parent);
  void RegisterAndLog(bool feedLinksToo);

  SharedModel& m_model;
  const TextService& m_texts;
  std::filesystem::path m_program;
  bool m_asked = false;
};

}  // namespace quillhaven
