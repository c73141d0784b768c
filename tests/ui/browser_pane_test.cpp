// The browser pane on the real web engine: the address box and its history, generated pages with
// script and local files shut off, the status text and the rules for windows pages ask for.
#include "ui/browser_pane.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "app/commands/command_table.h"
#include "app/state/shared_model.h"
#include "app/texts/text_service.h"
#include "base/folders.h"
#include "platform/desktop_open.h"
#include "platform/qt_text.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"
#include "ui/browser_addresses.h"

namespace quillhaven {
namespace {

constexpr int kWaitMs = 20000;

// Takes what would reach the desktop's handlers of these schemes, whoever hands it over (the pane
// or the engine itself), so no real program starts.
class ExternalOpens : public QObject {
  Q_OBJECT

 public:
  explicit ExternalOpens(QStringList schemes = {"http", "https"}) : m_schemes(std::move(schemes)) {
    for (const QString& scheme : m_schemes) {
      QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
  }
  ~ExternalOpens() override {
    for (const QString& scheme : m_schemes) {
      QDesktopServices::unsetUrlHandler(scheme);
    }
  }
  QStringList m_schemes;
  std::vector<QUrl> urls;

 public slots:
  void Open(const QUrl& url) { urls.push_back(url); }
};

class BrowserPaneTest : public ::testing::Test {
 protected:
  BrowserPaneTest() {
    std::filesystem::create_directories(m_folders.program / "Data" / "Images");
    std::filesystem::create_directories(m_folders.cache);
    std::ofstream(m_folders.program / "Data" / "Images" / "attachment.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='16'>"
           "<rect width='24' height='16' fill='#36c'/></svg>";
    QImage secret(8, 8, QImage::Format_RGB32);
    secret.fill(Qt::red);
    secret.save(ToQt((m_temp / "secret.png").string()));
    // Right beside the pictures' folder, one step up.
    secret.save(ToQt((m_folders.program / "Data" / "secret.png").string()));
  }

  // The engine's web view, once the pane has made it.
  QWebEngineView* View() { return qobject_cast<QWebEngineView*>(Pane().View()); }

  // Builds the pane once the test has set up history and settings.
  CViewRight& Pane() {
    if (!m_pane) {
      m_pane = std::make_unique<CViewRight>(
          m_model, m_texts, [this](const std::string& text) { m_status.push_back(text); });
      QObject::connect(m_pane.get(), &CViewRight::PageLoaded, [this] { ++m_loads; });
      m_pane->resize(900, 600);
      m_pane->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(m_pane.get()));
      // As the user's window is: the engine reports the pointer only over an active window.
      m_pane->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(m_pane.get()));
    }
    return *m_pane;
  }

  // Runs what starts a navigation and waits until the page has finished loading.
  template <typename Start>
  bool Loads(Start start) {
    const int before = m_loads;
    start();
    return QTest::qWaitFor([&] { return m_loads > before; }, kWaitMs);
  }

  // Evaluates an expression in a world of its own, which runs even where the page's script is off.
  QVariant Evaluate(const QString& expression) {
    QVariant result;
    bool done = false;
    View()->page()->runJavaScript(expression, QWebEngineScript::ApplicationWorld,
                                  [&](const QVariant& value) {
                                    result = value;
                                    done = true;
                                  });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
    return result;
  }

