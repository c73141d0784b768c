// Text from outside shown in the windows as written. Qt guesses rich text from text that looks
// like markup and then loads the pictures it names from local paths: a title "<img
// src="/dev/zero">" would end the program (memory without end) the moment its label or tooltip
// is laid out. Here hostile titles, names and addresses go everywhere a person meets them, the
// tooltips are really shown, and a walk over every widget finds no markup made from them.
#include <QHelpEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolTip>
#include <QTreeView>
#include <atomic>
#include <string>
#include <vector>

#include "app/pages/html_sanitizer.h"
#include "desktop_fixture.h"
#include "dialogs/feed_dialogs.h"
#include "shown_text.h"
#include "ui/group_view.h"
#include "ui/item_list_panel.h"
#include "ui/search_panel.h"

namespace quillhaven {
namespace {

using test::ReadAsMarkup;
using test::Shown;

const std::string kPicture = "<img src=\"/dev/zero\">";
const std::string kBold = "<b>fett</b>";
// The same picture in an address, which keeps no quotes.
const std::string kAddressPicture = "<img src=/dev/zero>";

// Every label, tooltip and tooltip role of every widget there is: a label that guesses, or
// markup holding a picture (which only a stranger's text brings), is a finding.
std::vector<std::string> SweepEveryWidget() {
  std::vector<std::string> findings;
  const auto where = [](const QObject* object) {
    return std::string(object->metaObject()->className()) + " '" +
           object->objectName().toStdString() + "'";
  };
  const auto check = [&](const std::string& place, const QString& text, Qt::TextFormat format) {
    if (ReadAsMarkup(text, format) && text.contains(QStringLiteral("<img"), Qt::CaseInsensitive)) {
      findings.push_back(place + " reads as markup: " + text.toStdString());
    }
  };
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* label = qobject_cast<QLabel*>(widget);
        label != nullptr && !widget->inherits("QTipLabel")) {
      if (label->textFormat() == Qt::AutoText && !label->text().isEmpty()) {
        findings.push_back(where(label) + " guesses: " + label->text().toStdString());
      }
      check(where(label), label->text(), label->textFormat());
    }
    check(where(widget) + " tooltip", widget->toolTip(), Qt::AutoText);
    for (const QAction* action : widget->actions()) {
      check(where(widget) + " action tooltip", action->toolTip(), Qt::AutoText);
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(widget);
        view != nullptr && view->model() != nullptr) {
      const QAbstractItemModel& model = *view->model();
      std::vector<QModelIndex> parents{QModelIndex()};
      // Bounded: the trees here are a few levels deep.
      for (std::size_t next = 0; next < parents.size() && next < 10000; ++next) {
        for (int row = 0; row < model.rowCount(parents[next]); ++row) {
          for (int column = 0; column < model.columnCount(parents[next]); ++column) {
            const QModelIndex index = model.index(row, column, parents[next]);
            check(where(view) + " tooltip role", model.data(index, Qt::ToolTipRole).toString(),
                  Qt::AutoText);
            if (column == 0) {
              parents.push_back(index);
            }
          }
        }
      }
      for (int column = 0; column < model.columnCount(); ++column) {
        check(where(view) + " header tooltip",
              model.headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(), Qt::AutoText);
      }
    }
  }
  return findings;
}

std::string HostileRss() {
  const auto item = [](const std::string& title, const std::string& guid) {
    return "<item><title>" + EscapeHtml(title) + "</title><guid>" + guid + "</guid><author>" +
           EscapeHtml(kPicture) + "</author><category>" + EscapeHtml(kPicture) +
           "</category><description>Text " + guid + "</description></item>";
  };
  return "<rss version=\"2.0\"><channel><title>" + EscapeHtml(kPicture) +
         "</title><link>http://example.org/</link>" + item(kPicture + " Eins", "1") +
         item(kBold + " Zwei", "2") + "</channel></rss>";
}

