// The article list on the real widgets: selecting, marking, deleting, sorting, the columns and
// their saved state, and a refresh that merges into the feed the user reads.
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionHeader>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWheelEvent>

#include "app/texts/text_format.h"
#include "desktop_fixture.h"
#include "ui/browser_addresses.h"
#include "ui/browser_pane.h"

namespace quillhaven {
namespace {

using namespace std::chrono_literals;

// Tests either call StartWithFeed for the one feed that can grow, or add their own route and
// configuration before Start when they need other content.
class ArticleListTest : public test::DesktopTest {
 protected:
  // The handler reads m_items anew for each request, so a test that raises the number and
  // refreshes again sees the same feed grow.
  ArticleListTest() {
    m_server.Handle("/grows.xml", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(test::Rss(m_items.load()), "application/rss+xml");
    });
  }

  // Starts with one feed of `items` items, fetched from the loopback server and selected.
  void StartWithFeed(int items) {
    // The number must be set before the refresh below, since the server builds its answer from it.
    m_items = items;
    WriteConfiguration([this](GroupList& groups) {
      AddGroup(groups, "G", {{"News", m_server.Url("/grows.xml")}});
    });
    Start();
    Select(FeedNode());
    Run(kCmdRefresh);
    // The rows can be in the list while the worker is still busy, so both are awaited; WaitForIdle
    // is asked only once the row count fits. The ASSERT needs a function returning void.
    ASSERT_TRUE(QTest::qWaitFor([&] { return List().Model().rowCount() == items && WaitForIdle(); },
                                10000));
  }
  // Looked up in the tree at each call, so no item pointer is kept across a Stop and Start.
  QTreeWidgetItem* FeedNode() const { return Root()->child(0)->child(0); }
  CViewRight1& List() const { return Window()->ArticleList(); }
  // The temporary from Locked() lives until the end of the full expression, so the number is
  // copied out while the model is still locked.
  unsigned Unread() const { return Model().Locked()->settings.groups[0].Feeds[0].Unread; }
  // These are the stored titles in row order, with direction marks still in them; the text a cell
  // shows comes from data() and can differ.
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const ItemRow& row : List().Model().Rows()) {
      titles.push_back(row.title);
    }
    return titles;
  }
  // Collects the rows into one selection and hands it over in a single call that replaces the old
  // one. Selecting them one by one would pass through a state with one selected row, which marks
  // that row as read. An empty list clears the selection.
  void SelectRows(const std::vector<int>& rows) {
    QItemSelection selection;
    for (const int row : rows) {
      const QModelIndex index = List().Model().index(row, 0);
      selection.select(index, index);
    }
    List().selectionModel()->select(
        selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  // Atomic because the test writes it while the server's handler may read it on another thread.
  std::atomic<int> m_items{0};
};

// With the feed selected and no row, the preview of the whole feed is shown; one selected row
// replaces it by that item's page. Both are generated pages.
TEST_F(ArticleListTest, TheFeedShowsItsPreviewAndOneSelectedRowItsPage) {
  StartWithFeed(3);
  ASSERT_TRUE(WaitForPage("Feed Vorschau : News")) << PageText().toStdString();
  EXPECT_EQ(PageUrl(), GeneratedPageUrl());
  SelectRows({1});
  ASSERT_TRUE(WaitForItemPage("Item 1")) << PageText().toStdString();
  EXPECT_TRUE(Window()->Browser().AddressBox()->currentText().isEmpty())
      << "a generated page leaves the address box empty";
}

TEST_F(ArticleListTest, AnItemWithALinkButNoDescriptionOpensItsWebPage) {
  m_server.Handle("/page.html", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<html><body><p>Die Webseite selbst</p></body></html>", "text/html");
  });
  m_server.Handle("/linked.xml", [this](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        "<rss version=\"2.0\"><channel><title>T</title><item><title>Linked</title>"
        "<link>" +
            m_server.Url("/page.html") + "</link></item></channel></rss>",
        "application/rss+xml");
  });
  WriteConfiguration([this](GroupList& groups) {
    AddGroup(groups, "G", {{"News", m_server.Url("/linked.xml")}});
  });
  Start();
  Select(FeedNode());
  Run(kCmdRefresh);
  ASSERT_TRUE(QTest::qWaitFor([&] { return List().Model().rowCount() == 1; }, 10000));
  SelectRows({0});
  ASSERT_TRUE(WaitForPage("Die Webseite selbst")) << PageText().toStdString();
  // Unlike a generated page, a web page has its own address, and the address box shows it.
  EXPECT_EQ(PageUrl().toString().toStdString(), m_server.Url("/page.html"));
  EXPECT_EQ(Window()->Browser().AddressBox()->currentText().toStdString(),
            m_server.Url("/page.html"));
}

