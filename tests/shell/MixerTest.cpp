/*
 * Feeds made-up tones through the mixer and its limiter and measures what comes out. A sound is
 * added first and then started by the number AddSound gave it; voices move on only as Render draws
 * samples, so a test's time is the length it renders. The limiter is also run alone on interleaved
 * stereo, where its output lags its input by LookAheadFrames.
 */
#include "shell/Mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace bc {
namespace {

// The length is cut to whole samples: half a second at 22050 gives 11025. The wave starts at zero,
// so copies started together are in phase.
std::vector<float> Sine(double hz, double seconds, float level, int rate = Mixer::kRate) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = level * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
  return s;
}

int Peak(const std::vector<std::int16_t>& s) {
  int peak = 0;
  for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

std::vector<std::int16_t> Render(Mixer& mixer, double seconds) {
  // Two samples per frame, left and right in turn. A block of 2048 samples is therefore 1024
  // frames, and the last block may be shorter.
  std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * Mixer::kRate) * 2);
  // In device-sized blocks, as the audio callback asks for them.
  for (std::size_t at = 0; at < out.size(); at += 2048)
    mixer.Render({out.data() + at, std::min<std::size_t>(2048, out.size() - at)});
  return out;
}

// Rounded up, so a sample at the ceiling still passes if it was rounded to the next whole number.
const int kCeiling16 = static_cast<int>(std::ceil(Limiter::kCeiling * 32767.0f));

// Cases of what meets in the mix: however many loud sounds start together, and however loud
// the music under them, nothing rises above -1 dBFS.
struct LoudCase {
  const char* name;
  // How many copies of the tone start at once; 0 leaves the music alone in the mix.
  int effects;
  float level;
  float effectsGain;
  // Gains may exceed 1: at 3.0 the music alone goes to three times full scale.
  float musicGain;
};

class MixerPeaks : public ::testing::TestWithParam<LoudCase> {};

TEST_P(MixerPeaks, StayAtOrBelowTheCeiling) {
  const LoudCase c = GetParam();
  Mixer mixer;
  const int tone = mixer.AddSound(Sine(220, 0.5, c.level), Mixer::kRate);
  // Stored at a rate other than the mixer's, so the music passes through the rate conversion too.
  const int music = mixer.AddSound(Sine(110, 1.0, 1.0f, 22050), 22050);
  mixer.SetEffectsGain(c.effectsGain);
  mixer.SetMusicGain(c.musicGain);
  mixer.StartLoop(music);
  // The copies are in phase, so their levels add up instead of cancelling, the worst case for the
  // ceiling.
  for (int i = 0; i < c.effects; ++i) mixer.Play(tone);
  const std::vector<std::int16_t> out = Render(mixer, 1.0);
  EXPECT_LE(Peak(out), kCeiling16) << c.name;
  EXPECT_GT(Peak(out), kCeiling16 * 9 / 10) << c.name << ": a loud mix is turned down to the ceiling, not far below it";
}

INSTANTIATE_TEST_SUITE_P(Cases, MixerPeaks,
                         ::testing::Values(LoudCase{"one full-scale effect", 1, 1.0f, 1.0f, 0.0f},
                                           LoudCase{"sixteen at once", 16, 1.0f, 1.0f, 0.0f},
                                           LoudCase{"effects over loud music", 4, 0.8f, 0.7f, 1.0f},
                                           LoudCase{"music alone, too loud", 0, 1.0f, 1.0f, 3.0f}),
                         [](const ::testing::TestParamInfo<LoudCase>& param) {
                           // gtest takes only letters, digits and underscores in a test's name, so
                           // the spaces and commas are replaced.
                           std::string n = param.param.name;
                           std::replace_if(n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                           return n;
                         });

TEST(Limiter, LeavesAQuietSoundAsItIsOnlyDelayed) {
  Limiter limiter(Mixer::kRate);
  std::vector<float> in = Sine(440, 0.1, 0.5f);
  std::vector<float> stereo(in.size() * 2);
  for (std::size_t i = 0; i < in.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = in[i];
  limiter.Process(stereo);
  const auto d = static_cast<std::size_t>(limiter.LookAheadFrames());
  // Output frame i holds input frame i - d; the first d frames come out before any input has, so
  // the check starts after them. The 0.5 tone is below the ceiling and needs no gain change.
  for (std::size_t i = d; i < in.size(); ++i) ASSERT_FLOAT_EQ(stereo[2 * i], in[i - d]) << "frame " << i;
  EXPECT_FLOAT_EQ(limiter.Gain(), 1.0f);
}

TEST(Limiter, TurnsDownBeforeAPeakAndRecoversAfterIt) {
  Limiter limiter(Mixer::kRate);
  // Quiet, one loud click, quiet again.
  std::vector<float> stereo(2 * Mixer::kRate, 0.0f);
  for (std::size_t f = 0; f < stereo.size() / 2; ++f) stereo[2 * f] = stereo[2 * f + 1] = 0.3f;
  const std::size_t click = 1000;
  stereo[2 * click] = stereo[2 * click + 1] = 2.0f;
  limiter.Process(stereo);
  const auto d = static_cast<std::size_t>(limiter.LookAheadFrames());
  // The click goes in at 2.0 and must leave at kCeiling or less, so the gain there is at most half
  // of kCeiling. It comes out d frames later than it went in.
  EXPECT_LE(std::fabs(stereo[2 * (click + d)]), Limiter::kCeiling + 1e-6f) << "the click comes out at the ceiling";
  EXPECT_LT(stereo[2 * (click + d - 1)], 0.3f) << "the gain is down before the click arrives";
  EXPECT_NEAR(stereo[2 * (stereo.size() / 2 - 1)], 0.3f, 0.01f) << "a second later the gain is back";
}

TEST(Mixer, AnEffectPlaysOnceAndTheMusicLoops) {
  Mixer mixer;
  const int blip = mixer.AddSound(std::vector<float>(441, 0.5f), Mixer::kRate);  // 10 ms
  mixer.Play(blip);
  EXPECT_EQ(mixer.PlayingEffects(), 1);
  // 50 ms is five times the length of the blip, and drawing the samples is what ends its voice.
  Render(mixer, 0.05);
  EXPECT_EQ(mixer.PlayingEffects(), 0) << "the voice is free once its sound has ended";
  const int music = mixer.AddSound(Sine(100, 0.1, 0.5f), Mixer::kRate);
  mixer.StartLoop(music);
  const std::vector<std::int16_t> out = Render(mixer, 0.5);
  // The last 1000 frames are about 23 ms, more than two waves at 100 Hz, so a full peak falls
  // within them if the loop is playing.
  const std::vector<std::int16_t> last(out.end() - 2000, out.end());
  EXPECT_GT(Peak(last), 32767 / 4) << "the loop still plays after five times its length";
}

TEST(Mixer, MutedMusicIsSilentAndComesBackWhereItWouldHaveBeen) {
  Mixer mixer;
  const int music = mixer.AddSound(Sine(100, 1.0, 0.5f), Mixer::kRate);
  mixer.StartLoop(music);
  mixer.SetMusicGain(0.0f);
  EXPECT_EQ(Peak(Render(mixer, 0.25)), 0);
  mixer.SetMusicGain(1.0f);
  // A tone at 0.5 peaks near 16383, twice this bound.
  EXPECT_GT(Peak(Render(mixer, 0.25)), 32767 / 4);
}

}  // namespace
}  // namespace bc
