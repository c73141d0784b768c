// Reading by keyboard in the desktop program: the reading keys pressed where the keyboard is move
// through the unread items of two feeds in two groups, page the page, toggle the read mark and
// hand the item's page to the desktop; typed into a field they stay letters.
#include <QComboBox>
#include <QDesktopServices>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTreeView>

#include "app/pages/html_sanitizer.h"
#include "desktop_fixture.h"
#include "desktop_opens.h"
#include "menu_choice.h"
#include "ui/group_view.h"

namespace quillhaven {
namespace {

class KeyboardReadingTest : public test::DesktopTest {
 protected:
  KeyboardReadingTest() {
    // Feed A in group "G": two short items. Feed B in group "H": a long first item, then a
    // short one. A web site with a form.
    ServeFeed("/a.xml", "A", {"<p>Alpha null</p>", "<p>Alpha eins</p>"});
    std::string longText;
    for (int i = 0; i < 200; ++i) {
      longText += "<p>Zeile " + std::to_string(i) + "</p>";
    }
    ServeFeed("/b.xml", "B", {longText, "<p>Beta eins</p>"});
    m_server.Handle("/site.html", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<html><body><p>Formular</p><input id=\"q\"></body></html>",
                           "text/html");
    });
  }

  void ServeFeed(const std::string& path, const std::string& name,
                 const std::vector<std::string>& descriptions) {
    std::string rss = "<rss version=\"2.0\"><channel><title>" + name + "</title><link>" +
                      m_server.Url("/site.html") + "</link>";
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
      const std::string id = name + std::to_string(i);
      rss += "<item><title>Item " + id + "</title><guid>" + id + "</guid><link>" +
             m_server.Url("/page-" + id + ".html") + "</link><description>" +
             EscapeHtml(descriptions[i]) + "</description></item>";
    }
    rss += "</channel></rss>";
    m_server.Handle(path, [rss](const httplib::Request&, httplib::Response& response) {
      response.set_content(rss, "application/rss+xml");
    });
  }

  // Starts over both feeds, refreshes everything and clicks feed A, as a person would.
  void StartAndRefresh() {
    WriteConfiguration([&](GroupList& groups) {
      AddGroup(groups, "G", {{"A", m_server.Url("/a.xml")}});
      AddGroup(groups, "H", {{"B", m_server.Url("/b.xml")}});
    });
    Start();
    Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    Click(Root());
    Press(Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Unread(0) == 2 && Unread(1) == 2; }, 10000));
    ASSERT_TRUE(WaitForIdle());
    Click(FeedNode(0));
  }

  QTreeWidgetItem* FeedNode(int group) const { return Root()->child(group)->child(0); }
  unsigned Unread(std::size_t group) const {
    return Model().Locked()->settings.groups[group].Feeds[0].Unread;
  }
  void Click(QTreeWidgetItem* node) {
    QTreeWidget* tree = TreeWidget();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
  }
  // The title of the list's selected row, empty when none or several.
  std::string SelectedTitle() {
    const std::vector<std::size_t> rows = Window()->ArticleList().SelectedRows();
    return rows.size() == 1 ? Window()->ArticleList().Rows()[rows.front()].title : std::string();
  }
  QWebEngineView* View() const { return qobject_cast<QWebEngineView*>(Window()->Browser().View()); }
  double PageScrolled() { return Evaluate(QStringLiteral("window.scrollY")).toDouble(); }
};

