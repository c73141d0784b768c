#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include "app/desktop/command_line.h"
#include "app/desktop/first_show.h"
#include "app/pages/article_pages.h"
#include "app/pages/browser_rules.h"
#include "app/pages/page_template.h"
#include "app/pages/welcome_page.h"
#include "app/reading/group_operations.h"
#include "app/reading/item_operations.h"
#include "app/refresh/failure_text.h"
#include "app/refresh/refresh.h"
#include "app/refresh/refresh_worker.h"
#include "app/refresh/shared_model.h"
#include "app/settings/configuration.h"
#include "app/settings/password_protector.h"
#include "app/settings/settings_store_keys.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "platform/desktop_open.h"
#include "platform/exit_signals.h"
#include "platform/icons.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "platform/queued_ui_hooks.h"
#include "platform/suspend_watch.h"
#include "ui/about_box.h"
#include "ui/article_area.h"
#include "ui/browser_page.h"
#include "ui/browser_pane.h"
#include "ui/command_actions.h"
#include "ui/group_view.h"

namespace quillhaven {

namespace {

// The navigation bar's width when nothing was saved yet.
constexpr int kFirstDockWidth = 277;

QString SettingsKey(const char* group, const char* key) {
  return QString::fromLatin1(group) + '/' + QString::fromLatin1(key);
}

}  // namespace

CMainFrame::CMainFrame(DesktopParts parts)
    : m_model(parts.model),
      m_texts(parts.texts),
      m_worker(parts.worker),
      m_scheduler(parts.scheduler),
      m_hooks(parts.hooks),
      m_protector(parts.protector) {
  setWindowIcon(ProgramIcon("quillhaven"));
  setMinimumSize(620, 460);
  BuildLayout();
  SetCaptionLabel(FromQt(m_tree->Tree()->currentItem() != nullptr
                             ? m_tree->Tree()->currentItem()->text(0)
                             : QString()));
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { SaveState(); });
  // Before a sleep the state is saved; the window stays as it is, since without a tray icon
  // nothing would bring it back from hidden.
  connect(new SuspendWatch(this), &SuspendWatch::AboutToSuspend, this, [this] { SaveState(); });
  // A logout without session management, `kill` or a closed terminal: the exit command's save.
  connect(new ExitSignals(this), &ExitSignals::Received, this, [this](int signalNumber) {
    m_model.GetLog().WriteLog("Exit : signal " + std::to_string(signalNumber));
    ExitProgram();
  });
  m_hooks.Attach(this);
}

CMainFrame::~CMainFrame() {
  m_hooks.Detach();
}

void CMainFrame::BuildLayout() {
  m_actions = new CommandActions(
      this, m_texts, [this](int command) { RunCommand(command); },
      [this] { return CurrentCommandState(); });

  auto* statusBar = new QStatusBar(this);
  m_status = new QLabel(statusBar);
  m_progress = new QProgressBar(statusBar);
  m_progress->setMaximumWidth(180);
  m_progress->setTextVisible(false);
  m_progress->hide();
  statusBar->addWidget(m_status, 1);
  statusBar->addPermanentWidget(m_progress);
  setStatusBar(statusBar);

  m_views = new QStackedWidget(this);
  // The welcome page needs no browser engine: a text browser shows it, links open outside, and
  // the right-click menu is swallowed.
  m_welcome = new QTextBrowser(m_views);
  m_welcome->setOpenLinks(false);
  connect(m_welcome, &QTextBrowser::anchorClicked, this,
          [](const QUrl& url) { HandToDesktop(url); });
  m_welcome->setContextMenuPolicy(Qt::NoContextMenu);
  m_welcome->setFrameShape(QFrame::NoFrame);
  m_groupView = new CViewGroup(
      m_model, [this](int position) { m_tree->SelectFeedOfSelectedGroup(position); });
  m_list = new CViewRight1(m_model, m_texts, *this);
  m_browser =
      new CViewRight(m_model, m_texts, [this](const std::string& text) { SetStatusText(text); });
  m_articles = new CViewRightContainer(m_model, m_list, m_browser, m_views);
  for (const int command : m_browser->ToolbarCommands()) {
    m_actions->Mirror(command, m_browser->ToolbarAction(command));
  }
  connect(m_browser, &CViewRight::PageLoaded, m_actions, &CommandActions::Update);
  m_views->addWidget(m_welcome);
  m_views->addWidget(m_groupView);
  m_views->addWidget(m_articles);
  setCentralWidget(m_views);

  m_dock = new QDockWidget(this);
  m_dock->setObjectName("Navigationsfenster");
  m_dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
  m_tree = new NavigationTree(m_model, m_texts, *this, m_dock);
  m_dock->setWidget(m_tree);
  addDockWidget(Qt::LeftDockWidgetArea, m_dock);

  setMenuBar(new QMenuBar(this));
  m_actions->FillMenuBar(menuBar());
  m_toolbar = addToolBar(QStringLiteral("Toolbar"));
  m_toolbar->setObjectName("Toolbar");
  m_toolbar->setIconSize(QSize(24, 24));
  m_actions->FillToolbar(m_toolbar);
  // The bars offer no menu of bars of their own.
  setContextMenuPolicy(Qt::NoContextMenu);
  RetextAll();
}

