// The program on the desktop: hidden in a real tray (trayer) and back by its menu and a
// double-click, the tray picture for new items, subscription lists at start, handed over and
// through the import and export commands, the link and file handlers with their question, and the
// update check against a loopback server.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>

#include <unistd.h>

#include "app/look/theme_colours.h"
#include "app/settings/settings_store_keys.h"
#include "app/startup/instance_address.h"
#include "app/startup/xdg_entries.h"
#include "app/texts/text_format.h"
#include "desktop_fixture.h"
#include "dialogs/system_tray.h"
#include "dialogs/taskbar_notifier.h"
#include "menu_choice.h"
#include "platform/theme.h"
#include "ui/window_visibility.h"

namespace quillhaven {
namespace {

using namespace std::chrono_literals;
using test::WriteFile;

std::string Opml(const std::string& group, const std::string& feedUrl) {
  return "<?xml version=\"1.0\"?><opml version=\"1.0\"><head><title>t</title></head><body>"
         "<outline text=\"" +
         group + "\"><outline text=\"Nachrichten\" type=\"rss\" xmlUrl=\"" + feedUrl +
         "\"/></outline></body></opml>";
}

std::vector<std::string> GroupNames(SharedModel& model) {
  std::vector<std::string> names;
  const auto m = model.Locked();
  for (std::size_t g = 0; g < m->settings.groups.size(); ++g) {
    if (m->settings.groups[g].Deleted == 0) {
      names.push_back(m->settings.groups[g].Name);
    }
  }
  return names;
}

// Types the file's name into a file dialog and presses Return, as a person does.
test::ModalAnswers::Answer ChooseFile(const std::filesystem::path& file) {
  return [file](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << "no file dialog";
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(ToQt(file.string()));
    QTest::keyClick(name, Qt::Key_Return);
  };
}
test::ModalAnswers::Answer AcceptFileDialog() {
  return [](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << "no file dialog";
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    QTest::keyClick(name, Qt::Key_Return);
  };
}

class DesktopIntegrationTest : public test::DesktopTest {
 protected:
  DesktopIntegrationTest() {
    WriteFile(m_data / "start.opml", Opml("Vom Start", m_server.Url("/three.xml")));
    WriteFile(m_data / "handed.opml", Opml("Uebergeben", m_server.Url("/three.xml")));
  }
  void StartWithGroup(const std::function<void(Settings&)>& adjust = {}) {
    WriteConfiguration(
        [this](GroupList& groups) {
          AddGroup(groups, "G", {{"Drei", m_server.Url("/three.xml")}});
        },
        adjust);
    Start();
  }
  // Starts the program a second time over the same data folder, once the running one listens.
  std::unique_ptr<QProcess> SecondStart(const QStringList& arguments) {
    const std::filesystem::path socket =
        InstanceSocketFolder(::getuid()) / InstanceSocketName(::getuid(), m_data.Path());
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(socket); }, 10000));
    auto second = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUILLHAVEN_DATA_DIR", ToQt(m_data.Path().string()));
    second->setProcessEnvironment(environment);
    // Paths relative to the data folder, as a file manager or a terminal gives them.
    second->setWorkingDirectory(ToQt(m_data.Path().string()));
    second->start(QStringLiteral(QH_DESKTOP_PROGRAM), arguments);
    return second;
  }
  // The second start handed its argument over and ended.
  static void ExpectHandedOver(QProcess& second) {
    ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
  }
  // Opens the menu bar's menu by a click on its title and clicks the command's entry.
  bool ChooseFromMenuBar(int title, int command) {
    Window()->activateWindow();
    if (!QTest::qWaitForWindowActive(Window())) {
      return false;
    }
    QMenuBar* bar = Window()->menuBar();
    for (QAction* top : bar->actions()) {
      if (top->text() == ToQt(m_program->Texts()->Text(title))) {
        return test::ChooseFromPopUp(
            [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center()); },
            {test::MenuText(Window()->Actions().Action(command))});
      }
    }
    return false;
  }
  ~DesktopIntegrationTest() override {
    Stop();
    // Another reader's handler would be asked about by the next test's first start.
    std::filesystem::remove(XdgBaseFolder(XdgBase::kConfig) / "mimeapps.list");
    std::filesystem::remove(XdgBaseFolder(XdgBase::kData) / "applications/other-reader.desktop");
  }
};

