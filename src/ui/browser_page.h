#pragma once

#include <atomic>
#include <filesystem>
#include <functional>

#include <QByteArray>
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
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  // Whether generated pages may load their pictures from the web; the pages ask here too.
  void SetRemotePictures(bool on) { m_remotePictures = on; }
  bool RemotePictures() const { return m_remotePictures; }
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  std::atomic<bool> m_remotePictures{true};
};

// A page that shows no dialogs of its own, gives each page the powers its address allows and
// opens no windows by itself (the pane decides about those through newWindowRequested). Mail
// links go to the desktop; no other scheme leaves the engine.
class BrowserPage : public QWebEnginePage {
  Q_OBJECT

 public:
  // The guard must outlive the page; it says whether generated pages may load web pictures.
  // Mail links go to `handToDesktop`.
  // `powersOf` gives what a page of a scheme may do.
  BrowserPage(QWebEngineProfile* profile, const RequestGuard& guard,
              std::function<void(const QUrl&)> handToDesktop,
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
  std::function<void(const QUrl&)> m_handToDesktop;
  std::function<PagePowers(const QString&, bool)> m_powersOf;
};

}  // namespace quillhaven