void CMainFrame::RetextAll() {
  m_actions->Retext();
  m_dock->setWindowTitle(ToQt(m_texts.Text(kTextNavigationBarCaption)));
  ShowWelcomePage();
  m_browser->RetextToolbar();
  m_list->RetextColumns();
  m_tree->RetextRoot();
}

bool CMainFrame::RestoreLayout() {
  QSettings settings;
  const QByteArray geometry =
      settings.value(SettingsKey(settings_store::kWindowGroup, settings_store::kWindowGeometry))
          .toByteArray();
  const QByteArray state =
      settings.value(SettingsKey(settings_store::kWindowGroup, settings_store::kWindowState))
          .toByteArray();
  const bool restored =
      !geometry.isEmpty() && restoreGeometry(geometry) && !state.isEmpty() && restoreState(state);
  if (!restored) {
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    addDockWidget(Qt::LeftDockWidgetArea, m_dock);
    resizeDocks({m_dock}, {kFirstDockWidth}, Qt::Horizontal);
  }
  return restored;
}

std::filesystem::path CMainFrame::ConfigPath() const {
  return m_model.GetFolders().data / kConfigFileName;
}

void CMainFrame::SaveState() {
  m_tree->SaveOpenFeed();
  m_tree->StoreExpansion();
  const Settings settings = m_model.Locked()->settings;
  const ConfigurationContext context{m_model.GetFolders().data, &m_protector};
  if (!SaveConfiguration(settings, ConfigPath(), context)) {
    ShowWarning(this, m_texts, kTextMsgConfigNotSaved);
  }
  SaveLastOutcomes(m_model);
  if (!m_hiddenInTray) {
    QSettings store;
    store.setValue(SettingsKey(settings_store::kWindowGroup, settings_store::kWindowGeometry),
                   saveGeometry());
    store.setValue(SettingsKey(settings_store::kWindowGroup, settings_store::kWindowState),
                   saveState());
  }
}

void CMainFrame::ExitProgram() {
  m_scheduler.Stop();
  m_worker.Abort();
  SaveState();
  std::error_code ignored;
  std::filesystem::remove(TemporaryDownloadPath(m_model.GetFolders().data, 0), ignored);
  // Calls still queued from the worker find no window from here on.
  m_hooks.Detach();
  m_exiting = true;
  close();
  QApplication::quit();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (m_exiting) {
    event->accept();
    return;
  }
  const bool minimiseOnClose = m_model.Locked()->settings.MiniMizeOnX == 1;
  if (minimiseOnClose) {
    // Without a tray icon to come back from, closing minimises instead of hiding.
    event->ignore();
    HideToTray();
    return;
  }
  event->ignore();
  ExitProgram();
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) {
    return;
  }
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  const bool wasMinimised = (change->oldState() & Qt::WindowMinimized) != 0;
  if (isMinimized() && !wasMinimised) {
    SaveState();
    SetHiddenInTray(true);
  } else if (!isMinimized() && wasMinimised && m_hiddenInTray) {
    RestoreFromTray();
  }
}

