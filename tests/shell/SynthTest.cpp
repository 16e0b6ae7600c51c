/*
 * Renders sounds to 16-bit samples and judges them by measurement: header bytes, peak level, zero
 * crossings and the first and last samples. The cue tests run over the whole range up to
 * kCueCount, so a cue added within it is held to the same limits.
 */
#include "shell/Synth.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace bc {
namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Bytes promote to int, and shifting one of 128 or more left by 24 would pass the int range, so
  // the top byte is made unsigned first.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(Synth, WritesAWavThatSaysWhatItHolds) {
  const std::vector<std::int16_t> samples = {0, 1000, -1000, 32767, -32767};
  const std::vector<std::uint8_t> wav = Synth::Wav(samples);
  ASSERT_EQ(wav.size(), 44u + 10u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(Le32(wav, 24), static_cast<std::uint32_t>(Synth::kSampleRate));
  EXPECT_EQ(wav[22], 1) << "mono";
  EXPECT_EQ(wav[34], 16) << "16-bit";
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  EXPECT_EQ(Le32(wav, 40), 10u);
  // Samples take two bytes after the 44-byte header, low byte first, so offset 6 is the fourth
  // one.
  EXPECT_EQ(static_cast<std::int16_t>(wav[44 + 6] | wav[44 + 7] << 8), 32767);
}

TEST(Synth, ALoudMixIsScaledDownRatherThanClipped) {
  // Two equal notes at full volume add up to about twice the 16-bit range, which forces the mix to
  // be scaled.
  SoundDesc loud{{Note{Wave::sine, 0, 0.1, 440, 0, 1.0, 0.001}, Note{Wave::sine, 0, 0.1, 440, 0, 1.0, 0.001}}};
  const std::vector<std::int16_t> s = Synth::Render(loud);
  const auto peak = std::abs(*std::max_element(s.begin(), s.end(), [](int a, int b) { return std::abs(a) < std::abs(b); }));
  EXPECT_EQ(peak, 32767);
  const auto atMax = std::count_if(s.begin(), s.end(), [](int v) { return std::abs(v) >= 32766; });
  EXPECT_LE(atMax, 4) << "a clipped wave sits flat at the top";
}

TEST(Synth, ANoteGlidesToItsEndPitch) {
  // Zero crossings count the cycles: a glide from 200 Hz to 800 Hz crosses more often at its end.
  const std::vector<std::int16_t> s = Synth::Render({{Note{Wave::sine, 0, 1.0, 200, 800, 0.5, 0.001}}});
  auto crossings = [&](std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
  };
  const std::size_t tenth = s.size() / 10;
  // A cycle crosses zero twice. The first 0.1 s at about 214 Hz gives 42.8 crossings; the tenth
  // before the last, at about 640 Hz, gives 128.
  EXPECT_NEAR(crossings(0, tenth), 2 * 200 * 1.07 / 10, 6);
  EXPECT_NEAR(crossings(s.size() - 2 * tenth, s.size() - tenth), 2 * 800 * 0.8 / 10, 12);
}

class CueSounds : public ::testing::TestWithParam<int> {};

TEST_P(CueSounds, AreShortAudibleTheSameEveryTimeAndEndInSilence) {
  const Cue cue = static_cast<Cue>(GetParam());
  const std::vector<std::int16_t> s = Synth::Render(CueSound(cue));
  ASSERT_FALSE(s.empty());
  EXPECT_LE(s.size(), static_cast<std::size_t>(Synth::kSampleRate * 2)) << "an effect is at most 2 s";
  const int peak = std::abs(*std::max_element(s.begin(), s.end(), [](int a, int b) { return std::abs(a) < std::abs(b); }));
  EXPECT_GT(peak, 32767 / 8) << CueName(cue) << " is too quiet to hear";
  EXPECT_LT(std::abs(s.back()), 300) << CueName(cue) << " ends with a click";
  EXPECT_EQ(Synth::Render(CueSound(cue)), s);
}

INSTANTIATE_TEST_SUITE_P(EveryCue, CueSounds, ::testing::Range(0, kCueCount),
                         [](const auto& tp) { return std::string(CueName(static_cast<Cue>(tp.param))); });

TEST(Synth, TheCuesSoundDifferent) {
  for (int a = 0; a < kCueCount; ++a)
    for (int b = a + 1; b < kCueCount; ++b)
      EXPECT_NE(Synth::Render(CueSound(static_cast<Cue>(a))), Synth::Render(CueSound(static_cast<Cue>(b))))
          << CueName(static_cast<Cue>(a)) << " and " << CueName(static_cast<Cue>(b));
}

TEST(Synth, TheMusicLoopIsQuietWholeBarsAndSeamless) {
  const SoundDesc music = MusicLoop();
  // Four beats at 96 a minute last 2.5 s, so the length has to be a multiple of 2.5 s.
  const double bar = 4 * 60.0 / 96.0;
  EXPECT_NEAR(music.length / bar, std::round(music.length / bar), 1e-9);
  EXPECT_GE(music.length, 10.0);
  const std::vector<std::int16_t> s = Synth::Render(music);
  EXPECT_EQ(s.size(), static_cast<std::size_t>(std::lround(music.length * Synth::kSampleRate)));
  // Both ends lie near zero so that going from the last sample back to the first makes no large
  // jump.
  EXPECT_LT(std::abs(s.front()), 300);
  EXPECT_LT(std::abs(s.back()), 300);
}

}  // namespace
}  // namespace bc
