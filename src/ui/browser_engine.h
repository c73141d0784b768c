#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include "app/pages/browser_rules.h"

class QPrinter;
class QWidget;

namespace quillhaven {

// What the web engine reports to the browser pane. `sign` tells whether the user asked (see
// IsUsersRequest).
struct BrowserEngineEvents {
  std::function<void()> loadStarted;
  std::function<void(const QUrl& url)> loadFinished;
  std::function<void(const QString& link)> linkHovered;
  // A page asks for a window of its own; the pane decides.
  std::function<void(const QUrl& requested, const UserSign& sign)> newWindowRequested;
  std::function<void()> printFinished;
  // Mail links leave for the desktop through the program's one check.
  std::function<void(const QUrl& url, const UserSign& sign)> handToDesktop;
  // What a page of this scheme may do (script, local files, the web).
  std::function<PagePowers(const QString& scheme, bool remotePictures)> powersOf;
  // Whether a generated page may fetch this picture (see MayFetchPicture).
  std::function<bool(const QUrl& picture, bool localPictures)> mayFetchPicture;
};

// One web view of the engine with its profile, the program's scheme and the request guard.
class BrowserEngineView {
 public:
  virtual ~BrowserEngineView() = default;
  // The view's widget; it goes with this object.
  virtual QWidget* Widget() const = 0;
  virtual void Load(const QUrl& url) = 0;
  // The page the program's scheme serves as its generated page.
  virtual void SetGeneratedPage(const QByteArray& html) = 0;
  virtual void SetRemotePictures(bool on) = 0;
  // Off for the pages of a feed from out there: no picture from the user's own network.
  virtual void SetLocalPictures(bool on) = 0;
  virtual void Back() = 0;
  virtual void Forward() = 0;
  virtual void Stop() = 0;
  virtual void Reload() = 0;
  // The printer must live until printFinished.
  virtual void Print(QPrinter* printer) = 0;
  [[nodiscard]] virtual bool IsLoading() const = 0;
  // Scrolls the page down by most of a screen unless its end is in view already; `done` hears
  // whether it scrolled.
  virtual void ScrollPageDown(std::function<void(bool scrolled)> done) = 0;
};

// The engine module's one object.
class BrowserEngineFactory {
 public:
  virtual ~BrowserEngineFactory() = default;
  [[nodiscard]] virtual std::unique_ptr<BrowserEngineView> CreateView(
      QWidget* parent, const std::filesystem::path& imagesFolder, bool remotePictures,
      BrowserEngineEvents events) = 0;
};

// The module's file name beside the executable.
inline constexpr const char* kBrowserEngineModule = "quillhaven-browser-engine.so";

// Loads the engine module from beside the executable on its first use, so that a program that
// shows no web page never loads the engine; nullptr and the loader's reason when it cannot.
BrowserEngineFactory* LoadBrowserEngine(std::string* why);

// What the engine needs before the QApplication exists: drawing with OpenGL, and no sandbox where
// it cannot start (as root).
void PrepareBrowserEngine();

}  // namespace quillhaven

#define QH_BROWSER_ENGINE_IID "de.tovrik.Quillhaven.BrowserEngine/1"
Q_DECLARE_INTERFACE(quillhaven::BrowserEngineFactory, QH_BROWSER_ENGINE_IID)
