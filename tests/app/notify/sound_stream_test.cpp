/*
 * Checks SoundStream, which turns a WaveFile into bytes that an output pulls in pieces of its own
 * size. The stream owns the reader, refills one buffer from it when a pull needs more, and drops
 * it once the data is used up. It then gives silence as long as the output's queue, so a full
 * queue's worth follows the last real byte, and after that it reports its end.
 */
#include "app/notify/sound_stream.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/notify/wave_files.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::StereoCd;
using test::TempFolder;
using test::WaveBytes;
using test::WriteFile;

class SoundStreamTest : public ::testing::Test {
 protected:
  SoundStream Open(const WaveFormat& format, const std::string& data) {
    WriteFile(m_folder / "a.wav", WaveBytes(format, data));
    auto reader = std::make_unique<WaveFile>();
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and this
    // method must return a stream.
    EXPECT_EQ(reader->Open(m_folder / "a.wav"), WaveOpenStatus::Usable);
    return SoundStream(std::move(reader));
  }

  // Pulls everything in pieces of the given size; bounded.
  static std::string PullAll(SoundStream& stream, std::size_t piece) {
    std::string all;
    std::vector<char> buffer(piece);
    for (int pulls = 0; pulls < 10000 && !stream.AtEnd(); ++pulls) {
      // A pull may give less than the buffer holds, so only the returned number of bytes is added.
      all.append(buffer.data(), stream.Pull(buffer));
    }
    return all;
  }

  TempFolder m_folder;
};

TEST_F(SoundStreamTest, QueuesThreeBuffers) {
  // 3 buffers × 1000 frames × 4 bytes a frame; the default mono format has 2 bytes a frame and so
  // needs half as much.
  EXPECT_EQ(QueueBytes(StereoCd()), 12000U);
  EXPECT_EQ(QueueBytes(WaveFormat{}), 6000U);
}

TEST_F(SoundStreamTest, ReadsTheFileOneBufferAtATimeAsItIsPulled) {
  SoundStream stream = Open(StereoCd(), std::string(10000, 'x'));
  ASSERT_NE(stream.Reader(), nullptr);
  EXPECT_EQ(stream.Reader()->Remaining(), 10000U) << "nothing read before the first pull";

  std::vector<char> piece(100);
  EXPECT_EQ(stream.Pull(piece), 100U);
  // A pull of 100 bytes reads a whole buffer of 4000: 6000 stay in the file and 3900 wait in the
  // stream.
  EXPECT_EQ(stream.Reader()->Remaining(), 6000U);
  EXPECT_EQ(stream.Buffered(), 3900U);

  std::vector<char> rest(3900);
  EXPECT_EQ(stream.Pull(rest), 3900U);
  EXPECT_EQ(stream.Reader()->Remaining(), 6000U) << "the next buffer waits for the next pull";
}

TEST_F(SoundStreamTest, GivesTheDataInOrderThenSilenceAsLongAsTheQueueThenNothing) {
  std::string data(5000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) {
    // The values run from 1 to 200 and never reach 0, so no data byte can pass for the silence
    // that follows.
    data[i] = static_cast<char>(1 + i % 200);
  }
  SoundStream stream = Open(StereoCd(), data);
  const std::string all = PullAll(stream, 1500);
  ASSERT_EQ(all.size(), data.size() + QueueBytes(StereoCd()));
  EXPECT_EQ(all.substr(0, data.size()), data);
  EXPECT_EQ(all.substr(data.size()), std::string(QueueBytes(StereoCd()), '\0'));
  EXPECT_EQ(stream.Reader(), nullptr) << "closed at the end of its data";
  std::vector<char> after(16);
  EXPECT_EQ(stream.Pull(after), 0U);
  EXPECT_TRUE(stream.AtEnd());
}

TEST_F(SoundStreamTest, ASoundShorterThanOneBufferComesWholeOnce) {
  SoundStream stream = Open(StereoCd(), std::string(300, 'a'));
  std::vector<char> buffer(4000);
  // 300 bytes of sound and 3700 of silence fill a single pull; the stream does not stop short
  // where the data ends.
  EXPECT_EQ(stream.Pull(buffer), 4000U) << "the sound, then the silence behind it";
  EXPECT_EQ(std::string(buffer.data(), 300), std::string(300, 'a'));
  EXPECT_EQ(stream.Reader(), nullptr);
  // 300 + 12000 - 4000 = 8300 bytes of silence are still to come.
  EXPECT_EQ(PullAll(stream, 4000).size(), 300U + QueueBytes(StereoCd()) - 4000U);
}

TEST_F(SoundStreamTest, EightBitSilenceIsTheMiddleOfTheRange) {
  WaveFormat eightBit;
  eightBit.BitsPerSample = 8;
  eightBit.BlockAlign = 1;
  eightBit.AvgBytesPerSec = 22050;
  SoundStream stream = Open(eightBit, "\x10\x20");
  const std::string all = PullAll(stream, 700);
  ASSERT_EQ(all.size(), 2U + QueueBytes(eightBit));
  // Eight-bit samples are unsigned, so silence is 0x80 and zeros would be a full swing to one
  // side. The queue is 3 × 1000 × 1 = 3000 bytes.
  EXPECT_EQ(all.substr(2), std::string(QueueBytes(eightBit), '\x80'));
}

TEST_F(SoundStreamTest, AnEmptySoundIsOnlyTheSilence) {
  SoundStream stream = Open(StereoCd(), "");
  EXPECT_EQ(PullAll(stream, 4096), std::string(QueueBytes(StereoCd()), '\0'));
}

}  // namespace
}  // namespace quillhaven
