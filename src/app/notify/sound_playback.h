#pragma once

#include <filesystem>
#include <memory>

#include "app/notify/wave_file.h"
#include "base/log.h"

namespace quillhaven {

// Where a sound is played: the platform's audio output. It plays one sound at a time.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  [[nodiscard]] virtual bool Playing() const = 0;
  // Takes the opened reader and starts playing it, reading it buffer by buffer as the output
  // needs; false when the output refuses (no device, a format it does not take). A refused
  // reader is closed.
  [[nodiscard]] virtual bool Start(std::unique_ptr<WaveFile> reader) = 0;
};

// What one Play came to.
enum class PlayResult {
  Started,
  NoSoundFile,    // no file named: nothing happens
  FileUnusable,   // the file cannot be opened: silence, no message
  FileError,      // not a wave file or a broken one: its text is in the log
  StillPlaying,   // a sound plays already and goes on; the new one is dropped
  NotPlainPcm,    // a format no output takes as it is: silence
  OutputRefused,  // the output did not start: silence
};

// The notification sound's rule: open the sound file, say what is wrong with it in the log, and
// hand it to the output unless a sound is still playing there.
class SoundPlayback {
 public:
  SoundPlayback(const Log& log, SoundOutput& output) : m_log(log), m_output(output) {}

  [[nodiscard]] PlayResult Play(const std::filesystem::path& soundFile);

 private:
  const Log& m_log;
  SoundOutput& m_output;
};

}  // namespace quillhaven
