#include "platform/sound_output.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <utility>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>

#include "app/notify/sound_stream.h"

namespace quillhaven {

namespace {

constexpr const char* kNoAudioOutput = "No audio output: the notification sound stays silent";

// The sink pulls the sound through this device, straight from the stream's buffer.
class WaveSource final : public QIODevice {
 public:
  WaveSource(std::unique_ptr<WaveFile> reader, QObject* parent)
      : QIODevice(parent), m_stream(std::move(reader)) {}

  bool isSequential() const override { return true; }
  bool atEnd() const override { return m_stream.AtEnd(); }
  qint64 bytesAvailable() const override {
    return static_cast<qint64>(m_stream.Buffered()) + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const auto size = static_cast<std::size_t>(std::max<qint64>(maxSize, 0));
    return static_cast<qint64>(m_stream.Pull(std::span(data, size)));
  }
  qint64 writeData(const char* /*data*/, qint64 /*size*/) override { return -1; }

 private:
  SoundStream m_stream;
};

QAudioFormat::SampleFormat SampleFormatOf(const WaveFormat& format) {
  switch (format.BitsPerSample) {
    case 8:
      return QAudioFormat::UInt8;
    case 16:
      return QAudioFormat::Int16;
    case 32:
      return QAudioFormat::Int32;
    default:
      return QAudioFormat::Unknown;
  }
}

// Lives on the sound thread and plays one sound there through a QAudioSink in pull mode, so
// that a busy UI thread (a refresh that just ended) cannot starve the device's small queue.
class SinkPlayer final : public QObject {
 public:
  explicit SinkPlayer(std::atomic<bool>& playing) : m_playing(playing) {}
  ~SinkPlayer() override { End(Deletion::Now); }
  SinkPlayer(const SinkPlayer&) = delete;
  SinkPlayer& operator=(const SinkPlayer&) = delete;

  // False when the device does not start; the reader is then closed.
  bool Begin(const QAudioDevice& device, const QAudioFormat& format,
             std::unique_ptr<WaveFile> reader) {
    auto* sink = new QAudioSink(device, format);
    sink->setBufferSize(static_cast<qsizetype>(QueueBytes(reader->Format())));
    // The source belongs to the sink, so that it outlives the sink's last pull.
    auto* source = new WaveSource(std::move(reader), sink);
    if (!source->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
      delete sink;
      return false;
    }
    m_sink = sink;
    m_source = source;
    m_playing = true;
    // The sink may report from its audio thread; this thread takes it.
    QObject::connect(sink, &QAudioSink::stateChanged, this,
                     [this, sink](QAudio::State state) { OnStateChanged(sink, state); });
    sink->start(source);
    if (sink->error() != QAudio::NoError || sink->state() == QAudio::StoppedState) {
      End(Deletion::AfterThisSignal);
      return false;
    }
    return true;
  }

  enum class Deletion { Now, AfterThisSignal };

  // From inside one of the sink's own signals the sink may only go once that signal is done.
  void End(Deletion deletion) {
    QAudioSink* sink = std::exchange(m_sink, nullptr);
    m_source = nullptr;
    if (sink != nullptr) {
      QObject::disconnect(sink, nullptr, this, nullptr);
      sink->stop();
      if (deletion == Deletion::Now) {
        delete sink;
      } else {
        sink->deleteLater();
      }
    }
    m_playing = false;
  }

 private:
  void OnStateChanged(QAudioSink* sink, QAudio::State state) {
    if (sink != m_sink) {
      return;
    }
    const bool ranDry = state == QAudio::IdleState && m_source->atEnd();
    const bool failed = state == QAudio::StoppedState || sink->error() == QAudio::FatalError ||
                        sink->error() == QAudio::IOError;
    if (ranDry || failed) {
      // Device errors while playing are not worth a message: the sound just ends.
      End(Deletion::AfterThisSignal);
    }
  }

  std::atomic<bool>& m_playing;
  QAudioSink* m_sink = nullptr;
  WaveSource* m_source = nullptr;
};

}  // namespace

// Plays one sound at a time on the default output device. Called on the UI thread; the sound
// itself runs on a thread of its own, which lives as long as this object.
class AudioSinkOutput final : public SoundOutput {
 public:
  explicit AudioSinkOutput(const Log& log) : m_log(log), m_player(new SinkPlayer(m_playing)) {
    m_thread.setObjectName(QStringLiteral("Notification sound"));
    m_player->moveToThread(&m_thread);
    m_thread.start();
  }
  ~AudioSinkOutput() override {
    QMetaObject::invokeMethod(
        m_player, [this] { m_player->End(SinkPlayer::Deletion::Now); },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_player;
  }
  AudioSinkOutput(const AudioSinkOutput&) = delete;
  AudioSinkOutput& operator=(const AudioSinkOutput&) = delete;

  bool Playing() const override { return m_playing; }

  bool Start(std::unique_ptr<WaveFile> reader) override {
    if (Playing() || reader == nullptr || !reader->Usable()) {
      return false;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
      TellNoOutput();
      return false;
    }
    const WaveFormat& wave = reader->Format();
    QAudioFormat format;
    format.setSampleRate(static_cast<int>(wave.SamplesPerSec));
    format.setChannelCount(wave.Channels);
    format.setSampleFormat(SampleFormatOf(wave));
    if (!format.isValid() || !device.isFormatSupported(format)) {
      return false;
    }
    // Waits for the device to start or refuse; the sound then plays on without this thread.
    bool started = false;
    QMetaObject::invokeMethod(
        m_player, [&] { started = m_player->Begin(device, format, std::move(reader)); },
        Qt::BlockingQueuedConnection);
    if (!started) {
      TellNoOutput();
    }
    return started;
  }

 private:
  void TellNoOutput() {
    if (!m_toldNoOutput) {
      m_toldNoOutput = true;
      m_log.WriteLog(kNoAudioOutput);
    }
  }

  const Log& m_log;
  std::atomic<bool> m_playing = false;
  QThread m_thread;
  SinkPlayer* m_player;
  bool m_toldNoOutput = false;
};

NotificationSound::NotificationSound(const Log& log)
    : m_output(std::make_unique<AudioSinkOutput>(log)), m_playback(log, *m_output) {}

NotificationSound::~NotificationSound() = default;

PlayResult NotificationSound::Play(const std::filesystem::path& soundFile) {
  return m_playback.Play(soundFile);
}

bool NotificationSound::Playing() const {
  return m_output->Playing();
}

}  // namespace quillhaven