void CMainFrame::SetHiddenInTray(bool hidden) {
  m_hiddenInTray = hidden;
  m_hooks.SetHiddenInTray(hidden);
  m_actions->Update();
}

void CMainFrame::HideToTray() {
  SaveState();
  SetHiddenInTray(true);
  showMinimized();
}

void CMainFrame::RestoreFromTray() {
  m_tree->RebuildTree();
  if (isMinimized()) {
    showNormal();
  }
  m_shown = true;
  m_hooks.SetShown(true);
  SetHiddenInTray(false);
}

void CMainFrame::FirstShow(bool firstStart, bool startMinimised) {
  const bool placed = RestoreLayout();
  switch (ChooseFirstWindowState({firstStart, placed, startMinimised, HasTrayIcon()})) {
    case FirstWindowState::kMaximised:
      // Filling the screen first keeps the size also where no window manager maximises.
      if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->availableGeometry());
      }
      showMaximized();
      break;
    case FirstWindowState::kHidden:
      SetHiddenInTray(true);
      return;
    case FirstWindowState::kAsLeft:
      show();
      break;
  }
  m_shown = true;
  m_hooks.SetShown(true);
  SetHiddenInTray(false);
}

void CMainFrame::BringToFront() {
  if (isMinimized() || !isVisible()) {
    showNormal();
  }
  raise();
  activateWindow();
  m_shown = true;
  m_hooks.SetShown(true);
  SetHiddenInTray(false);
}

CommandState CMainFrame::CurrentCommandState() const {
  CommandState state;
  state.selection =
      m_tree != nullptr ? m_tree->SelectionForCommands() : CommandState::Selection::kNothing;
  state.refreshRunning = m_worker.IsRunning();
  state.schedulerRunning = m_scheduler.IsRunning();
  state.hiddenInTray = m_hiddenInTray;
  if (state.selection == CommandState::Selection::kFeed) {
    const FeedPosition at = m_tree->SelectedIndices();
    const auto m = m_model.Locked();
    state.openFeedHasSiteLink =
        m->openFeed.Is(at.group, at.feed) &&
        MayOpenAddress(m->openFeed.content.channel.link, AddressOrigin::kOutside);
  }
  state.pageOpensExternally =
      m_browser != nullptr &&
      MayOpenExternally(FromQt(m_browser->CurrentAddress()), kBrowserScheme);
  return state;
}

void CMainFrame::SelectionChanged() {
  m_actions->Update();
}

void CMainFrame::OpenContextMenu(const Menu& menu, const QPoint& globalPos) {
  m_actions->PopUp(menu, globalPos, this);
}

void CMainFrame::ShowView(View view, int groupIndex) {
  switch (view) {
    case View::kWelcome:
      m_views->setCurrentWidget(m_welcome);
      break;
    case View::kGroup:
      m_groupView->Fill(groupIndex);
      m_shownGroup = groupIndex;
      m_views->setCurrentWidget(m_groupView);
      return;
    case View::kArticles:
      m_views->setCurrentWidget(m_articles);
      break;
  }
  m_shownGroup = -1;
}

void CMainFrame::SetCaptionLabel(const std::string& label) {
  m_captionLabel = label;
  setWindowTitle(label.empty() ? QStringLiteral("Quillhaven")
                               : QStringLiteral("Quillhaven - ") + ToQt(label));
}

bool CMainFrame::RequestRefresh(const RefreshRequest& request) {
  const bool started = m_worker.Request(request);
  m_actions->Update();
  return started;
}

