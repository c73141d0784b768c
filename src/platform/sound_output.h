#pragma once

#include <filesystem>
#include <memory>

#include "app/notify/sound_playback.h"
#include "base/log.h"

namespace quillhaven {

class AudioSinkOutput;

// The program's notification sound: plays a WAVE file once through the default audio output
// (Qt Multimedia's QAudioSink), streamed from the file a buffer at a time. Lives and plays on the
// UI thread. Without an audio output it is silent and says so in the log once.
class NotificationSound {
 public:
  explicit NotificationSound(const Log& log);
  ~NotificationSound();
  NotificationSound(const NotificationSound&) = delete;
  NotificationSound& operator=(const NotificationSound&) = delete;

  // Plays the file once; a sound still playing goes on and this one is dropped. Every failure
  // that needs telling is already in the log, the result is for whoever wants to know more.
  [[nodiscard]] PlayResult Play(const std::filesystem::path& soundFile);
  [[nodiscard]] bool Playing() const;

 private:
  std::unique_ptr<AudioSinkOutput> m_output;
  SoundPlayback m_playback;
};

}  // namespace quillhaven