TEST_F(ArticleListTest, AnotherFeedOpensAtItsTopWhereverTheLastOneWasScrolled) {
  m_server.Handle("/many.xml", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(test::Rss(150), "application/rss+xml");
  });
  WriteConfiguration([this](GroupList& groups) {
    // Both feeds have the same 150 items, so B is long enough to keep A's scroll position; a zero
    // at the end thus comes from opening B, not from a shorter list.
    AddGroup(groups, "G", {{"A", m_server.Url("/many.xml")}, {"B", m_server.Url("/many.xml")}});
  });
  Start();
  // With the group selected, one refresh command fetches both of its feeds.
  Select(Root()->child(0));
  Run(kCmdRefresh);
  ASSERT_TRUE(WaitForIdle());
  QScrollBar* bar = List().verticalScrollBar();
  Select(Root()->child(0)->child(0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return List().Model().rowCount() == 150; }, 10000));
  // The scroll range is known only after the rows have been laid out, so it is awaited separately
  // from the row count.
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 5000)) << "nothing to scroll";
  // The wheel turned down over the list, as far as it goes.
  for (int turn = 0; turn < 100 && bar->value() < bar->maximum(); ++turn) {
    // An angle delta of -120 is one notch of an ordinary wheel, turned down.
    QWheelEvent wheel(QPointF(50, 50), List().viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(List().viewport(), &wheel);
  }
  // Proves that the wheel moved the list; otherwise the final check for 0 would pass without a
  // reset.
  ASSERT_GT(bar->value(), 0);
  Select(Root()->child(0)->child(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return List().Model().rowCount() == 150; }, 10000));
  EXPECT_EQ(bar->value(), 0);
}

TEST_F(ArticleListTest, DeletingEveryRowLeavesAnEmptyPage) {
  StartWithFeed(2);
  ASSERT_TRUE(WaitForPage("Feed Vorschau"));
  SelectRows({0, 1});
  List().DeleteSelectedItems();
  EXPECT_TRUE(QTest::qWaitFor([&] { return PageUrl() == QUrl("about:blank"); }, 10000))
      << PageUrl().toString().toStdString();
}

TEST_F(ArticleListTest, SelectingOneRowReadsItAndSeveralRowsReadNothing) {
  StartWithFeed(5);
  EXPECT_EQ(FeedNode()->text(0), "News (5)");
  EXPECT_TRUE(List()
                  .Model()
                  .data(List().Model().index(0, kTitleColumn), Qt::FontRole)
                  .value<QFont>()
                  .bold());
  // One selected row is read at once: of five unread items four remain, and the tree label, the
  // window title and the row's font all follow.
  SelectRows({0});
  EXPECT_EQ(FeedNode()->text(0), "News (4)");
  EXPECT_EQ(Window()->windowTitle(), "Quillhaven - News (4)");
  EXPECT_FALSE(List()
                   .Model()
                   .data(List().Model().index(0, kTitleColumn), Qt::FontRole)
                   .value<QFont>()
                   .bold());
  SelectRows({1, 2});
  EXPECT_EQ(Unread(), 4u) << "several selected rows mark nothing";

  // Rows 1 and 2 are still selected and unread, so the count drops from four to two.
  List().MarkSelected(ReadMark::Read);
  EXPECT_EQ(FeedNode()->text(0), "News (2)");
  Run(kCmdMarkRead);  // the whole feed, no question
  // At zero unread items the label drops the number and its brackets altogether.
  EXPECT_EQ(FeedNode()->text(0), "News");
  Run(kCmdMarkUnread);
  // Marking the feed unread also takes back row 0, which was read by selecting it, so all five
  // count again.
  EXPECT_EQ(FeedNode()->text(0), "News (5)");
}

