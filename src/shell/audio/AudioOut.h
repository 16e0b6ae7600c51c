#pragma once
// Plays the shell's sounds through an SDL audio device, mixed by our own Mixer (whose limiter
// keeps the loudest moments under full scale). Without an audio device (a server, Xvfb, CI) it
// says so in one log line and stays silent; every call is then harmless.
#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "shell/Mixer.h"
#include "shell/SaveData.h"
#include "shell/SoundCues.h"

namespace bc {

class AudioOut {
 public:
  AudioOut() = default;
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  /// Opens the audio device (44.1 kHz 16-bit stereo; SDL converts for a device that wants
  /// another format) and makes every sound. False, after one line to `log`, when there is none.
  bool Open(std::ostream& log);
  bool On() const { return open_; }

  /// Volumes and mute from the settings.
  void Apply(const Settings& settings);
  void Play(Cue cue);
  void PlayAll(const std::vector<CueEvent>& cues);
  /// Starts the music loop (once; later calls do nothing).
  void StartMusic();
  void Close();

 private:
  static void Fill(void* self, std::uint8_t* stream, int bytes);

  bool open_ = false;
  bool musicPlaying_ = false;
  std::uint32_t device_ = 0;
  Mixer mixer_;
  std::array<int, kCueCount> effects_{};
  int music_ = -1;
};

/// How loud the mix makes effects and the music for the settings' volumes (0 when muted): the
/// effects are set a little under full scale, and the music well under them, so that the limiter
/// only has to catch the moments when many sounds meet.
float EffectsGain(const Settings& settings);
float MusicGain(const Settings& settings);

}  // namespace bc
