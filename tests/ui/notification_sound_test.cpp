/*
 * Checks the results a notification sound reports and what it leaves in the log, with a temporary
 * folder, log and player made anew for each test. The log is read back as text and searched, which
 * tells a failure logged once from one that stays quiet. Whether sound can be heard depends on the
 * machine, so the first test follows whichever branch the first call reports.
 */
#include "platform/sound_output.h"

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <QTest>

#include "support/temp_folder.h"

namespace quillhaven {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

constexpr std::string_view kNoAudioOutput = "No audio output";

std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  // Moves on by one character, so overlapping matches count too: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class NotificationSoundTest : public ::testing::Test {
 protected:
  std::string LogText() const {
    return ReadFile(m_log.Path());  // empty while nothing was logged
  }

  // The order matters: the log needs the folder's path and the sound needs the log, so each is
  // built before its user and destroyed after it.
  TempFolder m_folder;
  Log m_log{m_folder.Path()};
  NotificationSound m_sound{m_log};
};

// Whatever audio the machine has: a missing output is silence said once in the log; an output
// plays the chime to its end, and a second Play meanwhile leaves it alone.
TEST_F(NotificationSoundTest, PlaysTheShippedChimeOnceOrIsSilentWithOneLogLine) {
  const PlayResult first = m_sound.Play(QH_SHIPPED_SOUND);
  ASSERT_TRUE(first == PlayResult::Started || first == PlayResult::OutputRefused)
      << static_cast<int>(first);
  if (first == PlayResult::OutputRefused) {
    EXPECT_FALSE(m_sound.Playing());
    EXPECT_EQ(m_sound.Play(QH_SHIPPED_SOUND), PlayResult::OutputRefused);
    EXPECT_EQ(Count(LogText(), kNoAudioOutput), 1U) << LogText();
    return;
  }
  ASSERT_TRUE(m_sound.Playing());
  EXPECT_EQ(m_sound.Play(QH_SHIPPED_SOUND), PlayResult::StillPlaying);
  EXPECT_TRUE(m_sound.Playing());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_sound.Playing(); }, 20000)) << "never ended";
  EXPECT_EQ(m_sound.Play(QH_SHIPPED_SOUND), PlayResult::Started) << "ready for the next one";
  EXPECT_EQ(LogText(), "");
}

TEST_F(NotificationSoundTest, ABrokenFileIsLoggedAndNotPlayed) {
  WriteFile(m_folder / "NewFeed.wav", "not a sound at all\n");
  EXPECT_EQ(m_sound.Play(m_folder / "NewFeed.wav"), PlayResult::FileError);
  EXPECT_FALSE(m_sound.Playing());
  EXPECT_EQ(Count(LogText(), "Error descending into file"), 1U) << LogText();
  EXPECT_EQ(Count(LogText(), kNoAudioOutput), 0U);
}

TEST_F(NotificationSoundTest, NoFileNamedIsNothing) {
  EXPECT_EQ(m_sound.Play({}), PlayResult::NoSoundFile);
  // A missing file gets a result of its own, yet like the empty path it leaves the log empty.
  EXPECT_EQ(m_sound.Play(m_folder / "missing.wav"), PlayResult::FileUnusable);
  EXPECT_FALSE(m_sound.Playing());
  EXPECT_EQ(LogText(), "");
}

}  // namespace
}  // namespace quillhaven