// With a tray host on the display: the icon is a small window of the program's own.
class TrayTest : public DesktopIntegrationTest {
 protected:
  static void SetUpTestSuite() {
    s_trayHost = new QProcess();
    s_trayHost->start(
        "trayer", {"--edge", "top", "--align", "left", "--widthtype", "request", "--height", "24"});
    ASSERT_TRUE(s_trayHost->waitForStarted(10000)) << "trayer is needed for the tray tests";
    ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000));
  }
  static void TearDownTestSuite() {
    s_trayHost->terminate();
    s_trayHost->waitForFinished(5000);
    delete s_trayHost;
    s_trayHost = nullptr;
  }
  WindowVisibility& Visibility() { return Window()->Visibility(); }
  // The tray icon as the window system shows it; the toolkit makes it anew when its picture
  // changes, so it is looked up for each use.
  static QWidget* TrayIcon() {
    QWidget* icon = nullptr;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0 &&
                widget->isVisible()) {
              icon = widget;
            }
          }
          return icon != nullptr;
        },
        5000));
    return icon;
  }
  void PressInWindow(int key, Qt::KeyboardModifiers modifiers) {
    Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused != nullptr ? focused : Window(), static_cast<Qt::Key>(key), modifiers);
  }

  static QProcess* s_trayHost;
};
QProcess* TrayTest::s_trayHost = nullptr;

TEST_F(TrayTest, HidesToTheTrayAndComesBackByTheTrayMenuAndADoubleClick) {
  StartWithGroup();
  ASSERT_TRUE(Visibility().HasTrayIcon());
  ASSERT_NE(TrayIcon(), nullptr);
  EXPECT_LE(TrayIcon()->width(), 64);

  PressInWindow(Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Window()->isVisible(); }, 5000));
  EXPECT_TRUE(Window()->HiddenInTray());
  EXPECT_FALSE(Window()->isMinimized());

  // The tray menu: the four commands of the table; the first brings the window back.
  QStringList seen;
  ASSERT_TRUE(test::ChooseFromPopUp([&] { QTest::mouseClick(TrayIcon(), Qt::RightButton); },
                                    {test::German(kTextMenuMaximise)}, &seen));
  for (QString& line : seen) {
    line = line.section('\t', 0, 0);
  }
  EXPECT_EQ(seen,
            (QStringList{test::German(kTextMenuMaximise), "", test::German(kTextMenuRefresh), "",
                         test::German(kTextMenuStartScheduler), "", test::German(kTextMenuExit)}));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
  EXPECT_FALSE(Window()->HiddenInTray());

  // The close box hides (MiniMizeOnX is on by default); a double-click brings the window back.
  Window()->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Window()->isVisible(); }, 5000));
  QTest::mouseDClick(TrayIcon(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
  EXPECT_FALSE(Window()->HiddenInTray());
  // A double-click on a window that shows changes nothing.
  QTest::mouseDClick(TrayIcon(), Qt::LeftButton);
  EXPECT_TRUE(Window()->isVisible());
}

TEST_F(TrayTest, ARefreshWhileHiddenSwitchesTheTrayPictureAndComingBackResetsIt) {
  StartWithGroup([](Settings& settings) { settings.ShowPopUps = 2; });
  PressInWindow(Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window()->HiddenInTray(); }, 5000));
  ASSERT_TRUE(test::ChooseFromPopUp([&] { QTest::mouseClick(TrayIcon(), Qt::RightButton); },
                                    {test::German(kTextMenuRefresh)}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Visibility().Tray().ShowsNewItems(); }, 10000));
  ASSERT_TRUE(WaitForIdle());
  // The tree was not redrawn while hidden: it is rebuilt on the way back.
  QTest::mouseDClick(TrayIcon(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
  EXPECT_FALSE(Visibility().Tray().ShowsNewItems());
  EXPECT_TRUE(Root()->child(0)->child(0)->text(0).contains("(3)"));
}

TEST_F(TrayTest, WithPopUpsWhenHiddenOnlyAHiddenWindowAnnouncesAndTheCloseBoxSilencesTheRun) {
  std::atomic<int> items{1};
  m_server.Handle("/grows.xml", [&items](const httplib::Request&, httplib::Response& response) {
    response.set_content(test::Rss(items), "application/rss+xml");
  });
  WriteConfiguration(
      [this](GroupList& groups) {
        AddGroup(groups, "G", {{"Wachsend", m_server.Url("/grows.xml")}});
      },
      [](Settings& settings) { settings.ShowPopUps = 1; });
  Start();
  CTaskbarNotifier& popUp = Window()->Notifier();
  // Shown: the whole tree refreshed from its root brings an item and no pop-up.
  Window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
  QTest::mouseClick(TreeWidget()->viewport(), Qt::LeftButton, {},
                    TreeWidget()->visualItemRect(Root()).center());
  QTest::keyClick(TreeWidget(), Qt::Key_F5);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Model().Locked()->settings.groups[0].Feeds[0].Unread == 1; }, 10000));
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(popUp.Course().Lines().Count(), 0);

  // Hidden: the tray's refresh announces one line and the tray picture changes.
  items = 3;
  PressInWindow(Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window()->HiddenInTray(); }, 5000));
  ASSERT_TRUE(test::ChooseFromPopUp([&] { QTest::mouseClick(TrayIcon(), Qt::RightButton); },
                                    {test::German(kTextMenuRefresh)}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return popUp.isVisible(); }, 10000));
  EXPECT_EQ(popUp.Course().Lines().Lines().front(),
            "Wachsend : 2 " + TextService().Text(kTextNewMessages));
  EXPECT_TRUE(Window()->Visibility().Tray().ShowsNewItems());
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(popUp.geometry().right(), screen.right());
  EXPECT_EQ(popUp.width(), 250);

  // A click on its body brings the window back; the pop-up goes its way.
  QTest::mouseClick(&popUp, Qt::LeftButton, {}, QPoint(120, 60));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
  EXPECT_FALSE(Window()->HiddenInTray());
  EXPECT_TRUE(popUp.isVisible());
  ASSERT_TRUE(WaitForIdle());
  items = 4;
  PressInWindow(Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window()->HiddenInTray(); }, 5000));
  ASSERT_TRUE(test::ChooseFromPopUp([&] { QTest::mouseClick(TrayIcon(), Qt::RightButton); },
                                    {test::German(kTextMenuRefresh)}));
  const std::string oneNew = "Wachsend : 1 " + TextService().Text(kTextNewMessages);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return popUp.isVisible() && popUp.Course().Lines().Count() > 0 &&
               popUp.Course().Lines().Lines().back() == oneNew;
      },
      10000));

  // Its close box: hidden at once, and nothing more is announced in this run.
  QTest::mouseClick(&popUp, Qt::LeftButton, {}, QPoint(236, 10));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popUp.isVisible(); }, 5000));
  ASSERT_TRUE(WaitForIdle());
  items = 5;
  ASSERT_TRUE(test::ChooseFromPopUp([&] { QTest::mouseClick(TrayIcon(), Qt::RightButton); },
                                    {test::German(kTextMenuRefresh)}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Model().Locked()->settings.groups[0].Feeds[0].Unread == 5; }, 10000));
  ASSERT_TRUE(WaitForIdle());
  EXPECT_FALSE(popUp.isVisible());
  EXPECT_EQ(popUp.Course().Lines().Count(), 0);
}

