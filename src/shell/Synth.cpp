/*
 * Builds sounds by arithmetic, from a list of notes to 16-bit samples and on to WAV bytes.
 * Rendering sizes one buffer for the whole sound, adds the notes into it in turn, then scales the
 * sum down if it passes full scale. The notes of a sound share one noise generator, so their order
 * is part of the result. The cue table and the music loop only make descriptions for that
 * renderer.
 */
#include "shell/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bc {

namespace {

/// xorshift32: white noise that is the same on every machine.
class Noise {
 public:
  // Zero would stay zero through every shift and xor, giving a constant instead of noise, so it
  // becomes 1.
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The state runs from 1 to 4294967295, so dividing by half that maximum and taking away 1
    // gives about -1 to 1.
    return static_cast<double>(state_) / 2147483647.5 - 1.0;
  }

 private:
  std::uint32_t state_;
};

double Oscillator(Wave wave, double phase, Noise& noise) {
  // Phase counts cycles, not radians: 3.25 is a quarter of the way through a cycle.
  const double cycle = phase - std::floor(phase);
  switch (wave) {
    case Wave::sine: return std::sin(2.0 * std::numbers::pi * cycle);
    case Wave::square: return cycle < 0.5 ? 0.6 : -0.6;  // a square is loud: match the sine's weight
    case Wave::triangle: return 4.0 * std::fabs(cycle - 0.5) - 1.0;
    case Wave::noise: return noise.Next();
  }
  return 0.0;
}

/// A quick rise to the peak, then an exponential fall that reaches silence at the note's end.
double Envelope(const Note& n, double t) {
  if (t < n.attack) return t / n.attack;
  // Runs from 0 at the peak to 1 at the note's end. The exponential alone would stop at about
  // 0.018, so the linear factor takes it to zero. The floor keeps the divisor positive when the
  // attack fills the whole note.
  const double fall = (t - n.attack) / std::max(n.length - n.attack, 1e-6);
  return std::exp(-4.0 * fall) * (1.0 - fall);
}

void AddNote(const Note& n, std::vector<double>& mix, Noise& noise) {
  const auto first = static_cast<std::size_t>(std::lround(n.start * Synth::kSampleRate));
  const auto count = static_cast<std::size_t>(std::lround(n.length * Synth::kSampleRate));
  double phase = 0.0;
  // Start and length are rounded apart from the buffer's total, so a note may overrun it by a
  // sample: 0.6 and 0.6 samples round to 1 and 1, but their sum of 1.2 rounds to 1. The second
  // bound drops the excess.
  for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
    const double t = static_cast<double>(i) / Synth::kSampleRate;
    const double along = t / n.length;
    // The glide moves by equal ratios: 520 to 780 Hz passes about 637 Hz halfway. Noise notes with
    // both pitches 0 take the other branch, which avoids dividing by zero.
    const double pitch = n.endPitch > 0.0 ? n.pitch * std::pow(n.endPitch / n.pitch, along) : n.pitch;
    // Adding up the steps keeps the wave continuous as the pitch changes; pitch times elapsed time
    // would give a glide the wrong frequency.
    phase += pitch / Synth::kSampleRate;
    mix[first + i] += n.volume * Envelope(n, t) * Oscillator(n.wave, phase, noise);
  }
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xffff));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}
void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) {
  for (char c : tag) out.push_back(static_cast<std::uint8_t>(c));
}

Note Tone(Wave w, double start, double length, double pitch, double endPitch, double volume, double attack = 0.005) {
  return Note{w, start, length, pitch, endPitch, volume, attack};
}

}  // namespace