TEST_F(ArticleListTest, DeletedItemsGoSelectTheRowAboveAndStayAwayAfterARefresh) {
  StartWithFeed(4);
  SelectRows({3});
  List().DeleteSelectedItems();
  ASSERT_EQ(List().Model().rowCount(), 3);
  // Deleting row 3 leaves rows 0 to 2, so there is no row at the old place and the selection moves
  // up to 2.
  EXPECT_EQ(List().SelectedRows(), (std::vector<std::size_t>{2}))
      << "the last of several rows deleted: the row above is selected";
  SelectRows({0, 1, 2});
  List().DeleteSelectedItems();
  EXPECT_EQ(List().Model().rowCount(), 0);
  // Deleted items no longer count as unread, though they had not all been read.
  EXPECT_EQ(Unread(), 0u);
  EXPECT_EQ(FeedNode()->text(0), "News");

  // The refresh has ended for the window once its label was redrawn for the feed.
  const int redraws = Window()->Tree().LabelRedrawCount();
  // The server still offers the same four items, so this refresh would bring them back if the
  // store had forgotten them. The redraw count was taken beforehand so that an early redraw is not
  // missed.
  Run(kCmdRefresh);
  ASSERT_TRUE(WaitForIdle());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Window()->Tree().LabelRedrawCount() > redraws; }, 10000));
  // Leaving the feed and coming back fills the list anew, so the check does not just look at the
  // rows emptied above.
  Select(Root());
  Select(FeedNode());
  EXPECT_EQ(List().Model().rowCount(), 0) << "deleted items stay in the store, inactive";
}

TEST_F(ArticleListTest, ClickingAHeaderSortsAscendingThenDescendingAndTheFeedKeepsIt) {
  StartWithFeed(3);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Item 0", "Item 1", "Item 2"}));
  QHeaderView* head = List().header();
  const auto click = [&](int column) {
    // The position comes from the section's place in the viewport, so the click still hits the
    // column when others are moved or hidden; ten pixels in, it stays off the section's left edge.
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                      QPoint(head->sectionViewportPosition(column) + 10, head->height() / 2));
  };
  click(kTitleColumn);
  // The items arrive in title order already, so the first click changes nothing to see; the
  // reversed order after the second shows that sorting works.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Item 0", "Item 1", "Item 2"}));
  click(kTitleColumn);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Item 2", "Item 1", "Item 0"}));
  EXPECT_EQ(head->sortIndicatorSection(), kTitleColumn);
  {
    // The block ends the lock before the selections below, which make the window use the model
    // again.
    const auto m = Model().Locked();
    EXPECT_EQ(m->settings.groups[0].Feeds[0].SortColumn, kTitleColumn);
    EXPECT_EQ(m->settings.groups[0].Feeds[0].SortAsc, 0);
  }
  Select(Root());
  Select(FeedNode());
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Item 2", "Item 1", "Item 0"}))
      << "the feed's own sort comes back with it";
}

// Records which way the header was told to draw its sort arrow.
class ArrowRecorder : public QProxyStyle {
 public:
  // Notes the arrow and then lets the base style draw as usual. The cast gives null for an option
  // of another type, which leaves the last value in place.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_IndicatorHeaderArrow) {
      if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
        arrow = header->sortIndicator;
      }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
  // Mutable because drawPrimitive is const. It holds the value of the latest paint, so a test must
  // have the header painted before reading it.
  mutable QStyleOptionHeader::SortIndicator arrow = QStyleOptionHeader::None;
};

