// New items through the desktop's notification service, against a stand-in service on a private
// message bus of the test's own.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include "base/log.h"
#include "platform/desktop_notification.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kSummary = QStringLiteral("Tovrik Quillhaven");
constexpr int kShowMs = 13000;
constexpr int kWaitLimitMs = 10000;

// One recorded Notify call. The icon and hints are left out, so a test cannot check them.
struct NotifyCall {
  QString appName;
  uint replacesId = 0;
  QString summary;
  QString body;
  QStringList actions;
  int timeoutMs = 0;
};

// Answers Notify as a desktop's service does: a new id, or the id it was asked to replace.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  std::vector<NotifyCall> calls;
  // The service's answer to GetCapabilities. It holds no "body-markup" by default, so a body is
  // then expected as plain text; a test changes the list before it makes the notification under
  // test.
  QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

 public slots:
  QStringList GetCapabilities() const { return capabilities; }
  uint Notify(const QString& appName, uint replacesId, const QString& /*icon*/,
              const QString& summary, const QString& body, const QStringList& actions,
              const QVariantMap& /*hints*/, int timeoutMs) {
    calls.push_back({appName, replacesId, summary, body, actions, timeoutMs});
    // A replacing call keeps its id and leaves the counter alone: Notify with 0 returns 41, Notify
    // with 41 returns 41 again, and the next one with 0 returns 42.
    return replacesId != 0 ? replacesId : m_nextId++;
  }

 private:
  uint m_nextId = 41;
};

