// How the program grows with its subscriptions: 200 and 2,000 feeds of 50 stored items each
// (10,000 and 100,000 items) in ten groups, all on a loopback server that answers 304. For each
// size a child of this bench (under the display of the caller, e.g. xvfb-run) prints the start-up
// to the painted window, the tree's rebuild, one feed's label update, a refresh of every feed, the
// configuration's load and save, and the memory after the refresh; the parent prints both sizes
// and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include <httplib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/refresh/refresh_worker.h"
#include "app/settings/configuration.h"
#include "app/settings/password_protector.h"
#include "app/settings/settings_store_keys.h"
#include "app/state/shared_model.h"
#include "base/folders.h"
#include "bench_server.h"
#include "bench_timer.h"
#include "feeds/dates.h"
#include "feeds/feed_store.h"
#include "ui/application.h"
#include "ui/browser_engine.h"
#include "ui/main_window.h"
#include "ui/navigation_tree.h"

using namespace quillhaven;

namespace {

constexpr int kGroups = 10;
constexpr int kItemsPerFeed = 50;
constexpr int kSizes[] = {200, 2000};
const std::string kVersion = "\"v1\"";

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string FeedDocument(const std::string& feed) {
  std::string xml = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Feed " + feed +
                    "</title><link>http://x/</link>";
  for (int i = 0; i < kItemsPerFeed; ++i) {
    const std::string n = feed + "-" + std::to_string(i);
    xml += "<item><title>Item " + n + "</title><link>http://example.org/" + n + "</link><guid>g" +
           n + "</guid><description>&lt;p&gt;Body of item " + n +
           ".&lt;/p&gt;</description></item>";
  }
  return xml + "</channel></rss>";
}

// The stored items of one feed, as a first refresh would have left them.
CFeedContent StoredItems(const std::string& feed) {
  CFeedContent content;
  const std::string pulled = FormatDate(Now(), kPullTimeFormat);
  for (int i = 0; i < kItemsPerFeed; ++i) {
    const std::string n = feed + "-" + std::to_string(i);
    FeedItem item;
    item.ID = static_cast<unsigned>(i + 1);
    item.title = "Item " + n;
    item.link = "http://example.org/" + n;
    item.guid = "g" + n;
    item.description = "<p>Body of item " + n + ".</p>";
    item.RealPullTime = pulled;
    content.items.push_back(item);
  }
  return content;
}

// Ten groups of feeds on the server at `origin`, each feed with its validator and stored items.
bool WriteSubscriptions(const std::filesystem::path& data, const std::string& origin, int feeds,
                        double* saveMs, double* loadMs) {
  Settings settings;
  SetDefaults(settings, ProgramFolder());
  // Nothing refreshes by itself, and the window shows as it would for the user.
  settings.Schedule = 0;
  settings.ShowMinimze = 0;
  GroupList& groups = settings.groups;
  std::unordered_set<std::string> used = UsedStoreFileNames(groups);
  const Log log(data / "bench.log");
  for (int g = 0; g < kGroups; ++g) {
    CFeedGroup& group =
        groups.Append(CFeedGroup::CreateGroup("Group " + std::to_string(g), g + 1, groups));
    FeedAppender appender(group, used, groups.TotalFeedCount);
    for (int f = g; f < feeds; f += kGroups) {
      const std::string name = std::to_string(f);
      appender.Add("Feed " + name, origin + "/feed/" + name);
      Feed& feed = group.Feeds.back();
      feed.eTag = kVersion;
      feed.Unread = kItemsPerFeed;
      if (WriteStoreFile(data / feed.FileName, StoredItems(name), feed.Title, log) != 1) {
        return false;
      }
    }
  }
  const auto key = PasswordProtector::LoadOrCreateKeyFile(PasswordProtector::DefaultKeyFilePath());
  if (!key) {
    return false;
  }
  const PasswordProtector protector(*key);
  const ConfigurationContext context{data, &protector};
  const std::filesystem::path file = data / kConfigFileName;
  bool saved = true;
  *saveMs = bench::MedianMilliseconds(
      5, [&] { saved = saved && SaveConfiguration(settings, file, context); });
  *loadMs = bench::MedianMilliseconds(5, [&] {
    Settings loaded;
    LoadConfiguration(loaded, file, context);
  });
  return saved;
}

// Whether a widget was hidden after it was shown.
class ShowAndHide : public QObject {
 public:
  bool shown = false;
  bool hiddenAfterShown = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      shown = true;
    } else if (event->type() == QEvent::Hide && shown) {
      hiddenAfterShown = true;
    }
    return QObject::eventFilter(watched, event);
  }
};

// Runs the event loop until `done` holds (checked every millisecond) or 60 s passed.
bool RunUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) {
      loop.quit();
    }
  });
  poll.start(1);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

