#pragma once

#include <filesystem>

#include "app/commands/command_registry.h"
#include "app/subscriptions/opml.h"

class QWidget;

namespace quillhaven {

class NavigationTree;
class SharedModel;
class TextService;

// A list level without a name gets one from the new-group dialog.
AskGroupName GroupNameFromDialog(QWidget* parent, const TextService& texts);

// Subscription lists in and out: the import command and a list handed over by a second start
// (both through a file dialog), a list given at start (at once), and the export command.
class OpmlCommands {
 public:
  OpmlCommands(QWidget* window, SharedModel& model, const TextService& texts, NavigationTree& tree);

  // The import and the export command.
  void RegisterCommands(CommandRegistry& registry);

  // The file dialog, opened on `proposed` where one is given, then the import.
  void ImportChosenFile(const std::filesystem::path& proposed = {});
  // The import without a dialog; the new groups show in the tree, expanded.
  void ImportFile(const std::filesystem::path& file);
  // A save dialog, then the whole group list written to the chosen file.
  void ExportToChosenFile();

 private:
  QWidget* m_window;
  SharedModel& m_model;
  const TextService& m_texts;
  NavigationTree& m_tree;
};

}  // namespace quillhaven
