#include "app/notify/sound_playback.h"

#include <string>
#include <utility>

namespace quillhaven {

PlayResult SoundPlayback::Play(const std::filesystem::path& soundFile) {
  if (soundFile.empty()) {
    return PlayResult::NoSoundFile;
  }
  auto reader = std::make_unique<WaveFile>();
  const WaveOpenStatus status = reader->Open(soundFile);
  if (status == WaveOpenStatus::CannotOpen) {
    return PlayResult::FileUnusable;
  }
  if (status != WaveOpenStatus::Usable) {
    m_log.WriteLog(std::string(WaveOpenMessage(status)) + " : " + soundFile.string());
    return PlayResult::FileError;
  }
  // The reader of the playing sound belongs to the output; the new one is closed unused.
  if (m_output.Playing()) {
    return PlayResult::StillPlaying;
  }
  if (!IsPlainPcm(reader->Format())) {
    return PlayResult::NotPlainPcm;
  }
  return m_output.Start(std::move(reader)) ? PlayResult::Started : PlayResult::OutputRefused;
}

}  // namespace quillhaven