TEST_F(ArticleListTest, TitlesSortAsTheLanguageDoesUnderAnUpwardArrowAndShowNoDirectionTricks) {
  m_server.Handle("/words.xml", [](const httplib::Request&, httplib::Response& response) {
    std::string body = "<rss version=\"2.0\"><channel><title>W</title>";
    // The titles are UTF-8 bytes: an A with umlaut, and the right-to-left override U+202E. The
    // last literal is split because the "e" of "exe" is a hex digit and would otherwise be taken
    // into the escape before it.
    for (const char* title : {"zebra", "\xC3\x84pfel", "Birne", "apfel",
                              "\xE2\x80\xAE"
                              "exe.txt"}) {
      body += std::string("<item><title>") + title + "</title><guid>" + title + "</guid></item>";
    }
    response.set_content(body + "</channel></rss>", "application/rss+xml");
  });
  WriteConfiguration([this](GroupList& groups) {
    AddGroup(groups, "G", {{"Words", m_server.Url("/words.xml")}});
  });
  Start();
  Select(Root()->child(0)->child(0));
  Run(kCmdRefresh);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return List().Model().rowCount() == 5 && WaitForIdle(); }, 10000));
  QHeaderView* head = List().header();
  auto* recorder = new ArrowRecorder;
  head->setStyle(recorder);
  QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                    QPoint(head->sectionViewportPosition(kTitleColumn) + 10, head->height() / 2));
  // German collation: umlauts with their letter, case ignored; the override sorts by its text.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"apfel", "\xC3\x84pfel", "Birne",
                                                "\xE2\x80\xAE"
                                                "exe.txt",
                                                "zebra"}));
  // grab() paints the header right away, so the recorder holds the arrow for the current order
  // before it is compared.
  head->grab();
  EXPECT_EQ(recorder->arrow, QStyleOptionHeader::SortUp) << "ascending points up";
  QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                    QPoint(head->sectionViewportPosition(kTitleColumn) + 10, head->height() / 2));
  head->grab();
  EXPECT_EQ(recorder->arrow, QStyleOptionHeader::SortDown);
  EXPECT_EQ(Titles().front(), "zebra");

  // A direction override in a title cannot flip the row: the cell shows the text without it.
  const QModelIndex overridden = List().Model().index(1, kTitleColumn);
  // Descending order is the reverse of the list above: "zebra" in row 0, the overridden title in
  // row 1.
  EXPECT_EQ(List().Model().data(overridden, Qt::DisplayRole).toString(), QStringLiteral("exe.txt"));
  // The picture columns show their titles too; the title column takes the free width.
  EXPECT_EQ(
      List().Model().headerData(kAttachmentColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
      test::German(18001));
  int rightEnd = 0;
  for (int column = 0; column < kArticleColumnCount; ++column) {
    if (!head->isSectionHidden(column)) {
      // Columns can stand in another order than their numbers, so the right end is the largest
      // left edge plus width among the visible ones: a column at 300 that is 100 wide reaches 400.
      rightEnd =
          std::max(rightEnd, head->sectionViewportPosition(column) + head->sectionSize(column));
    }
  }
  EXPECT_EQ(rightEnd, head->viewport()->width()) << "no empty band right of the last column";
}