  // The pointer over a point of the page, as the engine's own widget receives it.
  void MouseTo(QPoint point) {
    QWidget* target = View()->focusProxy();
    QMouseEvent move(QEvent::MouseMove, point, target->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
  }
  void ClickAt(QPoint point) {
    QWidget* target = View()->focusProxy();
    const QPoint global = target->mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
  }
  // Hovers the point until the page reports a link there.
  bool HoverLink(QPoint point) {
    const std::size_t before = m_status.size();
    return QTest::qWaitFor(
        [&] {
          MouseTo(point + QPoint(static_cast<int>(m_status.size() % 2), 0));
          return m_status.size() > before && !m_status.back().empty();
        },
        kWaitMs);
  }

  void SetWindowRules(int blockPopUps, int navigateSameWnd) {
    auto m = m_model.Locked();
    m->settings.BlockPopUps = blockPopUps;
    m->settings.NavigateSameWnd = navigateSameWnd;
  }
  std::vector<std::string> History() { return m_model.Locked()->settings.HistoryUrls; }
  // Gives the address box the keyboard, as a click into it does, and types the text; returns
  // the widget that has the keyboard, for the keys that follow.
  QWidget* TypeIntoAddressBox(const QString& text) {
    Pane().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Pane()));
    Pane().AddressBox()->setFocus(Qt::MouseFocusReason);
    Pane().AddressBox()->lineEdit()->clear();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_NE(focused, nullptr);
    QTest::keyClicks(focused, text);
    EXPECT_EQ(Pane().AddressBox()->currentText(), text);
    return focused;
  }
  QString AddressText() { return Pane().AddressBox()->currentText(); }

  // A picture of 12 by 9 pixels at /pic.png, counting the requests for it.
  void ServePicture(std::atomic<int>& requests) {
    m_server.Handle("/pic.png", [&requests](const httplib::Request&, httplib::Response& response) {
      ++requests;
      QByteArray png;
      QBuffer buffer(&png);
      QImage picture(12, 9, QImage::Format_RGB32);
      picture.fill(Qt::blue);
      picture.save(&buffer, "PNG");
      response.set_content(png.toStdString(), "image/png");
    });
  }

  void Serve(const std::string& path, const std::string& html) {
    m_server.Handle(path, [html](const httplib::Request&, httplib::Response& response) {
      response.set_content(html, "text/html");
    });
  }

  test::TempFolder m_temp;
  Folders m_folders{m_temp / "program", m_temp / "data", m_temp / "data" / "Cache"};
  SharedModel m_model{m_folders};
  TextService m_texts;
  test::LoopbackServer m_server;
  std::vector<std::string> m_status;
  std::unique_ptr<CViewRight> m_pane;
  int m_loads = 0;
};

// A link filling the top of the page, so a point there is over it.
std::string PageWithLink(const std::string& attributes) {
  return "<html><body style='margin:0'><a " + attributes +
         " style='display:block;width:600px;height:200px'>link</a></body></html>";
}
const QPoint kOverLink(100, 100);

TEST_F(BrowserPaneTest, HasTheBrowserToolbarWithTheAddressBoxLast) {
  EXPECT_EQ(Pane().Toolbar()->objectName(), "IE Bar");
  // The buttons come from the window's command table (tested with the window).
  ASSERT_FALSE(Pane().Toolbar()->actions().isEmpty());
  EXPECT_EQ(Pane().Toolbar()->widgetForAction(Pane().Toolbar()->actions().last()),
            Pane().AddressBox());
  // The engine waits for the first page.
  EXPECT_EQ(View(), nullptr);
  // The box takes what the toolbar leaves.
  EXPECT_GT(Pane().AddressBox()->width(), Pane().width() / 2);
}

TEST_F(BrowserPaneTest, ReturnInTheAddressBoxNavigatesAndAddsToTheHistoryOnce) {
  Serve("/a", "<title>A</title>");
  const QString address = ToQt(m_server.Url("/a"));
  QWidget* box = TypeIntoAddressBox(address);
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    ASSERT_TRUE(Loads([&] { QTest::keyClick(box, key); }));
    EXPECT_EQ(View()->title(), "A");
    EXPECT_EQ(History(), std::vector<std::string>{FromQt(address)});
    EXPECT_EQ(m_model.Locked()->settings.HistoryTimes.size(), 1u);
    EXPECT_EQ(Pane().AddressBox()->count(), 1);
    // The same address again, in other letters, adds nothing.
    TypeIntoAddressBox(address.toUpper().replace("/A", "/a"));
  }
}