// A message bus of its own for each test, ended with the test.
class PrivateBus {
 public:
  // The daemon prints its address as one line once it is up. If it does not start or stays silent
  // within the limit, the address stays empty, which is what Running() tests.
  PrivateBus() {
    // With --nofork the daemon stays this QProcess's own child, so terminate() in the destructor
    // reaches it.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address")});
    if (m_daemon.waitForStarted(kWaitLimitMs) && m_daemon.waitForReadyRead(kWaitLimitMs)) {
      m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
  }
  ~PrivateBus() {
    m_daemon.terminate();
    m_daemon.waitForFinished(kWaitLimitMs);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Qt keeps connections by name, and a name already in use returns the existing connection. The
  // service and the client therefore need different names to be two peers on the bus.
  QDBusConnection Connect(const QString& name) const {
    return QDBusConnection::connectToBus(m_address, name);
  }
  bool Running() const { return !m_address.isEmpty(); }

 private:
  QProcess m_daemon;
  QString m_address;
};

// Members are built in the order they are declared: the log needs the folder's path, and both
// connections need the bus's address, so neither pair may be swapped.
class DesktopNotificationTest : public ::testing::Test {
 protected:
  DesktopNotificationTest()
      : m_log(m_folder.Path()),
        m_service(m_bus.Connect(QStringLiteral("service"))),
        m_client(m_bus.Connect(QStringLiteral("client"))) {}
  ~DesktopNotificationTest() override {
    // Qt holds a named connection until it is disconnected by name. Without this the next test
    // would get the old "service" connection, whose bus has ended.
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
  }

  void SetUp() override {
    ASSERT_TRUE(m_bus.Running()) << "no dbus-daemon";
    ASSERT_TRUE(m_service.isConnected() && m_client.isConnected());
  }
  [[nodiscard]] bool OfferService() {
    // The object goes up before the name, so a client that sees the name owned finds Notify behind
    // it.
    return m_service.registerObject(kPath, &m_fake, QDBusConnection::ExportAllSlots) &&
           m_service.registerService(kInterface);
  }
  [[nodiscard]] bool WaitForCalls(std::size_t count) {
    // The wait runs the event loop, which both the fake service and the client need, as they share
    // this thread. A count above the one asked for also ends it.
    return QTest::qWaitFor([&] { return m_fake.calls.size() >= count; }, kWaitLimitMs);
  }
  void SendSignal(const QString& name, const QList<QVariant>& arguments) {
    // The C++ type of each argument sets its D-Bus type, so callers pass ids as 7u or 41u to send
    // unsigned numbers.
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
    signal.setArguments(arguments);
    ASSERT_TRUE(m_service.send(signal));
  }

  test::TempFolder m_folder;
  Log m_log;
  PrivateBus m_bus;
  QDBusConnection m_service;
  QDBusConnection m_client;
  FakeNotifications m_fake;
};

TEST_F(DesktopNotificationTest, LinesGatherInOneNotificationUntilTheDesktopClosesIt) {
  ASSERT_TRUE(OfferService());
  DesktopNotification notification(m_log, m_client);
  // Two at once: the second waits for the first's id so that it replaces that notification.
  notification.Announce("heise online : 3 neue Nachricht(en)", kSummary, kShowMs);
  notification.Announce("LWN.net : 1 neue Nachricht(en)", kSummary, kShowMs);
  ASSERT_TRUE(WaitForCalls(2));
  const NotifyCall& first = m_fake.calls[0];
  EXPECT_EQ(first.appName, QStringLiteral("Quillhaven"));
  EXPECT_EQ(first.replacesId, 0u);
  EXPECT_EQ(first.summary, kSummary);
  EXPECT_EQ(first.timeoutMs, kShowMs);
  EXPECT_TRUE(first.actions.contains(QStringLiteral("default")));
  const NotifyCall& second = m_fake.calls[1];
  // 41 is the id the fake gave the first call, so the second one was sent after that reply had
  // come back.
  EXPECT_EQ(second.replacesId, 41u);
  EXPECT_EQ(second.body,
            QStringLiteral("heise online : 3 neue Nachricht(en)\nLWN.net : 1 neue Nachricht(en)"));

  // Another notification's end changes nothing; ours starts a fresh list.
  SendSignal(QStringLiteral("NotificationClosed"), {7u, 1u});
  SendSignal(QStringLiteral("NotificationClosed"), {41u, 2u});
  // The signal arrives through the event loop. Announcing before the list is empty would add the
  // line to the old notification instead of starting a new one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return notification.Lines().Count() == 0; }, kWaitLimitMs));
  notification.Announce("Golem.de : 2 neue Nachricht(en)", kSummary, kShowMs);
  ASSERT_TRUE(WaitForCalls(3));
  EXPECT_EQ(m_fake.calls[2].replacesId, 0u);
  EXPECT_EQ(m_fake.calls[2].body, QStringLiteral("Golem.de : 2 neue Nachricht(en)"));
}

TEST_F(DesktopNotificationTest, ATitleThatLooksLikeMarkupReachesAServiceReadingMarkupEscaped) {
  const std::string line = "<img src=\"/dev/zero\"> & <b>Co</b> : 1 neue Nachricht(en)";
  const QString written = QString::fromStdString(line);
  for (const bool readsMarkup : {true, false}) {
    SCOPED_TRACE(readsMarkup);
    // The fake outlives both passes, so without this the second pass would count and read the
    // first one's calls.
    m_fake.calls.clear();
    m_fake.capabilities = {QStringLiteral("actions"), QStringLiteral("body")};
    if (readsMarkup) {
      m_fake.capabilities << QStringLiteral("body-markup");
    }
    ASSERT_TRUE(OfferService());
    DesktopNotification notification(m_log, m_client);
    notification.Announce(line, kSummary, kShowMs);
    notification.Announce("LWN.net : 1 neue Nachricht(en)", kSummary, kShowMs);
    ASSERT_TRUE(WaitForCalls(2));
    // Escaping turns < into &lt;, & into &amp; and the quotes into &quot;. The second line has
    // none of these characters, so it is the same in both passes.
    const QString expected = (readsMarkup ? written.toHtmlEscaped() : written) +
                             QStringLiteral("\nLWN.net : 1 neue Nachricht(en)");
    EXPECT_EQ(m_fake.calls[1].body, expected);
    // The name and path are given up so that OfferService can register them again in the next
    // pass.
    m_service.unregisterService(kInterface);
    m_service.unregisterObject(kPath);
  }
}

TEST_F(DesktopNotificationTest, AClickOnTheNotificationAsksForTheMainWindow) {
  ASSERT_TRUE(OfferService());
  DesktopNotification notification(m_log, m_client);
  int activations = 0;
  notification.activated = [&] { ++activations; };
  notification.Announce("heise online : 3 neue Nachricht(en)", kSummary, kShowMs);
  ASSERT_TRUE(WaitForCalls(1));
  // Wait for the id to come back before the click refers to it.
  notification.Announce("LWN.net : 1 neue Nachricht(en)", kSummary, kShowMs);
  ASSERT_TRUE(WaitForCalls(2));
  ASSERT_EQ(m_fake.calls[1].replacesId, 41u);

  // Right id with a wrong action, wrong id with the right action, then the match. Messages from
  // one sender arrive in order, so once the third has counted the first two have been handled, and
  // a count of exactly 1 shows they were ignored.
  SendSignal(QStringLiteral("ActionInvoked"), {41u, QStringLiteral("other")});
  SendSignal(QStringLiteral("ActionInvoked"), {99u, QStringLiteral("default")});
  SendSignal(QStringLiteral("ActionInvoked"), {41u, QStringLiteral("default")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return activations > 0; }, kWaitLimitMs));
  EXPECT_EQ(activations, 1);
}

TEST_F(DesktopNotificationTest, WithoutAServiceTheLogSaysSoOnce) {
  // OfferService is not called, so nobody on this bus owns the notification name and the
  // announcement fails.
  DesktopNotification notification(m_log, m_client);
  notification.Announce("one", kSummary, kShowMs);
  const auto logged = [&] { return test::ReadFile(m_log.Path()); };
  ASSERT_TRUE(QTest::qWaitFor([&] { return !logged().empty(); }, kWaitLimitMs));
  notification.Announce("two", kSummary, kShowMs);
  // The second failure is expected to add nothing to the log, so the end of sending is the sign to
  // wait for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !notification.Sending(); }, kWaitLimitMs));
  const std::string text = logged();
  EXPECT_NE(text.find("Pop-up : no desktop notification"), std::string::npos) << text;
  // The search starts one character after the first "Pop-up", so a hit would be a second entry.
  EXPECT_EQ(text.find("Pop-up", text.find("Pop-up") + 1), std::string::npos) << text;
  // Both lines stay in the list although neither could be shown.
  EXPECT_EQ(notification.Lines().Count(), 2);
}

}  // namespace
}  // namespace quillhaven

#include "desktop_notification_test.moc"
