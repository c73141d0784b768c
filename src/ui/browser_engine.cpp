#include "ui/browser_engine.h"

#include <cstdlib>

#include <unistd.h>

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSurfaceFormat>

#include "base/folders.h"

// Qt's own setter of the context every OpenGL context of the process shares with (exported by
// Qt GUI, declared only in its private headers). The engine draws through it.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace quillhaven {

namespace {

// What the application makes at its start when told to share contexts, made here instead, just
// before the engine loads: a start that shows no web page loads no OpenGL at all.
void ShareDrawingContexts() {
  if (QOpenGLContext::globalShareContext() != nullptr) {
    return;
  }
  auto* context = new QOpenGLContext(QCoreApplication::instance());
  context->setFormat(QSurfaceFormat::defaultFormat());
  if (context->create()) {
    qt_gl_set_global_share_context(context);
  } else {
    delete context;
  }
}

}  // namespace

BrowserEngineFactory* LoadBrowserEngine(std::string* why) {
  // Loaded once and kept: the engine cannot be unloaded while the process lives.
  static QPluginLoader* loader = nullptr;
  static BrowserEngineFactory* factory = nullptr;
  if (factory != nullptr) {
    return factory;
  }
  if (loader == nullptr) {
    ShareDrawingContexts();
    loader = new QPluginLoader(
        QString::fromStdString((ProgramFolder() / kBrowserEngineModule).string()));
    loader->setLoadHints(QLibrary::PreventUnloadHint);
  }
  factory = qobject_cast<BrowserEngineFactory*>(loader->instance());
  if (factory == nullptr && why != nullptr) {
    *why = loader->errorString().toStdString();
  }
  return factory;
}

void PrepareBrowserEngine() {
  if (::geteuid() == 0) {
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  }
  // The engine's views draw with OpenGL; the contexts they share are made when it loads.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

}  // namespace quillhaven
