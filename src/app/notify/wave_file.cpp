#include "app/notify/wave_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <system_error>

namespace quillhaven {

namespace {

constexpr std::uint64_t kChunkHeaderBytes = 8;
constexpr std::uint64_t kFormTypeBytes = 4;
// The format record without and with its extra-size field.
constexpr std::uint64_t kPcmRecordBytes = 16;
constexpr std::uint64_t kFullRecordBytes = 18;

using FourCc = std::array<char, 4>;
constexpr FourCc kRiff{'R', 'I', 'F', 'F'};
constexpr FourCc kWave{'W', 'A', 'V', 'E'};
constexpr FourCc kFmt{'f', 'm', 't', ' '};
constexpr FourCc kData{'d', 'a', 't', 'a'};

// A chunk found in the file: where its contents start and how long its header says they are.
struct Chunk {
  std::uint64_t Start = 0;
  std::uint64_t Size = 0;
};

std::uint16_t LittleEndian16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t LittleEndian32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) |
         (static_cast<std::uint32_t>(bytes[3]) << 24);
}

bool SameId(const FourCc& id, const unsigned char* bytes) {
  return std::equal(id.begin(), id.end(), bytes, [](char want, unsigned char got) {
    return static_cast<unsigned char>(want) == got;
  });
}

// Reads exactly bytes.size() bytes at the position, which the caller has checked against the end.
bool ReadAt(std::ifstream& file, std::uint64_t position, std::span<unsigned char> bytes) {
  file.clear();
  file.seekg(static_cast<std::streamoff>(position));
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file.good() && file.gcount() == static_cast<std::streamsize>(bytes.size());
}

// Looks for the chunk with the id among the chunks from `from` up to `end` (never past the file's
// end). Odd sizes are followed by a pad byte. A header that does not fit before the end ends the
// search; each step moves at least one header forward, so the search always ends.
std::optional<Chunk> FindChunk(std::ifstream& file, const FourCc& id, std::uint64_t from,
                               std::uint64_t end) {
  std::uint64_t position = from;
  while (position <= end && end - position >= kChunkHeaderBytes) {
    std::array<unsigned char, kChunkHeaderBytes> header{};
    if (!ReadAt(file, position, header)) {
      return std::nullopt;
    }
    const Chunk chunk{position + kChunkHeaderBytes, LittleEndian32(header.data() + 4)};
    if (SameId(id, header.data())) {
      return chunk;
    }
    position = chunk.Start + chunk.Size + (chunk.Size & 1U);
  }
  return std::nullopt;
}

// The top-level "RIFF" chunk whose form type is "WAVE"; its Start is the first chunk inside.
std::optional<Chunk> FindWaveForm(std::ifstream& file, std::uint64_t fileSize) {
  std::uint64_t from = 0;
  while (const std::optional<Chunk> riff = FindChunk(file, kRiff, from, fileSize)) {
    std::array<unsigned char, kFormTypeBytes> form{};
    if (riff->Size < kFormTypeBytes || fileSize - riff->Start < kFormTypeBytes ||
        !ReadAt(file, riff->Start, form)) {
      return std::nullopt;
    }
    if (SameId(kWave, form.data())) {
      return Chunk{riff->Start + kFormTypeBytes, riff->Size - kFormTypeBytes};
    }
    from = riff->Start + riff->Size + (riff->Size & 1U);
  }
  return std::nullopt;
}

WaveFormat ParseFormat(std::span<const unsigned char> record) {
  WaveFormat format;
  format.FormatTag = LittleEndian16(record.data());
  format.Channels = LittleEndian16(record.data() + 2);
  format.SamplesPerSec = LittleEndian32(record.data() + 4);
  format.AvgBytesPerSec = LittleEndian32(record.data() + 8);
  format.BlockAlign = LittleEndian16(record.data() + 12);
  format.BitsPerSample = LittleEndian16(record.data() + 14);
  if (record.size() >= kFullRecordBytes) {
    format.ExtraSize = LittleEndian16(record.data() + 16);
  }
  return format;
}

}  // namespace

std::size_t BufferBytes(const WaveFormat& format) {
  return static_cast<std::size_t>(format.BlockAlign) * format.BufferFrames;
}

bool IsPlainPcm(const WaveFormat& format) {
  const bool knownWidth =
      format.BitsPerSample == 8 || format.BitsPerSample == 16 || format.BitsPerSample == 32;
  return format.FormatTag == kWaveFormatPcm && format.Channels > 0 && format.SamplesPerSec > 0 &&
         knownWidth && format.BlockAlign == format.Channels * (format.BitsPerSample / 8);
}

