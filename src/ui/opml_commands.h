#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <thread>

#include <QObject>

#include "app/commands/command_registry.h"
#include "app/subscriptions/opml.h"

class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

namespace quillhaven {

class NavigationTree;
class SharedModel;
class TextService;

// A list level without a name gets one from the new-group dialog.
AskGroupName GroupNameFromDialog(QWidget* parent, const TextService& texts);

// Subscription lists in and out: the import command and a list handed over by a second start
// (both through a file dialog), a list given at start (at once), and the export command.
//
// A list is read off the window's thread, however long it is, while a line in the status bar
// tells how far the reading got and offers to cancel it. The reading never touches the model;
// its result comes back to the window's thread queued, which then names the unnamed groups, adds
// the groups to the model and the tree and tells what failed or was left out. A list asked for
// while another one is imported waits its turn.
class OpmlCommands : public QObject {
  Q_OBJECT

 public:
  OpmlCommands(QWidget* window, SharedModel& model, const TextService& texts, NavigationTree& tree,
               QStatusBar* statusBar);
  // Cancels a reading and waits for its thread.
  ~OpmlCommands() override;
  OpmlCommands(const OpmlCommands&) = delete;
  OpmlCommands& operator=(const OpmlCommands&) = delete;

  // The import and the export command.
  void RegisterCommands(CommandRegistry& registry);

  // The file dialog, opened on `proposed` where one is given, then the import.
  void ImportChosenFile(const std::filesystem::path& proposed = {});
  // The import without a dialog; the new groups show in the tree, expanded.
  void ImportFile(const std::filesystem::path& file);
  // Ends the reading of the list being imported; nothing of it is added.
  void CancelImport();
  // Whether a list is being imported or waits for it.
  bool Importing() const { return m_busy || !m_waiting.empty(); }
  // A save dialog, then the whole group list written to the chosen file.
  void ExportToChosenFile();
  // The progress line's texts in the language now chosen.
  void Retext();

 private:
  void StartNext();
  void ShowProgress(std::size_t feeds);
  void ReadFinished(const OpmlList& read);
  void JoinReader();

  QWidget* m_window;
  SharedModel& m_model;
  const TextService& m_texts;
  NavigationTree& m_tree;
  QStatusBar* m_statusBar;
  QWidget* m_progressLine;
  QLabel* m_progressText;
  QPushButton* m_cancelButton;

  std::deque<std::filesystem::path> m_waiting;
  // From the start of a reading until its result was added; a cancelled reading ends it at once.
  bool m_busy = false;
  std::filesystem::path m_reading;
  std::size_t m_feedsRead = 0;
  // One flag per reading: a result or a progress of a cancelled reading that arrives late, even
  // while a later one runs, is dropped.
  std::shared_ptr<std::atomic<bool>> m_cancel;
  std::thread m_reader;
};

}  // namespace quillhaven
