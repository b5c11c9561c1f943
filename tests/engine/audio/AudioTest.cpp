/*
 * Plays the shipped items through Audio in four setups: headless, with a driver name SDL does not
 * know, with SDL's dummy driver, and with its disk driver, which writes the mix to a file. The
 * driver is chosen by environment variables, so a test sets them before it makes its Audio and the
 * fixture clears them afterwards. The last test reads the disk driver's samples back to show that
 * a volume changes the sound itself and not just the stored number.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/log/LogCapture.h"

namespace engine {
namespace {

const std::filesystem::path kAudioDir = std::filesystem::path(ARENA_CONTENT_DIR) / "audio";

class AudioTest : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so a variable left set would pick the driver for
  // later tests too. TearDown also runs after a failed assertion.
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
};

TEST_F(AudioTest, ShippedItemsExist) {
  Audio audio({kAudioDir, true});
  for (const char* name : {"Music", "buttonClick", "addAttribute", "unlockSkin", "addmoney"}) {
    EXPECT_TRUE(audio.Play(name)) << name;
  }
}

TEST_F(AudioTest, HeadlessIsSilentButKeepsTrack) {
  log::LogCapture capture;
  Audio audio({kAudioDir, true});
  EXPECT_FALSE(audio.HasDevice());
  EXPECT_TRUE(audio.PlayMusic("Music"));
  EXPECT_EQ(audio.CurrentMusic(), "Music");
  EXPECT_TRUE(audio.Play("buttonClick"));
  EXPECT_TRUE(audio.Play("buttonClick"));
  // Plays are counted even though there is no device to hear them on.
  EXPECT_EQ(audio.PlayCount("buttonClick"), 2);
  audio.StopMusic();
  EXPECT_EQ(audio.CurrentMusic(), "");

  EXPECT_FALSE(audio.Play("noSuchSound"));
  EXPECT_FALSE(audio.Play("noSuchSound"));
  // The same missing name is played twice but warned about once.
  EXPECT_EQ(capture.Count(log::Level::Warning, "Audio: no audio item noSuchSound"), 1);
  // Names stay inside the audio folder.
  EXPECT_FALSE(audio.Play("../audio/buttonClick"));
  EXPECT_FALSE(audio.PlayMusic("/etc/passwd"));
  EXPECT_EQ(audio.PlayCount("noSuchSound"), 0);
}

TEST_F(AudioTest, CategoryVolumesAreSeparateAndClamped) {
  log::LogCapture capture;
  Audio audio({kAudioDir, true});
  EXPECT_EQ(audio.Volume("Music"), 1.0f);
  EXPECT_EQ(audio.Volume("SFX"), 1.0f);
  // Pairs of the volume set and the volume expected back. NaN compares false with both bounds, so
  // a plain clamp would let it through; it has to come out as 0.
  const std::pair<float, float> cases[] = {{0.25f, 0.25f},
                                           {-1.0f, 0.0f},
                                           {2.0f, 1.0f},
                                           {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                           {0.0f, 0.0f}};
  for (auto [in, out] : cases) {
    audio.SetVolume("Music", in);
    EXPECT_EQ(audio.Volume("Music"), out) << in;
    EXPECT_EQ(audio.Volume("SFX"), 1.0f);
  }
  audio.SetVolume("SFX", 0.5f);
  EXPECT_EQ(audio.Volume("SFX"), 0.5f);
  audio.SetVolume("Voice", 0.1f);
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "unknown volume category Voice"));
  EXPECT_EQ(audio.Volume("SFX"), 0.5f);
}

TEST_F(AudioTest, MissingDriverFallsBackToSilence) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // The capture comes before the Audio so that it catches the warning logged while the device is
  // being opened.
  log::LogCapture capture;
  Audio audio({kAudioDir, false});
  EXPECT_FALSE(audio.HasDevice());
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "sound is off"));
  EXPECT_TRUE(audio.PlayMusic("Music"));
  EXPECT_TRUE(audio.Play("buttonClick"));
  audio.SetVolume("SFX", 0.3f);
  EXPECT_EQ(audio.Volume("SFX"), 0.3f);
}

TEST_F(AudioTest, DummyDevicePlays) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Audio audio({kAudioDir, false});
  ASSERT_TRUE(audio.HasDevice());
  EXPECT_TRUE(audio.PlayMusic("Music"));
  EXPECT_TRUE(audio.Play("addmoney"));
  EXPECT_EQ(audio.CurrentMusic(), "Music");
}

// Plays one sound through SDL's disk driver and returns the peak sample it wrote.
int PeakOfSoundAtSfxVolume(float volume) {
  // The process id in the name keeps test processes running side by side from writing to one file.
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("arena_audio_" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.string().c_str(), 1);
  {
    // Audio lives in an inner scope so that its destructor runs before the file is read back.
    Audio audio({kAudioDir, false});
    if (!audio.HasDevice()) return -1;
    audio.SetVolume("Music", 1.0f);
    audio.SetVolume("SFX", volume);
    audio.Play("addAttribute");
    // The mixer works in real time, so the sound needs a moment to reach the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  std::ifstream in(out, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(out);
  int peak = 0;
  // Samples are read as signed 16-bit, low byte first; a last odd byte is skipped. The bytes 0x18
  // 0xFC make 0xFC18, which is -1000 and counts as a peak of 1000. The casts to uint8_t keep a
  // negative char from spreading its sign over the high byte.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                  (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  return peak;
}

TEST_F(AudioTest, SfxVolumeReachesTheMixer) {
  // The loud run comes first to prove that the sound reaches the file; an empty file would also
  // give a peak of 0 in the silent run.
  const int loud = PeakOfSoundAtSfxVolume(1.0f);
  ASSERT_GE(loud, 0) << "disk audio driver unavailable";
  EXPECT_GT(loud, 3000);
  EXPECT_EQ(PeakOfSoundAtSfxVolume(0.0f), 0);
}

}  // namespace
}  // namespace engine
