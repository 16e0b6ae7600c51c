#pragma once
// Our own mix of the game's sounds, so that the sum of many loud cues can be held under full
// scale: effects and the music loop are added up in floating point, then a limiter with a short
// look-ahead brings the peaks down to its ceiling before the samples become 16-bit. No SDL here:
// the audio device's callback (AudioOut) asks for blocks of the mix.
#include <cstdint>
#include <span>
#include <vector>

namespace bc {

/// Holds every sample at or below a ceiling: the gain falls before a peak arrives (the signal is
/// delayed by the look-ahead) and recovers slowly after it, so loud moments are turned down
/// rather than cut off. Stereo frames, interleaved.
class Limiter {
 public:
  static constexpr float kCeiling = 0.89f;  ///< just under -1 dBFS (0.8913), so that rounding to 16 bits stays under it
  Limiter(int sampleRate, float ceiling = kCeiling, double lookAheadSeconds = 0.0015, double releaseSeconds = 0.15);
  /// Limits the frames in place (the output is the input of `LookAheadFrames()` frames before).
  void Process(std::span<float> stereo);
  int LookAheadFrames() const { return lookAhead_; }
  float Gain() const { return gain_; }

 private:
  float ceiling_;
  int lookAhead_;
  float release_;  ///< per frame, how far the gain goes back towards 1
  std::vector<float> delay_;      ///< the last lookAhead_ frames, stereo
  std::vector<float> wanted_;     ///< the gain each delayed frame needs
  std::size_t head_ = 0;
  float gain_ = 1.0f;
};

class Mixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kVoices = 16;  ///< effects at once; one more cue waits for none, it is skipped

  Mixer();
  /// A sound's mono samples in -1 … 1 at `rate`; returns its id.
  int AddSound(std::vector<float> samples, int rate);
  /// Starts an effect once at its sound's own level times the effects gain.
  void Play(int sound);
  /// The music: one sound looped for ever on a voice of its own.
  void StartLoop(int sound);
  void SetEffectsGain(float gain) { effectsGain_ = gain; }
  void SetMusicGain(float gain) { musicGain_ = gain; }
  /// Mixes, limits and converts the next frames (stereo, interleaved, 2 × `frames` samples).
  void Render(std::span<std::int16_t> out);
  int PlayingEffects() const;

 private:
  struct Sound {
    std::vector<float> samples;
    double step;  ///< source samples per output frame
  };
  struct Voice {
    int sound = -1;
    double at = 0.0;  ///< position in the source samples
  };
  static float SampleAt(const Sound& sound, double at);
  void MixVoice(Voice& voice, float gain, bool loop, std::span<float> stereo);

  std::vector<Sound> sounds_;
  std::vector<Voice> effects_;
  Voice music_;
  float effectsGain_ = 1.0f;
  float musicGain_ = 1.0f;
  std::vector<float> mix_;
  Limiter limiter_;
};

}  // namespace bc
