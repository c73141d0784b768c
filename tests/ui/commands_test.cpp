// Every command surface of the window driven by real input: keys where the keyboard is, the menu
// bar, both toolbars, the context menus of the tree, the list and the edit fields; the View
// menu's check marks against the bars; and the window's registry against the command table.
#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include "app/commands/command_registry.h"
#include "base/version.h"
#include "desktop_fixture.h"
#include "desktop_opens.h"
#include "dialogs/skinned_frame.h"
#include "menu_choice.h"

namespace quillhaven {
namespace {

using test::ChooseFromPopUp;
using test::FindEntry;
using test::MenuText;
using test::RightClick;

using namespace std::chrono_literals;

class CommandsTest : public test::DesktopTest {
 protected:
  CommandsTest() {
    m_server.Handle("/grows.xml", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(test::Rss(m_items.load()), "application/rss+xml");
    });
    m_server.Handle("/a.html", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<title>A</title>", "text/html");
    });
  }

  // Starts over one feed of `items` items on the loopback server, the window active.
  void StartWithFeed(int items = 3) {
    m_items = items;
    WriteConfiguration([this](GroupList& groups) {
      AddGroup(groups, "G",
               {{"News", m_server.Url("/grows.xml")}, {"Zweit", "http://127.0.0.1:1/"}});
    });
    Start();
    Activate();
  }
  void Activate() {
    Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
  }
  // Starts with the feed fetched, selected and its items listed.
  void StartWithFeedListed(int items = 3) {
    StartWithFeed(items);
    ClickNode(FeedNode());
    Press(Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return List().Model().rowCount() == items && WaitForIdle(); },
                                10000));
  }
  QTreeWidgetItem* FeedNode() const { return Root()->child(0)->child(0); }
  CViewRight1& List() const { return Window()->ArticleList(); }
  Feed FeedRecord() const { return Model().Locked()->settings.groups[0].Feeds[0]; }
  void ClickNode(QTreeWidgetItem* node) {
    QTreeWidget* tree = TreeWidget();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, NodePoint(node));
  }
  // A point over the node's label.
  QPoint NodePoint(QTreeWidgetItem* node) const {
    const QRect row = TreeWidget()->visualItemRect(node);
    return {row.left() + 24, row.center().y()};
  }
  QPoint RowPoint(int row) const {
    return List().visualRect(List().Model().index(row, kTitleColumn)).center();
  }
  void ClickRow(int row) {
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowPoint(row));
    ASSERT_TRUE(QTest::qWaitFor([&] { return List().hasFocus(); }, 5000));
  }
  // Opens a menu of the menu bar by its title, as a click on it does, and chooses an entry.
  bool ChooseFromMenuBar(int title, const QStringList& path) {
    return test::ChooseFromMenuBar(Window()->menuBar(), test::German(title), path);
  }
  // Whether each bar's check mark in the View menu says what the screen shows.
  void ExpectMarksFollowTheBars() {
    const struct {
      int command;
      QWidget* bar;
    } bars[] = {{kCmdToggleToolbar, Window()->findChild<QToolBar*>("Toolbar")},
                {kCmdToggleNavigation, Window()->findChild<QDockWidget*>()},
                {kCmdToggleStatusBar, Window()->statusBar()}};
    for (const auto& [command, bar] : bars) {
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(Window()->Actions().Action(command)->isChecked(), bar->isVisible()) << command;
    }
  }

  std::atomic<int> m_items{3};
};

TEST_F(CommandsTest, EveryCommandOfferedHasAHandler) {
  StartWithFeed();
  const RegistryMismatch mismatch = CheckRegistry(Window()->Registry());
  EXPECT_EQ(mismatch.offeredWithoutHandler, std::vector<int>{});
  EXPECT_EQ(mismatch.handledButUnknown, std::vector<int>{});
  EXPECT_EQ(mismatch.handledTwice, std::vector<int>{}) << "every command has one owner";
}

TEST_F(CommandsTest, KeysActOnWhatHasTheKeyboard) {
  StartWithFeedListed(3);
  EXPECT_EQ(FeedRecord().Unread, 3u);

  // Ctrl+A in the list selects every row; Delete deletes them, without a question.
  ClickRow(0);
  Press(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(List().SelectedRows().size(), 3u);
  ClickRow(1);
  Press(Qt::Key_Delete);
  EXPECT_EQ(List().Model().rowCount(), 2);

  // Delete in the tree deletes the selected feed once the question is answered, with the
  // toolkit's buttons in the language of ours.
  ClickNode(FeedNode());
  ASSERT_TRUE(QTest::qWaitFor([&] { return TreeWidget()->hasFocus(); }, 5000));
  QString yesText;
  {
    test::ModalAnswers answers({[&yesText](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      yesText = box->button(QMessageBox::Yes)->text();
      box->button(QMessageBox::Yes)->click();
    }});
    Press(Qt::Key_Delete);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.AllUsed(); }, 5000));
    EXPECT_EQ(answers.Seen(), std::vector<QString>{test::German(kTextMsgDeleteFeed)});
  }
  EXPECT_EQ(yesText, "&Ja");
  ASSERT_EQ(Root()->child(0)->childCount(), 1);
  EXPECT_EQ(Root()->child(0)->child(0)->text(0), "Zweit");

  // Ctrl+M minimises the window. Without a window manager nobody gives the window back the
  // keyboard after the question closed; the test does what one would.
  Window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 5000));
  Press(Qt::Key_M, Qt::ControlModifier);
  EXPECT_TRUE(Window()->HiddenInTray());
}

