#pragma once

// A desktop program started in this process over a data folder of its own, for the UI tests.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <chrono>
#include <filesystem>
#include <string>
#include "app/commands/command_table.h"
#include "app/settings/configuration.h"
#include "app/settings/password_protector.h"
#include "app/startup/instance_lock.h"
#include "app/state/shared_model.h"
#include "app/subscriptions/feed_assistant.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "base/folders.h"
#include "dialogs/dialog_frame.h"
#include "feeds/feed_store.h"
#include "modal_answer.h"
#include "platform/qt_text.h"
#include "support/loopback_server.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "ui/application.h"
#include "ui/browser_pane.h"
#include "ui/command_actions.h"
#include "ui/main_window.h"

namespace quillhaven::test {

using namespace std::chrono_literals;

// Guids count up from g0, so a larger number repeats the earlier items and adds new ones: Rss(3)
// holds g0 to g2, and Rss(4) adds only g3.
inline std::string Rss(int items) {
  std::string body =
      "<rss version=\"2.0\"><channel><title>T</title><link>http://example.org/</link>";
  for (int i = 0; i < items; ++i) {
    body += "<item><title>Item " + std::to_string(i) + "</title><guid>g" + std::to_string(i) +
            "</guid></item>";
  }
  return body + "</channel></rss>";
}

// Asks a fresh TextService that has loaded no language file, so a language loaded into the running
// program does not change the result.
inline QString German(int number) {
  return ToQt(TextService().Text(number));
}

// Fills the dialog's edits by control id and presses its OK button.
inline test::ModalAnswers::Answer FillAndOk(std::vector<std::pair<int, QString>> fields) {
  // The fields are captured by copy because the answer runs after this function has returned.
  return [fields](QWidget* modal) {
    auto* dialog = qobject_cast<InputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    for (const auto& [id, text] : fields) {
      auto* edit = dialog->findChild<QLineEdit*>(InputName(id));
      ASSERT_NE(edit, nullptr) << id;
      edit->setText(text);
    }
    dialog->OkButton()->click();
  };
}

class DesktopTest : public ::testing::Test {
 protected:
  DesktopTest() {
    m_environment.Set("QUILLHAVEN_DATA_DIR", m_data.Path().c_str());
    // No feed lists: a first start shows the window at once, as without them.
    m_environment.Set(kSuppliedListsVariable, (m_data / "no-feed-lists").c_str());
    // Stored settings outlive a test, so they are cleared here; a Stop and Start within one test
    // keeps them.
    QSettings().clear();
    m_server.Handle("/three.xml", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(Rss(3), "application/rss+xml");
    });
  }
  ~DesktopTest() override { Stop(); }

  // A configuration of its own, with the schedule off so that nothing refreshes by itself;
  // `adjust` changes other settings.
  void WriteConfiguration(const std::function<void(GroupList&)>& fill,
                          const std::function<void(Settings&)>& adjust = {}) {
    Settings settings;
    SetDefaults(settings, ProgramFolder());
    settings.Schedule = 0;
    settings.ShowMinimze = 0;
    fill(settings.groups);
    // Runs last, so a test can override even the values fixed above, for example ShowMinimze = 1
    // to start hidden.
    if (adjust) {
      adjust(settings);
    }
    const auto key =
        PasswordProtector::LoadOrCreateKeyFile(PasswordProtector::DefaultKeyFilePath());
    ASSERT_TRUE(key.has_value());
    const PasswordProtector protector(*key);
    ASSERT_TRUE(SaveConfiguration(settings, m_data / kConfigFileName,
                                  ConfigurationContext{m_data.Path(), &protector}));
  }
  static void AddGroup(GroupList& groups, const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& feeds,
                       bool expanded = true) {
    CFeedGroup& group = groups.Append(CFeedGroup::CreateGroup(name, -1, groups));
    group.Expanded = expanded ? 1 : 0;
    for (const auto& [title, link] : feeds) {
      group.AddFeed(title, link, groups);
    }
  }

