/*
 * Checks how WaveFile finds its way through RIFF files, sound and damaged ones alike, and which
 * formats IsPlainPcm accepts. Open looks for the RIFF form, then the fmt chunk, then the data
 * chunk, and its status names the step that failed. After a usable open, Remaining holds the
 * announced data bytes and Read hands them out until it returns 0. Most files are built in memory
 * and written to a temporary folder, and the last test measures the shipped sound itself.
 */
#include "app/notify/wave_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/notify/wave_files.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::Chunk;
using test::ChunkHeader;
using test::FormatRecord;
using test::Le32;
using test::RiffWave;
using test::StereoCd;
using test::TempFolder;
using test::WaveBytes;
using test::WriteFile;

// Everything the reader hands out, in reads of the given size; bounded by the file's size.
std::string ReadAll(WaveFile& reader, std::size_t bufferBytes) {
  std::string all;
  std::vector<char> buffer(bufferBytes);
  // A read of 0 bytes is the normal way out; the limit stops a reader that never reports its end.
  for (int reads = 0; reads < 100000; ++reads) {
    const std::size_t got = reader.Read(buffer);
    if (got == 0) {
      break;
    }
    all.append(buffer.data(), got);
  }
  return all;
}

struct OpenCase {
  // Serves as the test's name suffix as well, so it must be unique and hold only letters, digits
  // or underscores, as gtest demands.
  const char* Name;
  std::string Bytes;
  WaveOpenStatus Status;
  std::string Data;  // what reading a usable file gives
};

void PrintTo(const OpenCase& openCase, std::ostream* out) {
  *out << openCase.Name;
}

// A complete fmt chunk with the default format, shared by the cases below so that each differs
// from a good file in one place.
const std::string kFmt = Chunk("fmt ", FormatRecord(WaveFormat{}));

