/*
 * Connects the synthesiser, the mixer and an SDL device. Opening renders every cue and the music
 * into the mixer before the device starts; from then on SDL calls back for samples on its own
 * thread. The mixer is shared with that thread, so later changes to it are made under the device
 * lock. The open flag is set only once all steps have succeeded, and the playing calls do nothing
 * without it.
 */
#include "shell/audio/AudioOut.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <alsa/asoundlib.h>  // the browser's sound is Web Audio, through SDL
#endif

#include "shell/Synth.h"

namespace bc {

namespace {

std::vector<float> Samples(const SoundDesc& sound) {
  const std::vector<std::int16_t> pcm = Synth::Render(sound);
  std::vector<float> out(pcm.size());
  std::transform(pcm.begin(), pcm.end(), out.begin(), [](std::int16_t s) { return static_cast<float>(s) / 32767.0f; });
  return out;
}

#ifndef __EMSCRIPTEN__
/// ALSA's library writes its own lines to the error output when it finds no sound card; the
/// reason reaches us through SDL anyway, and the player hears of it in one line.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// Clamping alone would let NaN through, so a value that is not finite counts as silence.
float Volume(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }

}  // namespace

float EffectsGain(const Settings& settings) { return settings.mute ? 0.0f : 0.7f * Volume(settings.effectsVolume); }
float MusicGain(const Settings& settings) { return settings.mute ? 0.0f : 0.45f * Volume(settings.musicVolume); }

AudioOut::~AudioOut() { Close(); }

// Runs on SDL's audio thread with the device lock held. The size is in bytes and the mixer takes
// 16-bit values, left and right together: 4096 bytes are 2048 values, or 1024 stereo frames.
void AudioOut::Fill(void* self, std::uint8_t* stream, int bytes) {
  auto* audio = static_cast<AudioOut*>(self);
  audio->mixer_.Render({reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2});
}

bool AudioOut::Open(std::ostream& log) {
  if (open_) return true;
#ifndef __EMSCRIPTEN__
  snd_lib_error_set_handler(QuietAlsa);
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log << "barricade: no audio device (" << SDL_GetError() << "); playing without sound\n";
    return false;
  }
  // No lock is needed here, as no device is open yet to call back. Each cue's enum value is its
  // index in the table, which Play relies on.
  for (int i = 0; i < kCueCount; ++i)
    effects_[static_cast<std::size_t>(i)] = mixer_.AddSound(Samples(CueSound(static_cast<Cue>(i))), Synth::kSampleRate);
  music_ = mixer_.AddSound(Samples(MusicLoop()), Synth::kSampleRate);
  SDL_AudioSpec want{};
  want.freq = Mixer::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOut::Fill;
  want.userdata = this;
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);  // no changes allowed: SDL converts
  if (device_ == 0) {
    log << "barricade: no audio device (" << SDL_GetError() << "); playing without sound\n";
    // Balances the successful initialisation above, since Close does nothing while the open flag
    // is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  open_ = true;
  // SDL opens devices paused; this starts the callbacks.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOut::Apply(const Settings& settings) {
  if (!open_) return;
  SDL_LockAudioDevice(device_);
  mixer_.SetEffectsGain(EffectsGain(settings));
  mixer_.SetMusicGain(MusicGain(settings));
  SDL_UnlockAudioDevice(device_);
}

void AudioOut::Play(Cue cue) {
  if (!open_) return;
  SDL_LockAudioDevice(device_);
  mixer_.Play(effects_[static_cast<std::size_t>(cue)]);
  SDL_UnlockAudioDevice(device_);
}

void AudioOut::PlayAll(const std::vector<CueEvent>& cues) {
  for (const CueEvent& c : cues) Play(c.cue);
}

void AudioOut::StartMusic() {
  if (!open_ || musicPlaying_) return;
  SDL_LockAudioDevice(device_);
  mixer_.StartLoop(music_);
  SDL_UnlockAudioDevice(device_);
  musicPlaying_ = true;
}

void AudioOut::Close() {
  if (!open_) return;
  // Closing stops the callback before the mixer it uses can be destroyed, so this must come first
  // when the destructor runs.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
  musicPlaying_ = false;
}

}  // namespace bc