TEST_F(BrowserPaneTest, ATypedScriptOrDataAddressRunsNothingAndStaysOutOfTheHistory) {
  ASSERT_TRUE(Loads([&] { Pane().ShowPage("<title>Shown</title><p>page</p>"); }));
  for (const char* typed :
       {"javascript:document.title='ran'", " JavaScript:void(document.title='ran')",
        "data:text/html,<title>ran</title>"}) {
    SCOPED_TRACE(typed);
    QWidget* box = TypeIntoAddressBox(typed);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::qWait(300);
    EXPECT_EQ(View()->title(), "Shown");
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(Pane().AddressBox()->count(), 0);
  }
}

TEST_F(BrowserPaneTest, ChoosingFromTheListNavigatesWithoutTouchingTheHistory) {
  Serve("/first", "<title>First</title>");
  Serve("/second", "<title>Second</title>");
  m_model.Locked()->settings.HistoryUrls = {m_server.Url("/first"), m_server.Url("/second")};
  m_model.Locked()->settings.HistoryTimes = {"2024-01-02 03:04", "2024-01-01 03:04"};
  QComboBox* box = Pane().AddressBox();
  ASSERT_EQ(box->count(), 2);
  box->showPopup();
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
  const QRect second = list->visualRect(list->model()->index(1, 0));
  ASSERT_TRUE(
      Loads([&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center()); }));
  EXPECT_EQ(View()->title(), "Second");
  EXPECT_EQ(History(), (std::vector<std::string>{m_server.Url("/first"), m_server.Url("/second")}));
  EXPECT_EQ(box->count(), 2);
}

TEST_F(BrowserPaneTest, AGeneratedPageEmptiesTheAddressBoxAndAWebPageShowsItsAddress) {
  Serve("/web", "<title>Web</title>");
  ASSERT_TRUE(
      Loads([&] { Pane().OpenAddress(ToQt(m_server.Url("/web")), AddressOrigin::kOutside); }));
  EXPECT_EQ(AddressText(), ToQt(m_server.Url("/web")));
  EXPECT_EQ(Pane().CurrentAddress(), ToQt(m_server.Url("/web")));
  EXPECT_TRUE(History().empty());

  ASSERT_TRUE(Loads([&] { Pane().ShowPage("<title>Generated</title><p>Item</p>"); }));
  EXPECT_EQ(View()->title(), "Generated");
  EXPECT_EQ(AddressText(), "");
  EXPECT_EQ(Pane().CurrentAddress(), GeneratedPageUrl().toString());
}

TEST_F(BrowserPaneTest, ScriptRunsOnWebPagesOnlyNotOnGeneratedOnes) {
  const std::string page = "<title>before</title><script>document.title = 'after';</script>";
  Serve("/script", page);
  // Generated, web, generated again: the switch follows every navigation.
  ASSERT_TRUE(Loads([&] { Pane().ShowPage(page); }));
  EXPECT_EQ(View()->title(), "before");
  ASSERT_TRUE(
      Loads([&] { Pane().OpenAddress(ToQt(m_server.Url("/script")), AddressOrigin::kOutside); }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return View()->title() == "after"; }, kWaitMs));
  ASSERT_TRUE(Loads([&] { Pane().ShowPage(page); }));
  EXPECT_EQ(View()->title(), "before");
}

