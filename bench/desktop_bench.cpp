// The desktop program's start-up and idle memory next to a bare Qt Widgets window (a QMainWindow
// with a menu bar, a tree view and a status bar) built into this bench, and how long the first web
// page takes. Run under a display (xvfb-run -a build/bin/desktop_bench). Each start is a process
// of its own in a temporary HOME and data folder, alternately, five times each after one warm-up
// (a first start's own work done); printed are the medians of the time from the process's start
// to its window mapped and painted, the PSS after three idle seconds, and the ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "app/settings/configuration.h"
#include "app/settings/password_protector.h"
#include "app/settings/settings_store_keys.h"
#include "app/state/shared_model.h"
#include "bench_timer.h"
#include "feeds/dates.h"
#include "feeds/feed_store.h"
#include "ui/application.h"
#include "ui/browser_addresses.h"
#include "ui/browser_engine.h"
#include "ui/browser_pane.h"
#include "ui/main_window.h"
#include "ui/navigation_tree.h"

namespace {

using quillhaven::DesktopProgram;

constexpr int kRuns = 5;
constexpr int kPageRuns = 3;
constexpr unsigned kLargeFeedItems = 5000;
constexpr int kIdleMs = 3000;

double MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Paints of the window's widgets, the first one after the window was mapped.
class FirstPaint : public QObject {
 public:
  double paintedAt = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && paintedAt == 0) {
      paintedAt = -1;  // marked: the paint ends once this event is handled
      QMetaObject::invokeMethod(
          this, [this] { paintedAt = MonotonicMs(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }
};

// Waits for the window on screen and its first paint, idles, and prints "mapped painted pss".
int Measure(QWidget* window) {
  FirstPaint paint;
  QApplication::instance()->installEventFilter(&paint);
  QWindow* handle = window->windowHandle();
  if (!QTest::qWaitFor([&] { return handle != nullptr && handle->isExposed(); }, 30000)) {
    std::fprintf(stderr, "the window was not shown within 30 s\n");
    return 1;
  }
  const double mapped = MonotonicMs();
  if (!QTest::qWaitFor([&] { return paint.paintedAt > 0; }, 10000)) {
    std::fprintf(stderr, "the window was not painted within 10 s\n");
    return 1;
  }
  QApplication::instance()->removeEventFilter(&paint);
  QTest::qWait(kIdleMs);
  std::printf("%.3f %.3f %.2f\n", mapped, paint.paintedAt, quillhaven::bench::PssMegabytes());
  return 0;
}

int RunBare(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
  window.setCentralWidget(new QTreeView(&window));
  window.statusBar()->showMessage(QStringLiteral("Ready"));
  window.resize(1000, 700);
  window.show();
  return Measure(&window);
}

int RunOurs(int argc, char** argv) {
  quillhaven::PrepareBrowserEngine();
  QApplication application(argc, argv);
  QApplication::setOrganizationName(quillhaven::settings_store::kOrganisation);
  QApplication::setApplicationName(quillhaven::settings_store::kApplication);
  DesktopProgram program;
  if (program.Start(QString()).has_value()) {
    std::fprintf(stderr, "start-up ended early\n");
    return 1;
  }
  const int status = Measure(program.Window());
  program.Window()->ExitProgram();
  return status;
}

// A configuration with one feed whose store file holds items, so that choosing it shows its
// preview page.
bool WriteFeedWithItems(const std::filesystem::path& data, int feeds = 1, unsigned items = 50) {
  using namespace quillhaven;
  std::error_code error;
  std::filesystem::create_directories(data, error);
  Settings settings;
  SetDefaults(settings, {});
  settings.Schedule = 0;
  settings.ShowMinimze = 0;
  settings.AskForDefaultApp = 0;
  CFeedGroup& group = settings.groups.Append(CFeedGroup::CreateGroup("Bench", -1, settings.groups));
  group.Expanded = 1;
  CFeedContent content;
  for (unsigned i = 1; i <= items; ++i) {
    FeedItem item;
    item.ID = i;
    item.title = "Item " + std::to_string(i);
    item.guid = "g" + std::to_string(i);
    item.description = "<p>Text of item " + std::to_string(i) + "</p>";
    item.RealPullTime = FormatDate(Now(), kPullTimeFormat);
    content.items.push_back(item);
  }
  Log log(data / "bench.log");
  for (int feed = 0; feed < feeds; ++feed) {
    const std::string title = "Items " + std::to_string(feed + 1);
    group.AddFeed(title, "http://127.0.0.1:9/items.xml", settings.groups);
    group.Feeds.back().Unread = items;
    if (WriteStoreFile(data / group.Feeds.back().FileName, content, title, log) != 1) {
      return false;
    }
  }
  const auto key = PasswordProtector::LoadOrCreateKeyFile(PasswordProtector::DefaultKeyFilePath());
  if (!key) {
    return false;
  }
  const PasswordProtector protector(*key);
  return SaveConfiguration(settings, data / kConfigFileName,
                           ConfigurationContext{data, &protector});
}

// Writes `feeds` feeds of `items` items, starts the program over them and waits until its window
// is on screen and has settled; false when any of that fails.
bool StartWithFeeds(DesktopProgram& program, int feeds, unsigned items) {
  const char* data = std::getenv("QUILLHAVEN_DATA_DIR");
  if (data == nullptr || !WriteFeedWithItems(data, feeds, items)) {
    std::fprintf(stderr, "the bench's feeds could not be written\n");
    return false;
  }
  if (program.Start(QString()).has_value()) {
    return false;
  }
  QWindow* handle = program.Window()->windowHandle();
  if (!QTest::qWaitFor([&] { return handle != nullptr && handle->isExposed(); }, 30000)) {
    return false;
  }
  QTest::qWait(1000);
  return true;
}

// From the choice of the feed in the tree to its preview page loaded in the pane.
int RunFirstPage(int argc, char** argv) {
  quillhaven::PrepareBrowserEngine();
  QApplication application(argc, argv);
  QApplication::setOrganizationName(quillhaven::settings_store::kOrganisation);
  QApplication::setApplicationName(quillhaven::settings_store::kApplication);
  DesktopProgram program;
  if (!StartWithFeeds(program, 1, 50)) {
    return 1;
  }
  QTreeWidget* tree = program.Window()->Tree().Tree();
  QTreeWidgetItem* feed = tree->topLevelItem(0)->child(0)->child(0);
  bool loaded = false;
  QObject::connect(&program.Window()->Browser(), &quillhaven::CViewRight::PageLoaded,
                   [&] { loaded = true; });
  QElapsedTimer clock;
  clock.start();
  tree->setCurrentItem(feed);
  // A running event loop, not a polling wait: the engine's own tasks run on this thread's loop,
  // and a poll that sleeps between rounds would add its sleep to each of them.
  QEventLoop waiting;
  QObject::connect(&program.Window()->Browser(), &quillhaven::CViewRight::PageLoaded, &waiting,
                   &QEventLoop::quit);
  QTimer::singleShot(30000, &waiting, &QEventLoop::quit);
  waiting.exec();
  const bool shown = loaded;
  const qint64 ms = clock.elapsed();
  std::printf("%lld %s\n", static_cast<long long>(ms), shown ? "shown" : "not-shown");
  program.Window()->ExitProgram();
  return shown ? 0 : 1;
}

// The first paint of a widget with something to show after Arm, and when it ended.
class RowsPainted : public QObject {
 public:
  explicit RowsPainted(std::function<bool()> hasRows) : m_hasRows(std::move(hasRows)) {}
  void Arm() { m_paintedAt = 0; }
  bool Painted() const { return m_paintedAt > 0; }
  double PaintedAt() const { return m_paintedAt; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (m_paintedAt == 0 && event->type() == QEvent::Paint && m_hasRows()) {
      // Handled here, so that the time is the end of the paint, not when a wait looks again.
      m_paintedAt = -1;
      QCoreApplication::sendEvent(watched, event);
      m_paintedAt = MonotonicMs();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool()> m_hasRows;
  double m_paintedAt = -1;
};

// From the choice of a feed of kLargeFeedItems items in the tree to its rows painted: the first
// feed opened (the web engine loads for its preview once the rows are painted) and then another.
int RunLargeFeed(int argc, char** argv) {
  quillhaven::PrepareBrowserEngine();
  QApplication application(argc, argv);
  QApplication::setOrganizationName(quillhaven::settings_store::kOrganisation);
  QApplication::setApplicationName(quillhaven::settings_store::kApplication);
  DesktopProgram program;
  if (!StartWithFeeds(program, 2, kLargeFeedItems)) {
    return 1;
  }
  quillhaven::CViewRight1& list = program.Window()->ArticleList();
  RowsPainted painted([&] { return list.Model().rowCount() == kLargeFeedItems; });
  list.viewport()->installEventFilter(&painted);
  QTreeWidget* tree = program.Window()->Tree().Tree();
  QTreeWidgetItem* group = tree->topLevelItem(0)->child(0);
  std::vector<double> times;
  for (int feed = 0; feed < 2; ++feed) {
    QEventLoop waiting;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &waiting, [&] {
      if (painted.Painted()) {
        waiting.quit();
      }
    });
    poll.start(1);
    QTimer::singleShot(30000, &waiting, &QEventLoop::quit);
    painted.Arm();
    const double clicked = MonotonicMs();
    tree->setCurrentItem(group->child(feed));
    waiting.exec();
    times.push_back(painted.Painted() ? painted.PaintedAt() - clicked : -1);
    // The preview's page loads before the next choice.
    QTest::qWait(3000);
  }
  std::printf("%.1f %.1f\n", times[0], times[1]);
  program.Window()->ExitProgram();
  return times[0] >= 0 && times[1] >= 0 ? 0 : 1;
}

// The engine alone in a plain window, from loading the module to a small page loaded: the part of
// the first page that is not ours.
int RunEngineAlone(int argc, char** argv) {
  quillhaven::PrepareBrowserEngine();
  QApplication application(argc, argv);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  window.resize(900, 600);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window, 30000)) {
    return 1;
  }
  QTest::qWait(1000);
  QEventLoop waiting;
  QTimer::singleShot(30000, &waiting, &QEventLoop::quit);
  bool loaded = false;
  QElapsedTimer clock;
  clock.start();
  quillhaven::BrowserEngineFactory* engine = quillhaven::LoadBrowserEngine(nullptr);
  if (engine == nullptr) {
    return 1;
  }
  quillhaven::BrowserEngineEvents events;
  events.loadFinished = [&](const QUrl&) {
    loaded = true;
    waiting.quit();
  };
  events.powersOf = [](const QString&, bool) { return quillhaven::PagePowers{}; };
  auto view =
      engine->CreateView(&window, std::filesystem::temp_directory_path(), false, std::move(events));
  layout->addWidget(view->Widget());
  view->SetGeneratedPage("<html><body><p>A page</p></body></html>");
  view->Load(quillhaven::GeneratedPageUrl());
  waiting.exec();
  std::printf("%lld %s\n", static_cast<long long>(clock.elapsed()), loaded ? "shown" : "not-shown");
  return loaded ? 0 : 1;
}

// One child run in a fresh temporary HOME (kept across the runs of one kind, so only the warm-up
// is a first start) and data folder; its output line, or empty.
struct Sample {
  double mappedMs = 0;
  double paintedMs = 0;
  double pss = 0;
};

QString RunChild(const QString& mode, const std::filesystem::path& home) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, sub] : {std::pair{"HOME", ""},
                                  {"XDG_CONFIG_HOME", "config"},
                                  {"XDG_DATA_HOME", "data"},
                                  {"XDG_RUNTIME_DIR", "run"}}) {
    std::filesystem::create_directories(home / sub);
    std::filesystem::permissions(home / sub, std::filesystem::perms::owner_all);
    environment.insert(name, QString::fromStdString((home / sub).string()));
  }
  environment.insert("QUILLHAVEN_KEY_FILE", QString::fromStdString((home / "key").string()));
  environment.insert("QUILLHAVEN_DATA_DIR", QString::fromStdString((home / "qh").string()));
  // No feed lists: the assistant would wait for the user.
  environment.insert("QUILLHAVEN_FEED_LISTS_DIR",
                     QString::fromStdString((home / "no-lists").string()));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const double started = MonotonicMs();
  child.start(QCoreApplication::applicationFilePath(), {mode});
  if (!child.waitForFinished(60000) || child.exitCode() != 0) {
    return {};
  }
  const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
  return QString::number(started, 'f', 3) + ' ' + line;
}