TEST_F(CommandsTest, TheMenuBarsEntriesRunTheirCommands) {
  StartWithFeed();
  bool aboutShown = false;
  {
    test::ModalAnswers answers({[&aboutShown](QWidget* modal) {
      // The caption names the version.
      aboutShown = modal->windowTitle().contains(QString::fromLatin1(kProgramVersion));
      modal->close();
    }});
    ASSERT_TRUE(ChooseFromMenuBar(kTextMenuBarHelp, {test::German(kTextMenuAbout)}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.AllUsed(); }, 5000));
  }
  EXPECT_TRUE(aboutShown);

  // A new group from the File menu's sub-menu.
  {
    test::ModalAnswers answers({test::FillAndOk({{1026, "Neu"}})});
    ASSERT_TRUE(ChooseFromMenuBar(kTextMenuBarFile,
                                  {test::German(kTextMenuNew), test::German(kTextMenuNewGroup)}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.AllUsed(); }, 5000));
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return Root()->childCount() == 2; }, 5000));
}

TEST_F(CommandsTest, TheAboutBoxShowsInOurFrameAndClosesByItsButtonAndByEscape) {
  StartWithFeed();
  const struct {
    std::string how;
    std::function<void(SkinnedFrame*)> close;
  } ways[] = {
      {"the caption's close button",
       [](SkinnedFrame* frame) {
         QAbstractButton* close = frame->CaptionButton(CaptionButtonKind::kClose);
         ASSERT_NE(close, nullptr);
         QTest::mouseClick(close, Qt::LeftButton);
       }},
      {"Escape",
       [](SkinnedFrame* frame) {
         QWidget* focused = QApplication::focusWidget();
         QTest::keyClick(focused != nullptr ? focused : frame, Qt::Key_Escape);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    bool closed = false;
    {
      test::ModalAnswers answers({[&](QWidget* modal) {
        auto* frame = qobject_cast<SkinnedFrame*>(modal);
        ASSERT_NE(frame, nullptr) << "the About box is not in our frame";
        EXPECT_TRUE(frame->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(frame->SkinLoaded());
        // The caption names the program and its version, for the eye and for screen readers.
        EXPECT_TRUE(frame->windowTitle().contains(QString::fromLatin1(kProgramVersion)));
        // Its content, with the OK button, fits inside the frame.
        auto* ok = frame->Client()->findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(frame->Client()->rect().contains(
            QRect(ok->mapTo(frame->Client(), QPoint(0, 0)), ok->size())));
        way.close(frame);
        closed = !frame->isVisible();
        if (!closed) {
          frame->close();
        }
      }});
      ASSERT_TRUE(ChooseFromMenuBar(kTextMenuBarHelp, {test::German(kTextMenuAbout)}));
      EXPECT_TRUE(QTest::qWaitFor([&] { return answers.AllUsed(); }, 5000));
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000));
  }
}

TEST_F(CommandsTest, TheViewMenusMarksShowTheBarsAndTheStatusBarIsKept) {
  StartWithFeed();
  ExpectMarksFollowTheBars();  // from the first start
  for (const int command : {kCmdToggleToolbar, kCmdToggleStatusBar, kCmdToggleNavigation}) {
    ASSERT_TRUE(ChooseFromMenuBar(kTextMenuBarView, {test::German(FindCommand(command)->menuText)}))
        << command;
    ExpectMarksFollowTheBars();
  }
  EXPECT_FALSE(Window()->statusBar()->isVisible());
  // Back again from the menu, then the dock closed with its own button.
  ASSERT_TRUE(ChooseFromMenuBar(kTextMenuBarView, {test::German(kTextMenuNavigationBar)}));
  ASSERT_TRUE(ChooseFromMenuBar(kTextMenuBarView, {test::German(kTextMenuToolbar)}));
  ExpectMarksFollowTheBars();
  auto* dock = Window()->findChild<QDockWidget*>();
  auto* close = dock->findChild<QAbstractButton*>("qt_dockwidget_closebutton");
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_FALSE(dock->isVisible());
  ExpectMarksFollowTheBars();

  // The next start shows the status bar as it was left.
  Stop();
  Start();
  Activate();
  EXPECT_FALSE(Window()->statusBar()->isVisible());
  ExpectMarksFollowTheBars();
}

TEST_F(CommandsTest, TheToolbarsButtonsRunTheirCommands) {
  StartWithFeed(2);
  // The root selected: the refresh button refreshes every feed.
  auto* toolbar = Window()->findChild<QToolBar*>("Toolbar");
  ASSERT_NE(toolbar, nullptr);
  QTest::mouseClick(toolbar->widgetForAction(Window()->Actions().Action(kCmdRefresh)),
                    Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return FeedRecord().Unread == 2 && WaitForIdle(); }, 10000));
}