TEST_F(KeyboardReadingTest, ReadingKeysMoveThroughTheUnreadItemsOfTwoFeedsInTwoGroups) {
  test::DesktopOpens desktop;
  StartAndRefresh();
  ASSERT_TRUE(WaitForPage("Feed Vorschau"));

  // N in the tree: the unread items of A, then on into B of the next group.
  Press(Qt::Key_N);
  EXPECT_EQ(SelectedTitle(), "Item A0");
  ASSERT_TRUE(WaitForItemPage("Alpha null"));
  Press(Qt::Key_N);
  EXPECT_EQ(SelectedTitle(), "Item A1");
  EXPECT_EQ(Unread(0), 0u);
  Press(Qt::Key_N);
  EXPECT_EQ(TreeWidget()->currentItem(), FeedNode(1));
  EXPECT_EQ(SelectedTitle(), "Item B0");
  ASSERT_TRUE(WaitForItemPage("Zeile 0"));

  // J and K in the list move by one row and read what they reach.
  Window()->ArticleList().setFocus();
  Press(Qt::Key_J);
  EXPECT_EQ(SelectedTitle(), "Item B1");
  EXPECT_EQ(Unread(1), 0u);
  Press(Qt::Key_J);
  EXPECT_EQ(SelectedTitle(), "Item B1") << "the list does not wrap";
  Press(Qt::Key_K);
  EXPECT_EQ(SelectedTitle(), "Item B0");

  // M makes the read item unread again, and back.
  Press(Qt::Key_M);
  EXPECT_EQ(Unread(1), 1u);
  EXPECT_FALSE(Window()->ArticleList().Rows()[0].read);
  Press(Qt::Key_M);
  EXPECT_EQ(Unread(1), 0u);
  Press(Qt::Key_M);
  ASSERT_EQ(Unread(1), 1u);

  // O hands the item's own page to the desktop.
  Press(Qt::Key_O);
  ASSERT_EQ(desktop.urls.size(), 1u);
  EXPECT_EQ(desktop.urls[0], QUrl(ToQt(m_server.Url("/page-B0.html"))));

  // Space on B1's short page goes on at once, to the one unread item left: B0 above it, found
  // from the feed's top once no other feed has anything unread.
  Press(Qt::Key_J);
  ASSERT_EQ(SelectedTitle(), "Item B1");
  ASSERT_TRUE(WaitForItemPage("Beta eins"));
  GiveThePageTheKeyboard();
  Press(Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return SelectedTitle() == "Item B0"; }, 5000));
  ASSERT_TRUE(WaitForItemPage("Zeile 0"));
  EXPECT_EQ(Unread(1), 0u);

  // B0's long page: Space pages it down without leaving the item, until its end.
  GiveThePageTheKeyboard();
  ASSERT_EQ(PageScrolled(), 0.0);
  Press(Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return PageScrolled() > 0.0; }, 5000));
  EXPECT_EQ(SelectedTitle(), "Item B0");
  // Nothing is unread any more: at the end of the page the status line says so.
  int presses = 0;
  while (!Window()->StatusText().contains(test::German(kTextNoUnreadLeft)) && presses < 40) {
    Press(Qt::Key_Space);
    QTest::qWait(50);
    ++presses;
  }
  EXPECT_LT(presses, 40);
  EXPECT_EQ(SelectedTitle(), "Item B0");
}

// N from the welcome page and from a group's view, and past a feed whose stored count is stale.
TEST_F(KeyboardReadingTest, NextUnreadStartsWhereTheTreeStandsAndPassesOverAStaleCount) {
  StartAndRefresh();
  const auto focusAndPress = [&](QWidget* place, int key) {
    ASSERT_NE(place, nullptr);
    QTest::mouseClick(place, Qt::LeftButton, {}, QPoint(place->width() - 5, place->height() - 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return place->hasFocus(); }, 5000));
    Press(key);
  };

  // The welcome page: the very first feed's first unread item.
  Click(Root());
  auto* welcome = Window()->findChild<QTextBrowser*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return welcome->isVisible(); }, 5000));
  focusAndPress(welcome->viewport(), Qt::Key_N);
  EXPECT_EQ(TreeWidget()->currentItem(), FeedNode(0));
  EXPECT_EQ(SelectedTitle(), "Item A0");

  // A group's view: the group's own first feed, though A still has an unread item.
  Click(Root()->child(1));
  auto* group = Window()->findChild<CViewGroup*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return group->isVisible(); }, 5000));
  focusAndPress(group->viewport(), Qt::Key_N);
  EXPECT_EQ(TreeWidget()->currentItem(), FeedNode(1));
  EXPECT_EQ(SelectedTitle(), "Item B0");

  // Everything read but A0 (made unread again, A1 in front of the reader), and B's count says
  // otherwise: B is opened, counted anew and passed over, on round to A0 above.
  Window()->ArticleList().setFocus();
  for (int presses = 0; presses < 5 && (Unread(0) > 0 || Unread(1) > 0); ++presses) {
    Press(Qt::Key_N);
  }
  ASSERT_EQ(Unread(0) + Unread(1), 0u);
  ASSERT_EQ(SelectedTitle(), "Item A1");
  Press(Qt::Key_K);
  Press(Qt::Key_M);
  Press(Qt::Key_J);
  ASSERT_EQ(Unread(0), 1u);
  Model().Locked()->settings.groups[1].Feeds[0].Unread = 3;
  Press(Qt::Key_N);
  EXPECT_EQ(Unread(1), 0u);
  EXPECT_EQ(TreeWidget()->currentItem(), FeedNode(0));
  EXPECT_EQ(SelectedTitle(), "Item A0");
}

