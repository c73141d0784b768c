// Searching every feed from the window, with the keys a person presses: Ctrl+Shift+F, a word,
// the hits of two feeds in the article list's place, one opened with Enter and another with a
// click, each read in its own feed, and Escape bringing back the feed shown before. And the keys
// typed into the search field or the address box just after the first choice of a feed, while its
// page is still to start the web engine, staying there.
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTreeView>
#include <array>
#include <string>
#include <vector>

#include "app/search/search_results.h"
#include "desktop_fixture.h"
#include "ui/item_list_panel.h"
#include "ui/search_panel.h"

namespace quillhaven {
namespace {

using namespace std::chrono_literals;

std::string Rss(const std::vector<std::array<std::string, 3>>& items) {
  std::string rss =
      "<rss version=\"2.0\"><channel><title>T</title><link>http://example.org/</link>";
  for (const auto& [title, description, date] : items) {
    rss += "<item><title>" + title + "</title><guid>" + title + "</guid><description>" +
           description + "</description><pubDate>" + date + "</pubDate></item>";
  }
  return rss + "</channel></rss>";
}

class SearchTest : public test::DesktopTest {
 protected:
  SearchTest() {
    Serve("/koeln.xml",
          {{"Grüße aus Köln", "Über den &lt;b&gt;Rhein&lt;/b&gt;", "Wed, 03 Jan 2024 10:00:00 GMT"},
           {"Dom gesperrt", "Baustelle", "Tue, 02 Jan 2024 10:00:00 GMT"}});
    Serve("/bonn.xml", {{"GRÜSSE AUS BONN", "Beethoven", "Mon, 01 Jan 2024 10:00:00 GMT"},
                        {"Rheinaue", "Park", "Sun, 31 Dec 2023 10:00:00 GMT"}});
  }

  void Serve(const std::string& path, const std::vector<std::array<std::string, 3>>& items) {
    m_server.Handle(path, [rss = Rss(items)](const httplib::Request&, httplib::Response& response) {
      response.set_content(rss, "application/rss+xml");
    });
  }

  // Both feeds fetched and the window active, showing the welcome page.
  void StartWithFeedsFetched() {
    WriteConfiguration([this](GroupList& groups) {
      AddGroup(groups, "Rheinland",
               {{"Köln", m_server.Url("/koeln.xml")}, {"Bonn", m_server.Url("/bonn.xml")}});
    });
    Start();
    Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    Run(kCmdRefresh);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Unread(0) == 2 && Unread(1) == 2 && WaitForIdle(); }, 10000));
  }
  // Both feeds fetched, the window active and the Bonn feed shown in the article list.
  void StartWithFeeds() {
    StartWithFeedsFetched();
    Select(FeedNode(1));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Window()->ArticleList().Model().rowCount() == 2; }, 5000));
  }

  QTreeWidgetItem* FeedNode(int feed) const { return Root()->child(0)->child(feed); }
  unsigned Unread(int feed) const {
    return Model().Locked()->settings.groups[0].Feeds[static_cast<std::size_t>(feed)].Unread;
  }
  QLineEdit* Field() const { return Window()->Search().Field(); }
  QTreeView* Hits() const { return Window()->ItemList().View(); }
  const ItemListModel& HitRows() const {
    return *static_cast<const ItemListModel*>(Hits()->model());
  }
  // Types the text into the widget key by key; letters a US keyboard lacks come as the text of
  // a key press, as a German layout sends them.
  static void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(widget, c.toLatin1());
      } else {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }
  std::vector<std::string> HitTitles() const {
    std::vector<std::string> titles;
    for (const ListedItem& row : HitRows().Rows()) {
      titles.push_back(row.feedTitle + ": " + row.item.title);
    }
    return titles;
  }
};

