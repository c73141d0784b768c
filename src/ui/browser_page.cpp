#include "ui/browser_page.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QWebEngineCertificateError>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace quillhaven {

namespace {

// Beside the pictures, so that "quillhaven:images/x" and "images/x" in the page both find them.
constexpr char kPagePath[] = "feed.html";
constexpr char kImagesPrefix[] = "images/";

QByteArray ContentType(const QString& fileName) {
  const QString suffix = fileName.section('.', -1).toLower();
  if (suffix == "svg") {
    return "image/svg+xml";
  }
  if (suffix == "png") {
    return "image/png";
  }
  if (suffix == "gif") {
    return "image/gif";
  }
  if (suffix == "jpg" || suffix == "jpeg") {
    return "image/jpeg";
  }
  if (suffix == "ico") {
    return "image/x-icon";
  }
  return "application/octet-stream";
}

// A name that stays inside the folder: no separators, no "." or "..", nothing hidden.
bool IsPlainFileName(const QString& name) {
  return !name.isEmpty() && !name.startsWith('.') && !name.contains('/') && !name.contains('\\') &&
         !name.contains(QChar(0));
}

void Reply(QWebEngineUrlRequestJob* job, const QByteArray& type, QByteArray bytes) {
  auto* buffer = new QBuffer(job);
  buffer->setData(std::move(bytes));
  job->reply(type, buffer);
}

}  // namespace

QUrl GeneratedPageUrl() {
  return QUrl(QString(kBrowserScheme) + ":" + kPagePath);
}

QUrl ProgramImageUrl(const QString& fileName) {
  return QUrl(QString(kBrowserScheme) + ":" + kImagesPrefix + fileName);
}

bool IsGeneratedAddress(const QUrl& url) {
  return url.scheme() == kBrowserScheme || url.isLocalFile();
}

void RegisterBrowserSchemes() {
  if (::geteuid() == 0) {
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  }
  // The engine shares its drawing contexts with the widgets; it must be told before they exist.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QWebEngineUrlScheme scheme(kBrowserScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  // Local: web pages cannot reach into it; local access: its pages may show its own pictures.
  scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
  QWebEngineUrlScheme::registerScheme(scheme);
}

ProgramSchemeHandler::ProgramSchemeHandler(std::filesystem::path imagesFolder, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_imagesFolder(std::move(imagesFolder)) {}

void ProgramSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QString path = job->requestUrl().path();
  if (path == kPagePath) {
    Reply(job, "text/html;charset=utf-8", m_page);
    return;
  }
  if (path.startsWith(kImagesPrefix)) {
    const QString name = path.mid(static_cast<qsizetype>(sizeof(kImagesPrefix) - 1));
    std::error_code error;
    const std::filesystem::path file = m_imagesFolder / name.toStdString();
    if (IsPlainFileName(name) && std::filesystem::is_regular_file(file, error)) {
      QFile input(QString::fromStdString(file.string()));
      if (input.open(QIODevice::ReadOnly)) {
        Reply(job, ContentType(name), input.readAll());
        return;
      }
    }
  }
  job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

void LocalFileGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (info.requestUrl().isLocalFile() && info.firstPartyUrl().scheme() == kBrowserScheme) {
    info.block(true);
  }
}

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
  // A page with a doubtful certificate is not shown, and the user is not asked about it.
  connect(this, &QWebEnginePage::certificateError,
          [](QWebEngineCertificateError error) { error.rejectCertificate(); });
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (isMainFrame) {
    ApplySafety(url);
  }
  return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void BrowserPage::ApplySafety(const QUrl& url) {
  const bool web = url.scheme() != kBrowserScheme;
  QWebEngineSettings* page = settings();
  page->setAttribute(QWebEngineSettings::JavascriptEnabled, web);
  page->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, web);
  page->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, web);
}

QWebEnginePage* BrowserPage::createWindow(WebWindowType) {
  return nullptr;
}

void BrowserPage::javaScriptAlert(const QUrl&, const QString&) {}

bool BrowserPage::javaScriptConfirm(const QUrl&, const QString&) {
  return false;
}

bool BrowserPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
  return false;
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                           const QString&) {}

}  // namespace quillhaven