TEST_F(BrowserPaneTest, AGeneratedPageShowsTheProgramsPicturesButNoOtherLocalFile) {
  const QString secret = QUrl::fromLocalFile(ToQt((m_temp / "secret.png").string())).toString();
  const std::string page = "<img id=ours src='" +
                           FromQt(ProgramImageUrl("attachment.svg").toString()) +
                           "'><img id=file src='" + FromQt(secret) +
                           "'><img id=escape src='quillhaven:images/..%2Fsecret.png'><iframe "
                           "id=frame src='file:///etc/passwd'></iframe>";
  ASSERT_TRUE(Loads([&] { Pane().ShowPage(page); }));
  const auto width = [&](const char* id) {
    return Evaluate(QString("document.getElementById('%1').naturalWidth").arg(id)).toInt();
  };
  EXPECT_EQ(width("ours"), 24);
  EXPECT_EQ(width("file"), 0);
  EXPECT_EQ(width("escape"), 0);
  // The frame's document is not the password file: blocked, it stays empty or an error page.
  EXPECT_FALSE(Evaluate("(function(){try{return document.getElementById('frame')"
                        ".contentDocument.body.innerText.indexOf('root:') >= 0;}"
                        "catch(e){return false;}})()")
                   .toBool());

  // A local page the user opens himself shows, but reaches no other file either.
  std::ofstream(m_temp / "local.html")
      << "<p id=shown>local</p><img id=file src='" << FromQt(secret) << "'>";
  ASSERT_TRUE(Loads(
      [&] { Pane().OpenAddress(ToQt((m_temp / "local.html").string()), AddressOrigin::kTyped); }));
  EXPECT_EQ(Evaluate("document.getElementById('shown').innerText").toString(), "local");
  EXPECT_EQ(width("file"), 0);
  EXPECT_EQ(AddressText(), "");
}

TEST_F(BrowserPaneTest, KeepsWebLinksFromTheStatusTextAndShowsEveryText) {
  struct Case {
    std::string href;
    bool kept;
  };
  for (const Case& c :
       {Case{"https://example.invalid/secure", true}, Case{"http://example.invalid/plain", true},
        Case{"mailto:someone@example.invalid", false}}) {
    SCOPED_TRACE(c.href);
    ASSERT_TRUE(Loads([&] { Pane().ShowPage(PageWithLink("href='" + c.href + "'")); }));
    ASSERT_TRUE(HoverLink(kOverLink));
    EXPECT_EQ(m_status.back(), c.href);
    EXPECT_EQ(FromQt(Pane().RememberedLinkText()), c.kept ? c.href : "");
    MouseTo(QPoint(800, 500));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_status.back().empty(); }, kWaitMs));
  }
}

TEST_F(BrowserPaneTest, ALinkForANewWindowOpensInThePaneWithNavigateSameWnd) {
  ExternalOpens external;
  SetWindowRules(1, 1);
  Serve("/links", PageWithLink("href='/target' target='_blank'"));
  Serve("/target", "<title>Target</title>");
  ASSERT_TRUE(
      Loads([&] { Pane().OpenAddress(ToQt(m_server.Url("/links")), AddressOrigin::kOutside); }));
  ASSERT_TRUE(HoverLink(kOverLink));
  ASSERT_TRUE(Loads([&] { ClickAt(kOverLink); }));
  EXPECT_EQ(Pane().CurrentAddress(), ToQt(m_server.Url("/target")));
  EXPECT_TRUE(Pane().RememberedLinkText().isEmpty());
  EXPECT_TRUE(external.urls.empty());
}

TEST_F(BrowserPaneTest, WindowsAPageOpensFollowTheBlockerAndTheSameWindowRule) {
  // A window the page opens by itself never leaves the pane, whatever the rules; one the user
  // asks for with a click does unless the same-window rule keeps it in the pane.
  Serve("/while-loading", "<script>window.open('/popup');</script><p>page");
  Serve("/after-load",
        "<body onload=\"setTimeout(function(){window.open('/popup');}, 0)\"><p>page</body>");
  Serve("/clicked", PageWithLink("href='/popup' target='_blank'"));
  Serve("/popup", "<title>Popup</title>");
  struct Case {
    int blockPopUps;
    int navigateSameWnd;
    const char* page;
    bool opensOutside;
  };
  for (const Case& c : {Case{1, 0, "/while-loading", false}, Case{0, 0, "/while-loading", false},
                        Case{1, 0, "/after-load", false}, Case{0, 1, "/after-load", false},
                        Case{1, 0, "/clicked", true}, Case{0, 0, "/clicked", true}}) {
    SCOPED_TRACE(std::string(c.page) + " block " + std::to_string(c.blockPopUps) + " same " +
                 std::to_string(c.navigateSameWnd));
    ExternalOpens external;
    SetWindowRules(c.blockPopUps, c.navigateSameWnd);
    ASSERT_TRUE(
        Loads([&] { Pane().OpenAddress(ToQt(m_server.Url(c.page)), AddressOrigin::kOutside); }));
    if (std::string(c.page) == "/clicked") {
      // The same-window rule is off: the link under the pointer plays no part.
      ClickAt(kOverLink);
    }
    if (c.opensOutside) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return !external.urls.empty(); }, kWaitMs));
      EXPECT_EQ(external.urls.front(), QUrl(ToQt(m_server.Url("/popup"))));
    } else {
      QTest::qWait(300);
      // A page loaded after it shows that the engine has dealt with the request.
      ASSERT_TRUE(Loads([&] { Pane().ShowBlank(); }));
      EXPECT_TRUE(external.urls.empty());
      EXPECT_EQ(Pane().CurrentAddress(), "about:blank");
    }
  }
}

