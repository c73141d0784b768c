/*
 * Imports and exports the group list as OPML, reading imports on a thread with progress and a
 * cancel button in the status bar. ImportFile queues a path and StartNext begins one reading at a
 * time; its result is posted to this object's thread, where ReadFinished adds it to the model and
 * the tree and starts the next file. m_busy stays set from the start until the result is added or
 * the import is cancelled. Each reading has its own cancel flag, so late calls from a cancelled
 * one are dropped. Export runs on the calling thread.
 */
#include "ui/opml_commands.h"

#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QStatusBar>

#include "app/commands/command_table.h"
#include "app/state/shared_model.h"
#include "app/subscriptions/opml.h"
#include "app/texts/file_filter.h"
#include "app/texts/text_format.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "dialogs/group_dialogs.h"
#include "platform/messages.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"
#include "ui/navigation_tree.h"

namespace quillhaven {

namespace {

constexpr const char* kOpmlSuffix = "opml";
constexpr const char* kExportFileName = "Quillhaven.opml";
// How long the status bar says that an import was cancelled.
constexpr int kCancelledMessageMs = 5000;

// Drops each '&' and each "..." from the menu text, so "&Import..." becomes "Import".
QString DialogCaption(const TextService& texts, int menuText) {
  return ToQt(texts.Text(menuText)).remove('&').remove(QStringLiteral("..."));
}

}  // namespace

OpmlCommands::OpmlCommands(QWidget* window, SharedModel& model, const TextService& texts,
                           NavigationTree& tree, QStatusBar* statusBar)
    : m_window(window),
      m_model(model),
      m_texts(texts),
      m_tree(tree),
      m_statusBar(statusBar),
      m_progressLine(new QWidget(statusBar)),
      m_progressText(NewPlainLabel(m_progressLine)),
      m_cancelButton(new QPushButton(m_progressLine)) {
  m_progressLine->setObjectName("opmlImportProgress");
  m_cancelButton->setObjectName("opmlImportCancel");
  auto* layout = new QHBoxLayout(m_progressLine);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_progressText);
  layout->addWidget(m_cancelButton);
  statusBar->addPermanentWidget(m_progressLine);
  m_progressLine->hide();
  connect(m_cancelButton, &QPushButton::clicked, this, &OpmlCommands::CancelImport);
  Retext();
}

// Setting the flag first asks the reader to stop early, so the join need not wait for a full load.
// The join is required because the thread uses this object. Calls still in the queue are discarded
// by Qt along with their receiver.
OpmlCommands::~OpmlCommands() {
  if (m_cancel) {
    m_cancel->store(true);
  }
  JoinReader();
}

void OpmlCommands::Retext() {
  m_cancelButton->setText(ToQt(m_texts.Text(kTextOpmlImportCancel)));
  // m_reading is filled only while a file is being read, so it also tells whether there is a
  // progress text to renew.
  if (!m_reading.empty()) {
    ShowProgress(m_feedsRead);
  }
}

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

// The returned function keeps the parent pointer and a reference to the texts, so both must
// outlive it. A cancelled dialog and an empty name both give nullopt.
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
  m_waiting.push_back(file);
  StartNext();
}