TEST_F(ArticleListTest, ColumnsHideShowAndComeBackAfterARestartButADamagedOrderIsIgnored) {
  StartWithFeed(1);
  QHeaderView* head = List().header();
  // A width other than the default, so that the check for 100 below can tell the inserted width
  // from the last one used.
  head->resizeSection(kAuthorColumn, 180);
  List().ToggleColumn(kAuthorColumn);
  EXPECT_TRUE(head->isSectionHidden(kAuthorColumn));
  // A hidden column is also moved behind all the others.
  EXPECT_EQ(head->visualIndex(kAuthorColumn), kArticleColumnCount - 1);
  List().ToggleColumn(kAuthorColumn);
  EXPECT_FALSE(head->isSectionHidden(kAuthorColumn));
  EXPECT_EQ(head->sectionSize(kAuthorColumn), 100) << "shown at the width it was inserted with";

  List().ToggleColumn(kAuthorColumn);
  // Brings column 3 to the front, so the saved order differs from the default and its return after
  // the restart means something.
  head->moveSection(head->visualIndex(3), 0);
  const int movedFirst = head->logicalIndex(0);
  Stop();
  Start();
  // Start builds a new window, so the header must be fetched again; the old pointer belongs to the
  // window that Stop closed.
  head = Window()->ArticleList().header();
  EXPECT_TRUE(head->isSectionHidden(kAuthorColumn));
  EXPECT_EQ(head->logicalIndex(0), movedFirst);
  Stop();

  // An order that names a column twice is not taken, nor anything after it.
  QSettings store;
  QByteArray order = store.value("Article XListCtrl/Column Order").toByteArray();
  // A missing key would give an empty array; the size check stops the test before the byte access
  // below.
  ASSERT_EQ(order.size(), 36);
  order[4] = order[0];
  store.setValue("Article XListCtrl/Column Order", order);
  // Writes the changed order out before the next Start reads the saved state.
  store.sync();
  Start();
  head = Window()->ArticleList().header();
  // The hidden column is visible again and column 0 is first: the default layout, not a partly
  // restored one.
  EXPECT_FALSE(head->isSectionHidden(kAuthorColumn));
  EXPECT_EQ(head->logicalIndex(0), 0);
}

TEST_F(ArticleListTest, ARefreshMergingIntoTheOpenFeedKeepsTheRowTheUserReads) {
  StartWithFeed(3);
  SelectRows({1});
  // Remembers the item by its id, because the merge may put new rows above it and change its row
  // number.
  const unsigned reading = List().Model().Rows()[1].itemId;
  ASSERT_TRUE(WaitForItemPage("Item 1"));
  m_items = 6;
  Run(kCmdRefresh);
  ASSERT_TRUE(QTest::qWaitFor([&] { return List().Model().rowCount() == 6; }, 10000));
  const std::vector<std::size_t> selected = List().SelectedRows();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(List().Model().Rows()[selected.front()].itemId, reading);
  EXPECT_TRUE(WaitForItemPage("Item 1")) << "the page the user reads stays";
}

// The list is not filled anew: the new rows come in above, and the rows the user had in view and
// the row selected stay as they were.
TEST_F(ArticleListTest, ARefreshMergingIntoTheOpenFeedKeepsTheRowsInViewAndTheSelection) {
  StartWithFeed(150);
  QScrollBar* bar = List().verticalScrollBar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 5000)) << "nothing to scroll";
  // Only ten notches, so the list stands between its ends and a shift in either direction would
  // show.
  for (int turn = 0; turn < 10; ++turn) {
    QWheelEvent wheel(QPointF(50, 50), List().viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(List().viewport(), &wheel);
  }
  ASSERT_GT(bar->value(), 0);
  // Gives the id of the item drawn at a point of the viewport, or 0 where there is no row.
  const auto itemAt = [&](QPoint point) {
    const QModelIndex index = List().indexAt(point);
    return index.isValid() ? List().Model().Rows()[static_cast<std::size_t>(index.row())].itemId
                           : 0u;
  };
  const unsigned topBefore = itemAt(QPoint(5, 2));
  const QPoint middle(5, List().viewport()->height() / 2);
  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, middle);
  ASSERT_EQ(List().SelectedRows().size(), 1u);
  const unsigned selected = List().Model().Rows()[List().SelectedRows().front()].itemId;
  // The click must not have scrolled the list, or the positions compared after the merge would be
  // off from the start.
  ASSERT_EQ(itemAt(middle), selected);
  // The spies are set up after the first fill, so they count only what the merge does to the
  // model.
  QSignalSpy resets(&List().Model(), &QAbstractItemModel::modelReset);
  QSignalSpy inserts(&List().Model(), &QAbstractItemModel::rowsInserted);

  m_items = 153;
  Run(kCmdRefresh);
  ASSERT_TRUE(QTest::qWaitFor([&] { return List().Model().rowCount() == 153; }, 10000));

  EXPECT_EQ(resets.count(), 0) << "the list was filled anew";
  // From 150 to 153 items, with one insert signal for each new row; inserting them as one block
  // would give a count of 1.
  EXPECT_EQ(inserts.count(), 3);
  ASSERT_EQ(List().SelectedRows().size(), 1u);
  EXPECT_EQ(List().Model().Rows()[List().SelectedRows().front()].itemId, selected);
  // The same point shows the same item although three rows came in above, so the scroll position
  // must have moved along with them.
  EXPECT_EQ(itemAt(QPoint(5, 2)), topBefore) << "the rows in view moved";
  EXPECT_EQ(itemAt(middle), selected);
  EXPECT_EQ(Unread(), 153u - 1u) << "the new rows count, the one read does not";
}