// The lines of the program's log that say a page was refused.
std::size_t RefusalLines(const std::filesystem::path& log) {
  std::ifstream in(log);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);) {
    count += line.find("tried by itself to open") != std::string::npos ? 1 : 0;
  }
  return count;
}

TEST_F(BrowserPaneTest, APagesTimersAndHoversHandNothingToTheDesktop) {
  ExternalOpens desktop({"http", "https", "mailto"});
  const std::string popup = "window.open('" + m_server.Url("/x") + "');";
  const std::string mail = "location = 'mailto:victim@example.invalid';";
  const std::string done = "setTimeout(function(){ document.title = 'tried'; }, 300);";
  // Every way a page may try by itself: on a timer, from the pointer passing over it, and on a
  // timer that a click anywhere set off but that fires long after it.
  Serve("/timers",
        "<body style='margin:0'><p>page</p><script>"
        "setTimeout(function(){ " +
            popup +
            " }, 50);"
            "setTimeout(function(){ " +
            mail + done +
            " }, 100);"
            "</script></body>");
  Serve("/hover",
        "<html><body style='margin:0'><div style='width:600px;height:200px'"
        " onmouseover=\"" +
            popup + mail + done + "\">hover</div></body></html>");
  const auto late = [&](const std::string& attempt) {
    return "<body style='margin:0;height:600px'><p>page</p><script>"
           "document.onclick = function() { setTimeout(function() {" +
           attempt + done + "}, " + std::to_string(kUserActionMilliseconds + 800) +
           "); };</script></body>";
  };
  Serve("/late-window", late(popup));
  Serve("/late-mail", late(mail));
  struct Case {
    const char* page;
    int blockPopUps;
    int navigateSameWnd;
  };
  for (const Case& c : {Case{"/timers", 0, 0}, Case{"/timers", 1, 0}, Case{"/timers", 0, 1},
                        Case{"/hover", 0, 0}, Case{"/hover", 1, 0}, Case{"/hover", 0, 1},
                        Case{"/late-window", 0, 0}, Case{"/late-mail", 0, 0}}) {
    SCOPED_TRACE(std::string(c.page) + " block " + std::to_string(c.blockPopUps) + " same " +
                 std::to_string(c.navigateSameWnd));
    SetWindowRules(c.blockPopUps, c.navigateSameWnd);
    ASSERT_TRUE(
        Loads([&] { Pane().OpenAddress(ToQt(m_server.Url(c.page)), AddressOrigin::kOutside); }));
    const std::size_t logged = RefusalLines(m_model.GetLog().Path());
    if (std::string(c.page) == "/hover") {
      MouseTo(QPoint(100, 100));
      MouseTo(QPoint(101, 100));
    } else if (std::string(c.page).starts_with("/late")) {
      ClickAt(QPoint(300, 400));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return View()->title() == "tried"; }, kWaitMs));
    QTest::qWait(300);
    EXPECT_EQ(desktop.urls, std::vector<QUrl>{});
    // Said once for the page, however often it tried.
    EXPECT_EQ(RefusalLines(m_model.GetLog().Path()), logged + 1)
        << test::ReadFile(m_model.GetLog().Path());
  }
}

