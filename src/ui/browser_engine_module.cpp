// The web engine's side of the browser pane, in a module of its own: the program loads it with
// the first page it shows, so that a start that shows none never loads the engine.
#include <QObject>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "ui/browser_engine.h"
#include "ui/browser_page.h"

namespace quillhaven {

namespace {

class EngineView : public BrowserEngineView {
 public:
  EngineView(QWidget* parent, const std::filesystem::path& imagesFolder, bool remotePictures,
             BrowserEngineEvents events)
      : m_events(std::move(events)) {
    m_guard = new RequestGuard(m_events.mayFetchPicture);
    m_guard->SetRemotePictures(remotePictures);
    // Off the record: the engine keeps its cookies and cache in memory and writes nothing.
    m_profile = new QWebEngineProfile();
    m_schemes = new ProgramSchemeHandler(imagesFolder, m_profile);
    m_profile->installUrlSchemeHandler(kBrowserScheme, m_schemes);
    m_profile->setUrlRequestInterceptor(m_guard);
    m_view = new QWebEngineView(parent);
    // Before the page, so that the widget the engine draws it in is watched from its start.
    m_input = new InputWatch(m_view);
    m_page = new BrowserPage(m_profile, *m_guard, *m_input, m_events.handToDesktop,
                             m_events.powersOf, m_view);
    m_view->setPage(m_page);
    QObject::connect(m_page, &QWebEnginePage::loadStarted, m_view, [this] {
      if (m_events.loadStarted) {
        m_events.loadStarted();
      }
    });
    QObject::connect(m_page, &QWebEnginePage::loadFinished, m_view, [this] {
      if (m_events.loadFinished) {
        m_events.loadFinished(m_page->url());
      }
    });
    QObject::connect(m_page, &QWebEnginePage::linkHovered, m_view, [this](const QString& link) {
      if (m_events.linkHovered) {
        m_events.linkHovered(link);
      }
    });
    QObject::connect(m_page, &QWebEnginePage::newWindowRequested, m_view,
                     [this](QWebEngineNewWindowRequest& request) {
                       if (m_events.newWindowRequested) {
                         m_events.newWindowRequested(
                             request.requestedUrl(),
                             {request.isUserInitiated(), m_input->SinceLastInput()});
                       }
                     });
    QObject::connect(m_view, &QWebEngineView::printFinished, m_view, [this] {
      if (m_events.printFinished) {
        m_events.printFinished();
      }
    });
  }

  ~EngineView() override {
    // The page goes before the profile it was made with, the profile before its guard, the view
    // before the watch its page asks.
    delete m_view;
    delete m_input;
    delete m_profile;
    delete m_guard;
  }
  EngineView(const EngineView&) = delete;
  EngineView& operator=(const EngineView&) = delete;

  QWidget* Widget() const override { return m_view; }
  void Load(const QUrl& url) override { m_view->setUrl(url); }
  void SetGeneratedPage(const QByteArray& html) override { m_schemes->SetPage(html); }
  void SetRemotePictures(bool on) override { m_guard->SetRemotePictures(on); }
  void SetLocalPictures(bool on) override { m_guard->SetLocalPictures(on); }
  void Back() override { m_view->back(); }
  void Forward() override { m_view->forward(); }
  void Stop() override { m_view->stop(); }
  void Reload() override { m_view->reload(); }
  void Print(QPrinter* printer) override { m_view->print(printer); }
  bool IsLoading() const override { return m_page->isLoading(); }
  void ScrollPageDown(std::function<void(bool scrolled)> done) override {
    // In a world of its own: it runs where the page's own script is off, and the page cannot
    // change what it does.
    static const QString kScroll = QStringLiteral(
        "(function() {"
        "  var box = document.scrollingElement || document.documentElement;"
        "  if (!box || box.scrollTop + window.innerHeight >= box.scrollHeight - 2) return false;"
        "  window.scrollBy(0, Math.max(window.innerHeight - 40, window.innerHeight * 0.8));"
        "  return true;"
        "})()");
    m_page->runJavaScript(
        kScroll, QWebEngineScript::ApplicationWorld,
        [done = std::move(done)](const QVariant& scrolled) { done(scrolled.toBool()); });
  }

 private:
  BrowserEngineEvents m_events;
  RequestGuard* m_guard = nullptr;
  QWebEngineProfile* m_profile = nullptr;
  ProgramSchemeHandler* m_schemes = nullptr;
  QWebEngineView* m_view = nullptr;
  InputWatch* m_input = nullptr;
  BrowserPage* m_page = nullptr;
};

}  // namespace

class BrowserEngineModule : public QObject, public BrowserEngineFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QH_BROWSER_ENGINE_IID)
  Q_INTERFACES(quillhaven::BrowserEngineFactory)

 public:
  // The scheme must be known before the engine makes its first profile, which is here.
  BrowserEngineModule() { RegisterProgramScheme(); }

  std::unique_ptr<BrowserEngineView> CreateView(QWidget* parent,
                                                const std::filesystem::path& imagesFolder,
                                                bool remotePictures,
                                                BrowserEngineEvents events) override {
    return std::make_unique<EngineView>(parent, imagesFolder, remotePictures, std::move(events));
  }
};

}  // namespace quillhaven

#include "browser_engine_module.moc"
