/*
 * Operates the dialogs for adding and editing feeds and groups with real key and mouse events,
 * then checks the messages, the result and the values handed back. The fixtures build on one
 * another: texts and a harmless clipboard first, then a model in a temporary folder with a
 * loopback server, then served pages with a gate and a second server. Message boxes and the choice
 * of feeds are modal, so their answers must be queued before the click that brings them up. The
 * closing tests compare the text of the controls with the language sections, matched by id.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/subscriptions/feed_edit_operations.h"
#include "app/texts/language_test_files.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "app/texts/window_texts.h"
#include "dialogs/feed_dialogs.h"
#include "dialogs/group_dialogs.h"
#include "platform/qt_text.h"
#include "platform/retext.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"
#include "ui/modal_answer.h"

namespace quillhaven {
namespace {

using test::ModalAnswers;
using test::PressOk;
using test::TempFolder;

// The dialogs take only http and https links from the clipboard, so this one leaves the link field
// alone.
const QString kNoWebLink = QStringLiteral("ftp://example.org/feed");
const std::string kLink = "http://127.0.0.1/feed.xml";

// Group 0 "Technik" holds "News" and "Ärzte Zeitung"; group 1 "Sport" holds "Fußball".
void AddTwoGroups(GroupList& groups) {
  // The reference to the first group is finished with before the second Append, so it need not
  // survive the list growing. Ids and positions differ on purpose: "Sport" has id 2 but index 1.
  CFeedGroup& technik = groups.Append(CFeedGroup::CreateGroup("Technik", 1, groups));
  technik.AddFeed("News", "http://127.0.0.1/news", groups);
  technik.AddFeed("Ärzte Zeitung", "http://127.0.0.1/aerzte", groups);
  CFeedGroup& sport = groups.Append(CFeedGroup::CreateGroup("Sport", 2, groups));
  sport.AddFeed("Fußball", "http://127.0.0.1/fussball", groups);
}

GroupList TwoGroups() {
  GroupList groups;
  AddTwoGroups(groups);
  return groups;
}

// The control below `root` that carries the id: a text control by its retext id, an input
// control by its object name.
template <typename T>
T* ById(QWidget* root, int id) {
  // The first match wins, and ids are unique only within a page: 1043 occurs on both pages of the
  // feed properties, so pass the page as root there. A miss records a failure without stopping the
  // test and returns null.
  for (T* control : root->findChildren<T*>()) {
    if (ControlId(control) == id || control->objectName() == InputName(id)) {
      return control;
    }
  }
  ADD_FAILURE() << "no control " << id;
  return nullptr;
}

QLineEdit* Edit(QWidget* root, int id) {
  return ById<QLineEdit>(root, id);
}

// show() returns at once, unlike exec(), so the test keeps control and can send its events. A
// failed ASSERT leaves only this helper.
void Open(QWidget& window) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

// Replaces the edit's text by typing.
void TypeInto(QLineEdit* edit, const QString& text) {
  // Clearing comes first and on its own, so typing "" empties a prefilled field.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  for (const QChar character : text) {
    // "n" is 110 and goes out as an ordinary key; "Ä" is 196 and takes the other branch.
    if (character.unicode() < 0x80) {
      QTest::keyClick(edit, character.toLatin1());
    } else {
      // Qt Test knows no key for most letters beyond ASCII; the event's text is what counts.
      QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
  }
}

// How long a search for a site's feeds on the loopback server may take at most.
constexpr int kSearchWaitMs = 15000;

// Clicks OK and answers every message box it brings; returns their texts. A new-feed dialog may
// first look for the feeds behind its link; the answer comes when that is done.
std::vector<QString> ClickOk(InputDialog& dialog) {
  // Two answers, so that a second message would be seen and answered rather than hang the test.
  ModalAnswers answers({PressOk(), PressOk()});
  // The answers already exist at this point because a message box opened by the click blocks it
  // until the box is closed.
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  // The cast also catches the variant with the group list, which derives from CDlgNewFeed. The
  // other dialogs do not search, so their messages have all come by the time the click returns.
  if (auto* feed = qobject_cast<CDlgNewFeed*>(&dialog)) {
    // The answers stay in scope during this wait, since a message or the acceptance may come only
    // when the search ends.
    EXPECT_TRUE(QTest::qWaitFor([feed] { return !feed->IsSearching(); }, kSearchWaitMs));
  }
  return answers.Seen();
}

// Moves the activation to another window and back to the dialog.
void Reactivate(QWidget& dialog) {
  // The helper window lives until the dialog has the activation back, so the dialog really goes
  // through a loss and a gain. Waiting for both keeps the two changes from merging.
  QWidget other;
  other.resize(100, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// No language is loaded at first, so the dialogs and the expected messages both use the built-in
// German.
class DialogTest : public testing::Test {
 protected:
  // The clipboard outlives a test, and a web link left in it would prefill the next test's dialog.
  void SetUp() override { QApplication::clipboard()->setText(kNoWebLink); }

  // Goes through the same text service as the dialogs, so expectations follow a loaded language.
  // An empty list gives an empty vector, which equals "no message".
  std::vector<QString> Messages(const std::vector<int>& numbers) const {
    std::vector<QString> texts;
    for (const int number : numbers) {
      texts.push_back(ToQt(m_texts.Text(number)));
    }
    return texts;
  }

  TextService m_texts;
};

// ---------------------------------------------------------------------------------------------
// Checks at OK

TEST_F(DialogTest, NewFeedChecksTitleThenLinkThenDuplicateAndKeepsTheInput) {
  const GroupList groups = TwoGroups();
  CDlgNewFeed dialog(m_texts, nullptr, groups, 0, {});
  Open(dialog);
  QLineEdit* title = Edit(&dialog, kIdFeedTitleEdit);
  QLineEdit* link = Edit(&dialog, kIdFeedLinkEdit);

  // Title and link are both wrong here, and only the title message comes: the title is checked
  // first and the checks stop at the first failure.
  TypeInto(link, "plain words");
  EXPECT_EQ(ClickOk(dialog), Messages({kTextMsgFeedTitleMissing}));
  TypeInto(title, "Welt");
  EXPECT_EQ(ClickOk(dialog), Messages({kTextMsgFeedLinkInvalid}));
  EXPECT_EQ(link->text(), "plain words");

  // With a valid link the check gets as far as the duplicates, where "NEWS" collides with "News"
  // in group 0.
  TypeInto(title, "NEWS");
  TypeInto(link, ToQt(kLink));
  EXPECT_EQ(ClickOk(dialog), Messages({kTextMsgFeedTitleExists}));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(title->text(), "NEWS");
  EXPECT_EQ(link->text(), ToQt(kLink));

  // The surrounding blanks are handed back untouched; the dialog does not trim the title.
  TypeInto(title, " Welt ");
  EXPECT_TRUE(ClickOk(dialog).empty());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.title(), " Welt ");
  EXPECT_EQ(dialog.link(), kLink);
}

TEST_F(DialogTest, TheKeyboardStartsOnTheFirstFieldAndTheButtonsComeLast) {
  const GroupList groups = TwoGroups();
  CDlgNewFeed feed(m_texts, nullptr, groups, 0, {});
  CDlgNewGroup group(m_texts);
  // Both dialogs pass through the same steps, and the trace names the class that failed.
  for (InputDialog* dialog : std::vector<InputDialog*>{&feed, &group}) {
    SCOPED_TRACE(dialog->metaObject()->className());
    Open(*dialog);
    // Without an active window QApplication::focusWidget() is null, so the wait has to come before
    // it is read.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    auto* first = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(first, nullptr) << "the keyboard is not on a field";
    first->clear();
    QTest::keyClicks(first, "Tippen");
    EXPECT_EQ(first->text(), "Tippen");
    // Tab walks the fields, then reaches OK and then Cancel.
    for (int step = 0; step < 10 && QApplication::focusWidget() != dialog->OkButton(); ++step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), dialog->OkButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), dialog->OkButton());
    EXPECT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), first)
        << "Cancel comes after OK, before the first field again";
    // Closes this dialog before the next one opens, so that the two do not compete for the
    // activation.
    dialog->reject();
  }
}

// A message of 0 stands for "accepted without a message"; targetGroup is an index into the list,
// with -1 for no group.
struct DuplicateCase {
  const char* name;
  int targetGroup;
  const char* title;
  int message;
};

TEST_F(DialogTest, NewFeedLooksForDuplicatesInTheTargetGroupOnly) {
  // The umlaut row shows that letter case is ignored beyond ASCII too: "Ä" has to match "Ä" while
  // "RZTE" matches "rzte". "News" is free in group 1 because only group 0 holds it.
  const DuplicateCase cases[] = {
      {"same title, other letter case", 0, "nEWS", kTextMsgFeedTitleExists},
      {"umlaut in capitals", 0, "ÄRZTE ZEITUNG", kTextMsgFeedTitleExists},
      {"same title in another group", 1, "News", 0},
      {"no target group", -1, "News", 0},
  };
  const GroupList groups = TwoGroups();
  for (const DuplicateCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDlgNewFeed dialog(m_texts, nullptr, groups, c.targetGroup, ToQt(kLink));
    Open(dialog);
    TypeInto(Edit(&dialog, kIdFeedTitleEdit), QString::fromUtf8(c.title));
    // ClickOk returns only after a possible search has ended, so the result can be read right
    // after it.
    const std::vector<QString> seen = ClickOk(dialog);
    if (c.message == 0) {
      EXPECT_TRUE(seen.empty());
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_EQ(dialog.title(), c.title);
    } else {
      EXPECT_EQ(seen, Messages({c.message}));
      EXPECT_TRUE(dialog.isVisible());
    }
  }
}

// Group and feed are indexes into the lists of TwoGroups(); a message of 0 again means the title
// is accepted.
struct EditFeedCase {
  const char* name;
  int group;
  int feed;
  const char* newTitle;
  int message;
};

TEST_F(DialogTest, EditFeedKeepsItsOwnTitleButTakesNoOtherFeedsTitle) {
  // Feed 0 of group 0 is "News", so "NEWS" only meets itself and passes, while "ärzte zeitung"
  // meets feed 1 of the same group. "news" passes in group 1, whose only feed is "Fußball".
  const EditFeedCase cases[] = {
      {"its own title", 0, 0, "News", 0},
      {"its own title in other letter case", 0, 0, "NEWS", 0},
      {"another feed's title", 0, 0, "ärzte zeitung", kTextMsgFeedTitleExists},
      {"a title of another group", 1, 0, "news", 0},
      {"an empty title", 1, 0, "", kTextMsgFeedTitleMissing},
  };
  const GroupList groups = TwoGroups();
  for (const EditFeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Feed& feed = groups[c.group].Feeds[c.feed];
    CDlgEditFeed dialog(m_texts, groups, c.group, c.feed, {feed.Title, feed.Link, "", "", 0});
    Open(dialog);
    // The title field sits on the first page, so the lookup starts there and not at the dialog.
    auto* page = dialog.findChild<CDlgEditFeed1*>();
    ASSERT_NE(page, nullptr);
    TypeInto(Edit(page, kIdFeedTitleEdit), QString::fromUtf8(c.newTitle));
    const std::vector<QString> seen = ClickOk(dialog);
    if (c.message == 0) {
      EXPECT_TRUE(seen.empty());
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_EQ(dialog.properties().Title, c.newTitle);
      EXPECT_EQ(dialog.properties().Link, feed.Link);
    } else {
      EXPECT_EQ(seen, Messages({c.message}));
      EXPECT_TRUE(dialog.isVisible());
      // After a refusal the field shows the new text, but properties() still gives the old title:
      // values are taken over only when OK succeeds.
      EXPECT_EQ(dialog.properties().Title, feed.Title);
    }
  }
}

TEST_F(DialogTest, GroupDialogsRefuseAnEmptyNameAndAcceptARepeatedOne) {
  CDlgNewGroup newGroup(m_texts);
  CDlgEditGroup editGroup(m_texts, "Technik");
  // Neither dialog is given the list of groups, so a name already in use cannot be noticed here
  // and is accepted.
  for (InputDialog* dialog : std::vector<InputDialog*>{&newGroup, &editGroup}) {
    SCOPED_TRACE(dialog->windowTitle().toStdString());
    Open(*dialog);
    QLineEdit* name = Edit(dialog, kIdGroupNameEdit);
    // The edit dialog starts with "Technik", so the field has to be emptied before the check for a
    // missing name can apply.
    TypeInto(name, "");
    EXPECT_EQ(ClickOk(*dialog), Messages({kTextMsgGroupNameMissing}));
    EXPECT_TRUE(dialog->isVisible());
    TypeInto(name, "Sport");
    EXPECT_TRUE(ClickOk(*dialog).empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
  }
  EXPECT_EQ(newGroup.name(), "Sport");
  EXPECT_EQ(editGroup.name(), "Sport");
}

TEST_F(DialogTest, EditGroupShowsTheNameAndKeepsItOnCancel) {
  CDlgEditGroup dialog(m_texts, "Ärzte");
  Open(dialog);
  QLineEdit* name = Edit(&dialog, kIdGroupNameEdit);
  EXPECT_EQ(name->text(), "Ärzte");
  TypeInto(name, "Neu");
  QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // name() still gives the name passed in, because the typed text is not taken over without OK.
  EXPECT_EQ(dialog.name(), "Ärzte");
}

// ---------------------------------------------------------------------------------------------
// Link prefill

struct PrefillCase {
  const char* name;
  const char* clipboard;
  const char* preset;
  const char* shown;
};

TEST_F(DialogTest, NewFeedDialogsPrefillTheLinkWhenTheyOpen) {
  const PrefillCase cases[] = {
      {"a web link in capitals", "HTTPS://Example.org/Feed", "", "HTTPS://Example.org/Feed"},
      {"another scheme", "ftp://example.org/feed", "", "http://"},
      {"no scheme", "example.org/feed", "", "http://"},
      {"an empty clipboard", "", "", "http://"},
      {"a preset link", "just words", "http://preset.example/rss", "http://preset.example/rss"},
      {"a web link over a preset", "http://clip.example/atom", "http://preset.example/rss",
       "http://clip.example/atom"},
  };
  TempFolder data;
  SharedModel model(Folders{{}, data.Path(), data.Path() / "Cache"});
  for (const PrefillCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before the dialogs open, because that is when they read the clipboard.
    QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    CDlgNewFeed plain(m_texts, nullptr, GroupList{}, -1, QString::fromUtf8(c.preset));
    CDlgNewFeedGroupSel withGroups(m_texts, model, QString::fromUtf8(c.preset));
    // Both variants have to prefill alike; the title stays empty whatever the source of the link.
    for (CDlgNewFeed* dialog : std::vector<CDlgNewFeed*>{&plain, &withGroups}) {
      Open(*dialog);
      EXPECT_EQ(Edit(dialog, kIdFeedLinkEdit)->text(), QString::fromUtf8(c.shown));
      EXPECT_EQ(Edit(dialog, kIdFeedTitleEdit)->text(), "");
    }
  }
}

TEST_F(DialogTest, ActivationPutsTheStoredLinkBackAndTakesANewClipboardLink) {
  CDlgNewFeed dialog(m_texts, nullptr, GroupList{}, -1, {});
  Open(dialog);
  QLineEdit* link = Edit(&dialog, kIdFeedLinkEdit);
  TypeInto(link, "http://typed.example/");
  Reactivate(dialog);
  EXPECT_EQ(link->text(), "http://");

  // A web link in the clipboard wins over the stored link at an activation, as it does at opening.
  QApplication::clipboard()->setText("https://clip.example/feed");
  Reactivate(dialog);
  EXPECT_EQ(link->text(), "https://clip.example/feed");
  // A link that failed the check at OK is the stored link from then on.
  TypeInto(link, "no link");
  // The web link has to leave the clipboard first, or the next activation would put it over "no
  // link".
  QApplication::clipboard()->setText(kNoWebLink);
  // The empty title stops the check before the link is judged, yet the link has been stored by
  // then.
  EXPECT_EQ(ClickOk(dialog), Messages({kTextMsgFeedTitleMissing}));
  Reactivate(dialog);
  EXPECT_EQ(link->text(), "no link");
}

TEST_F(DialogTest, TheLinkTypedAtOkStaysWhenTheClosingWindowLosesTheActivation) {
  // A web link waits in the clipboard, so a dialog that still reacted to the change of activation
  // after OK would lose the typed link.
  QApplication::clipboard()->setText("https://clip.example/feed");
  QWidget mainWindow;
  mainWindow.resize(300, 200);
  Open(mainWindow);
  // The dialog is declared after its parent and so destroyed first. In the other order the parent
  // would delete a child that lives on the stack.
  CDlgNewFeed dialog(m_texts, nullptr, GroupList{}, -1, {}, &mainWindow);
  Open(dialog);
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  TypeInto(Edit(&dialog, kIdFeedTitleEdit), "Welt");
  TypeInto(Edit(&dialog, kIdFeedLinkEdit), "http://typed.example/");
  EXPECT_TRUE(ClickOk(dialog).empty());
  // What a window manager does when a dialog closes.
  mainWindow.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
  EXPECT_EQ(dialog.link(), "http://typed.example/");
}

// ---------------------------------------------------------------------------------------------
// Group choice

class GroupChoiceTest : public DialogTest {
 protected:
  // The model is built from the path of m_data, which therefore has to stay declared before
  // m_model: members are initialised in the order of their declaration.
  GroupChoiceTest() : m_model(Folders{{}, m_data.Path(), m_data.Path() / "Cache"}) {
    SetDefaults(m_model.Locked()->settings, {});
  }

  TempFolder m_data;
  SharedModel m_model;
  // Answers 404: the search finds nothing, and the typed link with its title is taken.
  test::LoopbackServer m_server;
};

TEST_F(GroupChoiceTest, TheDialogChangesNoGroupsAndListsOnlyLiveOnes) {
  {
    // The inner block ends the lock before a dialog is built on the same model.
    const auto m = m_model.Locked();
    GroupList& groups = m->settings.groups;
    // A deleted group stays in the list and is only marked, so the size is still 1 further down
    // while the dialog offers nothing.
    groups.Append(CFeedGroup::CreateGroup("Alt", 1, groups)).Deleted = 1;
  }
  {
    CDlgNewFeedGroupSel dialog(m_texts, m_model, {});
    EXPECT_EQ(ById<QComboBox>(&dialog, kIdGroupChoiceList)->count(), 0);
    EXPECT_EQ(m_model.Locked()->settings.groups.size(), 1u) << "a dialog only shows";
  }
  // Where a link needs a group, the caller makes the default one first.
  ASSERT_TRUE(AddDefaultGroupIfNone(m_model, "Meine Feeds").has_value());
  CDlgNewFeedGroupSel dialog(m_texts, m_model, {});
  auto* list = ById<QComboBox>(&dialog, kIdGroupChoiceList);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->itemText(0), "Meine Feeds");
  // The deleted "Alt" keeps index 0, so the default group sits at index 1 of the model but in row
  // 0 of the list. That is why a row carries the group's id and not its position.
  EXPECT_EQ(list->itemData(0).toInt(), m_model.Locked()->settings.groups[1].GroupID);
}

TEST_F(GroupChoiceTest, ListsTheLiveGroupsAndTestsDuplicatesInTheChosenOne) {
  {
    const auto m = m_model.Locked();
    GroupList& groups = m->settings.groups;
    AddTwoGroups(groups);
    // Marked as deleted, so the list below must show two rows, not three.
    groups.Append(CFeedGroup::CreateGroup("Weg", 7, groups)).Deleted = 1;
  }
  const std::string link = m_server.Url("/feed.xml");
  CDlgNewFeedGroupSel dialog(m_texts, m_model, ToQt(link));
  Open(dialog);
  auto* list = ById<QComboBox>(&dialog, kIdGroupChoiceList);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->itemText(0), "Technik");
  EXPECT_EQ(list->itemText(1), "Sport");
  EXPECT_EQ(list->currentIndex(), 0);

  // "News" exists in "Technik", not in "Sport".
  TypeInto(Edit(&dialog, kIdFeedTitleEdit), "news");
  EXPECT_EQ(ClickOk(dialog), Messages({kTextMsgFeedTitleExists}));
  // The Down key on a closed combo box selects the next entry without opening it.
  QTest::keyClick(list, Qt::Key_Down);
  ASSERT_EQ(list->currentText(), "Sport");
  // The title is unchanged and now passes: the duplicate check uses the group selected at the
  // moment of OK.
  EXPECT_TRUE(ClickOk(dialog).empty());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The id of "Sport" is 2, although its row and its index are both 1.
  EXPECT_EQ(dialog.chosenGroupId(), 2);
  EXPECT_EQ(dialog.title(), "news");
  EXPECT_EQ(dialog.link(), link);
}

// ---------------------------------------------------------------------------------------------
// A site's address as the link

std::string Rss(const std::string& title) {
  // The channel title is what a dialog takes over when its own title field is empty.
  return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + title +
         "</title><item><title>One</title><guid>1</guid></item></channel></rss>";
}

std::string PageWith(const std::string& links) {
  // With empty links this is an ordinary page that announces no feed.
  return "<html><head><title>Site</title>" + links + "</head><body>hi</body></html>";
}

std::string Announce(const std::string& title, const std::string& href) {
  // The announced title and the one inside the feed can differ, which lets a test tell which of
  // them was used. The href may be relative to the site or a full address.
  return "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"" + title + "\" href=\"" +
         href + "\">";
}

// What the choice of feeds showed.
struct ChoiceSeen {
  std::vector<std::pair<QString, QString>> rows;  // title, address
  // Stays -1 when the list has no current row, because looking up a null item gives -1 as well.
  int selected = -1;
};

// Adds pages and feeds to the inherited server, which answers 404 for whatever a test has not
// registered.
class SiteSearchTest : public GroupChoiceTest {
 protected:
  void Serve(test::LoopbackServer& server, const std::string& path, std::string body,
             std::string type) {
    // The handler owns its body and type, since it runs long after Serve has returned. It may run
    // repeatedly, so the body is copied into the response and not moved.
    server.Handle(path, [body = std::move(body), type = std::move(type)](
                            const httplib::Request&, httplib::Response& response) {
      response.set_content(body, type);
    });
  }
  // Serves the page only once the test opens the gate (or the server stops).
  void ServeHeld(const std::string& path, std::string body) {
    m_server.Handle(
        path, [this, body = std::move(body)](const httplib::Request&, httplib::Response& response) {
          // The handler waits in steps of 10 ms, so an opened gate is noticed quickly and a
          // stopping server does not hang on a held request.
          while (!m_gate.load() && m_server.Pause(std::chrono::milliseconds(10))) {
          }
          response.set_content(body, "text/html");
        });
  }
  // Answers the choice of feeds: notes what it shows, then picks the row `pick` with the
  // keyboard and OK, or Abbrechen for -1.
  test::ModalAnswers::Answer Choose(int pick, ChoiceSeen& seen, const QString& shot = {}) {
    // The lambda keeps a reference to `seen`, which must therefore be declared before the answers
    // that use it; `pick` and `shot` are copied.
    return [pick, &seen, shot](QWidget* modal) {
      auto* choice = qobject_cast<CDlgChooseFeed*>(modal);
      ASSERT_NE(choice, nullptr) << "the choice of feeds is shown";
      auto* list = ById<QTreeWidget>(choice, kIdFeedChoiceList);
      // The rows and the selection are noted before a key is pressed, so they show the state the
      // dialog opened with.
      for (int row = 0; row < list->topLevelItemCount(); ++row) {
        seen.rows.emplace_back(list->topLevelItem(row)->text(0), list->topLevelItem(row)->text(1));
      }
      seen.selected = list->indexOfTopLevelItem(list->currentItem());
      if (!shot.isEmpty()) {
        choice->grab().save(shot);
      }
      if (pick < 0) {
        QTest::mouseClick(choice->CancelButton(), Qt::LeftButton);
        return;
      }
      // Pressing Down `pick` times counts from the row selected at the start: with row 0 selected,
      // a pick of 1 gives the second feed.
      for (int row = 0; row < pick; ++row) {
        QTest::keyClick(list, Qt::Key_Down);
      }
      QTest::mouseClick(choice->OkButton(), Qt::LeftButton);
    };
  }
  // Pictures go to the folder named in QH_SHOTS, or to /tmp when it is not set.
  QString ShotPath(const char* name) const {
    const char* folder = std::getenv("QH_SHOTS");
    return QString::fromUtf8(
        (std::filesystem::path(folder != nullptr ? folder : "/tmp") / name).string().c_str());
  }
  bool WaitUntilSearched(CDlgNewFeed& dialog) {
    // This is true at once if no search is running, so it belongs after the click that starts one.
    return QTest::qWaitFor([&dialog] { return !dialog.IsSearching(); }, kSearchWaitMs);
  }

  // Atomic because the test sets it while a handler on a server thread reads it. It starts closed,
  // so ServeHeld holds its page until the test says otherwise.
  std::atomic<bool> m_gate{false};
  // A second origin, for a site that announces a feed kept on another server.
  test::LoopbackServer m_other;
};

TEST_F(SiteSearchTest, OkFindsTheSitesFeedsWithoutFreezingOffersThemAndTakesTheChosenOnesTitle) {
  // One address is relative and one is absolute on the other server; the choice must list both as
  // full addresses.
  ServeHeld("/", PageWith(Announce("Alles", "/alpha.xml") +
                          Announce("Kommentare", m_other.Url("/beta.xml"))));
  Serve(m_server, "/alpha.xml", Rss("Alpha Nachrichten"), "application/rss+xml");
  Serve(m_other, "/beta.xml", Rss("Beta Kommentare"), "application/rss+xml");
  CDlgNewFeed dialog(m_texts, &m_model, TwoGroups(), 0, {});
  Open(dialog);
  QLineEdit* title = Edit(&dialog, kIdFeedTitleEdit);
  QLineEdit* link = Edit(&dialog, kIdFeedLinkEdit);
  TypeInto(link, ToQt(m_server.Url("/")));

  ChoiceSeen seen;
  // The choice opens only once the search has its page, so this answer waits through all the
  // checks made while the gate is closed.
  ModalAnswers answers({Choose(1, seen, ShotPath("quillhaven-feed-choice.png"))});
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  // The click came back while the server still holds the page: the window is not frozen.
  EXPECT_TRUE(dialog.IsSearching());
  // With OK disabled, a second search cannot be started while the first is running.
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  auto* status = dialog.findChild<QLabel*>(InputName(kIdSearchStatus));
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->isVisible());
  EXPECT_TRUE(status->text().contains(ToQt(m_server.Url("/")))) << status->text().toStdString();
  EXPECT_TRUE(dialog.isVisible());
  dialog.grab().save(ShotPath("quillhaven-feed-searching.png"));
  m_gate = true;

  // The wait runs the event loop, in which the search finishes and the choice is shown and
  // answered.
  ASSERT_TRUE(WaitUntilSearched(dialog));
  EXPECT_TRUE(answers.AllUsed());
  EXPECT_EQ(seen.rows, (std::vector<std::pair<QString, QString>>{
                           {"Alles", ToQt(m_server.Url("/alpha.xml"))},
                           {"Kommentare", ToQt(m_other.Url("/beta.xml"))}}));
  EXPECT_EQ(seen.selected, 0) << "the first feed is selected";
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.link(), m_other.Url("/beta.xml"));
  // "Beta Kommentare" comes from inside the feed; the page announced it only as "Kommentare".
  EXPECT_EQ(dialog.title(), "Beta Kommentare") << "an empty title is the chosen feed's own";
  EXPECT_EQ(title->text(), "Beta Kommentare");
  EXPECT_TRUE(m_server.RequestsFor("/alpha.xml").empty()) << "only the chosen feed is fetched";
}

TEST_F(SiteSearchTest, CancellingTheChoiceKeepsTheDialogAndItsInput) {
  // The gate is open from the start, so the held page is delivered without delay.
  m_gate = true;
  ServeHeld("/", PageWith(Announce("Alles", "/alpha.xml") + Announce("Mehr", "/more.xml")));
  Serve(m_server, "/alpha.xml", Rss("Alpha Nachrichten"), "application/rss+xml");
  CDlgNewFeed dialog(m_texts, &m_model, TwoGroups(), 0, {});
  Open(dialog);
  TypeInto(Edit(&dialog, kIdFeedLinkEdit), ToQt(m_server.Url("/")));
  ChoiceSeen first;
  {
    // The block ends the life of these answers before the next set is created for the second
    // choice.
    ModalAnswers answers({Choose(-1, first)});
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntilSearched(dialog));
    EXPECT_TRUE(answers.AllUsed());
  }
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  // The field still holds the site's address and not one of the feeds, so the next OK searches
  // again and offers the choice once more.
  EXPECT_EQ(Edit(&dialog, kIdFeedLinkEdit)->text(), ToQt(m_server.Url("/")));
  EXPECT_EQ(Edit(&dialog, kIdFeedTitleEdit)->text(), "");

  ChoiceSeen second;
  // A pick of 0 presses no key and takes the row already selected, "/alpha.xml".
  ModalAnswers answers({Choose(0, second)});
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitUntilSearched(dialog));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.title(), "Alpha Nachrichten");
  EXPECT_EQ(dialog.link(), m_server.Url("/alpha.xml"));
}

TEST_F(SiteSearchTest, WhatTheSearchFindsDecidesTheLinkAndAnEmptyTitle) {
  // This page announces nothing, so "/feed.xml" can only be found by trying common paths.
  Serve(m_server, "/empty/", PageWith(""), "text/html");
  Serve(m_server, "/feed.xml", Rss("Bravo Feed"), "application/rss+xml");
  Serve(m_server, "/feed.json",
        R"({"version": "https://jsonfeed.org/version/1.1", "title": "Json Feed", "items": []})",
        "application/feed+json");
  Serve(m_server, "/one/", PageWith(Announce("Einer", "/feed.xml")), "text/html");
  const std::string origin = m_server.Origin();
  // `title` and `typed` are the input. `link` is what the field shows after OK, even when the
  // dialog refuses; `takenTitle` is compared only when it accepts.
  const struct {
    const char* name;
    std::string title;
    std::string typed;
    bool accepted;
    std::string link;
    std::string takenTitle;
    std::vector<QString> messages;
  } cases[] = {
      {"a page announcing none, a common path holding one",
       "",
       origin + "/empty/",
       true,
       origin + "/feed.xml",
       "Bravo Feed",
       {}},
      {"a JSON Feed, typed without its scheme",
       "",
       origin.substr(7) + "/feed.json",
       true,
       origin + "/feed.json",
       "Json Feed",
       {}},
      {"one announced feed and a title of the user's own",
       "Mein Titel",
       origin + "/one/",
       true,
       origin + "/feed.xml",
       "Mein Titel",
       {}},
      {"a site that fails and no title: why",
       "",
       origin + "/missing",
       false,
       origin + "/missing",
       "",
       {QString::fromUtf8(origin + "/missing konnte nicht geladen werden: HTTP 404")}},
      {"a site that fails, with a title: taken as typed",
       "Offline",
       origin + "/missing",
       true,
       origin + "/missing",
       "Offline",
       {}},
      {"the checks still apply to what was found", "news", origin + "/one/", false,
       origin + "/feed.xml", "news", Messages({kTextMsgFeedTitleExists})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each row, so that a link found for one case cannot spare the next one its
    // search.
    CDlgNewFeed dialog(m_texts, &m_model, TwoGroups(), 0, {});
    Open(dialog);
    TypeInto(Edit(&dialog, kIdFeedTitleEdit), QString::fromUtf8(c.title));
    TypeInto(Edit(&dialog, kIdFeedLinkEdit), QString::fromUtf8(c.typed));
    // A failed load is reported only when the title is empty. With the title "Offline" the same
    // address is accepted without a message.
    EXPECT_EQ(ClickOk(dialog), c.messages);
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    EXPECT_EQ(dialog.isVisible(), !c.accepted);
    // In the last row the field already holds "/feed.xml" although the title "news" is refused, so
    // the found link is entered before the checks run.
    EXPECT_EQ(Edit(&dialog, kIdFeedLinkEdit)->text(), QString::fromUtf8(c.link));
    if (c.accepted) {
      EXPECT_EQ(dialog.title(), c.takenTitle);
      EXPECT_EQ(dialog.link(), c.link);
    }
  }
}

TEST_F(SiteSearchTest, AFoundFeedIsNotSearchedForAgainWhenOnlyTheTitleChanges) {
  Serve(m_server, "/one/", PageWith(Announce("Einer", "/feed.xml")), "text/html");
  Serve(m_server, "/feed.xml", Rss("Bravo Feed"), "application/rss+xml");
  CDlgNewFeed dialog(m_texts, &m_model, TwoGroups(), 0, {});
  Open(dialog);
  TypeInto(Edit(&dialog, kIdFeedTitleEdit), "News");
  TypeInto(Edit(&dialog, kIdFeedLinkEdit), ToQt(m_server.Url("/one/")));
  // The search succeeds, but "News" is taken in group 0, so the dialog stays open with the found
  // feed as its link.
  EXPECT_EQ(ClickOk(dialog), Messages({kTextMsgFeedTitleExists}));
  // Counted after the first OK, so the comparison at the end shows whether the second one sent a
  // further request.
  const std::size_t asked = m_server.Requests().size();
  TypeInto(Edit(&dialog, kIdFeedTitleEdit), "Bravo");
  EXPECT_TRUE(ClickOk(dialog).empty());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.link(), m_server.Url("/feed.xml"));
  // An equal count means that neither the page nor the feed was asked for again.
  EXPECT_EQ(m_server.Requests().size(), asked);
}

TEST_F(SiteSearchTest, AbbrechenDuringTheSearchClosesTheDialogAtOnce) {
  // The gate stays closed, so the search is certain to be still running when Abbrechen is clicked.
  ServeHeld("/", PageWith(Announce("Alles", "/alpha.xml")));
  {
    // The inner block destroys the dialog while the server still holds its request.
    CDlgNewFeed dialog(m_texts, &m_model, TwoGroups(), 0, {});
    Open(dialog);
    TypeInto(Edit(&dialog, kIdFeedLinkEdit), ToQt(m_server.Url("/")));
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.IsSearching());
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
  }
  // The dialog is gone with its search; what the server sends now reaches nobody.
  m_gate = true;
  // Runs the event loop for a moment, so that a late result aimed at the destroyed dialog would
  // show up within this test.
  QTest::qWait(100);
}

// ---------------------------------------------------------------------------------------------
// Authentication page

TEST_F(DialogTest, AuthenticationBoxGreysTheCredentialsAndKeepsThem) {
  const GroupList groups = TwoGroups();
  // Both starting states are tried, so the box is cleared once and ticked once.
  for (const int auth : {1, 0}) {
    SCOPED_TRACE(auth);
    CDlgEditFeed dialog(m_texts, groups, 0, 0, {"News", kLink, "anna", "geheim", auth});
    Open(dialog);
    auto* tabs = ById<QTabWidget>(&dialog, kIdTabs);
    // The page is brought to the front first, since the click on the box needs it visible.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    auto* page = dialog.findChild<CDlgEditFeed2*>();
    ASSERT_EQ(tabs->currentWidget(), page);
    auto* box = ById<QCheckBox>(page, kIdUseAuthentication);
    const std::vector<QWidget*> credentials = {
        ById<QLabel>(page, kIdUserLabel), Edit(page, kIdUserEdit),
        ById<QLabel>(page, kIdPasswordLabel), Edit(page, kIdPasswordEdit)};
    EXPECT_EQ(Edit(page, kIdPasswordEdit)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Edit(page, kIdUserEdit)->text(), "anna");
    for (QWidget* control : credentials) {
      EXPECT_EQ(control->isEnabled(), auth == 1);
    }
    // Near the left edge, to hit the box itself and not the empty space beside its text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    EXPECT_EQ(box->isChecked(), auth == 0);
    for (QWidget* control : credentials) {
      EXPECT_EQ(control->isEnabled(), auth == 0);
    }
    EXPECT_TRUE(ClickOk(dialog).empty());
    const FeedProperties out = dialog.properties();
    // The flag is the opposite of the one passed in, while user and password come back unchanged
    // even when authentication has just been turned off.
    EXPECT_EQ(out.Auth, auth == 1 ? 0 : 1);
    EXPECT_EQ(out.User, "anna");
    EXPECT_EQ(out.Pass, "geheim");
    EXPECT_EQ(out.Title, "News");
    EXPECT_EQ(out.Link, kLink);
  }
}

// ---------------------------------------------------------------------------------------------
// Texts by language

// The text a control shows: a label's, a button's, or a window's caption.
QString ShownText(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) {
    return label->text();
  }
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    return button->text();
  }
  // A dialog or page shows its own text as the window title, so that is what remains when the
  // control is neither label nor button.
  return control->windowTitle();
}

// Control id -> the control, for the window or page itself and every control below it that
// belongs to no page listed in `pages`.
std::map<int, QWidget*> RetextedControls(QWidget* window, const std::vector<QWidget*>& pages) {
  std::map<int, QWidget*> controls;
  // The window itself is the first entry, so its caption is collected along with the controls
  // inside it.
  std::vector<QWidget*> pending = {window};
  while (!pending.empty()) {
    QWidget* widget = pending.back();
    pending.pop_back();
    // A negative id marks a control without a text of its own in the language file; its children
    // are still visited.
    if (ControlId(widget) >= 0) {
      // emplace refuses an id already in the map, so two controls sharing an id within one section
      // fail the test.
      EXPECT_TRUE(controls.emplace(ControlId(widget), widget).second)
          << "id " << ControlId(widget) << " twice";
    }
    // Only direct children are fetched, so leaving out a page leaves out everything below it. A
    // recursive search would bring its controls back in.
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (std::find(pages.begin(), pages.end(), child) == pages.end()) {
        pending.push_back(child);
      }
    }
  }
  return controls;
}

std::filesystem::path WriteSections(const TempFolder& folder,
                                    const std::map<int, std::vector<std::string>>& entries) {
  std::vector<std::string> lines = test::ValidHeader();
  lines.push_back("");
  // Writes a header for each section up to kLanguageTextSection, so a section without entries is
  // present but empty. An entry with a higher section number would be dropped.
  for (int section = 0; section <= kLanguageTextSection; ++section) {
    lines.push_back("[quillhaven::" + std::to_string(section) + "]");
    if (const auto found = entries.find(section); found != entries.end()) {
      lines.insert(lines.end(), found->second.begin(), found->second.end());
    }
  }
  return test::WriteLanguage(folder, test::JoinLines(lines));
}

TEST_F(DialogTest, ControlsShowTheLanguagesTextsByIdAndGermanWhereItHasNone) {
  TempFolder folder;
  // The language is loaded before the dialogs are built, so they take its texts from the start.
  // Entries are left out on purpose, to show the fallback to German.
  ASSERT_TRUE(m_texts.LoadLanguage(
      WriteSections(folder, {{kDialogNewFeed, {"0=New feed", "1044=Name:", "2=Cancel"}},
                             {kDialogFeedProperties, {"0=Properties"}},
                             {kDialogFeedGeneral, {"1043=Address:"}},
                             {kDialogFeedAuthentication, {"1055=Use login"}},
                             {kLanguageTextSection, {"21002=Login", "19002=Name missing."}}})));

  const GroupList groups = TwoGroups();
  CDlgNewFeed newFeed(m_texts, nullptr, groups, 0, {});
  Open(newFeed);
  EXPECT_EQ(newFeed.windowTitle(), "New feed");
  EXPECT_EQ(ById<QLabel>(&newFeed, kIdFeedTitleLabel)->text(), "Name:");
  EXPECT_EQ(ById<QLabel>(&newFeed, kIdFeedLinkLabel)->text(),
            "Bitte geben Sie den Pfad (URL) zu dem RSS Feed an :");
  EXPECT_EQ(newFeed.OkButton()->text(), "OK");
  EXPECT_EQ(newFeed.CancelButton()->text(), "Cancel");
  // The banner repeats the caption but has no id, so ById cannot find it; it is recognised by its
  // negative id together with its text.
  bool bannerRetexted = false;
  for (QLabel* label : newFeed.findChildren<QLabel*>()) {
    bannerRetexted = bannerRetexted || (ControlId(label) < 0 && label->text() == "New feed");
  }
  EXPECT_TRUE(bannerRetexted);
  // The title is empty, so the first check fails, and its message comes from the loaded language
  // as well.
  EXPECT_EQ(ClickOk(newFeed), std::vector<QString>{"Name missing."});

  CDlgEditFeed edit(m_texts, groups, 0, 0, {"News", kLink, "", "", 0});
  Open(edit);
  EXPECT_EQ(edit.windowTitle(), "Properties");
  auto* general = edit.findChild<CDlgEditFeed1*>();
  auto* authentication = edit.findChild<CDlgEditFeed2*>();
  // 1043 is the link label on one page and the password label on the other.
  EXPECT_EQ(ById<QLabel>(general, kIdFeedLinkLabel)->text(), "Address:");
  // Section kDialogFeedGeneral has a text for 1043 but the authentication section has none, so the
  // German here proves that an id is looked up within its own section.
  EXPECT_EQ(ById<QLabel>(authentication, kIdPasswordLabel)->text(),
            "Bitte geben Sie das Passwort an :");
  EXPECT_EQ(ById<QCheckBox>(authentication, kIdUseAuthentication)->text(), "Use login");
  auto* tabs = ById<QTabWidget>(&edit, kIdTabs);
  // The first tab has no entry and stays German; the second takes entry 21002 from
  // kLanguageTextSection.
  EXPECT_EQ(tabs->tabText(0), "Allgemein");
  EXPECT_EQ(tabs->tabText(1), "Login");
}

struct SectionCase {
  const char* name;
  int section;
  QWidget* window;
  std::vector<QWidget*> pages;  // pages with sections of their own, left out
  bool allOfTheSection;         // false: the window shows a part of the section
};

TEST_F(DialogTest, EveryDialogCarriesTheIdsOfItsLanguageSection) {
  // Loaded here but not yet set, so the dialogs built below still start in German.
  const auto language = LoadLanguageFile(test::ShippedEnglish());
  ASSERT_NE(language, nullptr);
  TempFolder data;
  SharedModel model(Folders{{}, data.Path(), data.Path() / "Cache"});
  const GroupList groups = TwoGroups();
  CDlgNewFeed newFeed(m_texts, nullptr, groups, 0, {});
  CDlgNewFeedGroupSel newFeedWithGroup(m_texts, model, {});
  CDlgNewGroup newGroup(m_texts);
  CDlgEditFeed editFeed(m_texts, groups, 0, 0, {"News", kLink, "", "", 0});
  CDlgEditGroup editGroup(m_texts, "Technik");
  QWidget* feed1 = editFeed.findChild<CDlgEditFeed1*>();
  QWidget* feed2 = editFeed.findChild<CDlgEditFeed2*>();
  QWidget* group1 = editGroup.findChild<CDlgEditGroup1*>();
  // The two new-feed dialogs share one section. The plain one has no group choice and so covers
  // only part of it, hence the single `false`. The windows holding pages leave them out, because
  // each page is checked against its own section.
  const SectionCase cases[] = {
      {"CDlgNewFeed", kDialogNewFeed, &newFeed, {}, false},
      {"CDlgNewFeedGroupSel", kDialogNewFeed, &newFeedWithGroup, {}, true},
      {"CDlgNewGroup", kDialogNewGroup, &newGroup, {}, true},
      {"CDlgEditFeed", kDialogFeedProperties, &editFeed, {feed1, feed2}, true},
      {"CDlgEditFeed1", kDialogFeedGeneral, feed1, {}, true},
      {"CDlgEditFeed2", kDialogFeedAuthentication, feed2, {}, true},
      {"CDlgEditGroup", kDialogGroupProperties, &editGroup, {group1}, true},
      {"CDlgEditGroup1", kDialogGroupGeneral, group1, {}, true},
  };
  const std::vector<InputDialog*> dialogs = {&newFeed, &newFeedWithGroup, &newGroup, &editFeed,
                                             &editGroup};
  for (InputDialog* dialog : dialogs) {
    Open(*dialog);
  }
  // Without a language the dialogs show their own German, which must be the German the German
  // language file is written from.
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [id, control] : RetextedControls(c.window, c.pages)) {
      // An id without German text ends the test here, before the optional is read.
      const std::optional<std::string_view> german = GermanWindowText(c.section, id);
      ASSERT_TRUE(german.has_value()) << "id " << id;
      EXPECT_EQ(FromQt(ShownText(control)), *german) << "id " << id;
    }
  }
  // The dialogs are already open, so setting the language is followed by a RetextWindow call for
  // each of them.
  m_texts.SetLanguage(language);
  for (InputDialog* dialog : dialogs) {
    RetextWindow(dialog, m_texts);
  }
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<std::string> shown;
    for (const auto& [id, control] : RetextedControls(c.window, c.pages)) {
      // Ids are kept as strings to match the keys of the language file.
      shown.insert(std::to_string(id));
      // The English text proves that the control took its text from this section.
      EXPECT_EQ(FromQt(ShownText(control)), language->Entry(c.section, id)) << "id " << id;
    }
    const std::vector<std::string> keys = language->Keys(c.section);
    const std::set<std::string> listed(keys.begin(), keys.end());
    if (c.allOfTheSection) {
      // Equality works both ways: a control without an entry fails, and so does an entry that no
      // control shows.
      EXPECT_EQ(shown, listed);
    } else {
      // std::includes needs both ranges in the same order. Both are sets of strings, so they are
      // sorted alike, as text and not by number.
      EXPECT_TRUE(std::includes(listed.begin(), listed.end(), shown.begin(), shown.end()));
    }
  }
}

}  // namespace
}  // namespace quillhaven