TEST_F(BrowserPaneTest, TheUsersClickOrKeyOnALinkStillHandsItOver) {
  ExternalOpens desktop({"http", "https", "mailto"});
  SetWindowRules(1, 0);
  Serve("/links",
        "<html><body style='margin:0'>"
        "<a href='/x' target='_blank' style='display:block;width:600px;height:200px'>web</a>"
        "<a id=mail href='mailto:someone@example.invalid'"
        " style='display:block;width:600px;height:200px'>mail</a></body></html>");
  ASSERT_TRUE(
      Loads([&] { Pane().OpenAddress(ToQt(m_server.Url("/links")), AddressOrigin::kOutside); }));
  // The same-window rule is off: the link under the pointer plays no part.
  ClickAt(kOverLink);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.urls.size() == 1; }, kWaitMs));
  ClickAt(QPoint(100, 300));
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.urls.size() == 2; }, kWaitMs));
  // Return on the mail link, with the keyboard on it.
  Evaluate("document.getElementById('mail').focus()");
  View()->focusProxy()->setFocus();
  QTest::keyClick(View()->focusProxy(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.urls.size() == 3; }, kWaitMs));
  EXPECT_EQ(desktop.urls, (std::vector<QUrl>{QUrl(ToQt(m_server.Url("/x"))),
                                             QUrl("mailto:someone@example.invalid"),
                                             QUrl("mailto:someone@example.invalid")}));
  EXPECT_EQ(RefusalLines(m_model.GetLog().Path()), 0u);
}

TEST_F(BrowserPaneTest, OnlyWebAndMailAddressesReachTheDesktop) {
  ExternalOpens desktop({"http", "https", "mailto", "ssh", "file", "x-unknown", "smb"});
  SetWindowRules(1, 1);
  // Hovering the script link lets the page open windows; a plain link names an unknown scheme.
  Serve("/opener",
        "<html><body style='margin:0'>"
        "<a id=js href='javascript:void 0' style='display:block;width:600px;height:200px'"
        " onmouseover=\"window.open('ssh://attacker@127.0.0.1/');window.open('file:///etc/passwd');"
        "window.open('smb://127.0.0.1/share');document.title='opened'\">js</a>"
        "<a href='x-unknown:payload' style='display:block;width:600px;height:100px'>unknown</a>"
        "<a href='mailto:someone@example.invalid' style='display:block;width:600px;height:100px'>"
        "mail</a></body></html>");
  ASSERT_TRUE(
      Loads([&] { Pane().OpenAddress(ToQt(m_server.Url("/opener")), AddressOrigin::kOutside); }));
  ASSERT_TRUE(HoverLink(kOverLink));
  ASSERT_TRUE(QTest::qWaitFor([&] { return View()->title() == "opened"; }, kWaitMs));
  ClickAt(QPoint(100, 250));
  ClickAt(QPoint(100, 350));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.urls.empty(); }, kWaitMs));
  QTest::qWait(500);
  EXPECT_EQ(desktop.urls, std::vector<QUrl>{QUrl("mailto:someone@example.invalid")});
  // The same one check for every caller (the welcome page and the About box among them).
  EXPECT_FALSE(HandToDesktop(QUrl("ssh://attacker@127.0.0.1/")));
  EXPECT_FALSE(HandToDesktop(QUrl("file:///etc/passwd")));
  EXPECT_EQ(desktop.urls.size(), 1u);
}

TEST_F(BrowserPaneTest, AddressesFromOutsideOpenOnlyWhenTheyAreWebAddresses) {
  ASSERT_TRUE(Loads([&] { Pane().ShowPage("<title>Shown</title><p>page</p>"); }));
  for (const std::string& address :
       {"file://" + m_temp.Path().string() + "/", std::string("javascript:document.title='ran'"),
        std::string("data:text/html,<title>ran</title>"), std::string("relative/page.html")}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(Pane().OpenAddress(ToQt(address), AddressOrigin::kOutside));
  }
  QTest::qWait(300);
  EXPECT_EQ(View()->title(), "Shown");
  EXPECT_EQ(Pane().CurrentAddress(), GeneratedPageUrl().toString());
}

