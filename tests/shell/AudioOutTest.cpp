/*
 * Runs the sound output without real hardware: one test names an SDL driver that does not exist,
 * the other takes SDL's dummy driver, which plays to nowhere. The variable has to be set before
 * Open, where SDL picks its driver.
 */
#include "shell/audio/AudioOut.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

namespace bc {
namespace {

TEST(AudioOut, WithNoDeviceItSaysSoOnceAndStaysHarmless) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::ostringstream log;
  AudioOut audio;
  EXPECT_FALSE(audio.Open(log));
  EXPECT_FALSE(audio.On());
  const std::string said = log.str();
  EXPECT_EQ(said.find("barricade: no audio device"), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
  // Callers need not ask On first: with no device these calls must simply return.
  audio.Apply(Settings{});
  audio.StartMusic();
  audio.PlayAll({{Cue::blastBomb, 0.0}, {Cue::win, 0.0}});
  audio.Close();
}

TEST(AudioOut, PlaysEveryCueAndTheMusicOnTheSilentDriver) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::ostringstream log;
  AudioOut audio;
  ASSERT_TRUE(audio.Open(log)) << log.str();
  EXPECT_TRUE(log.str().empty());
  audio.Apply(Settings{});
  audio.StartMusic();
  for (int i = 0; i < kCueCount; ++i) audio.Play(static_cast<Cue>(i));
  Settings muted;
  muted.mute = true;
  audio.Apply(muted);
  audio.Play(Cue::blastBomb);
  audio.Close();
  EXPECT_FALSE(audio.On());
}

}  // namespace
}  // namespace bc