TEST_F(TrayTest, StartedHiddenItStaysInTheTrayAndAsksItsQuestionOnlyOnTheWayBack) {
  // Another reader has feed: links: the question comes once, at the first return.
  const std::filesystem::path home = XdgBaseFolder(XdgBase::kData);
  WriteFile(home / "applications/other-reader.desktop", "[Desktop Entry]\nType=Application\n");
  WriteFile(XdgBaseFolder(XdgBase::kConfig) / "mimeapps.list",
            "[Default Applications]\nx-scheme-handler/feed=other-reader.desktop;\n");
  QSettings().setValue(settings_store::kFirstStartDone, true);
  StartWithGroup([](Settings& settings) { settings.ShowMinimze = 1; });
  EXPECT_FALSE(Window()->isVisible());
  EXPECT_TRUE(Window()->HiddenInTray());
  {
    test::ModalAnswers answers({test::PressNo()});
    QTest::mouseDClick(TrayIcon(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.AllUsed(); }, 5000));
    EXPECT_EQ(answers.Seen(), std::vector<QString>{test::German(kTextMsgBecomeDefaultReader)});
  }
  // Never placed before, it comes back filling the screen.
  EXPECT_TRUE(Window()->isMaximized());
  // Hidden and back again: no second question in this run.
  PressInWindow(Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Window()->isVisible(); }, 5000));
  QTest::mouseDClick(TrayIcon(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(DefaultApplicationIn(test::ReadFile(XdgBaseFolder(XdgBase::kConfig) / "mimeapps.list"),
                                 kFeedSchemeType),
            "other-reader.desktop");
}

TEST_F(DesktopIntegrationTest, TheFirstStartRegistersTheHandlersAndTheAutostartEntry) {
  const std::filesystem::path applications = XdgBaseFolder(XdgBase::kData) / "applications";
  const std::filesystem::path config = XdgBaseFolder(XdgBase::kConfig);
  std::filesystem::remove(applications / kDesktopEntryId);
  std::filesystem::remove(config / "mimeapps.list");
  std::filesystem::remove(config / "autostart" / kDesktopEntryId);
  Start();  // no configuration: a first start
  const std::filesystem::path program = FromQt(QCoreApplication::applicationFilePath());
  EXPECT_TRUE(EntryStartsProgram(test::ReadFile(applications / kDesktopEntryId), program));
  const std::string list = test::ReadFile(config / "mimeapps.list");
  EXPECT_EQ(DefaultApplicationIn(list, kFeedSchemeType), kDesktopEntryId);
  EXPECT_EQ(DefaultApplicationIn(list, kOpmlType), kDesktopEntryId);
  EXPECT_TRUE(EntryStartsProgram(test::ReadFile(config / "autostart" / kDesktopEntryId), program));
  EXPECT_TRUE(QSettings().value(settings_store::kFirstStartDone).toBool());
  Stop();

  // A later start finds the program no longer registered and asks once; Yes registers it again.
  // With a configuration, the autostart entry is left to the options.
  QSettings().setValue(settings_store::kFirstStartDone, true);
  std::filesystem::remove(applications / kDesktopEntryId);
  test::ModalAnswers answers({test::PressYes()});
  StartWithGroup([](Settings& settings) { settings.AutoStart = 0; });
  EXPECT_TRUE(answers.AllUsed());
  EXPECT_EQ(answers.Seen(), std::vector<QString>{test::German(kTextMsgBecomeDefaultReader)});
  EXPECT_TRUE(EntryStartsProgram(test::ReadFile(applications / kDesktopEntryId), program));
  EXPECT_TRUE(std::filesystem::exists(config / "autostart" / kDesktopEntryId));
}

TEST_F(DesktopIntegrationTest, AListGivenAtStartIsImportedAtOnce) {
  WriteConfiguration([](GroupList& groups) { AddGroup(groups, "G", {}); });
  Start(ToQt((m_data / "start.opml").string()));
  // Read off the window's thread: the groups come once the reading is done.
  ASSERT_TRUE(QTest::qWaitFor([&] { return GroupNames(Model()).size() == 2; }, 5000));
  EXPECT_EQ(GroupNames(Model()), (std::vector<std::string>{"G", "Vom Start"}));
  EXPECT_EQ(Root()->childCount(), 2);
  EXPECT_TRUE(Root()->child(1)->isExpanded());
  Stop();

  // A list that does not load says so.
  test::ModalAnswers answers({test::PressOk()});
  Start(ToQt((m_data / "missing.opml").string()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.AllUsed(); }, 5000));
  EXPECT_EQ(answers.Seen(), std::vector<QString>{test::German(kTextMsgOpmlImportFailed)});
}