void CMainFrame::RunCommand(int command) {
  switch (command) {
    case kCmdNewFeed:
      m_tree->NewFeed();
      break;
    case kCmdNewGroup:
      m_tree->NewGroup();
      break;
    case kCmdProperties:
      m_tree->EditProperties();
      break;
    case kCmdRefresh:
      m_tree->RefreshSelected();
      break;
    case kCmdDelete:
      m_tree->DeleteSelected();
      break;
    case kCmdMarkUnread:
      Mark(false);
      break;
    case kCmdMarkRead:
      Mark(true);
      break;
    case kCmdScheduler:
      if (m_scheduler.IsRunning()) {
        m_scheduler.Stop();
      } else {
        m_scheduler.Start();
      }
      break;
    case kCmdMinimise:
      if (m_hiddenInTray) {
        RestoreFromTray();
      } else {
        HideToTray();
      }
      break;
    case kCmdExit:
      ExitProgram();
      return;
    case kCmdToggleToolbar:
      m_toolbar->setVisible(!m_toolbar->isVisible());
      break;
    case kCmdToggleNavigation:
      m_dock->setVisible(!m_dock->isVisible());
      break;
    case kCmdToggleStatusBar:
      statusBar()->setVisible(!statusBar()->isVisible());
      break;
    case kCmdFeedWebSite: {
      const FeedPosition at = m_tree->SelectedIndices();
      std::string link;
      {
        const auto m = m_model.Locked();
        if (m->openFeed.Is(at.group, at.feed)) {
          link = m->openFeed.content.channel.link;
        }
      }
      OpenWebAddress(link, AddressOrigin::kOutside);
      break;
    }
    case kCmdBack:
      m_browser->Back();
      break;
    case kCmdForward:
      m_browser->Forward();
      break;
    case kCmdStop:
      m_browser->Stop();
      break;
    case kCmdReload:
      m_browser->Reload();
      break;
    case kCmdHome:
      m_browser->Home();
      break;
    case kCmdSearch:
      m_browser->Search();
      break;
    case kCmdPrint:
      m_browser->Print();
      break;
    case kCmdOpenExternal:
      m_browser->OpenExternal();
      break;
    case kCmdMarkItemsUnread:
      m_list->MarkSelected(ReadMark::Unread);
      break;
    case kCmdMarkItemsRead:
      m_list->MarkSelected(ReadMark::Read);
      break;
    case kCmdDeleteItems:
      m_list->DeleteSelectedItems();
      break;
    case kCmdValidateFeed: {
      const FeedPosition at = m_tree->SelectedIndices();
      std::string link;
      {
        const auto m = m_model.Locked();
        if (const Feed* feed = FeedAt(m->settings.groups, at)) {
          link = feed->Link;
        }
      }
      if (!link.empty()) {
        // The address box keeps what it shows.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_browser->OpenAddress(ToQt(m_texts.Text(kTextFeedValidatorUrl) + link),
                               AddressOrigin::kProgram);
        QApplication::restoreOverrideCursor();
      }
      break;
    }
    case kCmdOnline:
      OpenWebAddress(m_texts.Text(kTextMakerWebSite), AddressOrigin::kProgram);
      break;
    case kCmdFeedDirectory:
      OpenWebAddress(m_texts.Text(kTextFeedDirectoryUrl), AddressOrigin::kProgram);
      break;
    case kCmdAbout:
      ShowAboutBox(this, m_texts);
      break;
    default:
      break;
  }
  m_actions->Update();
}

void CMainFrame::OpenWebAddress(const std::string& address, AddressOrigin origin) {
  if (!MayOpenAddress(address, origin)) {
    return;
  }
  if (m_tree->SelectionForCommands() == CommandState::Selection::kFeed) {
    if (m_browser->OpenAddress(ToQt(address), origin)) {
      m_browser->ShowAddress(ToQt(address), true);
    }
    return;
  }
  OpenInSystemBrowser(address);
}

void CMainFrame::OpenInSystemBrowser(const std::string& address) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool opened = HandToDesktop(QUrl(ToQt(address), QUrl::StrictMode));
  QApplication::restoreOverrideCursor();
  if (!opened) {
    ShowWarning(this, m_texts, kTextMsgCannotOpenAddress);
  }
}

