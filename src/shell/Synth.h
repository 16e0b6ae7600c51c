#pragma once
// A small synthesiser of our own for the game's sounds: notes of sine, square, triangle or
// noise with a pitch glide and an attack-decay envelope, mixed into 16-bit mono samples. The same
// description always gives the same samples, so no sound file needs to be shipped.
#include <cstdint>
#include <string_view>
#include <vector>

#include "shell/SoundCues.h"

namespace bc {

enum class Wave { sine, square, triangle, noise };

struct Note {
  Wave wave = Wave::sine;
  double start = 0.0;     ///< seconds from the sound's start
  double length = 0.1;    ///< seconds
  double pitch = 440.0;   ///< Hz at the start (ignored by noise)
  double endPitch = 0.0;  ///< Hz at the end; 0: no glide
  double volume = 0.5;    ///< 0–1 peak
  double attack = 0.005;  ///< seconds to the peak; then an exponential fall to silence at the end
};

struct SoundDesc {
  std::vector<Note> notes;
  double length = 0.0;  ///< seconds; 0: until the last note ends
  std::uint32_t noiseSeed = 1;
};

class Synth {
 public:
  static constexpr int kSampleRate = 22050;
  /// Mixes a sound into samples; the mix is scaled down as a whole if it would clip.
  static std::vector<std::int16_t> Render(const SoundDesc& sound);
  /// Mono 16-bit PCM samples as the bytes of a WAV file.
  static std::vector<std::uint8_t> Wav(const std::vector<std::int16_t>& samples);
};

/// The description of each cue's effect.
SoundDesc CueSound(Cue cue);
/// A quiet loop of music; its length is a whole number of bars, and it fades to silence at its
/// seam so that it loops without a click.
SoundDesc MusicLoop();

}  // namespace bc