// One size in this process: prints "feeds startup rebuild label refresh save load pss".
int RunSize(int argc, char** argv, int feeds) {
  const auto started = Clock::now();
  httplib::Server server;
  server.Get(R"(/feed/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
    response.set_header("ETag", kVersion);
    if (request.get_header_value("If-None-Match") == kVersion) {
      response.status = 304;
      return;
    }
    response.set_content(FeedDocument(request.matches[1]), "application/rss+xml");
  });
  const bench::LoopbackServer serving(server);
  const char* data = std::getenv("QUILLHAVEN_DATA_DIR");
  double saveMs = 0;
  double loadMs = 0;
  if (serving.Port() < 0 || data == nullptr ||
      !WriteSubscriptions(data, "http://127.0.0.1:" + std::to_string(serving.Port()), feeds,
                          &saveMs, &loadMs)) {
    std::fprintf(stderr, "the subscriptions could not be written\n");
    return 1;
  }

  // From here on an ordinary start.
  const auto start = Clock::now();
  PrepareBrowserEngine();
  QApplication application(argc, argv);
  QApplication::setOrganizationName(settings_store::kOrganisation);
  QApplication::setApplicationName(settings_store::kApplication);
  DesktopProgram program;
  if (program.Start(QString()).has_value()) {
    return 1;
  }
  CMainFrame* window = program.Window();
  bool painted = false;
  if (!RunUntil([&] {
        QWindow* handle = window->windowHandle();
        painted = handle != nullptr && handle->isExposed();
        return painted;
      })) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  const double startupMs = MsSince(start);
  QTest::qWait(500);

  const double rebuildMs = bench::MedianMilliseconds(5, [&] { window->Tree().RebuildTree(); });
  // A feed in the middle of the last group: its node is among the last found.
  const FeedKey middle = [&] {
    const auto m = program.Model()->Locked();
    const CFeedGroup& group = m->settings.groups[kGroups - 1];
    return FeedKey{group.GroupID, group.Feeds[group.Feeds.size() / 2].ID};
  }();
  RefreshOutcome unchanged;
  unchanged.kind = RefreshKind::NotModified;
  const RefreshEvent finished = refresh_event::FeedFinished{middle, "Feed", unchanged};
  const double labelMs =
      bench::MedianMilliseconds(201, [&] { window->Receive(finished); }) * 1000.0;

  // The progress bar shows at the refresh's start and hides at its end, maybe within one turn of
  // the event loop: its events tell.
  auto* progress = window->findChild<QProgressBar*>();
  ShowAndHide seen;
  if (progress != nullptr) {
    progress->installEventFilter(&seen);
  }
  const auto refreshStart = Clock::now();
  if (progress == nullptr || !window->RequestRefresh(RefreshRequest::AllGroups(false)) ||
      !RunUntil([&] { return seen.hiddenAfterShown; })) {
    std::fprintf(stderr, "the refresh did not run\n");
    return 1;
  }
  const double refreshMs = MsSince(refreshStart);
  QTest::qWait(500);
  std::printf("%d %.1f %.2f %.1f %.1f %.2f %.2f %.1f %.0f\n", feeds, startupMs, rebuildMs, labelMs,
              refreshMs, saveMs, loadMs, bench::PssMegabytes(), MsSince(started));
  window->ExitProgram();
  return 0;
}

QStringList RunChild(int feeds, const std::filesystem::path& home) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, sub] : {std::pair{"HOME", ""},
                                  {"XDG_CONFIG_HOME", "config"},
                                  {"XDG_DATA_HOME", "data"},
                                  {"XDG_RUNTIME_DIR", "run"},
                                  {"QUILLHAVEN_DATA_DIR", "qh"},
                                  {"QUILLHAVEN_FEED_LISTS_DIR", "no-lists"}}) {
    std::filesystem::create_directories(home / sub);
    std::filesystem::permissions(home / sub, std::filesystem::perms::owner_all);
    environment.insert(name, QString::fromStdString((home / sub).string()));
  }
  environment.insert("QUILLHAVEN_KEY_FILE", QString::fromStdString((home / "key").string()));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QString::number(feeds)});
  if (!child.waitForFinished(300000) || child.exitCode() != 0) {
    return {};
  }
  return QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(' ');
}

int RunAll() {
  char pattern[] = "/tmp/qh-scale-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    return 1;
  }
  const std::filesystem::path root = pattern;
  std::vector<QStringList> rows;
  for (const int feeds : kSizes) {
    // A first start does its first-start work; the second is the one measured.
    const std::filesystem::path home = root / std::to_string(feeds);
    QStringList row = RunChild(feeds, home);
    row = RunChild(feeds, home);
    if (row.size() != 9) {
      std::fprintf(stderr, "the run with %d feeds failed\n", feeds);
      std::filesystem::remove_all(root);
      return 1;
    }
    rows.push_back(row);
  }
  std::filesystem::remove_all(root);
  const char* names[] = {"start-up to the shown window (ms)", "tree rebuild (ms)",
                         "one feed's label update (us)",      "refresh of every feed, all 304 (ms)",
                         "configuration save (ms)",           "configuration load (ms)",
                         "PSS after the refresh (MB)"};
  std::printf("%-40s %10s %10s %8s\n", "", "200 feeds", "2,000", "ratio");
  for (int column = 1; column <= 7; ++column) {
    const double small = rows[0][column].toDouble();
    const double large = rows[1][column].toDouble();
    std::printf("%-40s %10.2f %10.2f %7.1fx\n", names[column - 1], small, large,
                small > 0 ? large / small : 0.0);
  }
  std::printf("(10x the feeds and stored items; aim: no figure above 12x, memory above 10x)\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    return RunSize(argc, argv, std::atoi(argv[1]));
  }
  QCoreApplication application(argc, argv);
  return RunAll();
}
