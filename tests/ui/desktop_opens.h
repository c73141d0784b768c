#pragma once

#include <vector>

#include <QObject>
#include <QUrl>

namespace quillhaven::test {

// Takes the addresses handed to the desktop (web addresses and local files) while it lives, so no
// real program starts, and keeps them in order.
class DesktopOpens : public QObject {
  Q_OBJECT

 public:
  DesktopOpens();
  ~DesktopOpens() override;
  DesktopOpens(const DesktopOpens&) = delete;
  DesktopOpens& operator=(const DesktopOpens&) = delete;

  std::vector<QUrl> urls;

 public slots:
  void Open(const QUrl& url);
};

}  // namespace quillhaven::test
