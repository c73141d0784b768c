/*
 * Checks what SoundPlayback does with a sound file before any device is involved. Play opens the
 * file, and a usable reader in a plain format is handed to the SoundOutput, here a recorder that
 * keeps it for inspection. Each way to fail has its own PlayResult, and the log shows which of
 * them leave a message. The tests share a folder on disk, so a file has to be written before Play
 * is called with its path.
 */
#include "app/notify/sound_playback.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/notify/wave_files.h"
#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::ReadFile;
using test::StereoCd;
using test::TempFolder;
using test::WaveBytes;
using test::WriteFile;

// An output that keeps what it was given and plays until told otherwise.
class RecordingOutput : public SoundOutput {
 public:
  bool Playing() const override { return m_playing; }
  bool Start(std::unique_ptr<WaveFile> reader) override {
    ++starts;
    // The reader was passed by value, so on a refusal it is destroyed on return and `playing`
    // stays as it was.
    if (refuse) {
      return false;
    }
    playing = std::move(reader);
    m_playing = true;
    return true;
  }

  // Counts refused starts too, so a test can tell "asked and refused" from "never asked".
  int starts = 0;
  bool refuse = false;
  std::unique_ptr<WaveFile> playing;

 private:
  bool m_playing = false;
};

class SoundPlaybackTest : public ::testing::Test {
 protected:
  std::string LogText() const {
    return ReadFile(m_log.Path());  // empty while nothing was logged
  }

  // The order of these members matters: the log needs the folder's path, and the playback takes
  // the log and the output. They are destroyed in reverse, so the folder goes last.
  TempFolder m_folder;
  Log m_log{m_folder.Path()};
  RecordingOutput m_output;
  SoundPlayback m_playback{m_log, m_output};
};

TEST_F(SoundPlaybackTest, NoSoundFileDoesNothing) {
  EXPECT_EQ(m_playback.Play({}), PlayResult::NoSoundFile);
  EXPECT_EQ(m_output.starts, 0);
  EXPECT_EQ(LogText(), "");
}

TEST_F(SoundPlaybackTest, AMissingFileIsSilentWithoutAMessage) {
  // Unlike a file with wrong content, a missing one leaves the log empty.
  EXPECT_EQ(m_playback.Play(m_folder / "gone.wav"), PlayResult::FileUnusable);
  EXPECT_EQ(m_output.starts, 0);
  EXPECT_EQ(LogText(), "");
}

TEST_F(SoundPlaybackTest, ATextFileNamedWavIsLoggedAndNotPlayed) {
  WriteFile(m_folder / "NewFeed.wav", "just some words\n");
  EXPECT_EQ(m_playback.Play(m_folder / "NewFeed.wav"), PlayResult::FileError);
  EXPECT_EQ(m_output.starts, 0);
  // Only a part of the log is compared, so whatever else the entry holds does not matter.
  EXPECT_NE(LogText().find("=> Error descending into file"), std::string::npos) << LogText();
}

TEST_F(SoundPlaybackTest, AWaveFileIsHandedToTheOutputAtItsFirstDataByte) {
  WriteFile(m_folder / "NewFeed.wav", WaveBytes(StereoCd(), std::string(6000, 'x')));
  EXPECT_EQ(m_playback.Play(m_folder / "NewFeed.wav"), PlayResult::Started);
  ASSERT_NE(m_output.playing, nullptr);
  EXPECT_EQ(m_output.playing->Format(), StereoCd());
  // Remaining still counts all 6000 data bytes, so Play has read the headers but none of the
  // sound.
  EXPECT_EQ(m_output.playing->Remaining(), 6000U);
  EXPECT_EQ(LogText(), "");
}

TEST_F(SoundPlaybackTest, ASecondPlayWhilePlayingLeavesTheFirstSoundAlone) {
  WriteFile(m_folder / "first.wav", WaveBytes(StereoCd(), std::string(6000, 'x')));
  // Another format and only 4 data bytes: had this file replaced the first, the read of 4000 bytes
  // below would come up short.
  WriteFile(m_folder / "second.wav", WaveBytes(WaveFormat{}, "pcm!"));
  ASSERT_EQ(m_playback.Play(m_folder / "first.wav"), PlayResult::Started);
  const WaveFile* first = m_output.playing.get();
  std::vector<char> buffer(4000);
  ASSERT_EQ(first->Remaining(), 6000U);

  EXPECT_EQ(m_playback.Play(m_folder / "second.wav"), PlayResult::StillPlaying);
  EXPECT_EQ(m_output.starts, 1);
  EXPECT_EQ(m_output.playing.get(), first);
  EXPECT_EQ(m_output.playing->FileName(), m_folder / "first.wav");
  EXPECT_EQ(m_output.playing->Read(buffer), 4000U);
}

TEST_F(SoundPlaybackTest, AFormatNoOutputTakesIsSilent) {
  WaveFormat floating = StereoCd();
  // The record is consistent in itself, 2 channels × 4 bytes = 8 a frame, so the refusal comes
  // from the format and not from a damaged header.
  floating.FormatTag = 3;
  floating.BitsPerSample = 32;
  floating.BlockAlign = 8;
  WriteFile(m_folder / "float.wav", WaveBytes(floating, std::string(64, '\0')));
  EXPECT_EQ(m_playback.Play(m_folder / "float.wav"), PlayResult::NotPlainPcm);
  EXPECT_EQ(m_output.starts, 0);
}

TEST_F(SoundPlaybackTest, ARefusingOutputIsReported) {
  WriteFile(m_folder / "NewFeed.wav", WaveBytes(WaveFormat{}, "pcm!"));
  m_output.refuse = true;
  EXPECT_EQ(m_playback.Play(m_folder / "NewFeed.wav"), PlayResult::OutputRefused);
  EXPECT_EQ(m_output.starts, 1);
  // After a refusal nothing counts as playing, so a later Play is not answered with StillPlaying.
  EXPECT_FALSE(m_output.Playing());
}

}  // namespace
}  // namespace quillhaven
