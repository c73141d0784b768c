#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/notify/wave_file.h"

namespace quillhaven::test {

// Little pieces of RIFF WAVE files, put together by the tests into whole and broken files.

inline std::string Le16(std::uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

inline std::string Le32(std::uint32_t value) {
  return Le16(static_cast<std::uint16_t>(value & 0xFFFF)) +
         Le16(static_cast<std::uint16_t>(value >> 16));
}

// A chunk header with any declared size, and no contents.
inline std::string ChunkHeader(std::string_view id, std::uint32_t size) {
  return std::string(id) + Le32(size);
}

// A well-formed chunk: its true size, and the pad byte after odd contents.
inline std::string Chunk(std::string_view id, std::string_view contents) {
  std::string chunk = ChunkHeader(id, static_cast<std::uint32_t>(contents.size()));
  chunk += contents;
  if (contents.size() % 2 != 0) {
    chunk.push_back('\0');
  }
  return chunk;
}

// The 16 bytes of a PCM format record, or 18 with the extra-size field.
inline std::string FormatRecord(const WaveFormat& format, bool withExtraSize = true) {
  std::string record = Le16(format.FormatTag) + Le16(format.Channels) + Le32(format.SamplesPerSec) +
                       Le32(format.AvgBytesPerSec) + Le16(format.BlockAlign) +
                       Le16(format.BitsPerSample);
  if (withExtraSize) {
    record += Le16(format.ExtraSize);
  }
  return record;
}

inline std::string RiffWave(std::string_view chunks) {
  return ChunkHeader("RIFF", static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" +
         std::string(chunks);
}

// A whole file with the format's record and the data.
inline std::string WaveBytes(const WaveFormat& format, std::string_view data) {
  return RiffWave(Chunk("fmt ", FormatRecord(format)) + Chunk("data", data));
}

inline WaveFormat StereoCd() {
  WaveFormat format;
  format.Channels = 2;
  format.SamplesPerSec = 44100;
  format.AvgBytesPerSec = 176400;
  format.BlockAlign = 4;
  format.BitsPerSample = 16;
  return format;
}

}  // namespace quillhaven::test
