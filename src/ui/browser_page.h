#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include "app/pages/browser_rules.h"
#include "ui/browser_addresses.h"

namespace quillhaven {

// Registers the program's scheme with the web engine; must run before the engine makes its first
// profile.
void RegisterProgramScheme();

// Answers the program's scheme: the one generated page and the pictures of one folder, by plain
// file name only, so that no page reaches any other file through it.
class ProgramSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  ProgramSchemeHandler(std::filesystem::path imagesFolder, QObject* parent);

  void SetPage(QByteArray html) { m_page = std::move(html); }
  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  std::filesystem::path m_imagesFolder;
  QByteArray m_page;
};

// Whatever the engine's own settings allow: no page but one the user typed reaches a local file,
// a local file page reaches nothing else, and a generated page reaches the web for pictures only,
// and only while the user lets it.
class RequestGuard : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

 public:
  // `mayFetchPicture` says whether a generated page may fetch a picture; without it, none from
  // the user's own network once local pictures are off.
  explicit RequestGuard(std::function<bool(const QUrl&, bool localPictures)> mayFetchPicture);
  // Whether generated pages may load their pictures from the web; the pages ask here too.
  void SetRemotePictures(bool on) { m_remotePictures = on; }
  bool RemotePictures() const { return m_remotePictures; }
  // Off while the page shown is one of a feed from out there: the engine reads a picture's
  // address its own way (percent escapes, wide digits), and asks here with what it reads.
  void SetLocalPictures(bool on) { m_localPictures = on; }
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  bool MayFetchPicture(const QUrl& url) const;

  std::function<bool(const QUrl&, bool)> m_mayFetchPicture;
  std::atomic<bool> m_remotePictures{true};
  std::atomic<bool> m_localPictures{true};
};

// Notes when the user last pressed a key or a mouse button in the view (or in the widget the
// engine draws the page in), so that what a page asks for by itself can be told from what the
// user did. It must outlive the view's page, which asks it.
class InputWatch : public QObject {
  Q_OBJECT

 public:
  explicit InputWatch(QWidget* view);
  // Milliseconds since the last press; nothing before the first.
  std::optional<std::int64_t> SinceLastInput() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* m_view;
  QElapsedTimer m_sinceInput;
};

// A page that shows no dialogs of its own, gives each page the powers its address allows and
// opens no windows by itself (the pane decides about those through newWindowRequested). Mail
// links go to the desktop; no other scheme leaves the engine.
class BrowserPage : public QWebEnginePage {
  Q_OBJECT

 public:
  // The guard must outlive the page; it says whether generated pages may load web pictures.
  // Mail links go to `handToDesktop` with the sign of who asked, from the engine and `input`,
  // which must outlive the page too. `powersOf` gives what a page of a scheme may do.
  BrowserPage(QWebEngineProfile* profile, const RequestGuard& guard, const InputWatch& input,
              std::function<void(const QUrl&, const UserSign&)> handToDesktop,
              std::function<PagePowers(const QString& scheme, bool remotePictures)> powersOf,
              QObject* parent);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message,
                        const QString& defaultValue, QString* result) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int lineNumber, const QString& sourceId) override;

 private:
  void ApplySafety(const QUrl& url);

  const RequestGuard& m_guard;
  const InputWatch& m_input;
  std::function<void(const QUrl&, const UserSign&)> m_handToDesktop;
  std::function<PagePowers(const QString&, bool)> m_powersOf;
};

}  // namespace quillhaven
