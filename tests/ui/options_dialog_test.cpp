// The options dialog on the real window: opened from the toolbar, its pages driven by clicks and
// typing, each change found in the settings at once and in the running program where it acts.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTimer>

#include "app/look/colour_scheme.h"
#include "app/options/options_edit.h"
#include "app/reading/view_rules.h"
#include "app/refresh/refresh_worker.h"
#include "app/settings/settings_store_keys.h"
#include "desktop_fixture.h"
#include "dialogs/options_dialog.h"
#include "platform/retext.h"

namespace quillhaven {
namespace {

using test::WriteFile;

// Finds a control of its page by its id: inputs by their name, the others by their id.
QWidget* FindControl(OptionsDialog* dialog, OptionId id) {
  // A page has no view until it was first shown, so callers pass through ClickEntry before they
  // look for a control. The general page shows on opening and needs no click. A missing page gives
  // null, which Click and TypeOver report as a failure.
  OptionsPageView* view = dialog->Page(id.Page());
  if (view == nullptr) {
    return nullptr;
  }
  // The name is tried first; the walk below asks each remaining widget of the page for its id and
  // takes the first that matches.
  if (auto* input = view->findChild<QWidget*>(InputName(id.Number()))) {
    return input;
  }
  for (QWidget* control : view->findChildren<QWidget*>()) {
    if (ControlId(control) == id.Number()) {
      return control;
    }
  }
  return nullptr;
}

// Clicks the page's entry in the list, as a person chooses a page.
void ClickEntry(OptionsDialog* dialog, OptionsPage page) {
  QListWidget* entries = dialog->Entries();
  for (int i = 0; i < entries->count(); ++i) {
    // The entry carries its page as a number in the user role, so the search does not depend on
    // the order of the list.
    if (entries->item(i)->data(Qt::UserRole).toInt() == static_cast<int>(page)) {
      // visualItemRect is in the viewport's coordinates, and the viewport is the widget that takes
      // the mouse events of an item view.
      QTest::mouseClick(entries->viewport(), Qt::LeftButton, {},
                        entries->visualItemRect(entries->item(i)).center());
    }
  }
  // Catches a page that has no entry as well as a click that did not switch. An ASSERT leaves only
  // this helper; the calling test goes on after it.
  ASSERT_NE(dialog->Page(page), nullptr);
  ASSERT_TRUE(dialog->Page(page)->isVisible());
}

// Clicks near the left edge at half height, not in the middle: a check box or radio button reacts
// on its mark and text, and a control stretched wider than its text could ignore a click at its
// centre.
void Click(QWidget* control) {
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->isEnabled());
  QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
}

// Selects all of an edit and types the text over it.
void TypeOver(QWidget* control, const QString& text) {
  auto* edit = qobject_cast<QLineEdit*>(control);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isEnabled());
  edit->setFocus();
  edit->selectAll();
  // The old text is deleted by a key of its own because typing an empty text sends no keys: with
  // "" the selected text would otherwise stay as it was.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

class OptionsDialogTest : public test::DesktopTest {
 protected:
  void StartWith(const std::function<void(Settings&)>& adjust = {}) {
    WriteConfiguration([](GroupList&) {}, adjust);
    Start();
  }

  // Opens the dialog with a click on the toolbar's button and runs `act` on it while it shows;
  // then presses OK.
  void WithOptions(const std::function<void(OptionsDialog*)>& act) {
    bool acted = false;
    // Set up before the click below, since the dialog's own event loop runs inside that click and
    // the answer has to come from a timer already running. The locals captured by reference
    // outlive the dialog for the same reason.
    test::ModalAnswers answers({[&](QWidget* modal) {
      auto* dialog = qobject_cast<OptionsDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      // Set only after the window proved to be the options dialog. AllUsed alone would not tell,
      // as an answer counts as used once it is handed out, even if it then fails.
      acted = true;
      act(dialog);
      // A failed ASSERT inside `act` returns only from `act`, so OK is still pressed here and the
      // test does not hang in the modal dialog. The check skips a dialog that `act` itself closed.
      if (dialog->isVisible()) {
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
      }
    }});
    QToolBar* bar = Window()->findChild<QToolBar*>("Toolbar");
    ASSERT_NE(bar, nullptr);
    QWidget* button = bar->widgetForAction(Window()->Actions().Action(kCmdOptions));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(acted);
    EXPECT_TRUE(answers.AllUsed());
  }

