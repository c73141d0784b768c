#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <QObject>
#include <QString>

#include "app/commands/command_registry.h"
#include "app/settings/settings.h"

class QWidget;

namespace quillhaven {

// Reads the newest version off the user-interface thread, so the window keeps drawing while the
// maker's server is slow; ending the program cancels the download.
class UpdateCheckRun : public QObject {
  Q_OBJECT

 public:
  explicit UpdateCheckRun(QObject* parent = nullptr);
  ~UpdateCheckRun() override;

  bool Running() const { return m_running; }
  // Starts the download of the version document; Finished comes on this object's thread. A
  // second start while one runs is ignored.
  void Start(std::string url, Settings settings, std::filesystem::path workFolder);
  // Ends a running check; Finished does not come for it.
  void Cancel();

 signals:
  void Finished(const QString& newest);

 private:
  void Join();

  std::thread m_thread;
  std::shared_ptr<std::atomic<bool>> m_cancel;
  bool m_running = false;
};

class SharedModel;
class TextService;
class WebAddresses;

// The update command: the version document is read off this thread (a second choice meanwhile
// does nothing), and the answer is shown over the window, with the maker's site offered when a
// newer version is out.
class UpdateCheckCommand : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    QWidget& window;
    SharedModel& model;
    const TextService& texts;
    WebAddresses& web;
  };
  UpdateCheckCommand(Parts parts, QObject* parent);

  void RegisterCommands(CommandRegistry& registry);
  void Check();
  // Ending the program: the check ends without an answer.
  void Cancel();

 private:
  void Finished(const QString& newest);

  Parts m_parts;
  UpdateCheckRun* m_run;
};

}  // namespace quillhaven
