/*
 * Feeds an output from a wave reader through a single buffer, then from generated silence. Pull
 * drains the buffer and calls Refill only when it is empty; Refill takes file data first and, once
 * a read yields nothing, drops the reader for good and hands out the tail.
 */
#include "app/notify/sound_stream.h"

#include <algorithm>
#include <utility>

namespace quillhaven {

namespace {

// Silence is the middle of the range: 0 for signed samples, 0x80 for unsigned 8-bit ones.
char SilenceOf(const WaveFormat& format) {
  return format.BitsPerSample == 8 ? '\x80' : '\0';
}

}  // namespace

std::size_t QueueBytes(const WaveFormat& format) {
  return kQueuedBuffers * BufferBytes(format);
}

// The reader must not be null: the later members take their sizes and silence value from its
// format, which works because m_reader is declared first.
SoundStream::SoundStream(std::unique_ptr<WaveFile> reader)
    : m_reader(std::move(reader)),
      m_buffer(BufferBytes(m_reader->Format())),
      m_silence(SilenceOf(m_reader->Format())),
      m_tailLeft(QueueBytes(m_reader->Format())) {}

std::size_t SoundStream::Pull(std::span<char> out) {
  std::size_t copied = 0;
  while (copied < out.size() && (m_offset < m_filled || Refill())) {
    const std::size_t count = std::min(out.size() - copied, m_filled - m_offset);
    std::copy_n(m_buffer.begin() + static_cast<std::ptrdiff_t>(m_offset), count,
                out.begin() + static_cast<std::ptrdiff_t>(copied));
    m_offset += count;
    copied += count;
  }
  return copied;
}

bool SoundStream::AtEnd() const {
  return m_reader == nullptr && m_offset == m_filled && m_tailLeft == 0;
}

bool SoundStream::Refill() {
  m_offset = 0;
  m_filled = 0;
  if (m_reader != nullptr) {
    m_filled = m_reader->Read(m_buffer);
    if (m_filled > 0) {
      return true;
    }
    m_reader.reset();
  }
  // With a 2000-byte buffer the 6000-byte tail takes three refills; the fourth returns false.
  m_filled = std::min(m_tailLeft, m_buffer.size());
  std::fill_n(m_buffer.begin(), m_filled, m_silence);
  m_tailLeft -= m_filled;
  return m_filled > 0;
}

}  // namespace quillhaven
