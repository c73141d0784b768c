// The feed assistant on the real wizard: at a first start before the window shows, and from the
// toolbar; its supplied lists point at the test's own server.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QWizard>

#include "app/subscriptions/feed_assistant.h"
#include "desktop_fixture.h"
#include "dialogs/feed_assistant_wizard.h"

namespace quillhaven {
namespace {

using test::WriteFile;

// Start() is left to the tests, so each can queue its answers or write a configuration first. The
// two supplied lists are already on disk by then.
class FeedAssistantTest : public test::DesktopTest {
 protected:
  // The variable must be set before Start(), since at a first start the assistant runs inside that
  // call. The ids 9101 and 9102 differ, so a test can mark one list as imported and leave the
  // other on offer.
  FeedAssistantTest() {
    m_server.Handle("/one.xml", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(test::Rss(1), "application/rss+xml");
    });
    WriteFile(m_lists / "Nachrichten.opml", List("Nachrichten", 9101, "/three.xml"));
    WriteFile(m_lists / "Technik.opml", List("Technik", 9102, "/one.xml"));
    m_environment.Set(kSuppliedListsVariable, m_lists.Path().c_str());
  }
  // Builds a list with a single feed: List("Technik", 9102, "/one.xml") gives the feed "Technik
  // Feed". Nothing is escaped, so a title must not contain XML markup characters.
  std::string List(const std::string& title, int groupId, const std::string& path) {
    return "<?xml version=\"1.0\"?><opml version=\"1.0\"><head><title>" + title +
           "</title><tovrik_groupID>" + std::to_string(groupId) +
           "</tovrik_groupID></head><body><outline text=\"" + title + " Feed\" xmlUrl=\"" +
           m_server.Url(path) + "\"/></body></opml>";
  }
  // ASSERT needs a function returning void, and a failure leaves only Press, not the calling test.
  // The button is checked first because a click on a disabled one would do nothing.
  static void Press(QWizard* wizard, QWizard::WizardButton which) {
    QAbstractButton* button = wizard->button(which);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << which;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The tree's group labels with their feeds' labels below, as the user reads them.
  QStringList TreeLabels() const {
    // Feeds are indented by two spaces, so a feed without a name still shows up, as a bare "  ".
    QStringList labels;
    for (int g = 0; g < Root()->childCount(); ++g) {
      labels << Root()->child(g)->text(0);
      for (int f = 0; f < Root()->child(g)->childCount(); ++f) {
        labels << "  " + Root()->child(g)->child(f)->text(0);
      }
    }
    return labels;
  }

  test::TempFolder m_lists;
};

TEST_F(FeedAssistantTest, AFirstStartWalksThePagesAndShowsTheChosenFeedsWithTheirItems) {
  // The answer is queued before Start(), because the modal wizard holds that call until it is
  // finished or cancelled.
  test::ModalAnswers answers({[](QWidget* modal) {
    auto* wizard = qobject_cast<CFeedAssistantWizard*>(modal);
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->windowTitle(), "Tovrik Quillhaven");
    EXPECT_TRUE(wizard->LanguageList()->isVisible());
    Press(wizard, QWizard::NextButton);
    // Both lists ticked; the keyboard clears the second one.
    QListWidget* lists = wizard->Lists();
    ASSERT_EQ(lists->count(), 2);
    EXPECT_EQ(lists->item(1)->text(), "Technik");
    lists->setFocus();
    lists->setCurrentRow(1);
    QTest::keyClick(lists, Qt::Key_Space);
    EXPECT_EQ(lists->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(wizard->currentPage()->subTitle(), "Bitte wählen Sie die gewünschten Feed Listen :");
    Press(wizard, QWizard::NextButton);
    // An own feed without a name.
    auto* ownFeed = wizard->currentPage()->findChildren<QCheckBox*>().value(1);
    // value(1) gives null when the page has fewer than two check boxes, so a changed page fails
    // here instead of crashing.
    ASSERT_NE(ownFeed, nullptr);
    // The click goes to the left edge, onto the box itself. A check box ignores clicks outside its
    // box and text, which the centre of a wide one can be.
    QTest::mouseClick(ownFeed, Qt::LeftButton, {}, QPoint(6, ownFeed->height() / 2));
    auto* link = wizard->findChild<QLineEdit*>(InputName(1121));
    ASSERT_TRUE(link != nullptr && link->isEnabled());
    QTest::keyClicks(link, "http://127.0.0.1:1/own.xml");
    Press(wizard, QWizard::NextButton);
    Press(wizard, QWizard::FinishButton);
  }});
  Start();
  EXPECT_TRUE(answers.AllUsed());
  ASSERT_TRUE(Window()->isVisible());
  // The scheduler's first round refreshes what Finish added.
  ASSERT_TRUE(QTest::qWaitFor([this] { return TreeLabels().join('|').contains("(3)"); }, 15000))
      << TreeLabels().join('|').toStdString();
  // The nameless own feed lands in the default group, and "Technik" is missing because its tick
  // was cleared.
  EXPECT_EQ(TreeLabels(),
            (QStringList{"Meine Feeds", "  ", "Nachrichten", "  Nachrichten Feed (3)"}));
}

TEST_F(FeedAssistantTest, CancelChangesNothingAndTheWindowOpensWithTheDefaultGroup) {
  test::ModalAnswers answers({[](QWidget* modal) {
    auto* wizard = qobject_cast<CFeedAssistantWizard*>(modal);
    ASSERT_NE(wizard, nullptr);
    Press(wizard, QWizard::NextButton);
    // Cancelled from the second page, with both lists still ticked, so an import made too early
    // would show in the tree.
    Press(wizard, QWizard::CancelButton);
  }});
  Start();
  EXPECT_TRUE(answers.AllUsed());
  EXPECT_EQ(TreeLabels(), QStringList{"Meine Feeds"});
}

TEST_F(FeedAssistantTest, TheToolbarRunsItWithoutTheLanguageAndOffersOnlyListsNotImported) {
  // The stored group carries the id of Nachrichten.opml, which is what keeps that list off the
  // offer.
  WriteConfiguration([this](GroupList& groups) {
    AddGroup(groups, "Nachrichten", {{"Nachrichten Feed", m_server.Url("/three.xml")}});
    groups[0].GroupID = 9101;
  });
  Start();
  test::ModalAnswers answers({[](QWidget* modal) {
    auto* wizard = qobject_cast<CFeedAssistantWizard*>(modal);
    ASSERT_NE(wizard, nullptr);
    EXPECT_FALSE(wizard->LanguageList()->isVisible());
    Press(wizard, QWizard::NextButton);
    ASSERT_EQ(wizard->Lists()->count(), 1);
    EXPECT_EQ(wizard->Lists()->item(0)->text(), "Technik");
    Press(wizard, QWizard::NextButton);
    // The first Next leaves the lists, the second leaves the page for an own feed untouched.
    Press(wizard, QWizard::NextButton);
    Press(wizard, QWizard::FinishButton);
  }});
  QToolBar* bar = Window()->findChild<QToolBar*>("Toolbar");
  ASSERT_NE(bar, nullptr);
  QTest::mouseClick(bar->widgetForAction(Window()->Actions().Action(kCmdFeedAssistant)),
                    Qt::LeftButton);
  EXPECT_TRUE(answers.AllUsed());
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return TreeLabels().join('|').contains("Technik Feed (1)"); }, 15000))
      << TreeLabels().join('|').toStdString();
  // The stored group and the imported one; no default group is added.
  EXPECT_EQ(Root()->childCount(), 2);
}

}  // namespace
}  // namespace quillhaven