TEST_F(KeyboardReadingTest, LettersTypedIntoAFieldStayLettersAndTheMenusShowTheKeys) {
  test::DesktopOpens desktop;
  StartAndRefresh();
  ASSERT_TRUE(WaitForPage("Feed Vorschau"));

  // The address box.
  QLineEdit* address = Window()->Browser().AddressBox()->lineEdit();
  address->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return address->hasFocus(); }, 5000));
  for (const int key : {Qt::Key_N, Qt::Key_J, Qt::Key_M, Qt::Key_Space}) {
    Press(key);
  }
  EXPECT_EQ(address->text(), QStringLiteral("njm "));
  EXPECT_EQ(SelectedTitle(), "");
  EXPECT_EQ(Unread(0), 2u);

  // A dialog's field.
  test::ModalAnswers answers({[](QWidget* modal) {
    auto* edit = modal->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "nj");
    EXPECT_TRUE(edit->text().endsWith("nj"));
    modal->close();
  }});
  Window()->Tree().Tree()->setFocus();
  Run(kCmdNewGroup);
  EXPECT_TRUE(answers.AllUsed());
  EXPECT_EQ(SelectedTitle(), "");
  EXPECT_EQ(Unread(0), 2u);

  // A form in a web page: the feed's site.
  Run(kCmdFeedWebSite);
  ASSERT_TRUE(WaitForPage("Formular"));
  GiveThePageTheKeyboard();
  // A click into the field; the page says when it holds the keyboard for text.
  const QVariantList box =
      Evaluate(QStringLiteral("(function() { var r = document.getElementById('q')"
                              ".getBoundingClientRect(); return [r.x + r.width / 2,"
                              " r.y + r.height / 2]; })()"))
          .toList();
  ASSERT_EQ(box.size(), 2);
  QTest::mouseClick(View()->focusProxy(), Qt::LeftButton, {},
                    QPoint(box[0].toInt(), box[1].toInt()));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return View()->focusProxy()->inputMethodQuery(Qt::ImEnabled).toBool(); }, 5000));
  for (const int key : {Qt::Key_N, Qt::Key_O, Qt::Key_Space, Qt::Key_K}) {
    Press(key);
  }
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return Evaluate(QStringLiteral("document.getElementById('q').value")) == "no k"; },
      5000));
  EXPECT_EQ(SelectedTitle(), "");
  EXPECT_EQ(Unread(0), 2u);
  EXPECT_TRUE(desktop.urls.empty());

  // The Edit menu names each key, and its entries run the commands.
  QStringList seen;
  ASSERT_TRUE(test::ChooseFromMenuBar(Window()->menuBar(), test::German(kTextMenuBarEdit),
                                      {test::German(kTextMenuNextUnread)}, &seen));
  EXPECT_EQ(SelectedTitle(), "Item A0");
  for (const auto& [menuText, keyText] :
       {std::pair{kTextMenuReadOn, kTextKeySpace}, std::pair{kTextMenuNextUnread, kTextKeyN},
        std::pair{kTextMenuNextItem, kTextKeyJ}, std::pair{kTextMenuPreviousItem, kTextKeyK},
        std::pair{kTextMenuToggleRead, kTextKeyM}, std::pair{kTextMenuOpenItem, kTextKeyO}}) {
    EXPECT_TRUE(seen.contains(test::German(menuText) + '\t' + test::German(keyText)))
        << menuText << " in " << seen.join('|').toStdString();
  }
}

}  // namespace
}  // namespace quillhaven