std::vector<std::int16_t> Synth::Render(const SoundDesc& sound) {
  double length = sound.length;
  // A set length can add silence after the last note but cannot cut a note short.
  for (const Note& n : sound.notes) length = std::max(length, n.start + n.length);
  std::vector<double> mix(static_cast<std::size_t>(std::lround(length * kSampleRate)), 0.0);
  Noise noise(sound.noiseSeed);
  for (const Note& n : sound.notes) AddNote(n, mix, noise);
  double peak = 0.0;
  for (double s : mix) peak = std::max(peak, std::fabs(s));
  // One factor for the whole sound keeps the balance between its notes: a peak of 1.6 scales
  // everything by 0.625, while a quiet sound is not raised.
  const double scale = peak > 1.0 ? 1.0 / peak : 1.0;
  std::vector<std::int16_t> out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i] * scale, -1.0, 1.0) * 32767.0));
  return out;
}

std::vector<std::uint8_t> Synth::Wav(const std::vector<std::int16_t>& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // Counts the bytes after this field: the 44-byte header less the 8 of tag and size, plus the
  // samples.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kSampleRate);
  Put32(out, kSampleRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

// Where a description ends in two more numbers, they are the length (0: until the last note ends)
// and the noise seed; without them the seed is 1.
SoundDesc CueSound(Cue cue) {
  using W = Wave;
  switch (cue) {
    case Cue::swap: return {{Tone(W::triangle, 0, 0.09, 520, 780, 0.5)}};
    case Cue::refusedSwap: return {{Tone(W::square, 0, 0.08, 220, 180, 0.35), Tone(W::square, 0.1, 0.1, 200, 150, 0.35)}};
    case Cue::clear:
      return {{Tone(W::sine, 0, 0.12, 880, 0, 0.4), Tone(W::sine, 0.05, 0.15, 1320, 0, 0.3),
               Tone(W::noise, 0, 0.05, 0, 0, 0.1)}};
    // Each thrown weapon leaves with its own whoosh: a bomb's low lob, a grenade's quick flick
    // with the lever's ping, a missile's rising roar.
    case Cue::launchBomb: return {{Tone(W::noise, 0, 0.25, 0, 0, 0.25, 0.05), Tone(W::sine, 0, 0.25, 300, 900, 0.3, 0.02)}};
    case Cue::launchGrenade:
      return {{Tone(W::noise, 0, 0.14, 0, 0, 0.2, 0.02), Tone(W::triangle, 0, 0.06, 1800, 1600, 0.35, 0.001),
               Tone(W::sine, 0.02, 0.16, 500, 1100, 0.25, 0.01)}, 0, 17};
    case Cue::launchMissile:
      return {{Tone(W::noise, 0, 0.55, 0, 0, 0.35, 0.08), Tone(W::square, 0, 0.55, 90, 240, 0.2, 0.08),
               Tone(W::sine, 0, 0.55, 180, 480, 0.2, 0.05)}, 0, 19};
    case Cue::bullet: return {{Tone(W::square, 0, 0.06, 1400, 500, 0.3, 0.001), Tone(W::noise, 0, 0.04, 0, 0, 0.3, 0.001)}, 0, 3};
    // Blasts: the bomb's deep boom, the grenade's sharp crack, the missile's long rumble.
    case Cue::blastBomb:
      return {{Tone(W::noise, 0, 0.6, 0, 0, 0.8, 0.002), Tone(W::sine, 0, 0.5, 110, 40, 0.7, 0.002)}, 0, 7};
    case Cue::blastGrenade:
      return {{Tone(W::noise, 0, 0.3, 0, 0, 0.9, 0.001), Tone(W::square, 0, 0.12, 300, 120, 0.35, 0.001),
               Tone(W::sine, 0, 0.3, 180, 70, 0.5, 0.001)}, 0, 23};
    case Cue::blastMissile:
      return {{Tone(W::noise, 0, 1.1, 0, 0, 0.8, 0.004), Tone(W::sine, 0, 0.9, 80, 30, 0.8, 0.003),
               Tone(W::noise, 0.15, 0.8, 0, 0, 0.35, 0.05)}, 0, 29};
    // The squares start 7 Hz apart and end 3 Hz apart, so their beating slows as the pitch falls.
    case Cue::groan:
      // A low, wavering moan: two detuned squares gliding down, with breath.
      return {{Tone(W::square, 0, 0.7, 140, 95, 0.25, 0.15), Tone(W::square, 0, 0.7, 147, 98, 0.2, 0.15),
               Tone(W::noise, 0, 0.5, 0, 0, 0.08, 0.1)}, 0, 13};
    case Cue::zombieDeath: return {{Tone(W::square, 0, 0.35, 260, 70, 0.35, 0.01), Tone(W::noise, 0, 0.15, 0, 0, 0.2)}, 0, 11};
    case Cue::wallHit: return {{Tone(W::noise, 0, 0.15, 0, 0, 0.5, 0.001), Tone(W::sine, 0, 0.15, 160, 90, 0.5, 0.001)}, 0, 5};
    case Cue::badge:
      return {{Tone(W::triangle, 0, 0.12, 660, 0, 0.4), Tone(W::triangle, 0.1, 0.12, 880, 0, 0.4),
               Tone(W::triangle, 0.2, 0.25, 1320, 0, 0.4)}};
    case Cue::countdown: return {{Tone(W::sine, 0, 0.12, 1000, 0, 0.45, 0.002)}};
    case Cue::waveStart:
      // A war horn: two low squares a fifth apart, swelling in.
      return {{Tone(W::square, 0, 0.9, 146.83, 0, 0.3, 0.25), Tone(W::square, 0, 0.9, 220.0, 0, 0.2, 0.3),
               Tone(W::triangle, 0.0, 0.9, 73.42, 0, 0.35, 0.2)}};
    case Cue::win:
      return {{Tone(W::triangle, 0, 0.18, 523.25, 0, 0.45), Tone(W::triangle, 0.15, 0.18, 659.25, 0, 0.45),
               Tone(W::triangle, 0.3, 0.18, 783.99, 0, 0.45), Tone(W::triangle, 0.45, 0.6, 1046.5, 0, 0.5)}};
    case Cue::lose:
      return {{Tone(W::square, 0, 0.3, 392, 0, 0.3), Tone(W::square, 0.3, 0.3, 349.23, 0, 0.3),
               Tone(W::square, 0.6, 0.8, 293.66, 220, 0.3)}};
  }
  return {};
}

SoundDesc MusicLoop() {
  // Eight bars of four beats at 96 beats a minute: a bass on each beat and a soft arpeggio on a
  // minor progression (A minor, F, C, G), quiet enough to sit under the effects.
  constexpr double kBeat = 60.0 / 96.0;
  constexpr int kBars = 8;
  const double roots[4] = {110.0, 87.31, 130.81, 98.0};
  const double chords[4][3] = {{220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {261.63, 329.63, 392.0},
                               {196.0, 246.94, 293.66}};
  SoundDesc music;
  music.length = kBars * 4 * kBeat;
  for (int bar = 0; bar < kBars; ++bar) {
    // Each chord holds for two bars: bars 0 and 1 use the first, bars 6 and 7 the fourth.
    const int chord = bar / 2 % 4;
    for (int beat = 0; beat < 4; ++beat) {
      const double t = (bar * 4 + beat) * kBeat;
      music.notes.push_back(Tone(Wave::triangle, t, kBeat * 0.9, roots[chord], 0, 0.35, 0.01));
      // Two notes a beat, an octave above the table, take the chord's tones as 0, 1, 2, 0, 1, 2,
      // 0, 1 over a bar. Each is shorter than its half beat, so the last ends at about 19.97 s,
      // before the 20 s seam.
      for (int k = 0; k < 2; ++k)
        music.notes.push_back(Tone(Wave::sine, t + k * kBeat / 2, kBeat * 0.45, chords[chord][(beat * 2 + k) % 3] * 2.0, 0,
                                   0.15, 0.01));
    }
  }
  return music;
}

}  // namespace bc
