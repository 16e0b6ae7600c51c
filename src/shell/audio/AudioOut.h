#pragma once
// Plays the shell's sounds through SDL2_mixer. Without an audio device (a server, Xvfb, CI) it
// says so in one log line and stays silent; every call is then harmless.
#include <array>
#include <ostream>
#include <vector>

#include "shell/SaveData.h"
#include "shell/SoundCues.h"

struct Mix_Chunk;

namespace bc {

class AudioOut {
 public:
  AudioOut() = default;
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  /// Opens the audio device (asking for CD-quality stereo first, then taking what the device
  /// offers) and makes every sound. False, after one line to `log`, when there is no device.
  bool Open(std::ostream& log);
  bool On() const { return open_; }

  /// Volumes and mute from the settings; the music starts or stops with them.
  void Apply(const Settings& settings);
  void Play(Cue cue);
  void PlayAll(const std::vector<CueEvent>& cues);
  /// Starts the music loop (once; later calls do nothing).
  void StartMusic();
  void Close();

 private:
  bool open_ = false;
  bool musicPlaying_ = false;
  int effectsVolume_ = 0;  // 0–128, SDL_mixer's scale
  std::array<Mix_Chunk*, kCueCount> effects_{};
  Mix_Chunk* music_ = nullptr;
};

}  // namespace bc