bool ParseSample(const QString& line, Sample* sample) {
  const QStringList parts = line.split(' ');
  if (parts.size() != 4) {
    return false;
  }
  const double started = parts[0].toDouble();
  sample->mappedMs = parts[1].toDouble() - started;
  sample->paintedMs = parts[2].toDouble() - started;
  sample->pss = parts[3].toDouble();
  return true;
}

int RunAll() {
  char pattern[] = "/tmp/qh-desktop-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    return 1;
  }
  const std::filesystem::path root = pattern;
  std::vector<Sample> bare;
  std::vector<Sample> ours;
  bool failed = false;
  for (int run = 0; run <= kRuns && !failed; ++run) {
    for (const QString& mode : {QStringLiteral("--bare"), QStringLiteral("--ours")}) {
      Sample sample;
      if (!ParseSample(RunChild(mode, root / mode.mid(2).toStdString()), &sample)) {
        std::fprintf(stderr, "a %s start failed\n", qPrintable(mode));
        failed = true;
        break;
      }
      // The first round is the warm-up.
      if (run > 0) {
        (mode == QLatin1String("--bare") ? bare : ours).push_back(sample);
      }
    }
  }
  int status = failed ? 1 : 0;
  if (!failed) {
    const auto median = [](const std::vector<Sample>& samples, double Sample::*field) {
      std::vector<double> values;
      for (const Sample& sample : samples) {
        values.push_back(sample.*field);
      }
      return quillhaven::bench::Median(values);
    };
    const double mapped[] = {median(ours, &Sample::mappedMs), median(bare, &Sample::mappedMs)};
    const double painted[] = {median(ours, &Sample::paintedMs), median(bare, &Sample::paintedMs)};
    const double pss[] = {median(ours, &Sample::pss), median(bare, &Sample::pss)};
    std::printf("medians of %d ordinary starts each, Quillhaven / bare Qt window / ratio:\n",
                kRuns);
    std::printf("  mapped after   %7.0f ms / %7.0f ms / %.2fx\n", mapped[0], mapped[1],
                mapped[0] / mapped[1]);
    std::printf("  painted after  %7.0f ms / %7.0f ms / %.2fx\n", painted[0], painted[1],
                painted[0] / painted[1]);
    std::printf("  idle PSS       %7.1f MB / %7.1f MB / %.2fx\n", pss[0], pss[1], pss[0] / pss[1]);
  }
  // Loading the first page, with the program around it and the engine alone: median of a few.
  for (const auto& [mode, what] :
       {std::pair{QStringLiteral("--first-page"), "from the choice of a feed to its page loaded"},
        {QStringLiteral("--engine-alone"), "the engine alone, from its load to a small page"}}) {
    std::vector<double> times;
    for (int run = 0; run < kPageRuns; ++run) {
      const QStringList parts = RunChild(mode, root / mode.mid(2).toStdString()).split(' ');
      if (parts.size() == 3 && parts[2] == QLatin1String("shown")) {
        times.push_back(parts[1].toDouble());
      }
    }
    if (times.size() != static_cast<std::size_t>(kPageRuns)) {
      std::fprintf(stderr, "a %s run showed no page\n", qPrintable(mode));
      status = 1;
    }
    std::printf("first web page %7.0f ms (median of %zu): %s\n", quillhaven::bench::Median(times),
                times.size(), what);
  }
  std::vector<double> firstOpen;
  std::vector<double> nextOpen;
  for (int run = 0; run < kPageRuns; ++run) {
    const QStringList parts = RunChild(QStringLiteral("--large-feed"), root / "large").split(' ');
    if (parts.size() == 3) {
      firstOpen.push_back(parts[1].toDouble());
      nextOpen.push_back(parts[2].toDouble());
    }
  }
  if (firstOpen.size() != static_cast<std::size_t>(kPageRuns)) {
    std::fprintf(stderr, "a --large-feed run failed\n");
    status = 1;
  }
  std::printf(
      "feed of %u items, from its choice to its rows painted: %.0f ms the first (the web "
      "engine loads after them), %.0f ms the next (median of %zu)\n",
      kLargeFeedItems, quillhaven::bench::Median(firstOpen), quillhaven::bench::Median(nextOpen),
      firstOpen.size());
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--bare") {
    return RunBare(argc, argv);
  }
  if (mode == "--ours") {
    return RunOurs(argc, argv);
  }
  if (mode == "--first-page") {
    return RunFirstPage(argc, argv);
  }
  if (mode == "--large-feed") {
    return RunLargeFeed(argc, argv);
  }
  if (mode == "--engine-alone") {
    return RunEngineAlone(argc, argv);
  }
  // The parent only starts and reads the children.
  QCoreApplication application(argc, argv);
  return RunAll();
}