void OpmlCommands::StartNext() {
  if (m_busy || m_waiting.empty()) {
    return;
  }
  m_busy = true;
  m_reading = m_waiting.front();
  m_waiting.pop_front();
  m_feedsRead = 0;
  // A cancelled reading may still be in a long load; it ends before the next one starts.
  JoinReader();
  // A fresh flag for each reading: resetting the old one would bring the cancelled reading's
  // queued calls back to life, since they share it.
  m_cancel = std::make_shared<std::atomic<bool>>(false);
  ShowProgress(0);
  m_progressLine->show();
  // The thread reads the file only and touches neither a widget nor the model; everything it
  // reports is posted to this object's thread. The destructor joins it, so `this` outlives every
  // call posted here.
  const auto read = [this, cancel = m_cancel](const std::filesystem::path& file) {
    OpmlReadWatch watch;
    // The raw pointer stays valid during the reading because this lambda holds a share of the
    // flag.
    watch.cancel = cancel.get();
    watch.progress = [this, cancel](std::size_t feeds) {
      QMetaObject::invokeMethod(
          this,
          [this, cancel, feeds] {
            // Tested on delivery, since the import may be cancelled after the call was posted.
            // CancelImport sets the flag before the next file starts, so an old count cannot
            // appear under the new name.
            if (!*cancel) {
              ShowProgress(feeds);
            }
          },
          Qt::QueuedConnection);
    };
    OpmlList list = ReadOpmlList(file, watch);
    QMetaObject::invokeMethod(
        this,
        [this, cancel, list = std::move(list)] {
          if (!*cancel) {
            ReadFinished(list);
          }
        },
        Qt::QueuedConnection);
  };
  try {
    // std::thread copies the path, so CancelImport can clear m_reading while the thread still
    // reads.
    m_reader = std::thread(read, m_reading);
  } catch (const std::system_error&) {
    // No thread to be had: the list is read here, and the window waits for it.
    read(m_reading);
  }
}

void OpmlCommands::ShowProgress(std::size_t feeds) {
  // Kept so that Retext can write the same line again in another language.
  m_feedsRead = feeds;
  const std::string name = m_reading.filename().string();
  m_progressText->setText(ToQtLine(feeds == 0 ? FormatText(m_texts.Text(kTextOpmlImporting), {name})
                                              : FormatText(m_texts.Text(kTextOpmlImportingFeeds),
                                                           {name, std::to_string(feeds)})));
}

void OpmlCommands::CancelImport() {
  if (!m_cancel || m_reading.empty()) {
    return;
  }
  m_cancel->store(true);
  m_reading.clear();
  m_progressLine->hide();
  m_statusBar->showMessage(ToQt(m_texts.Text(kTextOpmlImportCancelled)), kCancelledMessageMs);
  // ReadFinished is not run for a cancelled reading, so the next file has to be let in from here.
  // StartNext then joins the old thread if a file is waiting.
  m_busy = false;
  StartNext();
}

void OpmlCommands::ReadFinished(const OpmlList& read) {
  // From here on the import only adds what was read: there is nothing left to cancel.
  m_reading.clear();
  m_progressLine->hide();
  const ModelImport imported =
      AddOpmlListToModel(m_model, read, GroupNameFromDialog(m_window, m_texts));
  // Groups made before a failure stay, and so they show.
  m_tree.AppendGroups(imported.firstNewGroup);
  if (const std::string message = OpmlImportMessage(imported, m_texts); !message.empty()) {
    ShowWarning(m_window, m_texts, ToQt(message));
  }
  // Cleared after the dialogs above: an import requested while one of them is open is queued and
  // starts here.
  m_busy = false;
  StartNext();
}

// A thread that has finished its work is still joinable, and assigning a new one to m_reader in
// that state would end the program. After a reading done without a thread there is nothing to
// join.
void OpmlCommands::JoinReader() {
  if (m_reader.joinable()) {
    m_reader.join();
  }
}

void OpmlCommands::ExportToChosenFile() {
  QFileDialog dialog(m_window, DialogCaption(m_texts, kTextMenuExportOpml), QDir::homePath(),
                     ToQt(FileDialogFilter(m_texts.Text(kTextOpmlFileFilter))));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without a suffix gets this one: "feeds" is saved as "feeds.opml".
  dialog.setDefaultSuffix(kOpmlSuffix);
  dialog.selectFile(kExportFileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return;
  }
  // The list is copied so that the model is not locked while the file is written.
  const GroupList groups = m_model.Locked()->settings.groups;
  if (!ExportOpml(groups, FromQt(dialog.selectedFiles().constFirst()))) {
    ShowWarning(m_window, m_texts, kTextMsgOpmlExportFailed);
  }
}

}  // namespace quillhaven