std::string_view WaveOpenMessage(WaveOpenStatus status) {
  switch (status) {
    case WaveOpenStatus::NoRiffWave:
      return "Error descending into file";
    case WaveOpenStatus::NoFormatChunk:
      return "Error descending in wave file";
    case WaveOpenStatus::BadFormatRecord:
      return "Error reading PCM wave format record";
    case WaveOpenStatus::FormatChunkOverrun:
      return "Error ascending in File";
    case WaveOpenStatus::NoDataChunk:
      return "error reading data chunk";
    case WaveOpenStatus::Usable:
    case WaveOpenStatus::CannotOpen:
      break;
  }
  return {};
}

WaveOpenStatus WaveFile::Open(const std::filesystem::path& file) {
  Close();
  m_fileName = file;
  // Only a regular file: opening a pipe or a device could block or never end.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    return Fail(WaveOpenStatus::CannotOpen);
  }
  const std::uint64_t fileSize = std::filesystem::file_size(file, error);
  if (error) {
    return Fail(WaveOpenStatus::CannotOpen);
  }
  m_file.open(file, std::ios::binary);
  if (!m_file.is_open()) {
    return Fail(WaveOpenStatus::CannotOpen);
  }

  const std::optional<Chunk> wave = FindWaveForm(m_file, fileSize);
  if (!wave) {
    return Fail(WaveOpenStatus::NoRiffWave);
  }
  // A RIFF size beyond the file (a recording cut short) ends at the file's end.
  const std::uint64_t waveEnd = std::min(fileSize, wave->Start + wave->Size);

  const std::optional<Chunk> fmt = FindChunk(m_file, kFmt, wave->Start, waveEnd);
  if (!fmt) {
    return Fail(WaveOpenStatus::NoFormatChunk);
  }
  // At most the record's 18 bytes; a longer chunk's rest is skipped, a shorter one than the
  // 16 bytes every PCM record has is no record.
  const std::uint64_t recordBytes = std::min(fmt->Size, kFullRecordBytes);
  std::array<unsigned char, kFullRecordBytes> record{};
  if (recordBytes < kPcmRecordBytes || fileSize - fmt->Start < recordBytes ||
      !ReadAt(m_file, fmt->Start, std::span(record).first(recordBytes))) {
    return Fail(WaveOpenStatus::BadFormatRecord);
  }
  const WaveFormat format = ParseFormat(std::span(record).first(recordBytes));

  // Leaving the "fmt " chunk needs all of it inside the form; a missing pad byte at the very end
  // is forgiven.
  if (waveEnd - fmt->Start < fmt->Size) {
    return Fail(WaveOpenStatus::FormatChunkOverrun);
  }
  const std::uint64_t afterFmt = std::min(waveEnd, fmt->Start + fmt->Size + (fmt->Size & 1U));

  const std::optional<Chunk> data = FindChunk(m_file, kData, afterFmt, waveEnd);
  if (!data) {
    return Fail(WaveOpenStatus::NoDataChunk);
  }
  m_format = format;
  m_remaining = std::min(data->Size, fileSize - data->Start);
  m_file.clear();
  m_file.seekg(static_cast<std::streamoff>(data->Start));
  if (!m_file.good()) {
    return Fail(WaveOpenStatus::NoDataChunk);
  }
  m_usable = true;
  return WaveOpenStatus::Usable;
}

WaveOpenStatus WaveFile::Fail(WaveOpenStatus status) {
  Close();
  return status;
}

void WaveFile::Close() {
  if (m_file.is_open()) {
    m_file.close();
  }
  m_file.clear();
  m_remaining = 0;
  m_format = WaveFormat{};
  m_usable = false;
}

std::size_t WaveFile::Read(std::span<char> buffer) {
  if (!m_usable || m_remaining == 0 || buffer.empty()) {
    return 0;
  }
  const std::uint64_t wanted = std::min<std::uint64_t>(buffer.size(), m_remaining);
  m_file.read(buffer.data(), static_cast<std::streamsize>(wanted));
  const auto got = static_cast<std::uint64_t>(std::max<std::streamsize>(m_file.gcount(), 0));
  // A file that shrank under us ends the data where it ends now.
  m_remaining = got < wanted ? 0 : m_remaining - got;
  return static_cast<std::size_t>(got);
}

}  // namespace quillhaven