TEST_F(DesktopIntegrationTest, AListHandedOverBySecondStartOpensTheFileDialogFirst) {
  StartWithGroup();
  test::ModalAnswers answers({AcceptFileDialog()});
  // A path relative to the second start's folder.
  const auto second = SecondStart({"handed.opml"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.AllUsed(); }, 15000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return GroupNames(Model()).size() == 2; }, 5000));
  EXPECT_EQ(GroupNames(Model())[1], "Uebergeben");
  ExpectHandedOver(*second);
}

TEST_F(DesktopIntegrationTest, ASecondStartWithoutAnArgumentBringsTheRunningWindowBack) {
  StartWithGroup();
  // No tray here: the window is minimised to the task bar, as the window manager does it.
  Window()->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window()->HiddenInTray(); }, 5000));
  const auto second = SecondStart({});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Window()->HiddenInTray() && !Window()->isMinimized(); },
                              15000));
  ExpectHandedOver(*second);
}

TEST_F(DesktopIntegrationTest, TheWindowsTakeTheirColoursFromTheStoredBaseColours) {
  // "Visual Studio 2005": its effect colour marks the selection everywhere.
  StartWithGroup([](Settings& settings) {
    settings.ColorScheme = 4;
    settings.ColorBackground = PackColour(215, 215, 197);
    settings.ColorEffect = PackColour(49, 106, 197);
  });
  const QPalette expected = ThemePalette({215, 215, 197}, {49, 106, 197});
  for (QWidget* widget : {static_cast<QWidget*>(Window()), static_cast<QWidget*>(TreeWidget())}) {
    EXPECT_EQ(widget->palette().color(QPalette::Highlight), QColor(49, 106, 197));
    EXPECT_EQ(widget->palette().color(QPalette::Window), expected.color(QPalette::Window));
  }
  // The menu bar is drawn in the bars' gradient: an empty spot of it lies between its two ends.
  const QImage bar = Window()->menuBar()->grab().toImage();
  const SurfaceColours colours = DeriveSurfaceColours({215, 215, 197}, {49, 106, 197});
  const QColor pixel = bar.pixelColor(bar.width() - 2, bar.height() / 2);
  const auto between = [](int value, int a, int b) {
    return value >= std::min(a, b) - 2 && value <= std::max(a, b) + 2;
  };
  EXPECT_TRUE(between(pixel.red(), colours.BarLight.Red, colours.BarDark.Red) &&
              between(pixel.green(), colours.BarLight.Green, colours.BarDark.Green) &&
              between(pixel.blue(), colours.BarLight.Blue, colours.BarDark.Blue))
      << pixel.name().toStdString();
}

