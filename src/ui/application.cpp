#include "ui/application.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QScreen>
#include <QStringList>

#include <unistd.h>

#include "app/options/options_edit.h"
#include "app/refresh/refresh.h"
#include "app/refresh/refresh_worker.h"
#include "app/settings/configuration.h"
#include "app/settings/password_protector.h"
#include "app/settings/settings.h"
#include "app/settings/settings_store_keys.h"
#include "app/startup/command_line.h"
#include "app/startup/data_folder.h"
#include "app/startup/display_check.h"
#include "app/startup/instance_address.h"
#include "app/startup/leftover_files.h"
#include "app/state/shared_model.h"
#include "app/subscriptions/feed_edit_operations.h"
#include "app/texts/text_format.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "base/atomic_file.h"
#include "base/folders.h"
#include "base/log.h"
#include "platform/desktop_settings.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "platform/queued_refresh_events.h"
#include "platform/single_instance.h"
#include "platform/theme.h"
#include "platform/toolkit_texts.h"
#include "ui/browser_engine.h"
#include "ui/feed_assistant_run.h"
#include "ui/main_window.h"
#include "ui/reader_registration.h"

namespace quillhaven {

namespace {

constexpr int kExitFailed = 1;
// How long a second start waits for the running instance to take its argument.
constexpr int kHandOverTimeoutMs = 3000;

// A message of the start-up, also on standard error for a start from a terminal.
int Fail(const TextService& texts, const QString& message) {
  std::fprintf(stderr, "quillhaven: %s\n", message.toLocal8Bit().constData());
  ShowWarning(nullptr, texts, message);
  return kExitFailed;
}

QString FormatWithPath(const TextService& texts, int textNumber,
                       const std::filesystem::path& path) {
  return ToQt(FormatText(texts.Text(textNumber), {path.string()}));
}

// The program's one argument: everything after the program name, as a command line is one text.
QString ArgumentOf(const QStringList& arguments) {
  return arguments.mid(1).join(' ');
}

QString InstanceSocketPath(const std::filesystem::path& dataFolder) {
  const std::filesystem::path folder = InstanceSocketFolder(::getuid());
  if (folder.empty()) {
    return {};
  }
  return ToQt((folder / InstanceSocketName(::getuid(), dataFolder)).string());
}

}  // namespace

// Everything that lives from start-up to shutdown.
struct ProgramParts {
  explicit ProgramParts(const Folders& folders) : model(folders) {}
  ~ProgramParts() {
    // The windows go first, then the core's threads end (their destructors wait), and only
    // then the events they post.
    if (events) {
      events->Detach();
    }
    server.reset();
    window.reset();
    scheduler.reset();
    worker.reset();
    // What a download still running at exit left; a folder another program holds is its own.
    if (lock) {
      RemoveLeftoverTemporaries(model.GetFolders().data);
    }
  }

  std::optional<InstanceLock> lock;
  SharedModel model;
  TextService texts;
  std::optional<PasswordProtector> protector;
  std::unique_ptr<QueuedRefreshEvents> events;
  std::unique_ptr<RefreshWorker> worker;
  std::unique_ptr<Connectivity> connectivity;
  std::unique_ptr<Scheduler> scheduler;
  std::unique_ptr<InstanceServer> server;
  std::unique_ptr<CMainFrame> window;
};

DesktopProgram::DesktopProgram() = default;
DesktopProgram::~DesktopProgram() = default;

CMainFrame* DesktopProgram::Window() const {
  return m_parts ? m_parts->window.get() : nullptr;
}
SharedModel* DesktopProgram::Model() const {
  return m_parts ? &m_parts->model : nullptr;
}
TextService* DesktopProgram::Texts() const {
  return m_parts ? &m_parts->texts : nullptr;
}

std::optional<int> DesktopProgram::Start(const QString& argument) {
  TextService germanTexts;
  const Folders folders = FindFolders();
  if (folders.program.empty()) {
    return Fail(germanTexts, QStringLiteral("Tovrik Quillhaven System Path Error !"));
  }
  if (folders.data.empty()) {
    return Fail(germanTexts, ToQt(germanTexts.Text(kTextMsgNoDataFolder)));
  }
  if (folders.cache.empty()) {
    return Fail(germanTexts, ToQt(germanTexts.Text(kTextMsgNoCacheFolder)));
  }

  // One program at a time works on a data folder; a second start hands its argument over.
  m_parts = std::make_unique<ProgramParts>(folders);
  ProgramParts& program = *m_parts;
  TextService& texts = program.texts;
  OpenedDataFolder opened = OpenDataFolder(program.model, texts, false);
  const QString socketPath = InstanceSocketPath(folders.data);
  if (opened.opening == DataFolderOpening::kNotWritable) {
    return Fail(germanTexts,
                FormatWithPath(germanTexts, kTextMsgDataFolderNotWritable, folders.data));
  }
  if (opened.opening == DataFolderOpening::kBusy) {
    // A list's path is made absolute here: the running program has another current folder.
    const ClassifiedArgument classified = ClassifyArgument(FromQt(argument));
    const QString handed =
        classified.kind == ArgumentKind::OpmlFile ? ToQt(classified.value) : argument;
    if (!socketPath.isEmpty() &&
        HandOver(socketPath, handed, kHandOverTimeoutMs) == HandOverResult::kDelivered) {
      return 0;
    }
    return Fail(germanTexts, FormatWithPath(germanTexts, kTextMsgDataFolderBusy, folders.data));
  }
  program.lock = std::move(opened.lock);
  const Log& log = program.model.GetLog();
  if (::geteuid() == 0) {
    log.WriteLog("Browser sandbox off : running as root");
  }
  // Passwords are never written in clear text: without a usable key the program does not run.
  if (!opened.protector) {
    return Fail(germanTexts, FormatWithPath(germanTexts, kTextMsgKeyUnusable, opened.keyFile));
  }
  program.protector = std::move(opened.protector);
  UseToolkitTexts(texts, log);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The panel's own pixels: a 1280 x 720 panel at 200 % is 640 x 360 in scaled pixels.
    const QSize pixels = screen->size() * screen->devicePixelRatio();
    const int refused = CheckDisplay(pixels.width(), pixels.height(), screen->depth());
    if (refused != 0) {
      return Fail(texts, ToQt(texts.Text(refused)));
    }
  }
  if (opened.configuration == ConfigurationReading::kUnreadable) {
    // The core kept the unreadable file aside; the program starts with the defaults.
    ShowWarning(nullptr, texts,
                FormatWithPath(texts, kTextMsgConfigUnreadable,
                               opened.configurationPath.string() + std::string(kUnreadableSuffix)));
  }
  const bool configExists = opened.configuration != ConfigurationReading::kNone;
  const bool firstStart = !configExists;