TEST_F(BrowserPaneTest, AGeneratedPageShowsWebPicturesUnlessTheUserTurnsThemOff) {
  std::atomic<int> requests{0};
  ServePicture(requests);
  const std::string page = "<img id=web src='" + m_server.Url("/pic.png") + "'>";
  ASSERT_TRUE(Loads([&] { Pane().ShowPage(page); }));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return Evaluate("document.getElementById('web').naturalWidth").toInt() == 12; },
      kWaitMs));
  EXPECT_EQ(requests.load(), 1);

  Pane().SetRemotePictures(false);
  // Loaded means every picture of the page was asked for and answered or refused.
  ASSERT_TRUE(Loads([&] { Pane().ShowPage(page + "<p>again</p>"); }));
  EXPECT_EQ(Evaluate("document.getElementById('web').naturalWidth").toInt(), 0);
  EXPECT_EQ(requests.load(), 1);
}

TEST_F(BrowserPaneTest, APageOfAFeedFromOutThereGetsNoPictureFromTheLocalNetwork) {
  std::atomic<int> requests{0};
  ServePicture(requests);
  const std::string port = std::to_string(m_server.Port());
  // Spelt as the engine reads them (escapes, wide digits), past what the page's builder knows.
  const std::string page =
      "<img id=escaped src='http://127.0.0.%31:" + port + "/pic.png'>" +
      "<img id=wide src='http://\xef\xbc\x91\xef\xbc\x92\xef\xbc\x97.0.0.1:" + port +
      "/pic.png'><img id=name src='http://localhost:" + port + "/pic.png'><img id=plain src='" +
      m_server.Url("/pic.png") + "'>";
  const auto width = [&](const char* id) {
    return Evaluate(QString("document.getElementById('%1').naturalWidth").arg(id)).toInt();
  };
  Pane().SetLocalPictures(false);
  ASSERT_TRUE(Loads([&] { Pane().ShowPage(page); }));
  for (const char* id : {"escaped", "wide", "name", "plain"}) {
    EXPECT_EQ(width(id), 0) << id;
  }
  EXPECT_EQ(requests.load(), 0);

  // The same page of a feed on the user's own network shows them.
  Pane().SetLocalPictures(true);
  ASSERT_TRUE(Loads([&] { Pane().ShowPage(page + "<p>again</p>"); }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return width("plain") == 12; }, kWaitMs));
  EXPECT_GT(requests.load(), 0);
}

TEST_F(BrowserPaneTest, APagesAlertShowsNoDialog) {
  Serve("/alert",
        "<script>alert('hello'); document.title = confirm('sure?') ? 'yes' : 'no';"
        "</script>");
  bool sawDialog = false;
  // Should a dialog show after all, it is closed so that the test ends.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      sawDialog = true;
      modal->close();
    }
  });
  closer.start(200);
  ASSERT_TRUE(
      Loads([&] { Pane().OpenAddress(ToQt(m_server.Url("/alert")), AddressOrigin::kOutside); }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return View()->title() == "no"; }, kWaitMs));
  EXPECT_FALSE(sawDialog);
}

TEST_F(BrowserPaneTest, LooksRightShowingAPage) {
  ASSERT_TRUE(Loads([&] {
    Pane().ShowPage("<h2>Quillhaven</h2><p><img id=attachment src='" +
                    FromQt(ProgramImageUrl("attachment.svg").toString()) +
                    "'> A generated item page</p>");
  }));
  // The program's own picture reaches the page through our scheme.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return Evaluate("document.getElementById('attachment').naturalWidth").toInt() == 24; },
      kWaitMs));
  // A picture of the pane to look at, in the test's own folder.
  const QImage shot = Pane().grab().toImage();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(ToQt((m_temp / "pane.png").string())));
}

}  // namespace
}  // namespace quillhaven

#include "browser_pane_test.moc"