void CMainFrame::Mark(bool read) {
  const ReadMark mark = read ? ReadMark::Read : ReadMark::Unread;
  const FeedPosition at = m_tree->SelectedIndices();
  switch (m_tree->SelectedKind()) {
    case NavigationTree::NodeKind::kFeed:
      if (at.NamesFeed() && m_list->Shown() == at) {
        m_list->MarkAllListed(mark);
      }
      return;
    case NavigationTree::NodeKind::kGroup:
      if (at.group < 0 || !AskYesNo(this, m_texts, kTextMsgMarkGroup)) {
        return;
      }
      QApplication::setOverrideCursor(Qt::WaitCursor);
      MarkGroup(m_model, at.group, mark);
      break;
    case NavigationTree::NodeKind::kRoot:
    case NavigationTree::NodeKind::kNone:
      if (!AskYesNo(this, m_texts, kTextMsgMarkAllGroups)) {
        return;
      }
      QApplication::setOverrideCursor(Qt::WaitCursor);
      MarkAllGroups(m_model, mark);
      break;
  }
  QApplication::restoreOverrideCursor();
  m_tree->RebuildTree();
}

QString CMainFrame::StatusText() const {
  return m_status->text();
}

void CMainFrame::SetStatusText(const std::string& text) {
  if (m_shown && !m_hiddenInTray) {
    m_status->setText(ToQt(text));
  }
}

void CMainFrame::ShowOpenFeedAgain() {
  const FeedPosition at = m_tree->SelectedIndices();
  if (at.NamesFeed() && m_list->Shown() == at) {
    m_labelRedrawFollows = true;
    m_list->LoadFeed(at, true);
    m_labelRedrawFollows = false;
  }
}

void CMainFrame::ShowFeed(FeedPosition at, bool keep) {
  m_list->LoadFeed(at, keep);
  m_list->ApplySortOrder(at);
}

void CMainFrame::ShowFeedAgain(FeedPosition at) {
  m_list->DeselectAll();
  ShowPreview(at);
}

void CMainFrame::FeedCountChanged(FeedPosition at) {
  if (!m_labelRedrawFollows) {
    m_tree->UpdateFeedLabel(at);
  }
}

PageContext CMainFrame::PageSettings(PreviewSettings* preview, int* webDirectly,
                                     int* forceWeb) const {
  PageContext context;
  context.texts = [this](int number) { return m_texts.Text(number); };
  context.attachmentPicture = FromQt(ProgramImageUrl("attachment.svg").toString());
  context.picturePlaceholder = FromQt(ProgramImageUrl("picture-blocked.svg").toString());
  context.remotePictures =
      QSettings().value(settings_store::kLoadRemotePictures, true).toString().toLower() !=
      QLatin1String("false");
  const auto m = m_model.Locked();
  context.fontFace = m->settings.BrowserFont;
  context.fontSize = m->settings.BrowserSize;
  if (preview != nullptr) {
    *preview = {m->settings.ShowPreview, m->settings.PreviewCount, m->settings.PreviewUnread};
  }
  if (webDirectly != nullptr) {
    *webDirectly = m->settings.WebDirectly;
  }
  if (forceWeb != nullptr) {
    *forceWeb = m->settings.ForceWeb;
  }
  return context;
}

void CMainFrame::ShowArticle(FeedPosition at, unsigned itemId) {
  const std::optional<FeedItem> item = FindOpenFeedItem(m_model, at, itemId);
  if (!item) {
    return;
  }
  int webDirectly = 0;
  int forceWeb = 0;
  const PageContext context = PageSettings(nullptr, &webDirectly, &forceWeb);
  // A link that may not be opened shows the item's page instead.
  if (((item->description.empty() && webDirectly == 1) || forceWeb == 1) &&
      m_browser->OpenAddress(ToQt(item->link), AddressOrigin::kOutside)) {
    return;
  }
  m_browser->SetRemotePictures(context.remotePictures);
  const FeedChannel channel = m_model.Locked()->openFeed.content.channel;
  const std::optional<std::string> page =
      BuildItemPage(LoadTemplate(m_model.GetFolders().program, kArticleTemplate).value_or(""),
                    *item, channel, context);
  if (page) {
    m_browser->ShowPage(*page);
  }
}