class PlainTextTest : public test::DesktopTest {
 protected:
  PlainTextTest() {
    m_server.Handle("/hostile.xml", [this](const httplib::Request&, httplib::Response& response) {
      // Held until the test has seen the status line of the load.
      while (m_hold.load() && m_server.Pause(std::chrono::milliseconds(10))) {
      }
      response.set_content(HostileRss(), "application/rss+xml");
    });
  }

  // A group and feeds named by a stranger: a title, an imported address.
  void StartWithHostileFeeds() {
    WriteConfiguration([this](GroupList& groups) {
      AddGroup(groups, kPicture + " Gruppe",
               {{kPicture + " Feed", m_server.Url("/hostile.xml")},
                {kBold + " Liste", "http://127.0.0.1:9/" + kAddressPicture}});
    });
    Start();
    Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
  }
  QTreeWidgetItem* FeedNode(int feed) const { return Root()->child(0)->child(feed); }

  // Shows the tooltip of the view's cell as the pointer resting on it does.
  static QString ToolTipShownAt(QAbstractItemView* view, const QModelIndex& index) {
    QToolTip::hideText();
    const QPoint at = view->visualRect(index).center();
    QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    static_cast<void>(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    return QToolTip::text();
  }

  std::atomic<bool> m_hold{false};
};

TEST_F(PlainTextTest, TitlesAndAddressesShowAsWrittenInTheStatusLineTheTreeAndTheViews) {
  StartWithHostileFeeds();
  const QString picture = ToQt(kPicture);

  // The status line while the feed loads names it by its title.
  m_hold = true;
  Run(kCmdRefresh);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Window()->StatusText().contains(picture); }, 10000))
      << Window()->StatusText().toStdString();
  auto* status = Window()->statusBar()->findChild<QLabel*>();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->textFormat(), Qt::PlainText);
  status->grab();
  m_hold = false;
  ASSERT_TRUE(WaitForIdle());

  // The tree: the labels as written, the tooltip with the imported address.
  EXPECT_EQ(Root()->child(0)->text(0).toStdString(), kPicture + " Gruppe");
  EXPECT_TRUE(FeedNode(0)->text(0).startsWith(picture + " Feed"))
      << FeedNode(0)->text(0).toStdString();
  const QModelIndex listed = TreeWidget()->model()->index(
      1, 0, TreeWidget()->model()->index(0, 0, TreeWidget()->model()->index(0, 0)));
  const QString treeTip = ToolTipShownAt(TreeWidget(), listed);
  // Its refresh failed: the reason follows the address.
  EXPECT_TRUE(Shown(treeTip).startsWith(ToQt("http://127.0.0.1:9/" + kAddressPicture + "\n")))
      << Shown(treeTip).toStdString();

  // The group's view lists its feeds with their addresses.
  Select(Root()->child(0));
  auto* groupView = Window()->findChild<CViewGroup*>();
  ASSERT_NE(groupView, nullptr);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return groupView->isVisible() && groupView->count() == 2; }, 5000));
  EXPECT_EQ(groupView->item(1)->text().toStdString(), kBold + " Liste");
  EXPECT_EQ(Shown(ToolTipShownAt(groupView, groupView->model()->index(1, 0))).toStdString(),
            "http://127.0.0.1:9/" + kAddressPicture);

  // The feed's items in the list, and its page.
  Select(FeedNode(0));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return Window()->ArticleList().Model().rowCount() == 2; }, 5000))
      << Window()->ArticleList().Model().rowCount();

  // The search's hits, with the title in their tooltips.
  Press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  QLineEdit* field = Window()->Search().Field();
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 5000));
  QTest::keyClicks(field, QStringLiteral("eins"));
  QTreeView* hits = Window()->ItemList().View();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return hits->isVisible() && hits->model()->rowCount() >= 1; }, 5000));
  QString hitTip;
  for (int column = 0; column < hits->model()->columnCount(); ++column) {
    const QString tip = ToolTipShownAt(hits, hits->model()->index(0, column));
    if (Shown(tip).contains(picture + " Eins")) {
      hitTip = tip;
    }
  }
  EXPECT_FALSE(hitTip.isEmpty()) << "no hit's tooltip shows the title as written";

  std::vector<std::string> findings = SweepEveryWidget();
  EXPECT_TRUE(findings.empty()) << ::testing::PrintToString(findings);
  Window()->grab().save(QDir::temp().filePath("quillhaven-hostile-titles.png"));

  // The feed's properties, with its title and address in their fields.
  Press(Qt::Key_Escape);
  Select(FeedNode(0));
  QString titleShown;
  test::ModalAnswers answers({[&](QWidget* modal) {
    if (auto* title = modal->findChild<QLineEdit*>(InputName(kIdFeedTitleEdit))) {
      titleShown = title->text();
    }
    findings = SweepEveryWidget();
    modal->grab().save(QDir::temp().filePath("quillhaven-hostile-properties.png"));
    QTest::keyClick(modal, Qt::Key_Escape);
  }});
  Run(kCmdProperties);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.AllUsed(); }, 10000));
  EXPECT_EQ(titleShown.toStdString(), kPicture + " Feed");
  EXPECT_TRUE(findings.empty()) << ::testing::PrintToString(findings);
}

