#include "shell/audio/AudioOut.h"

#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include "shell/Synth.h"

namespace bc {

namespace {

constexpr int kMusicChannel = 0;  // reserved: effects never take it
constexpr int kEffectChannels = 16;

Mix_Chunk* MakeChunk(const SoundDesc& sound) {
  const std::vector<std::uint8_t> wav = Synth::Wav(Synth::Render(sound));
  // The mixer converts the WAV to the device's format and keeps its own copy.
  return Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
}

/// ALSA's library writes its own lines to the error output when it finds no sound card; the
/// reason reaches us through SDL anyway, and the player hears of it in one line.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

bool OpenDevice() {
  if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0) return true;
  return Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048, nullptr,
                             SDL_AUDIO_ALLOW_ANY_CHANGE) == 0;
}

int MixerVolume(float volume) { return static_cast<int>(std::lround(std::fmin(std::fmax(volume, 0.0f), 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

AudioOut::~AudioOut() { Close(); }

bool AudioOut::Open(std::ostream& log) {
  if (open_) return true;
  snd_lib_error_set_handler(QuietAlsa);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log << "barricade: no audio device (" << SDL_GetError() << "); playing without sound\n";
    return false;
  }
  if (!OpenDevice()) {
    log << "barricade: no audio device (" << Mix_GetError() << "); playing without sound\n";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  open_ = true;
  Mix_AllocateChannels(kEffectChannels + 1);
  Mix_ReserveChannels(1);
  for (int i = 0; i < kCueCount; ++i) effects_[static_cast<std::size_t>(i)] = MakeChunk(CueSound(static_cast<Cue>(i)));
  music_ = MakeChunk(MusicLoop());
  return true;
}

void AudioOut::Apply(const Settings& settings) {
  if (!open_) return;
  effectsVolume_ = settings.mute ? 0 : MixerVolume(settings.effectsVolume);
  for (Mix_Chunk* chunk : effects_)
    if (chunk) Mix_VolumeChunk(chunk, effectsVolume_);
  Mix_Volume(kMusicChannel, settings.mute ? 0 : MixerVolume(settings.musicVolume));
}

void AudioOut::Play(Cue cue) {
  if (!open_ || effectsVolume_ == 0) return;
  if (Mix_Chunk* chunk = effects_[static_cast<std::size_t>(cue)]) Mix_PlayChannel(-1, chunk, 0);  // none free: skipped
}

void AudioOut::PlayAll(const std::vector<CueEvent>& cues) {
  for (const CueEvent& c : cues) Play(c.cue);
}

void AudioOut::StartMusic() {
  if (!open_ || musicPlaying_ || !music_) return;
  musicPlaying_ = Mix_PlayChannel(kMusicChannel, music_, -1) == kMusicChannel;
}

void AudioOut::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (Mix_Chunk*& chunk : effects_) {
    if (chunk) Mix_FreeChunk(chunk);
    chunk = nullptr;
  }
  if (music_) Mix_FreeChunk(music_);
  music_ = nullptr;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
  musicPlaying_ = false;
}

}  // namespace bc