  // Returns a copy, so a test calls it again after each change to see the new values.
  Settings Stored() const { return Model().Locked()->settings; }
};

TEST_F(OptionsDialogTest, OpensFromTheToolbarWithItsEntriesInOrderAndEscapeKeepsItOpen) {
  StartWith();
  WithOptions([](OptionsDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Optionen");
    QStringList entries;
    for (int i = 0; i < dialog->Entries()->count(); ++i) {
      entries << dialog->Entries()->item(i)->text();
    }
    EXPECT_EQ(entries, (QStringList{"Anwendung", "Zeitplaner", "Benachrichtigungen", "Aufräumen",
                                    "Browser", "Schriftart", "Style", "Verbindung"}));
    EXPECT_TRUE(dialog->Page(OptionsPage::kGeneral)->isVisible());
    EXPECT_EQ(dialog->Page(OptionsPage::kConnection), nullptr) << "pages are made when first shown";
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Gives a close that comes through the event loop time to happen; checked at once, the dialog
    // could still be visible by chance.
    QTest::qWait(100);
    EXPECT_TRUE(dialog->isVisible());
  });
}

// A control, what the test does with it, and the setting that must hold the outcome.
struct ControlCase {
  OptionId id;
  const char* typed;  // nullptr: a click
  // A pointer to the member lets one loop write the start value, and read back the result, for
  // every case. It fits int settings only, so the password is tested apart.
  int Settings::*setting;
  int shownBefore;  // what the configuration holds and the control shows on opening
  // The value after correction, which can differ from what was typed: a port of 70000, above the
  // highest possible 65535, ends as 8080, and a timeout of 0 ends as 1.
  int stored;
};

TEST_F(OptionsDialogTest, EveryPageShowsTheSettingsAndStoresAChangeAtOnce) {
  // The cases run in this order in one dialog, and each finds what the earlier ones left. The
  // limit is ticked before its number is typed and the own proxy is chosen before its port,
  // because TypeOver demands an enabled field.
  const ControlCase cases[] = {
      {GeneralPageId::kMinimiseOnClose, nullptr, &Settings::MiniMizeOnX, 1, 0},
      {SchedulePageId::kMinutes, "", &Settings::ScheduleMinutes, 45, 1},
      {NotificationsPageId::kPopUpsWhenMinimised, nullptr, &Settings::ShowPopUps, 0, 1},
      {LimitationsPageId::kLimitItems, nullptr, &Settings::LimitFCount, 0, 1},
      {LimitationsPageId::kItems, "20000", &Settings::LimitFCountNumber, 123, 20000},
      {BrowserPageId::kPreviewCount, "7", &Settings::PreviewCount, 99, 7},
      {ConnectionPageId::kTimeout, "0", &Settings::TimeOut, 9, 1},
      {ConnectionPageId::kOwnProxy, nullptr, &Settings::UseProxy, 0, 2},
      {ConnectionPageId::kProxyPort, "70000", &Settings::ProxyPort, 3128, 8080},
  };
  StartWith([&](Settings& s) {
    s.Schedule = 1;  // the minutes are greyed without it
    for (const ControlCase& c : cases) {
      s.*c.setting = c.shownBefore;
    }
  });
  WithOptions([&](OptionsDialog* dialog) {
    for (const ControlCase& c : cases) {
      SCOPED_TRACE(c.id.Number());
      ClickEntry(dialog, c.id.Page());
      QWidget* control = FindControl(dialog, c.id);
      ASSERT_NE(control, nullptr);
      if (c.typed == nullptr) {
        auto* button = qobject_cast<QAbstractButton*>(control);
        ASSERT_NE(button, nullptr);
        // A check box is checked when its setting is 1. A radio button stands for one value among
        // several, here 2 while the setting starts at 0, so it must show unchecked.
        EXPECT_EQ(button->isChecked(),
                  qobject_cast<QRadioButton*>(control) == nullptr ? c.shownBefore == 1 : false);
        Click(button);
      } else {
        EXPECT_EQ(qobject_cast<QLineEdit*>(control)->text(), QString::number(c.shownBefore));
        TypeOver(control, QString::fromLatin1(c.typed));
        // A corrected number shows what was stored.
        EXPECT_EQ(qobject_cast<QLineEdit*>(control)->text().toInt(), c.stored);
      }
      EXPECT_EQ(Stored().*c.setting, c.stored) << "stored at once, before OK";
    }
    // The last case left the connection page open with the own proxy chosen, so the password field
    // can be typed in without another click.
    QWidget* password = FindControl(dialog, ConnectionPageId::kProxyPassword);
    TypeOver(password, "geheim");
    EXPECT_EQ(qobject_cast<QLineEdit*>(password)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Stored().ProxyPass, "geheim");
  });
  // The configuration is written at the next save point, the password never in clear text.
  Window()->SaveState();
  const std::string written = test::ReadFile(m_data / kConfigFileName);
  // The limit started as 0, so finding it true shows that the file holds the changes made here.
  // Without that, a missing password could just mean an old file.
  EXPECT_NE(written.find("LimitFCount=\"true\""), std::string::npos);
  EXPECT_EQ(written.find("geheim"), std::string::npos);
}

TEST_F(OptionsDialogTest, ClearingTheSchedulerStopsItAndNieGreysTheSoundControls) {
  StartWith([](Settings& s) { s.Schedule = 1; });
  // The scheduler must be seen running first, or the check that it stopped would pass without
  // anything having been stopped.
  ASSERT_TRUE(QTest::qWaitFor([this] { return Window()->SchedulerRunning(); }, 5000));
  WithOptions([&](OptionsDialog* dialog) {
    ClickEntry(dialog, OptionsPage::kSchedule);
    // The box starts ticked, as Schedule is 1, so one click clears it.
    Click(FindControl(dialog, SchedulePageId::kScheduleOn));
    EXPECT_FALSE(Window()->SchedulerRunning());
    EXPECT_FALSE(FindControl(dialog, SchedulePageId::kMinutes)->isEnabled());

    ClickEntry(dialog, OptionsPage::kNotifications);
    using N = NotificationsPageId;
    Click(FindControl(dialog, N::kSoundNever));
    for (const N id : {N::kSoundFileLabel, N::kSoundFile, N::kChooseSoundFile, N::kPlaySound}) {
      EXPECT_FALSE(FindControl(dialog, id)->isEnabled()) << static_cast<int>(id);
    }
    Click(FindControl(dialog, N::kSoundAlways));
    EXPECT_TRUE(FindControl(dialog, N::kChooseSoundFile)->isEnabled());
    // Zero is the value stored for the "always" choice; it does not mean that the sound is off.
    EXPECT_EQ(Stored().PlaySound, 0);
  });
}

TEST_F(OptionsDialogTest, TheLanguageChangesEveryTextAtOnceAndBackToGerman) {
  StartWith();
  QTextBrowser* welcome = Window()->findChild<QTextBrowser*>();
  ASSERT_NE(welcome, nullptr);
  // Kept to compare with after the way back, so the page must return to exactly this text and not
  // merely to some German one.
  const QString germanWelcome = welcome->toPlainText();
  const auto choose = [](OptionsDialog* dialog, const QString& language) {
    auto* list = qobject_cast<QComboBox*>(FindControl(dialog, GeneralPageId::kLanguageList));
    ASSERT_NE(list, nullptr);
    const int index = list->findText(language);
    ASSERT_GE(index, 0) << language.toStdString();
    list->setFocus();
    // Down and up through the list as the keyboard does, ending on the entry.
    while (list->currentIndex() != index) {
      // Each key moves the choice by one entry, so the languages in between are chosen on the way
      // too. The index is read anew each time to pick the direction.
      QTest::keyClick(list, list->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
  };
  WithOptions([&](OptionsDialog* dialog) {
    choose(dialog, "English");
    EXPECT_EQ(dialog->windowTitle(), "Options");
    EXPECT_EQ(dialog->Entries()->item(1)->text(), "Scheduler");
    EXPECT_EQ(qobject_cast<QCheckBox*>(FindControl(dialog, GeneralPageId::kStartMinimised))->text(),
              "Always start Quillhaven minimised");
    EXPECT_EQ(Window()->menuBar()->actions().value(0)->text(), "&File");
    EXPECT_NE(welcome->toPlainText(), germanWelcome);
    // The language is kept in QSettings under its own key, as the name of a language file, and so
    // is not read through Stored().
    EXPECT_EQ(QSettings().value(settings_store::kLanguage).toString(), "en-en.lng");

    choose(dialog, "Deutsch");
    EXPECT_EQ(dialog->windowTitle(), "Optionen");
    EXPECT_EQ(qobject_cast<QCheckBox*>(FindControl(dialog, GeneralPageId::kStartMinimised))->text(),
              "Quillhaven immer minimiert starten");
    EXPECT_EQ(Window()->menuBar()->actions().value(0)->text(), "&Datei");
    EXPECT_EQ(welcome->toPlainText(), germanWelcome);
  });
}

TEST_F(OptionsDialogTest, CleaningUpNowRewritesOnlyTheStoreFilesThatChange) {
  // This feed has a single item, so a limit of one leaves nothing to remove from it, while the
  // other feed must lose items.
  m_server.Handle("/one.xml", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(test::Rss(1), "application/rss+xml");
  });
  WriteConfiguration([this](GroupList& groups) {
    AddGroup(groups, "G",
             {{"Drei", m_server.Url("/three.xml")}, {"Eins", m_server.Url("/one.xml")}});
  });
  Start();
  Run(kCmdRefresh);
  ASSERT_TRUE(WaitForIdle());
  std::filesystem::path three;
  std::filesystem::path one;
  {
    // `m` lives only in this block, so the model is not held while the dialog works on it.
    const auto m = Model().Locked();
    three = m_data / m->settings.groups[0].Feeds[0].FileName;
    one = m_data / m->settings.groups[0].Feeds[1].FileName;
  }
  ASSERT_TRUE(std::filesystem::exists(three));
  ASSERT_TRUE(std::filesystem::exists(one));
  // The time of writing shows even a rewrite with the same content, which comparing the text would
  // miss. For the other file a changed content is what counts.
  const auto oneWritten = std::filesystem::last_write_time(one);
  const std::string threeBefore = test::ReadFile(three);
  WithOptions([&](OptionsDialog* dialog) {
    ClickEntry(dialog, OptionsPage::kLimitations);
    Click(FindControl(dialog, LimitationsPageId::kLimitItems));
    TypeOver(FindControl(dialog, LimitationsPageId::kItems), "1");
    Click(FindControl(dialog, LimitationsPageId::kCleanAllNow));
  });
  EXPECT_NE(test::ReadFile(three), threeBefore);
  EXPECT_EQ(std::filesystem::last_write_time(one), oneWritten) << "nothing to clean: untouched";
  // The unread count must follow the cleaning: the one item left is unread.
  EXPECT_EQ(Model().Locked()->settings.groups[0].Feeds[0].Unread, 1u);
}

TEST_F(OptionsDialogTest, AFontChangeReachesTheTreeTheListAndTheShownPage) {
  WriteConfiguration([this](GroupList& groups) {
    AddGroup(groups, "G", {{"Drei", m_server.Url("/three.xml")}});
  });
  Start();
  Run(kCmdRefresh);
  ASSERT_TRUE(WaitForIdle());
  Select(Root()->child(0)->child(0));
  // The page has to be loaded before the font changes, so that the check at the end is about a
  // page already shown.
  ASSERT_TRUE(WaitForPage("Item 0"));
  WithOptions([&](OptionsDialog* dialog) {
    ClickEntry(dialog, OptionsPage::kFont);
    for (const FontPageId sizeList :
         {FontPageId::kTreeSizes, FontPageId::kListSizes, FontPageId::kBrowserSizes}) {
      auto* sizes = qobject_cast<QComboBox*>(FindControl(dialog, sizeList));
      ASSERT_NE(sizes, nullptr);
      // The size is typed into the combo box's own edit, so it need not be one of the listed
      // sizes.
      TypeOver(sizes->lineEdit(), "21");
    }
  });
  const Settings s = Stored();
  EXPECT_EQ(s.TreeSize, 21);
  EXPECT_EQ(s.ListSize, 21);
  EXPECT_EQ(s.BrowserSize, 21);
  EXPECT_EQ(TreeWidget()->font().pixelSize(), TreeFontPixelSize(21));
  EXPECT_EQ(Window()->ArticleList().font().pixelSize(), ListFontPixelSize(21));
  // The page's text is drawn at the browser size + 3 pixels.
  EXPECT_TRUE(QTest::qWaitFor(
      [this] { return Evaluate("getComputedStyle(document.body).fontSize").toString() == "24px"; },
      10000));
}

TEST_F(OptionsDialogTest, ASchemeRecoloursTheWindowsAndAHandPickedColourForgetsIt) {
  StartWith();
  WithOptions([&](OptionsDialog* dialog) {
    ClickEntry(dialog, OptionsPage::kStyle);
    auto* schemes = qobject_cast<QListWidget*>(FindControl(dialog, StylePageId::kSchemeList));
    ASSERT_NE(schemes, nullptr);
    const QList<QListWidgetItem*> found =
        schemes->findItems("Visual Studio 2005", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(schemes->viewport(), Qt::LeftButton, {},
                      schemes->visualItemRect(found.front()).center());
    EXPECT_EQ(Stored().ColorScheme, 4);
    EXPECT_EQ(Stored().ColorBackground, PackColour(215, 215, 197));
    // Asks the application's palette, so the scheme has to reach the running program and not just
    // the settings.
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(49, 106, 197));

    // A colour from the standard colours' menu.
    auto* standard = qobject_cast<QPushButton*>(FindControl(dialog, StylePageId::kEffectStandard));
    ASSERT_NE(standard, nullptr);
    bool picked = false;
    // Planned before the click, because a menu may run its own event loop inside it. If no menu
    // shows after 200 ms, nothing is picked and the wait below fails.
    QTimer::singleShot(200, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        const auto swatches = menu->findChildren<QPushButton*>();
        for (QPushButton* swatch : swatches) {
          // The swatches are told apart by their accessible name, which holds the colour.
          if (swatch->accessibleName() == "#ff0000") {
            QTest::mouseClick(swatch, Qt::LeftButton);
            picked = true;
          }
        }
      }
    });
    QTest::mouseClick(standard, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picked; }, 3000));
    EXPECT_EQ(Stored().ColorScheme, kHandPickedScheme);
    EXPECT_EQ(Stored().ColorEffect, PackColour(255, 0, 0));
    // Picking one colour by hand drops the scheme's number but leaves its other colours: the
    // background is still the scheme's.
    EXPECT_EQ(Stored().ColorBackground, PackColour(215, 215, 197));
    EXPECT_TRUE(schemes->selectedItems().isEmpty());

    // The background from the colour dialog its picker opens.
    test::ModalAnswers colourDialog({[](QWidget* modal) {
      // The colour dialog is looked for among the children of the modal window, as findChild does
      // not return the window itself.
      auto* picker = modal->findChild<QColorDialog*>();
      ASSERT_NE(picker, nullptr);
      picker->setCurrentColor(QColor(10, 20, 30));
      auto* buttons = picker->findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }});
    // The ModalAnswers of WithOptions has already handed out its only answer, so it leaves this
    // second window to colourDialog.
    Click(FindControl(dialog, StylePageId::kBackgroundPicker));
    EXPECT_TRUE(colourDialog.AllUsed());
    EXPECT_EQ(Stored().ColorBackground, PackColour(10, 20, 30));
    EXPECT_EQ(Stored().ColorEffect, PackColour(255, 0, 0));
  });
}

}  // namespace
}  // namespace quillhaven