void CMainFrame::ShowPreview(FeedPosition at) {
  PreviewSettings preview;
  const PageContext context = PageSettings(&preview, nullptr, nullptr);
  CFeedContent content;
  std::string title;
  std::string notice;
  {
    const auto m = m_model.Locked();
    const Feed* feed = FeedAt(m->settings.groups, at);
    if (feed == nullptr || !m->openFeed.Is(at.group, at.feed)) {
      return;
    }
    title = feed->Title;
    content = m->openFeed.content;
    notice = LastFailureNotice(*m, at, context.texts);
  }
  const PreviewResult result =
      BuildPreviewPage(LoadTemplate(m_model.GetFolders().program, kArticlesTemplate), content,
                       title, preview, context, notice);
  switch (result.action) {
    case PreviewAction::kShowPage:
      m_browser->SetRemotePictures(context.remotePictures);
      m_browser->ShowPage(result.page);
      break;
    case PreviewAction::kSelectFirstRow:
      m_list->SelectRow(0);
      break;
    case PreviewAction::kShowBlank:
      m_browser->ShowBlank();
      break;
    case PreviewAction::kKeepPage:
      break;
  }
}

void CMainFrame::ShowBlankPage() {
  m_browser->ShowBlank();
}

void CMainFrame::ShowWelcomePage() {
  const auto [face, size] = [&] {
    const auto m = m_model.Locked();
    return std::pair(m->settings.BrowserFont, m->settings.BrowserSize);
  }();
  const std::optional<std::string> page = BuildWelcomePage(
      LoadTemplate(m_model.GetFolders().program, kWelcomeTemplate),
      [this](int number) { return m_texts.Text(number); }, face, size);
  m_welcome->setHtml(page ? ToQt(*page) : QString());
}

void CMainFrame::RefreshStarted(int feedCount) {
  m_progress->setRange(0, std::max(1, feedCount));
  m_progress->setValue(0);
  m_progress->show();
}

void CMainFrame::FeedFinished(FeedKey feed, const std::string& /*title*/,
                              const RefreshOutcome& outcome) {
  m_progress->setValue(std::min(m_progress->maximum(), m_progress->value() + 1));
  if (m_hiddenInTray) {
    return;
  }
  // The count, the warning emblem and the tooltip follow what the core has written.
  m_tree->UpdateFeedLabel(feed);
  const FeedPosition at = PositionOf(m_model.Locked()->settings.groups, feed);
  if (m_shownGroup >= 0 && m_shownGroup == at.group && m_views->currentWidget() == m_groupView) {
    m_groupView->Fill(m_shownGroup);
  }
  // The preview on screen says why the feed failed, or no longer; new items showed it anew.
  if (at.NamesFeed() && outcome.newItems == 0 && m_list->Shown() == at &&
      m_views->currentWidget() == m_articles && m_list->SelectedRows().empty()) {
    ShowPreview(at);
  }
}

void CMainFrame::RefreshFinished(const RefreshSummary& /*summary*/) {
  m_progress->hide();
}

void CMainFrame::RunningChanged(bool running) {
  if (!running) {
    m_progress->hide();
  }
  m_actions->Update();
}

void CMainFrame::HandleHandedOverArgument(const QString& argument) {
  const ClassifiedArgument classified = ClassifyArgument(FromQt(argument));
  m_model.GetLog().WriteLog("Instance : handed over \"" + classified.value + "\"");
  if (classified.kind != ArgumentKind::FeedLink || m_handOverBusy) {
    // Subscription lists handed over come with the import; anything else is ignored.
    return;
  }
  m_handOverBusy = true;
  BringToFront();
  m_tree->AddFeedFromLink(classified.value);
  m_handOverBusy = false;
}

void CMainFrame::HandleStartArgument(const QString& argument) {
  const ClassifiedArgument classified = ClassifyArgument(FromQt(argument));
  if (classified.kind != ArgumentKind::FeedLink) {
    return;
  }
  BringToFront();
  m_tree->AddFeedAtStart(classified.value);
}

}  // namespace quillhaven
