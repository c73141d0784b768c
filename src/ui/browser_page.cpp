#include "ui/browser_page.h"

#include <system_error>
#include <utility>

#include <QBuffer>
#include <QChildEvent>
#include <QEvent>
#include <QFile>
#include <QWebEngineCertificateError>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWidget>

namespace quillhaven {

namespace {

constexpr const char* kPagePath = kGeneratedPagePath;
constexpr const char* kImagesPrefix = kProgramImagesPrefix;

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

void Reply(QWebEngineUrlRequestJob* job, const QByteArray& type, const QByteArray& bytes) {
  auto* buffer = new QBuffer(job);
  buffer->setData(bytes);
  job->reply(type, buffer);
}

// The schemes the engine shows itself; everything else would leave for the desktop.
bool IsShownInThePane(const QString& scheme) {
  for (const char* shown : {"http", "https", "file", "about", "data", "blob", kBrowserScheme}) {
    if (scheme == QLatin1String(shown)) {
      return true;
    }
  }
  return false;
}

}  // namespace

void RegisterProgramScheme() {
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
    const QString name =
        path.mid(static_cast<qsizetype>(std::char_traits<char>::length(kImagesPrefix)));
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

RequestGuard::RequestGuard(std::function<bool(const QUrl&, bool)> mayFetchPicture)
    : m_mayFetchPicture(std::move(mayFetchPicture)) {}

bool RequestGuard::MayFetchPicture(const QUrl& url) const {
  const bool local = m_localPictures;
  return m_mayFetchPicture ? m_mayFetchPicture(url, local) : local;
}

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl& url = info.requestUrl();
  const QString from = info.firstPartyUrl().scheme();
  const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
  if (url.isLocalFile()) {
    // A local page only when the user asked for it: typed, or reached from there (a link inside
    // a local listing, back, forward, reload). The engine itself keeps web pages from linking to
    // one.
    using Info = QWebEngineUrlRequestInfo;
    const Info::NavigationType how = info.navigationType();
    const bool asked = how == Info::NavigationTypeTyped ||
                       (from == QLatin1String("file") && (how == Info::NavigationTypeLink ||
                                                          how == Info::NavigationTypeBackForward ||
                                                          how == Info::NavigationTypeReload));
    info.block(!mainFrame || !asked);
    return;
  }
  if (mainFrame) {
    return;
  }
  if (from == QLatin1String("file")) {
    info.block(true);
  } else if (from == QLatin1String(kBrowserScheme) &&
             url.scheme() != QLatin1String(kBrowserScheme)) {
    const bool picture = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage;
    info.block(!picture || !m_remotePictures || !MayFetchPicture(url));
  }
}

InputWatch::InputWatch(QWidget* view) : m_view(view) {
  view->installEventFilter(this);
  // The engine draws the page in a widget of its own inside the view, made with the first page;
  // the view's context menu is its child too, so a choice from it counts as well.
  for (QObject* child : view->children()) {
    child->installEventFilter(this);
  }
}

std::optional<std::int64_t> InputWatch::SinceLastInput() const {
  if (!m_sinceInput.isValid()) {
    return std::nullopt;
  }
  return m_sinceInput.elapsed();
}

bool InputWatch::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
      if (watched == m_view) {
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
      m_sinceInput.start();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

BrowserPage::BrowserPage(QWebEngineProfile* profile, const RequestGuard& guard,
                         const InputWatch& input,
                         std::function<void(const QUrl&, const UserSign&)> handToDesktop,
                         std::function<PagePowers(const QString&, bool)> powersOf, QObject* parent)
    : QWebEnginePage(profile, parent),
      m_guard(guard),
      m_input(input),
      m_handToDesktop(std::move(handToDesktop)),
      m_powersOf(std::move(powersOf)) {
  // Addresses of schemes the engine does not know come to acceptNavigationRequest when the user
  // clicks them, which lets mail links through and refuses the rest; never without a click.
  settings()->setUnknownUrlSchemePolicy(
      QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
  // A page with a doubtful certificate is not shown, and the user is not asked about it.
  connect(this, &QWebEnginePage::certificateError,
          [](QWebEngineCertificateError error) { error.rejectCertificate(); });
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  const QString scheme = url.scheme();
  if (scheme == QLatin1String("mailto")) {
    // Writing mail is the desktop's; the pane sends it there only when the user asked. The
    // engine reports a script's navigation long after a click as a clicked link too, so the
    // time since the user's own input goes along.
    if (m_handToDesktop) {
      m_handToDesktop(url, {type == NavigationTypeLinkClicked, m_input.SinceLastInput()});
    }
    return false;
  }
  // Any other scheme the engine cannot show itself would go to the desktop's handler.
  if (!IsShownInThePane(scheme)) {
    return false;
  }
  if (isMainFrame) {
    ApplySafety(url);
  }
  return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void BrowserPage::ApplySafety(const QUrl& url) {
  // Without its rule a page gets no powers.
  const PagePowers powers =
      m_powersOf ? m_powersOf(url.scheme(), m_guard.RemotePictures()) : PagePowers{};
  QWebEngineSettings* page = settings();
  page->setAttribute(QWebEngineSettings::JavascriptEnabled, powers.script);
  page->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, powers.localFiles);
  page->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, powers.remote);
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