TEST_F(DesktopIntegrationTest, ExportAndImportThroughTheFileMenu) {
  StartWithGroup();
  const auto chooseFromFileMenu = [&](int entry) {
    return ChooseFromMenuBar(kTextMenuBarFile, entry);
  };
  const std::filesystem::path exported = m_data / "alles.opml";
  {
    test::ModalAnswers answers({ChooseFile(exported)});
    ASSERT_TRUE(chooseFromFileMenu(kCmdExportOpml));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.AllUsed(); }, 5000));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(exported); }, 5000));
  EXPECT_NE(test::ReadFile(exported).find(m_server.Url("/three.xml")), std::string::npos);

  test::ModalAnswers answers({ChooseFile(exported)});
  ASSERT_TRUE(chooseFromFileMenu(kCmdImportOpml));
  ASSERT_TRUE(QTest::qWaitFor([&] { return GroupNames(Model()).size() == 2; }, 5000));
  EXPECT_EQ(GroupNames(Model()), (std::vector<std::string>{"G", "G"}));
  EXPECT_EQ(Root()->childCount(), 2);
}

TEST_F(DesktopIntegrationTest, ALongListImportsBehindAProgressLineThatCancels) {
  StartWithGroup();
  // Long enough that its reading still runs when the line shows and has counted some feeds.
  std::string list = "<opml><head><title>Lang</title></head><body>";
  for (int i = 0; i < 300000; ++i) {
    list += "<outline text=\"F" + std::to_string(i) + "\" xmlUrl=\"https://example.org/" +
            std::to_string(i) + "\"/>";
  }
  WriteFile(m_data / "long.opml", list + "</body></opml>");
  test::ModalAnswers answers({ChooseFile(m_data / "long.opml")});
  ASSERT_TRUE(ChooseFromMenuBar(kTextMenuBarFile, kCmdImportOpml));

  auto* line = Window()->statusBar()->findChild<QWidget*>("opmlImportProgress");
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(line->isVisible()) << "the line shows as the reading starts";
  auto* text = line->findChild<QLabel*>();
  ASSERT_NE(text, nullptr);
  const QString counting = test::German(kTextOpmlImportingFeeds);
  const QString countingStart =
      ToQt(FormatText(FromQt(counting.left(counting.indexOf("%d"))), {"long.opml"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return text->text().startsWith(countingStart); }, 10000))
      << text->text().toStdString();
  EXPECT_TRUE(GroupNames(Model()).size() == 1) << "nothing is added while the list is read";

  auto* cancel = line->findChild<QPushButton*>("opmlImportCancel");
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), test::German(kTextOpmlImportCancel));
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_FALSE(line->isVisible());
  EXPECT_EQ(Window()->statusBar()->currentMessage(), test::German(kTextOpmlImportCancelled));

  // A list imported next lands alone: the cancelled one adds nothing, not even late.
  test::ModalAnswers next({ChooseFile(m_data / "start.opml")});
  ASSERT_TRUE(ChooseFromMenuBar(kTextMenuBarFile, kCmdImportOpml));
  ASSERT_TRUE(QTest::qWaitFor([&] { return GroupNames(Model()).size() == 2; }, 10000));
  QTest::qWait(100);
  EXPECT_EQ(GroupNames(Model()), (std::vector<std::string>{"G", "Vom Start"}));
  EXPECT_EQ(Root()->childCount(), 2);
  EXPECT_FALSE(line->isVisible());
}

