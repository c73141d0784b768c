#include "ui/update_check_run.h"

#include <utility>

#include <QMetaObject>

#include "app/update/update_check.h"
#include "platform/qt_text.h"

namespace quillhaven {

UpdateCheckRun::UpdateCheckRun(QObject* parent) : QObject(parent) {}

UpdateCheckRun::~UpdateCheckRun() {
  Cancel();
}

void UpdateCheckRun::Start(std::string url, Settings settings, std::filesystem::path workFolder) {
  if (m_running) {
    return;
  }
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
            m_running = false;
            emit Finished(ToQt(newest));
          }
        },
        Qt::QueuedConnection);
  });
}

void UpdateCheckRun::Cancel() {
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

}  // namespace quillhaven
