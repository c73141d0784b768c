#include "ui/opml_commands.h"

#include <optional>
#include <string>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "app/commands/command_table.h"
#include "app/state/shared_model.h"
#include "app/subscriptions/opml.h"
#include "app/texts/file_filter.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "dialogs/group_dialogs.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "ui/navigation_tree.h"

namespace quillhaven {

namespace {

constexpr const char* kOpmlSuffix = "opml";
constexpr const char* kExportFileName = "Quillhaven.opml";

QString DialogCaption(const TextService& texts, int menuText) {
  return ToQt(texts.Text(menuText)).remove('&').remove(QStringLiteral("..."));
}

}  // namespace

OpmlCommands::OpmlCommands(QWidget* window, SharedModel& model, const TextService& texts,
                           NavigationTree& tree)
    : m_window(window), m_model(model), m_texts(texts), m_tree(tree) {}

void OpmlCommands::RegisterCommands(CommandRegistry& registry) {
  registry.Register(kCmdImportOpml, [this] { ImportChosenFile(); });
  registry.Register(kCmdExportOpml, [this] { ExportToChosenFile(); });
}

void OpmlCommands::ImportChosenFile(const std::filesystem::path& proposed) {
  QFileDialog dialog(m_window, DialogCaption(m_texts, kTextMenuImportOpml),
                     proposed.empty() ? QDir::homePath() : ToQt(proposed.parent_path().string()),
                     ToQt(FileDialogFilter(m_texts.Text(kTextOpmlFileFilter))));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!proposed.empty()) {
    dialog.selectFile(ToQt(proposed.string()));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return;
  }
  ImportFile(FromQt(dialog.selectedFiles().constFirst()));
}

AskGroupName GroupNameFromDialog(QWidget* parent, const TextService& texts) {
  return [parent, &texts]() -> std::optional<std::string> {
    CDlgNewGroup dialog(texts, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.name().empty()) {
      return std::nullopt;
    }
    return dialog.name();
  };
}

void OpmlCommands::ImportFile(const std::filesystem::path& file) {
  const ModelImport imported =
      ImportOpmlIntoModel(m_model, file, GroupNameFromDialog(m_window, m_texts));
  // Groups made before a failure stay, and so they show.
  m_tree.AppendGroups(imported.firstNewGroup);
  if (imported.result != 1) {
    ShowWarning(m_window, m_texts, kTextMsgOpmlImportFailed);
  }
}

void OpmlCommands::ExportToChosenFile() {
  QFileDialog dialog(m_window, DialogCaption(m_texts, kTextMenuExportOpml), QDir::homePath(),
                     ToQt(FileDialogFilter(m_texts.Text(kTextOpmlFileFilter))));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(kOpmlSuffix);
  dialog.selectFile(kExportFileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return;
  }
  const GroupList groups = m_model.Locked()->settings.groups;
  if (!ExportOpml(groups, FromQt(dialog.selectedFiles().constFirst()))) {
    ShowWarning(m_window, m_texts, kTextMsgOpmlExportFailed);
  }
}

}  // namespace quillhaven