  void Start(const QString& argument = QString()) {
    // Call Stop before starting again: the new program is built before the assignment destroys an
    // old one.
    m_program = std::make_unique<DesktopProgram>();
    ASSERT_FALSE(m_program->Start(argument).has_value());
    ASSERT_NE(Window(), nullptr);
  }
  void Stop() {
    // Once stopped, a further call does nothing, so a test may stop the program itself before the
    // destructor does. m_program is checked first because Window() dereferences it.
    if (m_program && Window() != nullptr) {
      Window()->ExitProgram();
    }
    m_program.reset();
  }
  CMainFrame* Window() const { return m_program->Window(); }
  SharedModel& Model() const { return *m_program->Model(); }
  QTreeWidget* TreeWidget() const { return Window()->Tree().Tree(); }
  QTreeWidgetItem* Root() const { return TreeWidget()->topLevelItem(0); }
  void Select(QTreeWidgetItem* node) { TreeWidget()->setCurrentItem(node); }
  void Run(int command) { Window()->RunCommand(command); }
  // Takes an enabled Refresh command as the sign that nothing is being refreshed. It can be true
  // before a refresh has begun, so wait for the expected result as well.
  bool WaitForIdle() {
    return QTest::qWaitFor(
        [this] {
          Window()->Actions().Update();
          return Window()->Actions().Action(kCmdRefresh)->isEnabled();
        },
        10000);
  }

  // The text of the page the browser pane shows once it has loaded; empty when none.
  QString PageText() {
    auto* view = qobject_cast<QWebEngineView*>(Window()->Browser().View());
    if (view == nullptr) {
      return {};
    }
    QString text;
    bool done = false;
    view->page()->toPlainText([&](const QString& plain) {
      text = plain;
      done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 5000)) {
      return {};
    }
    return text;
  }
  // Reads the text anew at each poll, since the page may still be loading.
  bool WaitForPage(const QString& contains) {
    return QTest::qWaitFor([&] { return PageText().contains(contains); }, 15000);
  }
  // The item page of that title (the preview also holds the titles of its items).
  bool WaitForItemPage(const QString& title) {
    return QTest::qWaitFor(
        [&] {
          // Both checks use one reading, since a second could come from a different page.
          const QString text = PageText();
          return text.contains(title) && !text.contains("Feed Vorschau");
        },
        15000);
  }
  QUrl PageUrl() const {
    auto* view = qobject_cast<QWebEngineView*>(Window()->Browser().View());
    return view != nullptr ? view->url() : QUrl();
  }

  // A key pressed where the keyboard is, the way the window system delivers it.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The window system answers an activation a moment later.
    static_cast<void>(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000));
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "nothing has the keyboard: the window lost its activation";
    QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
  }
  // The page takes the keyboard as it does when the pointer moves onto it, from the tree.
  void GiveThePageTheKeyboard() {
    auto* view = qobject_cast<QWebEngineView*>(Window()->Browser().View());
    ASSERT_NE(view, nullptr);
    QWidget* tree = TreeWidget()->viewport();
    QTest::mouseMove(tree, QPoint(tree->width() / 2, tree->height() - 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->underMouse(); }, 5000));
    QTest::mouseMove(view, view->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->focusProxy()->hasFocus(); }, 5000));
    ASSERT_EQ(QApplication::focusWidget(), view->focusProxy());
  }

  // Evaluates an expression in a world of its own, which runs even where the page's script is off.
  QVariant Evaluate(const QString& expression) {
    QVariant result;
    // A separate flag marks the answer's arrival, because the expression may itself yield an
    // invalid value.
    bool done = false;
    qobject_cast<QWebEngineView*>(Window()->Browser().View())
        ->page()
        ->runJavaScript(expression, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
          result = value;
          done = true;
        });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    return result;
  }

  // Members are destroyed in reverse order, so the program goes before the server, the environment
  // and the folder it uses.
  test::TempFolder m_data;
  test::ScopedEnvironment m_environment;
  test::LoopbackServer m_server;
  std::unique_ptr<DesktopProgram> m_program;
};

}  // namespace quillhaven::test
