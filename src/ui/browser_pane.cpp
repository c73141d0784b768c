#include "ui/browser_pane.h"

#include <array>
#include <system_error>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include "app/commands/command_table.h"
#include "app/pages/browser_rules.h"
#include "app/pages/web_links.h"
#include "app/state/shared_model.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "platform/desktop_open.h"
#include "platform/icons.h"
#include "platform/plain_text.h"
#include "platform/qt_text.h"
#include "ui/browser_addresses.h"
#include "ui/browser_engine.h"

namespace quillhaven {

namespace {

constexpr char kToolbarName[] = "IE Bar";
constexpr char kHistoryTimeFormat[] = "yyyy-MM-dd HH:mm";
constexpr char kExternalPageName[] = "feed.html";
constexpr char kDefaultSearchPage[] = "https://duckduckgo.com/";
constexpr int kAddressBoxMinimumWidth = 50;
// How long after its start the engine may take the keyboard focus from the window.
constexpr qint64 kEngineTakesFocusMs = 3000;

}  // namespace

CViewRight::CViewRight(SharedModel& model, const TextService& texts,
                       std::function<void(const std::string&)> setStatusText, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_texts(texts),
      m_setStatusText(std::move(setStatusText)),
      m_homePage(ToQt(texts.Text(kTextMakerWebSite))),
      m_searchPage(kDefaultSearchPage) {
  m_layout = new QVBoxLayout(this);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(0);

  m_toolbar = new QToolBar(this);
  m_toolbar->setObjectName(kToolbarName);
  m_toolbar->setWindowTitle(kToolbarName);
  // The window puts the browser commands' buttons before this separator.
  m_toolbar->addSeparator();

  m_addressLabel = NewPlainLabel(m_toolbar);
  m_addressBox = new QComboBox(m_toolbar);
  m_addressBox->setEditable(true);
  // Return is ours (navigate and remember); the box must not add entries by itself.
  m_addressBox->setInsertPolicy(QComboBox::NoInsert);
  m_addressBox->setMinimumWidth(kAddressBoxMinimumWidth);
  m_addressBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_addressLabel->setBuddy(m_addressBox);
  RefillAddressList();
  // Return reaches the box or its edit field, depending on which one Qt hands it to first.
  m_addressBox->installEventFilter(this);
  m_addressBox->lineEdit()->installEventFilter(this);
  // The box would also navigate when its edit field loses the keyboard to a text that matches an
  // entry (as the web view does when it first appears): only Return and a choice from the list do.
  QObject::disconnect(m_addressBox->lineEdit(), &QLineEdit::editingFinished, m_addressBox, nullptr);
  // The list holds only what the user typed before; choosing it is typing it again.
  connect(m_addressBox, &QComboBox::activated, this,
          [this](int index) { OpenAddress(m_addressBox->itemText(index), AddressOrigin::kTyped); });
  m_toolbar->addWidget(m_addressLabel);
  m_toolbar->addWidget(m_addressBox);
  m_layout->addWidget(m_toolbar);

  // Stands in for the web view until the first page, so the engine costs nothing before.
  m_placeholder = new QWidget(this);
  m_placeholder->setAutoFillBackground(true);
  m_placeholder->setBackgroundRole(QPalette::Base);
  m_layout->addWidget(m_placeholder, 1);

  RetextToolbar();
}

CViewRight::~CViewRight() {
  // The engine's view goes before the pane it stands in.
  m_engine.reset();
  m_view = nullptr;
  if (!m_writtenPage.empty()) {
    std::error_code ignored;
    std::filesystem::remove(m_writtenPage, ignored);
  }
}

BrowserEngineView* CViewRight::EnsureView() {
  if (m_engine != nullptr) {
    return m_engine.get();
  }
  std::string why;
  BrowserEngineFactory* engine = LoadBrowserEngine(&why);
  if (engine == nullptr) {
    // Said once: the pane stays empty and the rest of the program works.
    static bool said = false;
    if (!said) {
      said = true;
      m_model.GetLog().WriteLog("Browser : the web engine could not be loaded: " + why);
    }
    return nullptr;
  }
  BrowserEngineEvents events;
  events.loadStarted = [this] { m_droppedNoted = false; };
  events.loadFinished = [this](const QUrl& url) { DocumentComplete(url); };
  events.linkHovered = [this](const QString& link) { StatusTextChange(link); };
  events.newWindowRequested = [this](const QUrl& requested, const UserSign& sign) {
    NewWindowRequested(requested, sign);
  };
  events.printFinished = [this] { m_printer.reset(); };
  events.handToDesktop = [this](const QUrl& url, const UserSign& sign) { HandOver(url, sign); };
  events.powersOf = [](const QString& scheme, bool remotePictures) {
    return PowersOfPage(FromQt(scheme), kBrowserScheme, remotePictures);
  };
  events.mayFetchPicture = [](const QUrl& picture, bool localPictures) {
    return MayFetchPicture(FromQt(picture.toString(QUrl::FullyEncoded)), localPictures);
  };
  m_engine = engine->CreateView(this, m_model.GetFolders().program / "Data" / "Images",
                                m_remotePictures, std::move(events));
  m_engine->SetLocalPictures(m_localPictures);
  m_view = m_engine->Widget();
  m_pointerAtRest = QCursor::pos();
  m_view->installEventFilter(this);
  m_layout->replaceWidget(m_placeholder, m_view);
  delete m_placeholder;
  m_placeholder = nullptr;
  emit ViewMade(m_view);
  if (window()->isActiveWindow()) {
    m_engineStart.start();
    window()->installEventFilter(this);
  }
  return m_engine.get();
}

void CViewRight::WithView(std::function<void(BrowserEngineView&)> action) {
  if (m_engine != nullptr) {
    action(*m_engine);
    return;
  }
  const bool scheduled = static_cast<bool>(m_waitingAction);
  m_waitingAction = std::move(action);
  if (scheduled) {
    return;
  }
  QTimer::singleShot(0, this, [this] {
    // What the choice changed (the list's rows above all) is on screen before the engine starts.
    window()->repaint();
    const auto waiting = std::move(m_waitingAction);
    m_waitingAction = nullptr;
    if (BrowserEngineView* engine = EnsureView()) {
      waiting(*engine);
    }
  });
}

void CViewRight::Load(const QUrl& url) {
  WithView([url](BrowserEngineView& engine) { engine.Load(url); });
}

bool CViewRight::OpenAddress(const QString& address, AddressOrigin origin) {
  const QString trimmed = address.trimmed();
  if (!MayOpenAddress(FromQt(trimmed), origin)) {
    return false;
  }
  // What the user typed may leave out the scheme; anything else must be a whole address.
  const QUrl url = origin == AddressOrigin::kTyped ? QUrl::fromUserInput(trimmed)
                                                   : QUrl(trimmed, QUrl::StrictMode);
  if (!url.isValid() || !MayOpenAddress(FromQt(url.toString(QUrl::FullyEncoded)), origin)) {
    return false;
  }
  Load(url);
  return true;
}

void CViewRight::OpenTypedAddress() {
  const QString address = m_addressBox->currentText();
  if (OpenAddress(address, AddressOrigin::kTyped)) {
    ShowAddress(address.trimmed(), true);
  }
}

void CViewRight::SetRemotePictures(bool on) {
  m_remotePictures = on;
  if (m_engine != nullptr) {
    m_engine->SetRemotePictures(on);
  }
}

void CViewRight::SetLocalPictures(bool on) {
  m_localPictures = on;
  if (m_engine != nullptr) {
    m_engine->SetLocalPictures(on);
  }
}

void CViewRight::RefillAddressList() {
  const QString typed = m_addressBox->currentText();
  m_addressBox->clear();
  {
    const auto m = m_model.Locked();
    for (const std::string& url : m->settings.HistoryUrls) {
      m_addressBox->addItem(ToQt(url));
    }
  }
  m_addressBox->setCurrentIndex(-1);
  m_addressBox->setEditText(typed);
}

void CViewRight::ShowAddress(const QString& address, bool add) {
  m_addressBox->setEditText(address);
  if (!add) {
    return;
  }
  std::vector<std::string> listed;
  listed.reserve(static_cast<std::size_t>(m_addressBox->count()));
  for (int i = 0; i < m_addressBox->count(); ++i) {
    listed.push_back(FromQt(m_addressBox->itemText(i)));
  }
  if (ContainsAddress(listed, FromQt(address)) || !MayKeepInHistory(FromQt(address))) {
    return;
  }
  m_addressBox->insertItem(0, address);
  m_addressBox->setEditText(address);
  const QString now = QDateTime::currentDateTime().toString(kHistoryTimeFormat);
  auto m = m_model.Locked();
  AddHistoryEntry(m->settings.HistoryUrls, m->settings.HistoryTimes, FromQt(address), FromQt(now));
}

void CViewRight::ShowPage(const std::string& html) {
  m_pageHtml = html;
  WithView([page = QByteArray::fromStdString(html)](BrowserEngineView& engine) {
    engine.SetGeneratedPage(page);
    engine.Load(GeneratedPageUrl());
  });
}

void CViewRight::ShowBlank() {
  Load(QUrl(QStringLiteral("about:blank")));
}

void CViewRight::ScrollPageDown(std::function<void(bool scrolled)> done) {
  if (m_engine == nullptr || !m_view->isVisible()) {
    done(false);
    return;
  }
  // The answer may come after the pane has gone.
  m_engine->ScrollPageDown(
      [pane = QPointer<CViewRight>(this), done = std::move(done)](bool scrolled) {
        if (pane != nullptr) {
          done(scrolled);
        }
      });
}

void CViewRight::RegisterCommands(CommandRegistry& registry) {
  registry.Register(kCmdBack, [this] { Back(); });
  registry.Register(kCmdForward, [this] { Forward(); });
  registry.Register(kCmdStop, [this] { Stop(); });
  registry.Register(kCmdReload, [this] { Reload(); });
  registry.Register(kCmdHome, [this] { Home(); });
  registry.Register(kCmdSearch, [this] { Search(); });
  registry.Register(kCmdPrint, [this] { Print(); });
  registry.Register(kCmdOpenExternal, [this] { OpenExternal(); });
}

void CViewRight::Back() {
  if (m_engine != nullptr) {
    m_engine->Back();
  }
}

void CViewRight::Forward() {
  if (m_engine != nullptr) {
    m_engine->Forward();
  }
}

void CViewRight::Stop() {
  if (m_engine != nullptr) {
    m_engine->Stop();
  }
}

void CViewRight::Reload() {
  if (m_engine != nullptr) {
    m_engine->Reload();
  }
}

void CViewRight::Home() {
  OpenAddress(m_homePage, AddressOrigin::kProgram);
}

void CViewRight::Search() {
  OpenAddress(m_searchPage, AddressOrigin::kProgram);
}

void CViewRight::SetStartPages(const QString& home, const QString& search) {
  m_homePage = home;
  m_searchPage = search;
}

void CViewRight::Print() {
  // One print at a time: the printer must live until the engine has finished with it.
  if (m_engine == nullptr || m_printer != nullptr) {
    return;
  }
  m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(m_printer.get(), this);
  if (dialog.exec() != QDialog::Accepted) {
    m_printer.reset();
    return;
  }
  m_engine->Print(m_printer.get());
}

void CViewRight::OpenExternal() {
  if (!MayOpenExternally(FromQt(m_currentAddress), kBrowserScheme)) {
    return;
  }
  const QUrl url(m_currentAddress);
  if (url.scheme() != kBrowserScheme) {
    HandToDesktop(url);
    return;
  }
  // The outside browser cannot ask us for the page, so it gets a copy in the cache folder.
  const std::filesystem::path file = m_model.GetFolders().cache / kExternalPageName;
  QFile output(ToQt(file.string()));
  if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return;
  }
  output.write(m_pageHtml.data(), static_cast<qint64>(m_pageHtml.size()));
  output.close();
  m_writtenPage = file;
  HandOwnFileToDesktop(output.fileName());
}

void CViewRight::RetextToolbar() {
  m_addressLabel->setText(ToQt(m_texts.Text(kTextBrowserAddress)));
}

void CViewRight::KeepWindowActive() {
  // The engine's view draws with OpenGL, so when it first enters the window Qt makes the
  // window's native window anew on an OpenGL surface: the old one goes with the keyboard focus,
  // and the new one may not get it (where no window manager runs it never does), so keys would
  // reach nothing. Within a moment of the start the window takes it back, and with it the widget
  // that had the keyboard; later, a window the user left stays left.
  QWidget* top = window();
  if (!m_engineStart.isValid() || m_engineStart.hasExpired(kEngineTakesFocusMs) ||
      QApplication::activeWindow() != nullptr) {
    return;
  }
  if (QGuiApplication::focusWindow() == nullptr) {
    top->activateWindow();
  } else if (QGuiApplication::focusWindow() == top->windowHandle()) {
    QApplication::setActiveWindow(top);
  }
}

bool CViewRight::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window() && event->type() == QEvent::WindowDeactivate) {
    // Deferred: the window system reports where the focus went only afterwards.
    QTimer::singleShot(0, this, [this] { KeepWindowActive(); });
  }
  // The page takes the keyboard when the pointer moves onto it, so keys and the wheel act on it;
  // not when the page appears under a pointer at rest (as it does when it first shows), which
  // would take the keyboard from where the user has it.
  if (watched == m_view && event->type() == QEvent::Leave) {
    m_pointerAtRest = QCursor::pos();
  }
  if (watched == m_view && event->type() == QEvent::Enter && QCursor::pos() != m_pointerAtRest &&
      !m_view->hasFocus() && QApplication::activeModalWidget() == nullptr) {
    m_view->setFocus(Qt::MouseFocusReason);
  }
  if ((watched == m_addressBox || watched == m_addressBox->lineEdit()) &&
      event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OpenTypedAddress();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CViewRight::DocumentComplete(const QUrl& url) {
  m_currentAddress = url.toString();
  ShowAddress(IsGeneratedAddress(url) ? QString() : m_currentAddress, false);
  emit PageLoaded();
}

void CViewRight::StatusTextChange(const QString& text) {
  m_rememberedLink = ToQt(RememberedLink(FromQt(text)));
  if (m_setStatusText) {
    m_setStatusText(FromQt(text));
  }
}

void CViewRight::NewWindowRequested(const QUrl& requested, const UserSign& sign) {
  NewWindowRequest rules;
  {
    const auto m = m_model.Locked();
    rules.blockPopUps = m->settings.BlockPopUps == 1;
    rules.navigateSameWnd = m->settings.NavigateSameWnd == 1;
  }
  rules.usersRequest = IsUsersRequest(sign);
  // The engine has no "interactive" state: a page counts as loading until it has finished,
  // unless the user himself asked for the window.
  rules.pageLoading = m_engine->IsLoading() && !rules.usersRequest;
  const std::string link = FromQt(m_rememberedLink);
  rules.rememberedLink = link;
  // A window left unopened here is refused: the page's createWindow gives none.
  switch (DecideNewWindow(rules)) {
    case NewWindow::kCancel:
      if (!rules.usersRequest) {
        NoteDropped(requested);
      }
      return;
    case NewWindow::kDropped:
      NoteDropped(requested);
      return;
    case NewWindow::kOpen:
      if (rules.navigateSameWnd) {
        m_rememberedLink.clear();
      }
      // There is no second browser window: a window that opens opens in the system's browser,
      // when it is a web or mail address.
      HandToDesktop(requested);
      return;
    case NewWindow::kOpenInPane:
      m_rememberedLink.clear();
      OpenAddress(ToQt(link), AddressOrigin::kOutside);
      return;
  }
}

void CViewRight::HandOver(const QUrl& url, const UserSign& sign) {
  if (IsUsersRequest(sign)) {
    HandToDesktop(url);
  } else {
    NoteDropped(url);
  }
}

void CViewRight::NoteDropped(const QUrl& url) {
  if (m_droppedNoted) {
    return;
  }
  m_droppedNoted = true;
  // Enough of the address to know it again; a page may make it as long as it likes.
  constexpr qsizetype kShownAddress = 200;
  m_model.GetLog().WriteLog("Browser : a page tried by itself to open " +
                            FromQt(url.toString(QUrl::FullyEncoded).left(kShownAddress)) +
                            " outside the program; only the user's click or key does that");
}

}  // namespace quillhaven