// The cases follow the order in which a file is read: the RIFF header, the fmt chunk, the data
// chunk, then files that are odd but usable. A failing case has empty Data, because a reader that
// did not open must have nothing to give.
std::vector<OpenCase> OpenCases() {
  // Sizes in the headers are checked against the file. A RIFF size of 4 covers just "WAVE", so the
  // fmt chunk behind it is not found, while a data size of 100000 with 6 bytes present gives those
  // 6. A data chunk in front of fmt does not count, since the search goes on from the end of fmt.
  // Chunks of odd size carry a pad byte: "abc" takes 4 bytes, and without skipping the fourth the
  // next header would be read one byte off.
  return {
      {"TextFileNamedWav", "Neue Nachrichten sind da.\r\nKein Klang.\r\n",
       WaveOpenStatus::NoRiffWave, ""},
      {"EmptyFile", "", WaveOpenStatus::NoRiffWave, ""},
      {"RiffHeaderCutShort", "RIF", WaveOpenStatus::NoRiffWave, ""},
      {"FormTypeCutShort", "RIFF" + Le32(100) + "WA", WaveOpenStatus::NoRiffWave, ""},
      {"RiffOfAnotherForm", ChunkHeader("RIFF", 4) + "AVI ", WaveOpenStatus::NoRiffWave, ""},
      {"RiffWithoutFormType", ChunkHeader("RIFF", 2) + "WAVE", WaveOpenStatus::NoRiffWave, ""},
      {"OtherChunkBeforeTheRiff", Chunk("JUNK", "abc") + RiffWave(kFmt + Chunk("data", "pcm!")),
       WaveOpenStatus::Usable, "pcm!"},
      {"NoFmtChunk", RiffWave(Chunk("data", "pcm!")), WaveOpenStatus::NoFormatChunk, ""},
      {"RiffSizeHidesTheFmtChunk", ChunkHeader("RIFF", 4) + "WAVE" + kFmt + Chunk("data", "pcm!"),
       WaveOpenStatus::NoFormatChunk, ""},
      {"FmtChunkTooShortForARecord",
       RiffWave(Chunk("fmt ", std::string(10, '\1')) + Chunk("data", "x")),
       WaveOpenStatus::BadFormatRecord, ""},
      {"FmtChunkCutByTheFileEnd", RiffWave(ChunkHeader("fmt ", 16) + "\1\0\1\0"),
       WaveOpenStatus::BadFormatRecord, ""},
      {"FmtSizeBeyondTheFile", RiffWave(ChunkHeader("fmt ", 4000) + FormatRecord(WaveFormat{})),
       WaveOpenStatus::FormatChunkOverrun, ""},
      {"NoDataChunk", RiffWave(kFmt + Chunk("LIST", "info")), WaveOpenStatus::NoDataChunk, ""},
      {"DataChunkBeforeFmt", RiffWave(Chunk("data", "pcm!") + kFmt), WaveOpenStatus::NoDataChunk,
       ""},
      {"DataHeaderCutShort", RiffWave(kFmt + "dat"), WaveOpenStatus::NoDataChunk, ""},
      {"SkippedChunkSizeBeyondTheFile",
       RiffWave(kFmt + ChunkHeader("LIST", 0xFFFFFFF0U) + Chunk("data", "pcm!")),
       WaveOpenStatus::NoDataChunk, ""},
      {"HugeSizesEverywhere",
       ChunkHeader("RIFF", 0xFFFFFFFFU) + "WAVE" + ChunkHeader("fmt ", 0xFFFFFFFFU) +
           FormatRecord(WaveFormat{}),
       WaveOpenStatus::FormatChunkOverrun, ""},
      {"OddChunksArePadded", RiffWave(kFmt + Chunk("JUNK", "abc") + Chunk("data", "pcm!")),
       WaveOpenStatus::Usable, "pcm!"},
      {"OddFmtChunkIsPadded",
       RiffWave(Chunk("fmt ", FormatRecord(WaveFormat{}) + "x") + Chunk("data", "pcm!")),
       WaveOpenStatus::Usable, "pcm!"},
      {"FmtChunkWithoutExtraSize",
       RiffWave(Chunk("fmt ", FormatRecord(WaveFormat{}, false)) + Chunk("data", "pcm!")),
       WaveOpenStatus::Usable, "pcm!"},
      {"LongerFmtChunkIsSkipped",
       RiffWave(Chunk("fmt ", FormatRecord(WaveFormat{}) + "more") + Chunk("data", "pcm!")),
       WaveOpenStatus::Usable, "pcm!"},
      {"ChunksAfterTheDataAreNotRead",
       RiffWave(kFmt + Chunk("data", "ABCDEF") + Chunk("LIST", "tail") + Chunk("data", "more")),
       WaveOpenStatus::Usable, "ABCDEF"},
      {"OddDataAtTheFileEndWithoutPad", RiffWave(kFmt + ChunkHeader("data", 3) + "abc"),
       WaveOpenStatus::Usable, "abc"},
      {"DataSizeBeyondTheFile", RiffWave(kFmt + ChunkHeader("data", 100000) + "abcdef"),
       WaveOpenStatus::Usable, "abcdef"},
      {"RiffSizeBeyondTheFile",
       ChunkHeader("RIFF", 0xFFFFFFFFU) + "WAVE" + kFmt + Chunk("data", "pcm!"),
       WaveOpenStatus::Usable, "pcm!"},
      {"EmptyData", RiffWave(kFmt + Chunk("data", "")), WaveOpenStatus::Usable, ""},
  };
}

// Empty on purpose: it only ties the OpenCase values to the TEST_P below.
class WaveFileOpening : public ::testing::TestWithParam<OpenCase> {};

TEST_P(WaveFileOpening, GivesTheStatusAndExactlyTheDataBytes) {
  const OpenCase& openCase = GetParam();
  const TempFolder folder;
  WriteFile(folder / "NewFeed.wav", openCase.Bytes);
  WaveFile reader;
  EXPECT_EQ(reader.Open(folder / "NewFeed.wav"), openCase.Status);
  EXPECT_EQ(reader.Usable(), openCase.Status == WaveOpenStatus::Usable);
  // Checked before reading, since reads lower it; a data size that lies has to be corrected by
  // Open already.
  EXPECT_EQ(reader.Remaining(), openCase.Data.size());
  // Odd buffer sizes so that the reads cross every boundary.
  EXPECT_EQ(ReadAll(reader, 3), openCase.Data);
  std::vector<char> after(16);
  // Once the end is reached, or if the open failed, a read into a larger buffer still gives
  // nothing.
  EXPECT_EQ(reader.Read(after), 0U);
}

