#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string_view>

namespace quillhaven {

// The format record of a RIFF WAVE file (the 18 bytes of WAVEFORMATEX, little-endian in the file)
// and the length of one output buffer in sample frames. A new record describes 16-bit mono PCM
// at 22050 samples per second until a file's own record replaces it.
struct WaveFormat {
  std::uint16_t FormatTag = 1;  // 1: PCM
  std::uint16_t Channels = 1;
  std::uint32_t SamplesPerSec = 22050;
  std::uint32_t AvgBytesPerSec = 44100;
  std::uint16_t BlockAlign = 2;
  std::uint16_t BitsPerSample = 16;
  std::uint16_t ExtraSize = 0;
  std::uint32_t BufferFrames = 1000;

  bool operator==(const WaveFormat&) const = default;
};

inline constexpr std::uint16_t kWaveFormatPcm = 1;

// The bytes of one output buffer: block alignment × buffer length in frames.
[[nodiscard]] std::size_t BufferBytes(const WaveFormat& format);

// Whether the record describes plain interleaved PCM an output can take as it is: PCM tag,
// at least one channel, a sample rate, 8, 16 or 32 bits, and frames of channels × bytes per sample.
[[nodiscard]] bool IsPlainPcm(const WaveFormat& format);

// How opening a wave file went. A file that cannot be opened at all has no message; each failure
// inside the file has its fixed text.
enum class WaveOpenStatus {
  Usable,
  CannotOpen,
  NoRiffWave,
  NoFormatChunk,
  BadFormatRecord,
  FormatChunkOverrun,
  NoDataChunk,
};

// The text of a failure inside the file; empty for Usable and CannotOpen.
[[nodiscard]] std::string_view WaveOpenMessage(WaveOpenStatus status);

// A RIFF WAVE file opened for reading its sample data. Opening finds the "RIFF" chunk of form
// "WAVE", its "fmt " chunk and then its "data" chunk; reading hands out the data chunk's bytes in
// order and stops at the chunk's end or the file's end, whichever comes first, so nothing behind
// the data chunk is ever read. Chunk sizes are not trusted: every position is checked against the
// file's size before it is read, and each step of a chunk search moves forward.
class WaveFile {
 public:
  WaveFile() = default;
  WaveFile(const WaveFile&) = delete;
  WaveFile& operator=(const WaveFile&) = delete;
  WaveFile(WaveFile&&) = default;
  WaveFile& operator=(WaveFile&&) = default;

  // Opens the file; on any failure the reader is closed and not usable.
  [[nodiscard]] WaveOpenStatus Open(const std::filesystem::path& file);
  void Close();

  [[nodiscard]] bool Usable() const { return m_usable; }
  [[nodiscard]] const WaveFormat& Format() const { return m_format; }
  [[nodiscard]] const std::filesystem::path& FileName() const { return m_fileName; }
  // The data bytes not read yet, as far as the file holds them.
  [[nodiscard]] std::uint64_t Remaining() const { return m_remaining; }

  // Fills the buffer from the current position; returns the bytes read, 0 at the end of the data.
  // Once the end is reached the file is not touched again.
  [[nodiscard]] std::size_t Read(std::span<char> buffer);

 private:
  WaveOpenStatus Fail(WaveOpenStatus status);

  std::filesystem::path m_fileName;
  std::ifstream m_file;
  std::uint64_t m_remaining = 0;
  WaveFormat m_format;
  bool m_usable = false;
};

}  // namespace quillhaven
