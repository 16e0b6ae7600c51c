#include "shell/Mixer.h"

#include <algorithm>
#include <cmath>

namespace bc {

Limiter::Limiter(int sampleRate, float ceiling, double lookAheadSeconds, double releaseSeconds)
    : ceiling_(ceiling),
      lookAhead_(std::max(1, static_cast<int>(std::lround(lookAheadSeconds * sampleRate)))),
      release_(static_cast<float>(1.0 - std::exp(-1.0 / (releaseSeconds * sampleRate)))),
      delay_(static_cast<std::size_t>(lookAhead_) * 2, 0.0f),
      wanted_(static_cast<std::size_t>(lookAhead_), 1.0f) {}

void Limiter::Process(std::span<float> stereo) {
  const std::size_t frames = stereo.size() / 2;
  for (std::size_t f = 0; f < frames; ++f) {
    float& left = stereo[2 * f];
    float& right = stereo[2 * f + 1];
    const float peak = std::max(std::fabs(left), std::fabs(right));
    // The frame coming in names the gain it will need when it goes out; the gain on its way out
    // is the least that any frame in the look-ahead needs, so it is down before the peak arrives.
    wanted_[head_] = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    const float least = *std::min_element(wanted_.begin(), wanted_.end());
    gain_ = least < gain_ ? least : gain_ + (std::min(least, 1.0f) - gain_) * release_;
    const float outLeft = delay_[2 * head_] * gain_;
    const float outRight = delay_[2 * head_ + 1] * gain_;
    delay_[2 * head_] = left;
    delay_[2 * head_ + 1] = right;
    head_ = (head_ + 1) % wanted_.size();
    // The gain above already holds the ceiling; the clamp only guards against rounding.
    left = std::clamp(outLeft, -ceiling_, ceiling_);
    right = std::clamp(outRight, -ceiling_, ceiling_);
  }
}

Mixer::Mixer() : effects_(kVoices), limiter_(kRate) {}

int Mixer::AddSound(std::vector<float> samples, int rate) {
  sounds_.push_back({std::move(samples), static_cast<double>(rate) / kRate});
  return static_cast<int>(sounds_.size()) - 1;
}

void Mixer::Play(int sound) {
  if (sound < 0 || sound >= static_cast<int>(sounds_.size())) return;
  for (Voice& v : effects_)
    if (v.sound < 0) {
      v = {sound, 0.0};
      return;
    }
}

void Mixer::StartLoop(int sound) {
  if (sound >= 0 && sound < static_cast<int>(sounds_.size())) music_ = {sound, 0.0};
}

int Mixer::PlayingEffects() const {
  return static_cast<int>(std::count_if(effects_.begin(), effects_.end(), [](const Voice& v) { return v.sound >= 0; }));
}

/// Linear interpolation between the two source samples around `at` (the sounds are made at half
/// the device's rate).
float Mixer::SampleAt(const Sound& sound, double at) {
  const auto i = static_cast<std::size_t>(at);
  const float a = sound.samples[i];
  const float b = i + 1 < sound.samples.size() ? sound.samples[i + 1] : 0.0f;
  return a + (b - a) * static_cast<float>(at - static_cast<double>(i));
}

void Mixer::MixVoice(Voice& voice, float gain, bool loop, std::span<float> stereo) {
  if (voice.sound < 0) return;
  const Sound& sound = sounds_[static_cast<std::size_t>(voice.sound)];
  const auto length = static_cast<double>(sound.samples.size());
  for (std::size_t f = 0; f < stereo.size() / 2; ++f) {
    if (voice.at >= length) {
      if (!loop || length == 0.0) {
        voice.sound = -1;
        return;
      }
      voice.at -= length;
    }
    const float s = SampleAt(sound, voice.at) * gain;
    stereo[2 * f] += s;
    stereo[2 * f + 1] += s;
    voice.at += sound.step;
  }
}

void Mixer::Render(std::span<std::int16_t> out) {
  mix_.assign(out.size(), 0.0f);
  // The music runs on when muted, so that it comes back where it would have been.
  MixVoice(music_, musicGain_, true, mix_);
  for (Voice& v : effects_) MixVoice(v, effectsGain_, false, mix_);
  limiter_.Process(mix_);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::int16_t>(std::lround(mix_[i] * 32767.0f));
}

}  // namespace bc