TEST_F(CommandsTest, TheBrowserToolbarsButtonsComeFromTheTable) {
  StartWithFeedListed(1);
  for (const int command : {kCmdBack, kCmdForward, kCmdStop, kCmdReload, kCmdHome, kCmdSearch,
                            kCmdPrint, kCmdOpenExternal}) {
    QAction* button = Window()->Actions().BrowserButton(command);
    ASSERT_NE(button, nullptr) << command;
    EXPECT_FALSE(button->icon().isNull()) << command;
  }
  QAction* back = Window()->Actions().BrowserButton(kCmdBack);
  EXPECT_EQ(back->toolTip(), QString::fromUtf8("Zurück"));

  // A web page shown: its button hands it to the system's browser.
  test::DesktopOpens desktop;
  CViewRight& pane = Window()->Browser();
  const QUrl page(ToQt(m_server.Url("/a.html")));
  ASSERT_TRUE(pane.OpenAddress(page.toString(), AddressOrigin::kTyped));
  QAction* external = Window()->Actions().BrowserButton(kCmdOpenExternal);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        Window()->Actions().Update();
        return external->isEnabled();
      },
      10000));
  QTest::mouseClick(pane.Toolbar()->widgetForAction(external), Qt::LeftButton);
  EXPECT_EQ(desktop.urls, std::vector<QUrl>{page});
}

TEST_F(CommandsTest, TheTreesContextMenuRunsItsCommands) {
  StartWithFeedListed(2);
  EXPECT_EQ(FeedRecord().Unread, 2u);
  ASSERT_TRUE(ChooseFromPopUp([&] { RightClick(TreeWidget()->viewport(), NodePoint(FeedNode())); },
                              {test::German(kTextMenuMark), test::German(kTextMenuMarkFeedRead)}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return FeedRecord().Unread == 0; }, 5000));
}

TEST_F(CommandsTest, TheListsContextMenuRunsItsCommands) {
  StartWithFeedListed(3);
  ClickRow(0);  // read when shown
  EXPECT_EQ(FeedRecord().Unread, 2u);
  ASSERT_TRUE(
      ChooseFromPopUp([&] { RightClick(List().viewport(), RowPoint(0)); },
                      {test::German(kTextMenuMark), test::German(kTextMenuMarkItemsUnread)}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return FeedRecord().Unread == 3; }, 5000));
  ASSERT_TRUE(ChooseFromPopUp([&] { RightClick(List().viewport(), RowPoint(1)); },
                              {test::German(kTextMenuDelete)}));
  EXPECT_EQ(List().Model().rowCount(), 2);
  // The column chooser stands first.
  ASSERT_TRUE(
      ChooseFromPopUp([&] { RightClick(List().viewport(), RowPoint(0)); },
                      {test::German(kTextMenuColumns),
                       test::German(ItemColumnTitle(ArticleColumns()[kAuthorColumn].cell))}));
  EXPECT_NE(List().Layout().visible[kAuthorColumn], ReadColumnState({}).visible[kAuthorColumn]);
}

TEST_F(CommandsTest, EditFieldsOfferTheEditCommandsInOurLanguage) {
  // No page yet: nothing takes the keyboard from the field, which would clear its selection.
  StartWithFeed();
  QLineEdit* field = Window()->Browser().AddressBox()->lineEdit();
  field->setText("http://example.org/");
  field->setFocus();
  const QPoint point = field->rect().center();
  QStringList shown;
  ASSERT_TRUE(ChooseFromPopUp(
      [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, field->mapToGlobal(point));
        QApplication::sendEvent(field, &event);
      },
      {test::German(kTextEditSelectAll)}, &shown))
      << shown.join('|').toStdString();
  EXPECT_TRUE(shown.contains(test::German(kTextEditCopy) + '\t' + test::German(kTextKeyCtrlC)))
      << shown.join('|').toStdString();
  EXPECT_TRUE(shown.contains(test::German(kTextEditUndo)));
  EXPECT_EQ(field->selectedText(), "http://example.org/");
}

}  // namespace
}  // namespace quillhaven