// A link handed over names the site the new-feed dialog searches, and the dialog says so.
TEST_F(PlainTextTest, AHandedOverLinkShowsAsWrittenWhileTheDialogSearchesAtIt) {
  WriteConfiguration([](GroupList& groups) { AddGroup(groups, "G", {}); });
  m_hold = true;
  const std::string link = m_server.Url("/hostile.xml?") + kAddressPicture;
  QString searching;
  Qt::TextFormat format = Qt::AutoText;
  std::vector<std::string> findings;
  test::ModalAnswers answers({[&](QWidget* modal) {
    auto* dialog = qobject_cast<CDlgNewFeed*>(modal);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->findChild<QLineEdit*>(InputName(kIdFeedTitleEdit)), "T");
    dialog->OkButton()->click();
    auto* status = dialog->findChild<QLabel*>(InputName(kIdSearchStatus));
    ASSERT_NE(status, nullptr);
    static_cast<void>(QTest::qWaitFor([&] { return status->isVisible(); }, 5000));
    searching = status->text();
    format = status->textFormat();
    status->grab();
    findings = SweepEveryWidget();
    m_hold = false;
    static_cast<void>(QTest::qWaitFor([&] { return !dialog->IsSearching(); }, 10000));
    dialog->reject();
  }});
  Start(ToQt("feed:" + link));
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.AllUsed(); }, 15000));
  EXPECT_TRUE(searching.contains(ToQt(link))) << searching.toStdString();
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_TRUE(findings.empty()) << ::testing::PrintToString(findings);
}

// The choice among a site's feeds shows the addresses the site's page announced.
TEST_F(PlainTextTest, TheChoiceOfASitesFeedsShowsTheirAddressesAsWritten) {
  const std::string announced = "http://127.0.0.1:9/a.xml?" + kPicture;
  const TextService texts;
  CDlgChooseFeed choice(texts, {{announced, kBold}, {"http://127.0.0.1:9/b.xml", ""}});
  choice.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&choice));
  auto* list = choice.findChild<QTreeWidget*>(InputName(kIdFeedChoiceList));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->topLevelItem(0)->text(0), ToQt(kBold));
  EXPECT_EQ(Shown(ToolTipShownAt(list, list->model()->index(0, 1))).toStdString(), announced);
  const std::vector<std::string> findings = SweepEveryWidget();
  EXPECT_TRUE(findings.empty()) << ::testing::PrintToString(findings);
}

}  // namespace
}  // namespace quillhaven