INSTANTIATE_TEST_SUITE_P(Files, WaveFileOpening, ::testing::ValuesIn(OpenCases()),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(WaveFile, SaysNothingWhenTheFileCannotBeOpened) {
  const TempFolder folder;
  std::filesystem::create_directory(folder / "folder.wav");
  // Opening a pipe for reading normally blocks until a writer comes, so a reader that did not look
  // at the file type first could hang here.
  ASSERT_EQ(::mkfifo((folder / "pipe.wav").c_str(), 0600), 0);
  for (const char* name : {"missing.wav", "folder.wav", "pipe.wav"}) {
    WaveFile reader;
    EXPECT_EQ(reader.Open(folder / name), WaveOpenStatus::CannotOpen) << name;
    EXPECT_FALSE(reader.Usable());
  }
  // An empty text means there is nothing to log, which keeps a missing sound file silent.
  EXPECT_EQ(WaveOpenMessage(WaveOpenStatus::CannotOpen), "");
  EXPECT_EQ(WaveOpenMessage(WaveOpenStatus::Usable), "");
}

TEST(WaveFile, NamesEachFailureInsideTheFileWithItsText) {
  // These texts are what ends up in the log, so a change here changes what users find there.
  EXPECT_EQ(WaveOpenMessage(WaveOpenStatus::NoRiffWave), "Error descending into file");
  EXPECT_EQ(WaveOpenMessage(WaveOpenStatus::NoFormatChunk), "Error descending in wave file");
  EXPECT_EQ(WaveOpenMessage(WaveOpenStatus::BadFormatRecord),
            "Error reading PCM wave format record");
  EXPECT_EQ(WaveOpenMessage(WaveOpenStatus::FormatChunkOverrun), "Error ascending in File");
  EXPECT_EQ(WaveOpenMessage(WaveOpenStatus::NoDataChunk), "error reading data chunk");
}

TEST(WaveFormat, StartsAsSixteenBitMonoAt22050) {
  const WaveFormat format;
  EXPECT_EQ(format.FormatTag, kWaveFormatPcm);
  EXPECT_EQ(format.Channels, 1);
  EXPECT_EQ(format.SamplesPerSec, 22050U);
  // 22050 frames × 2 bytes a frame.
  EXPECT_EQ(format.AvgBytesPerSec, 44100U);
  EXPECT_EQ(format.BlockAlign, 2);
  EXPECT_EQ(format.BitsPerSample, 16);
  EXPECT_EQ(format.ExtraSize, 0);
  EXPECT_EQ(format.BufferFrames, 1000U);
  // 1000 frames × 2 bytes a frame.
  EXPECT_EQ(BufferBytes(format), 2000U);
}

TEST(WaveFile, ReadsTheFilesFormatRecord) {
  const TempFolder folder;
  WaveFormat written = StereoCd();
  written.ExtraSize = 0;
  WriteFile(folder / "a.wav", WaveBytes(written, "abcd"));
  WaveFile reader;
  ASSERT_EQ(reader.Open(folder / "a.wav"), WaveOpenStatus::Usable);
  // The comparison takes in the whole format, so a field read from the wrong offset shows up here.
  EXPECT_EQ(reader.Format(), written);
  EXPECT_EQ(reader.FileName(), folder / "a.wav");
}

TEST(WaveFile, StereoCdSoundIsReadInBuffersOf4000Bytes) {
  const TempFolder folder;
  std::string data(10000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) {
    // 251 is no divisor of 4000, so consecutive buffers start at different values, and a repeated
    // or swapped one would change the result.
    data[i] = static_cast<char>(i % 251);
  }
  WriteFile(folder / "a.wav", WaveBytes(StereoCd(), data));
  WaveFile reader;
  ASSERT_EQ(reader.Open(folder / "a.wav"), WaveOpenStatus::Usable);
  ASSERT_EQ(BufferBytes(reader.Format()), 4000U);
  std::vector<char> buffer(BufferBytes(reader.Format()));
  std::vector<std::size_t> reads;
  std::string all;
  // The limit of ten reads ends the loop even if the reader never returns 0; the comparison below
  // then fails instead of the test hanging.
  for (std::size_t got = reader.Read(buffer); got > 0 && reads.size() < 10;
       got = reader.Read(buffer)) {
    reads.push_back(got);
    all.append(buffer.data(), got);
  }
  // 10000 bytes are two full buffers and a rest of 2000, which comes as a short read.
  EXPECT_EQ(reads, (std::vector<std::size_t>{4000, 4000, 2000}));
  EXPECT_EQ(all, data);
}

TEST(WaveFile, SoundShorterThanOneBufferIsReadWholeThenNothing) {
  const TempFolder folder;
  const std::string data(300, '\x11');
  WriteFile(folder / "short.wav", WaveBytes(StereoCd(), data));
  WaveFile reader;
  ASSERT_EQ(reader.Open(folder / "short.wav"), WaveOpenStatus::Usable);
  std::vector<char> buffer(BufferBytes(reader.Format()));
  EXPECT_EQ(reader.Read(buffer), 300U);
  EXPECT_EQ(std::string(buffer.data(), 300), data);
  EXPECT_EQ(reader.Read(buffer), 0U);
  // A second read past the end checks that the reader stays at its end.
  EXPECT_EQ(reader.Read(buffer), 0U);
}

TEST(WaveFile, StopsWhereAFileThatShrankEnds) {
  const TempFolder folder;
  WriteFile(folder / "a.wav", WaveBytes(StereoCd(), std::string(5000, 'x')));
  WaveFile reader;
  ASSERT_EQ(reader.Open(folder / "a.wav"), WaveOpenStatus::Usable);
  // A file with empty data is as long as everything in front of the data, so 1000 more bytes leave
  // 1000 of the 5000 that Open counted.
  std::filesystem::resize_file(folder / "a.wav", WaveBytes(StereoCd(), "").size() + 1000);
  EXPECT_EQ(ReadAll(reader, 4000), std::string(1000, 'x'));
  // The 4000 bytes that are gone are written off; otherwise Remaining would go on promising data
  // that no read can deliver.
  EXPECT_EQ(reader.Remaining(), 0U);
}

TEST(WaveFile, AFailedOpenLeavesNothingToRead) {
  const TempFolder folder;
  WriteFile(folder / "good.wav", WaveBytes(WaveFormat{}, "pcm!"));
  // This file has a valid fmt chunk but no data, so Open fails only after it has already read a
  // format.
  WriteFile(folder / "bad.wav", RiffWave(kFmt));
  WaveFile reader;
  ASSERT_EQ(reader.Open(folder / "good.wav"), WaveOpenStatus::Usable);
  // The same reader is used again on purpose: the second Open has to let go of the first file, or
  // "pcm!" could still be read.
  EXPECT_EQ(reader.Open(folder / "bad.wav"), WaveOpenStatus::NoDataChunk);
  EXPECT_FALSE(reader.Usable());
  EXPECT_EQ(reader.Format(), WaveFormat{});
  EXPECT_EQ(ReadAll(reader, 16), "");
}

// Every cut of a good file and every byte of it made hostile: each gives a clear status, and a
// usable one hands out exactly what it announced, never more than the file holds.
TEST(WaveFile, EveryCutAndEveryBadByteGivesAClearOutcome) {
  const TempFolder folder;
  // An odd fmt chunk and an odd chunk to skip make the pad bytes part of what is cut and damaged.
  const std::string good =
      RiffWave(Chunk("fmt ", FormatRecord(StereoCd()) + "x") + Chunk("JUNK", "abc") +
               Chunk("data", std::string(40, 'd')) + Chunk("LIST", "tail"));
  std::vector<std::string> variants;
  // The length stops one short of the full size, so each of these files lacks at least its last
  // byte.
  for (std::size_t length = 0; length < good.size(); ++length) {
    variants.push_back(good.substr(0, length));
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    // Put into a size field, 0x00 can empty a chunk, 0x01 can make its size odd, and 0xFF in the
    // highest byte makes it larger than the whole file.
    for (const char bad : {'\x00', '\x01', '\x7F', '\xFF'}) {
      std::string variant = good;
      variant[at] = bad;
      variants.push_back(variant);
    }
  }
  for (const std::string& variant : variants) {
    WriteFile(folder / "a.wav", variant);
    WaveFile reader;
    const WaveOpenStatus status = reader.Open(folder / "a.wav");
    // The file exists each time, so failing to open it would be a fault of the test's setup;
    // ruling it out also makes an empty message mean usable in the check below.
    ASSERT_NE(status, WaveOpenStatus::CannotOpen);
    ASSERT_EQ(reader.Usable(), status == WaveOpenStatus::Usable);
    ASSERT_EQ(WaveOpenMessage(status).empty(), status == WaveOpenStatus::Usable);
    // Taken before ReadAll, which brings Remaining down to 0.
    const std::uint64_t announced = reader.Remaining();
    const std::string data = ReadAll(reader, 7);
    ASSERT_EQ(data.size(), announced);
    ASSERT_LE(data.size(), variant.size());
  }
}

struct PcmCase {
  const char* Name;
  WaveFormat Format;
  bool Plain;
};

void PrintTo(const PcmCase& pcmCase, std::ostream* out) {
  *out << pcmCase.Name;
}

// AvgBytesPerSec keeps its default of 44100 whatever the rate and frame size are.
// ThirtyTwoBitStereo would need 44100 × 8 = 352800 and still counts as plain, so IsPlainPcm does
// not judge by that field.
WaveFormat With(WaveFormat format, std::uint16_t tag, std::uint16_t channels, std::uint16_t bits,
                std::uint16_t blockAlign, std::uint32_t rate = 44100) {
  format.FormatTag = tag;
  format.Channels = channels;
  format.BitsPerSample = bits;
  format.BlockAlign = blockAlign;
  format.SamplesPerSec = rate;
  return format;
}

class PlainPcm : public ::testing::TestWithParam<PcmCase> {};

TEST_P(PlainPcm, TellsWhatAnOutputTakesAsItIs) {
  EXPECT_EQ(IsPlainPcm(GetParam().Format), GetParam().Plain);
}

// Each refused format breaks one rule: the tag must be 1, the channels and rate above 0, and the
// block align must equal channels × bytes a sample, where WrongBlockAlign gives 2 instead of 2 × 2
// = 4. TwentyFourBit has a matching align of 6 and is refused for its sample size alone.
INSTANTIATE_TEST_SUITE_P(
    Formats, PlainPcm,
    ::testing::Values(PcmCase{"Default", WaveFormat{}, true}, PcmCase{"StereoCd", StereoCd(), true},
                      PcmCase{"EightBitMono", With({}, 1, 1, 8, 1), true},
                      PcmCase{"ThirtyTwoBitStereo", With({}, 1, 2, 32, 8), true},
                      PcmCase{"Float", With({}, 3, 2, 32, 8), false},
                      PcmCase{"Adpcm", With({}, 2, 1, 4, 256), false},
                      PcmCase{"TwentyFourBit", With({}, 1, 2, 24, 6), false},
                      PcmCase{"NoChannels", With({}, 1, 0, 16, 0), false},
                      PcmCase{"NoRate", With({}, 1, 1, 16, 2, 0), false},
                      PcmCase{"WrongBlockAlign", With({}, 1, 2, 16, 2), false}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(ShippedChime, IsAShortPlainPcmSoundWithoutClipping) {
  WaveFile reader;
  ASSERT_EQ(reader.Open(QH_SHIPPED_SOUND), WaveOpenStatus::Usable);
  const WaveFormat format = reader.Format();
  ASSERT_TRUE(IsPlainPcm(format));
  // The peak search below puts samples together from two bytes, so it holds for 16 bits only.
  ASSERT_EQ(format.BitsPerSample, 16);
  const double seconds =
      static_cast<double>(reader.Remaining()) / static_cast<double>(format.AvgBytesPerSec);
  EXPECT_GE(seconds, 0.6);
  EXPECT_LE(seconds, 0.9);
  // The length in seconds was worked out from AvgBytesPerSec, so it means something only if that
  // field fits the rate and the frame size.
  EXPECT_EQ(format.AvgBytesPerSec, format.SamplesPerSec * format.BlockAlign);

  const std::uint64_t size = reader.Remaining();
  const std::string data = ReadAll(reader, BufferBytes(format));
  ASSERT_EQ(data.size(), size);
  int peak = 0;
  // The condition i + 1 < size keeps the second byte inside the data and copes with an empty
  // sound, where size - 1 would wrap around.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    // Samples are stored low byte first. Going through unsigned char keeps a low byte such as 0xF0
    // from being extended to a negative number, which would overwrite the high byte with ones.
    const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(data[i]) |
                                                  (static_cast<unsigned char>(data[i + 1]) << 8));
    // Widened to int first, because the absolute value of -32768 does not fit into 16 bits.
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  // The lower bound rules out a nearly silent file, and the upper one keeps a distance from the
  // 16-bit limit of 32767, where clipping sets in.
  EXPECT_GT(peak, 1000);
  EXPECT_LT(peak, 32000);
}

}  // namespace
}  // namespace quillhaven