TEST_F(DesktopIntegrationTest, AnImportSaysHowManyFeedsItLeftOut) {
  StartWithGroup();
  WriteFile(m_data / "mixed.opml",
            "<opml><head><title>Gemischt</title></head><body>"
            "<outline text=\"Web\" xmlUrl=\"https://example.org/web.xml\"/>"
            "<outline text=\"Link\" xmlUrl=\"feed://example.org/link.xml\"/>"
            "<outline text=\"Datei\" xmlUrl=\"file:///etc/passwd\"/>"
            "<outline text=\"Skript\" xmlUrl=\"javascript:alert(1)\"/>"
            "</body></opml>");
  test::ModalAnswers answers({ChooseFile(m_data / "mixed.opml"), test::PressOk()});
  ASSERT_TRUE(ChooseFromMenuBar(kTextMenuBarFile, kCmdImportOpml));
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.AllUsed(); }, 10000));
  EXPECT_EQ(
      answers.Seen(),
      std::vector<QString>{ToQt(FormatText(FromQt(test::German(kTextOpmlFeedsLeftOut)), {"2"}))});
  ASSERT_EQ(GroupNames(Model()), (std::vector<std::string>{"G", "Gemischt"}));
  const auto m = Model().Locked();
  const CFeedGroup& group = m->settings.groups[1];
  ASSERT_EQ(group.FeedCount(), 2u);
  EXPECT_EQ(group.Feeds[0].Link, "https://example.org/web.xml");
  EXPECT_EQ(group.Feeds[1].Link, "http://example.org/link.xml");
}

TEST_F(DesktopIntegrationTest, TheUpdateCheckAsksAboutANewerVersionAndSaysWhenThereIsNone) {
  std::atomic<int> answer{0};
  m_server.Handle("/version.xml", [&answer](const httplib::Request&, httplib::Response& response) {
    const char* versions[] = {"1.1.30.0", "1.1.29.0", "1.1.31.0&lt;b&gt;neu&lt;/b&gt;"};
    response.set_content(
        std::string("<Tovrik><Products Quillhaven1.0=\"") + versions[answer] + "\"/></Tovrik>",
        "text/xml");
  });
  // The English texts with the version document on the loopback server.
  std::string english = test::ReadFile(ProgramFolder() / "languages/en-en.lng");
  const std::size_t line = english.find("\n12001=") + 1;
  english.replace(line, english.find('\n', line) - line, "12001=" + m_server.Url("/version.xml"));
  WriteFile(m_data / "test.lng", english);
  StartWithGroup();
  TextService& texts = *m_program->Texts();
  ASSERT_TRUE(texts.LoadLanguage(m_data / "test.lng"));
  Window()->RetextAll();
  const auto text = [&texts](int number) { return ToQt(texts.Text(number)); };
  {
    test::ModalAnswers answers({test::PressNo()});
    ASSERT_TRUE(ChooseFromMenuBar(kTextMenuBarHelp, kCmdCheckForUpdates));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.AllUsed(); }, 10000));
    EXPECT_EQ(answers.Seen(), std::vector<QString>{text(kTextMsgNewVersion) + " 1.1.30.0\n\n" +
                                                   text(kTextMsgDownloadNewVersion)});
  }
  answer = 1;
  test::ModalAnswers answers({test::PressOk()});
  ASSERT_TRUE(ChooseFromMenuBar(kTextMenuBarHelp, kCmdCheckForUpdates));
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.AllUsed(); }, 10000));
  EXPECT_EQ(answers.Seen(), std::vector<QString>{text(kTextMsgNoNewVersion)});

  // What the server names is shown as it is written, never read as markup.
  answer = 2;
  Qt::TextFormat format = Qt::RichText;
  test::ModalAnswers markup({[&format](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    format = box->textFormat();
    box->button(QMessageBox::No)->click();
  }});
  ASSERT_TRUE(ChooseFromMenuBar(kTextMenuBarHelp, kCmdCheckForUpdates));
  ASSERT_TRUE(QTest::qWaitFor([&] { return markup.AllUsed(); }, 10000));
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_TRUE(markup.Seen().front().contains("1.1.31.0<b>neu</b>"));
}

}  // namespace
}  // namespace quillhaven