TEST_F(SearchTest, TypedWordsFindItemsOfEveryFeedWhichOpenReadInTheirOwnFeed) {
  StartWithFeeds();
  // The list has the keyboard, as after a click on a row.
  Window()->ArticleList().setFocus();
  Press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Field()->hasFocus(); }, 5000));

  Type(Field(), QString::fromUtf8("grüße"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Hits()->isVisible() && HitRows().rowCount() == 2; }, 5000));
  EXPECT_FALSE(Window()->ArticleList().isVisible());
  // Newest first, each named by its feed in a column of its own.
  EXPECT_EQ(HitTitles(),
            (std::vector<std::string>{"Köln: Grüße aus Köln", "Bonn: GRÜSSE AUS BONN"}));
  EXPECT_EQ(HitRows().headerData(kListedFeedColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
            test::German(kTextColumnFeed));
  EXPECT_EQ(HitRows().data(HitRows().index(0, kListedFeedColumn), Qt::DisplayRole).toString(),
            QString::fromUtf8("Köln"));
  EXPECT_NE(Window()->StatusText().indexOf("2"), -1) << Window()->StatusText().toStdString();

  // Typing on narrows the hits, a moment after the last key.
  Type(Field(), QString::fromUtf8(" aus kö"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return HitRows().rowCount() == 1; }, 5000));
  for (int i = 0; i < 7; ++i) {
    QTest::keyClick(Field(), Qt::Key_Backspace);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return HitRows().rowCount() == 2; }, 5000));

  QWidget* shot = Window();
  const QString shotPath = QDir::temp().filePath("quillhaven-search-results.png");
  EXPECT_TRUE(shot->grab().save(shotPath));

  // Enter opens the first hit: its page shows and it is read in its own feed.
  Press(Qt::Key_Return);
  ASSERT_TRUE(WaitForItemPage("Grüße aus Köln")) << PageText().toStdString();
  EXPECT_NE(PageText().indexOf("Rhein"), -1);
  EXPECT_TRUE(shot->grab().save(QDir::temp().filePath("quillhaven-search-opened.png")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Unread(0) == 1; }, 5000));
  EXPECT_EQ(FeedNode(0)->text(0), QString::fromUtf8("Köln (1)"));
  EXPECT_EQ(Unread(1), 2u);

  // A click on the other opens it in the other feed.
  const QRect second = Hits()->visualRect(HitRows().index(1, kListedTitleColumn));
  QTest::mouseClick(Hits()->viewport(), Qt::LeftButton, {}, second.center());
  ASSERT_TRUE(WaitForItemPage("GRÜSSE AUS BONN")) << PageText().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Unread(1) == 1; }, 5000));
  EXPECT_EQ(FeedNode(1)->text(0), QString::fromUtf8("Bonn (1)"));
  EXPECT_EQ(Unread(0), 1u);
  EXPECT_TRUE(Hits()->hasFocus());

  // Escape brings back the feed shown before, its read mark as the search left it.
  Press(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window()->ArticleList().isVisible(); }, 5000));
  EXPECT_FALSE(Hits()->isVisible());
  EXPECT_TRUE(Field()->text().isEmpty());
  EXPECT_EQ(TreeWidget()->currentItem(), FeedNode(1));
  EXPECT_EQ(Window()->ArticleList().Shown(), (FeedPosition{0, 1}));
  ASSERT_EQ(Window()->ArticleList().Model().rowCount(), 2);
  EXPECT_TRUE(Window()->ArticleList().Model().Rows()[0].read);
  EXPECT_FALSE(Window()->ArticleList().Model().Rows()[1].read);
  EXPECT_EQ(Unread(1), 1u);
}

TEST_F(SearchTest, ClearingTheFieldOrChoosingANodeEndsTheSearch) {
  StartWithFeeds();
  // From the welcome page: the hits come in the article area and go again.
  Select(Root());
  Run(kCmdSearchFeeds);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Field()->hasFocus(); }, 5000));
  Type(Field(), "rhein");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Hits()->isVisible() && HitRows().rowCount() == 2; }, 5000));
  EXPECT_EQ(HitTitles(), (std::vector<std::string>{"Köln: Grüße aus Köln", "Bonn: Rheinaue"}));
  // A refresh that brings a matching item adds it to the hits shown.
  Serve("/bonn.xml", {{"GRÜSSE AUS BONN", "Beethoven", "Mon, 01 Jan 2024 10:00:00 GMT"},
                      {"Rheinaue", "Park", "Sun, 31 Dec 2023 10:00:00 GMT"},
                      {"Rheinpegel", "steigt", "Thu, 04 Jan 2024 10:00:00 GMT"}});
  Run(kCmdRefresh);
  ASSERT_TRUE(QTest::qWaitFor([&] { return HitRows().rowCount() == 3; }, 10000));
  EXPECT_EQ(HitTitles().front(), "Bonn: Rheinpegel");
  // Clearing the field with the keyboard brings back what was shown before.
  Field()->selectAll();
  QTest::keyClick(Field(), Qt::Key_Backspace);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Hits()->isVisible(); }, 5000));
  EXPECT_FALSE(Window()->ArticleList().isVisible());

  // Words of query syntax are words: nothing found, nothing broken.
  Run(kCmdSearchFeeds);
  Type(Field(), "\"( * AND");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Hits()->isVisible(); }, 5000));
  EXPECT_EQ(HitRows().rowCount(), 0);
  EXPECT_EQ(Window()->StatusText(), test::German(kTextSearchNoHits));

  // Choosing a node in the tree ends the search and shows what it names.
  Select(FeedNode(0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window()->ArticleList().isVisible(); }, 5000));
  EXPECT_FALSE(Hits()->isVisible());
  EXPECT_TRUE(Field()->text().isEmpty());
  EXPECT_EQ(Window()->ArticleList().Shown(), (FeedPosition{0, 0}));

  // With the toolbar hidden, the command shows it to reach the field.
  Run(kCmdToggleToolbar);
  ASSERT_FALSE(Field()->isVisible());
  Run(kCmdSearchFeeds);
  EXPECT_TRUE(Field()->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Field()->hasFocus(); }, 5000));
}

