#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "app/notify/wave_file.h"

namespace quillhaven {

// Buffers an output keeps queued ahead of what it plays.
inline constexpr std::size_t kQueuedBuffers = 3;

// The bytes of the output's queue: three buffers of block alignment × 1000 frames.
[[nodiscard]] std::size_t QueueBytes(const WaveFormat& format);

// A sound as an output pulls it. The reader's data comes one buffer at a time, and a buffer is
// read from the file only when the one before is used up, so the file is read no further than the
// output has asked for. Once the reader reports its end it is closed and never read again; then
// comes silence as long as the output's queue, which pushes the last samples through the device
// before the output finds the stream dry.
class SoundStream {
 public:
  explicit SoundStream(std::unique_ptr<WaveFile> reader);

  // Copies the next bytes into `out`; 0 only at the end.
  [[nodiscard]] std::size_t Pull(std::span<char> out);
  [[nodiscard]] bool AtEnd() const;
  // The bytes read from the file or made as silence and not pulled yet.
  [[nodiscard]] std::size_t Buffered() const { return m_filled - m_offset; }
  // The reader while it has data, none after its end.
  [[nodiscard]] const WaveFile* Reader() const { return m_reader.get(); }

 private:
  bool Refill();

  std::unique_ptr<WaveFile> m_reader;
  std::vector<char> m_buffer;
  std::size_t m_filled = 0;
  std::size_t m_offset = 0;
  char m_silence;
  std::size_t m_tailLeft;
};

}  // namespace quillhaven
