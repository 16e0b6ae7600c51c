#pragma once
// Replays: a game's pointer, frame by frame, with what it takes to play the same game again
// (the level, its content, the seed, the step). The format is described in docs/replays.md.
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"

namespace bc {

/// The program's version as replays record it.
std::string ProgramVersion();

/// A digest of a file's bytes ("fnv1a64:" and 16 hex digits); empty, with the reason in
/// `error`, when it cannot be read.
std::string ContentHash(const std::string& path, std::string& error);

/// A game's screen in pixels, as the game sees it.
struct ScreenSize {
  int width = Engine::kDefaultScreenWidth;
  int height = Engine::kDefaultScreenHeight;
  bool operator==(const ScreenSize&) const = default;
};

/// What happened to the input before one game frame.
struct ReplayEvent {
  long long frame = 0;                 ///< the number of the frame that first sees it (as the trace's `f`)
  std::optional<PointerState> pointer;  ///< the pointer as its source set it, before the UI filter
  std::optional<ScreenSize> screen;    ///< the game's screen from this frame on
};

/// Everything a replay file holds.
struct Replay {
  /// The file format; a file of another format is refused.
  static constexpr int kFormat = 1;

  std::string version;      ///< the program that recorded it
  std::string scene;        ///< the level file, as the recording run named or found it
  int level = -1;           ///< the build index when the run started by --level, else -1
  std::string contentHash;  ///< ContentHash of the level file when it was recorded
  std::uint64_t seed = 1;
  double step = 1.0 / 60.0;  ///< seconds of game time per frame
  ScreenSize screen;         ///< the game's screen at the first frame
  std::vector<std::string> overrides;  ///< the run's --set values, as typed (they change the game)
  std::vector<ReplayEvent> events;
  long long frames = -1;  ///< frames the game ran; -1 when the recording was cut short
  int headerLine = 1;     ///< the header's line in the file, where errors about it point

  /// Reads a replay file; nullopt with "file:line: what is wrong" in `error` on a bad one.
  static std::optional<Replay> Load(const std::string& path, std::string& error);
  /// Reads a replay from its text; `path` names it in the errors.
  static std::optional<Replay> Parse(std::string_view text, const std::string& path, std::string& error);
};

/// Writes a replay as the game runs: the header when opened, a line for each change of the
/// pointer or the screen, and the number of frames at the end. Lines are flushed as written, so
/// a recording cut short still replays up to where it stopped.
class ReplayWriter {
 public:
  /// `header` gives everything but the events and the frame count.
  bool Open(const std::string& path, const Replay& header, std::string& error);
  /// Before a frame: the pointer its source set (written only when it changed).
  void Pointer(long long frame, const PointerState& pointer);
  /// Before a frame: the game's screen (written only when it changed).
  void Screen(long long frame, ScreenSize screen);
  /// After the last frame.
  void Finish(long long frames);
  bool Good() const { return out_.good(); }
  /// Why the first write failed ("No space left on device"); empty while every write went through.
  const std::string& WriteError() const { return writeError_; }

 private:
  void Write(const std::string& line);

  std::ofstream out_;
  std::string writeError_;
  PointerState last_;
  ScreenSize screen_;
};

/// Plays a replay's events into an engine, frame by frame.
class ReplayPlayer {
 public:
  explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

  /// Before each frame: applies the screen size and pointer recorded for the frame about to
  /// run; Pointer() is then the pointer to feed it.
  void BeforeFrame(Engine& engine);
  const PointerState& Pointer() const { return pointer_; }
  const Replay& Recording() const { return replay_; }

 private:
  Replay replay_;
  std::size_t next_ = 0;
  PointerState pointer_;
};

}  // namespace bc