// Where the user takes the keyboard after choosing a feed, before its page has started the web
// engine: into the search field with its keys, or into the address box with a click.
enum class Place { kSearchField, kAddressBox };

class FirstPageTest : public SearchTest, public ::testing::WithParamInterface<Place> {
 protected:
  bool InSearchField() const { return GetParam() == Place::kSearchField; }
  // The widget that takes the keys there, and the text it shows.
  QWidget* Target() const {
    return InSearchField() ? static_cast<QWidget*>(Field()) : Window()->Browser().AddressBox();
  }
  QString TargetText() const {
    return InSearchField() ? Field()->text() : Window()->Browser().AddressBox()->currentText();
  }
  void GoToTarget() {
    if (InSearchField()) {
      Press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
      QLineEdit* edit = Window()->Browser().AddressBox()->lineEdit();
      QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    }
  }
  // Letters typed where the keyboard is.
  static void TypeThere(const QString& text) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "nothing has the keyboard";
    Type(focused, text);
  }
};

TEST_P(FirstPageTest, TheKeyboardStaysWhereTheUserTookItWhileTheEngineStartsForThePage) {
  StartWithFeedsFetched();
  ASSERT_EQ(Window()->Browser().View(), nullptr);
  // Köln chosen with a click and at once Bonn with the arrow key: two pages asked for before the
  // engine has started, of which the last one shows.
  QTest::mouseClick(TreeWidget()->viewport(), Qt::LeftButton, {},
                    TreeWidget()->visualItemRect(FeedNode(0)).center());
  Press(Qt::Key_Down);
  ASSERT_EQ(Window()->ArticleList().Shown(), (FeedPosition{0, 1}));
  ASSERT_EQ(Window()->ArticleList().Model().rowCount(), 2);
  GoToTarget();
  ASSERT_EQ(QApplication::focusWidget(), Target());
  TypeThere("rhein");
  EXPECT_EQ(TargetText(), "rhein");
  // The choice's rows come first: the engine starts once the window has painted them.
  EXPECT_EQ(Window()->Browser().View(), nullptr);

  ASSERT_TRUE(WaitForPage("Vorschau : Bonn")) << PageText().toStdString();
  EXPECT_FALSE(PageText().contains(QString::fromUtf8("Köln")));
  // The engine's start made the window's native window anew; it has the keyboard again, the
  // field too, and what the user types on lands there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Window(); }, 5000));
  EXPECT_EQ(QGuiApplication::focusWindow(), Window()->windowHandle());
  EXPECT_EQ(QApplication::focusWidget(), Target());
  TypeThere("aue");
  // A generated page empties the address box once it has loaded, as every such page does.
  EXPECT_EQ(TargetText(), InSearchField() ? "rheinaue" : "aue");
  EXPECT_TRUE(PageText().contains("Vorschau : Bonn"));
}

INSTANTIATE_TEST_SUITE_P(Places, FirstPageTest,
                         ::testing::Values(Place::kSearchField, Place::kAddressBox),
                         [](const ::testing::TestParamInfo<Place>& place) {
                           return place.param == Place::kSearchField ? "SearchField" : "AddressBox";
                         });

}  // namespace
}  // namespace quillhaven