  program.events = std::make_unique<QueuedRefreshEvents>();
  program.worker = std::make_unique<RefreshWorker>(
      program.model, *program.events, [&texts](int number) { return texts.Text(number); });
  program.worker->SetJobs(StoredDesktopChoices(DesktopSettings()).RefreshJobs);
  program.connectivity = std::make_unique<Connectivity>();
  program.scheduler =
      std::make_unique<Scheduler>(program.model, *program.worker, *program.connectivity);

  // A first start with the supplied lists asks the user first; its Finish makes the default group.
  const bool assistantRuns = firstStart && HasSuppliedLists(program.model.GetFolders().program);
  if (!assistantRuns && program.model.Locked()->settings.groups.size() == 0) {
    AddDefaultGroupIfNone(program.model, texts.Text(kTextDefaultGroupName));
  }
  program.window = std::make_unique<CMainFrame>(DesktopParts{program.model, texts, *program.worker,
                                                             *program.scheduler, *program.events,
                                                             *program.protector});
  CMainFrame& window = *program.window;
  {
    // The windows take their colours from the user's two base colours.
    Rgb background{};
    Rgb effect{};
    {
      const auto m = program.model.Locked();
      background = RgbFromPacked(m->settings.ColorBackground);
      effect = RgbFromPacked(m->settings.ColorEffect);
    }
    ApplyThemeColours(background, effect, &window);
  }
  if (assistantRuns) {
    static_cast<void>(
        RunFeedAssistant(window, window, program.model, texts, AssistantRun::kFirstStart));
    // Cancelled or not, the window opens with at least one group.
    AddDefaultGroupIfNone(program.model, texts.Text(kTextDefaultGroupName));
    window.Tree().RebuildTree();
  }
  // The first start for this user makes the program the handler of feed: links and OPML files;
  // a start without a configuration writes or removes the session's autostart entry.
  window.Registration().FirstStartForUser(nullptr);
  if (!configExists) {
    window.Registration().ApplyAutostartSetting();
  }
  const bool startMinimised = program.model.Locked()->settings.ShowMinimze == 1;
  window.FirstShow(firstStart, startMinimised);

  program.server = std::make_unique<InstanceServer>();
  if (socketPath.isEmpty() || !program.server->Listen(socketPath)) {
    log.WriteLog("Instance : no hand-over socket; a second start cannot reach this one");
  }
  QObject::connect(program.server.get(), &InstanceServer::ArgumentReceived, &window,
                   [&window](const QString& handed) { window.HandleHandedOverArgument(handed); });
  if (!argument.isEmpty()) {
    window.HandleStartArgument(argument);
  }
  if (program.model.Locked()->settings.Schedule == 1) {
    program.scheduler->Start();
  }
  return std::nullopt;
}

int RunDesktopProgram(int argc, char** argv) {
  // Before the application exists: what the web engine, loaded with the first page, needs then.
  PrepareBrowserEngine();
  QApplication application(argc, argv);
  QApplication::setOrganizationName(settings_store::kOrganisation);
  QApplication::setApplicationName(settings_store::kApplication);
  QApplication::setQuitOnLastWindowClosed(false);
  // Lets the desktop match the windows to the program's entry (its icon and name).
  QGuiApplication::setDesktopFileName(QStringLiteral("quillhaven"));
  DesktopProgram program;
  if (const std::optional<int> ended = program.Start(ArgumentOf(QApplication::arguments()))) {
    return *ended;
  }
  return QApplication::exec();
}

}  // namespace quillhaven
