/*
 * Fetches the newest version on a worker thread and hands it back to the object's own thread by a
 * queued call, where the command compares it with the running program and informs or asks. Each
 * run has its own shared cancel flag, tested before posting and again on delivery, so a late
 * answer from a cancelled run is dropped even when another run has begun. Check puts up the wait
 * cursor that Finished takes down.
 */
#include "ui/update_check_run.h"

#include <utility>

#include <QApplication>
#include <QMetaObject>

#include "app/commands/command_table.h"
#include "app/state/shared_model.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "app/update/update_check.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "ui/web_addresses.h"

namespace quillhaven {

UpdateCheckRun::UpdateCheckRun(QObject* parent) : QObject(parent) {}

UpdateCheckRun::~UpdateCheckRun() {
  Cancel();
}

void UpdateCheckRun::Start(std::string url, Settings settings, std::filesystem::path workFolder) {
  if (m_running) {
    return;
  }
  // A run that ended normally clears m_running but leaves its thread joinable, and assigning over
  // a joinable std::thread ends the program.
  Join();
  m_running = true;
  m_cancel = std::make_shared<std::atomic<bool>>(false);
  // The object outlives the thread: its destructor cancels and joins.
  m_thread = std::thread([this, cancel = m_cancel, url = std::move(url),
                          settings = std::move(settings), workFolder = std::move(workFolder)] {
    const std::string newest = ReadNewestVersion(url, settings, workFolder, cancel.get());
    if (*cancel) {
      return;
    }
    // Posted to the object's thread; a run cancelled meanwhile reports nothing.
    QMetaObject::invokeMethod(
        this,
        [this, cancel, newest] {
          if (!*cancel) {
            // Cleared before the signal, so a slot connected to it already sees the run as over
            // and may start another.
            m_running = false;
            emit Finished(ToQt(newest));
          }
        },
        Qt::QueuedConnection);
  });
}

void UpdateCheckRun::Cancel() {
  // There is no flag before the first Start. It has to be set ahead of the join, which would
  // otherwise wait for the reading to run its full course.
  if (m_cancel) {
    *m_cancel = true;
  }
  m_running = false;
  Join();
}

void UpdateCheckRun::Join() {
  if (m_thread.joinable()) {
    m_thread.join();
  }
}

UpdateCheckCommand::UpdateCheckCommand(Parts parts, QObject* parent)
    : QObject(parent), m_parts(parts), m_run(new UpdateCheckRun(this)) {
  connect(m_run, &UpdateCheckRun::Finished, this, &UpdateCheckCommand::Finished);
}

void UpdateCheckCommand::RegisterCommands(CommandRegistry& registry) {
  registry.Register(kCmdCheckForUpdates, [this] { Check(); });
}

void UpdateCheckCommand::Check() {
  if (m_run->Running()) {
    return;
  }
  // The wait cursor stands until the answer comes.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Address, settings and folder are passed by value, so the thread never reaches into the model.
  m_run->Start(m_parts.texts.Text(kTextVersionDocumentUrl), m_parts.model.Locked()->settings,
               m_parts.model.GetFolders().data);
}

void UpdateCheckCommand::Cancel() {
  m_run->Cancel();
}

void UpdateCheckCommand::Finished(const QString& newest) {
  // Taken down first, so that neither message below stands under the wait cursor.
  QApplication::restoreOverrideCursor();
  const TextService& texts = m_parts.texts;
  if (!IsNewerThanProgram(FromQt(newest))) {
    ShowInformation(&m_parts.window, texts, kTextMsgNoNewVersion);
    return;
  }
  const QString question = ToQt(texts.Text(kTextMsgNewVersion)) + ' ' + ToQtLine(FromQt(newest)) +
                           QStringLiteral("\n\n") + ToQt(texts.Text(kTextMsgDownloadNewVersion));
  if (AskYesNo(&m_parts.window, texts, question)) {
    m_parts.web.Open(texts.Text(kTextMakerWebSite), AddressOrigin::kProgram);
  }
}

}  // namespace quillhaven
