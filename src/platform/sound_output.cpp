#include "platform/sound_output.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>

namespace quillhaven {

namespace {

// Buffers the sink may hold ahead of what it plays.
constexpr std::size_t kQueuedBuffers = 3;

constexpr const char* kNoAudioOutput = "No audio output: the notification sound stays silent";

// The sink pulls the sound from here. Each pull is served from one buffer of block alignment ×
// 1000 frames, refilled from the reader only when it is used up, so the file is read no further
// than the sink has asked for. After the data comes silence as long as the sink's queue, which
// pushes the last samples through the device before the sink reports that it ran dry.
class WaveSource final : public QIODevice {
 public:
  WaveSource(std::unique_ptr<WaveFile> reader, std::size_t tailBytes, QObject* parent)
      : QIODevice(parent),
        m_reader(std::move(reader)),
        m_buffer(BufferBytes(m_reader->Format())),
        m_silence(m_reader->Format().BitsPerSample == 8 ? '\x80' : '\0'),
        m_tailLeft(tailBytes) {}

  bool isSequential() const override { return true; }
  bool atEnd() const override {
    return m_reader == nullptr && m_offset == m_filled && m_tailLeft == 0;
  }
  qint64 bytesAvailable() const override {
    return static_cast<qint64>(m_filled - m_offset) + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    std::size_t copied = 0;
    const auto wanted = static_cast<std::size_t>(std::max<qint64>(maxSize, 0));
    while (copied < wanted && (m_offset < m_filled || Refill())) {
      const std::size_t count = std::min(wanted - copied, m_filled - m_offset);
      std::memcpy(data + copied, m_buffer.data() + m_offset, count);
      m_offset += count;
      copied += count;
    }
    return static_cast<qint64>(copied);
  }
  qint64 writeData(const char* /*data*/, qint64 /*size*/) override { return -1; }

 private:
  bool Refill() {
    m_offset = 0;
    m_filled = 0;
    if (m_reader != nullptr) {
      m_filled = m_reader->Read(m_buffer);
      if (m_filled > 0) {
        return true;
      }
      // Closed at once: nothing is read after the end.
      m_reader.reset();
    }
    m_filled = std::min(m_tailLeft, m_buffer.size());
    std::fill_n(m_buffer.begin(), m_filled, m_silence);
    m_tailLeft -= m_filled;
    return m_filled > 0;
  }

  std::unique_ptr<WaveFile> m_reader;
  std::vector<char> m_buffer;
  std::size_t m_filled = 0;
  std::size_t m_offset = 0;
  char m_silence;
  std::size_t m_tailLeft;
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

}  // namespace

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
    const std::size_t queueBytes = kQueuedBuffers * BufferBytes(reader->Format());
    auto* sink = new QAudioSink(device, format);
    sink->setBufferSize(static_cast<qsizetype>(queueBytes));
    // The source belongs to the sink, so that it outlives the sink's last pull.
    auto* source = new WaveSource(std::move(reader), queueBytes, sink);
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