// Without the preview a feed shows its first row at once: the first in the feed's own order, not
// in the order of the feed shown before.
TEST_F(ArticleListTest, AFeedOpensInItsOwnSortOrderAndItsFirstRowIsChosenInIt) {
  const std::string link = m_server.Url("/three.xml");
  WriteConfiguration(
      [&](GroupList& groups) {
        // Both feeds share one link and so the same items; they differ only in the sort stored for
        // them, here by title, descending.
        AddGroup(groups, "G", {{"Unsorted", link}, {"Sorted", link}});
        groups[0].Feeds[1].SortColumn = kTitleColumn;
        groups[0].Feeds[1].SortAsc = 0;
      },
      [](Settings& settings) { settings.ShowPreview = 0; });
  Start();
  Select(Root()->child(0));
  Run(kCmdRefresh);
  ASSERT_TRUE(WaitForIdle());
  Select(Root()->child(0)->child(0));
  // With the preview off, opening the feed selects row 0 by itself; no test step chose it.
  ASSERT_EQ(List().SelectedRows(), (std::vector<std::size_t>{0}));
  EXPECT_EQ(Titles().front(), "Item 0");
  EXPECT_EQ(List().header()->isSortIndicatorShown(), false);

  Select(Root()->child(0)->child(1));

  EXPECT_EQ(Titles(), (std::vector<std::string>{"Item 2", "Item 1", "Item 0"}));
  ASSERT_EQ(List().SelectedRows(), (std::vector<std::size_t>{0}));
  // Being selected marks a row as read, so the read flags tell which item was chosen: "Item 2" in
  // row 0, and not "Item 0", now in row 2.
  EXPECT_TRUE(List().Model().Rows()[0].read) << "the first row in the feed's order was read";
  EXPECT_FALSE(List().Model().Rows()[2].read) << "\"Item 0\" was chosen in the old order";
  EXPECT_EQ(List().header()->sortIndicatorSection(), kTitleColumn);
  EXPECT_TRUE(WaitForItemPage("Item 2")) << PageText().toStdString();
}

// A store file that cannot be written is said, with the feed's title, when the user leaves it.
TEST_F(ArticleListTest, LeavingAFeedWhoseStoreFileCannotBeWrittenSaysSo) {
  StartWithFeed(2);
  // Reading one item changes the feed, so there is something to save when the user leaves it.
  SelectRows({0});
  ASSERT_EQ(Unread(), 1u);
  const std::filesystem::path store =
      m_data / Model().Locked()->settings.groups[0].Feeds[0].FileName;
  // A folder in its place: not even root can replace it by a file.
  std::filesystem::remove(store);
  std::filesystem::create_directory(store);
  {
    // The answer must be ready before the selection changes, because the message box opens inside
    // Select and holds it until OK is pressed.
    test::ModalAnswers answers({test::PressOk()});
    Select(Root());
    EXPECT_TRUE(answers.AllUsed());
    // Comparing the whole list also proves that the message came just once.
    EXPECT_EQ(
        answers.Seen(),
        std::vector<QString>{ToQt(FormatText(TextService().Text(kTextMsgFeedNotSaved), {"News"}))});
  }
  // The failed save left the folder where it was.
  EXPECT_TRUE(std::filesystem::is_directory(store));
}

}  // namespace
}  // namespace quillhaven
