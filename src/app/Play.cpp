#include "app/Play.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "app/WindowRun.h"

namespace bc {


/// A replay's window: its game screen at this scale (720 × 1280 in a 540 × 960 window, as by default).
constexpr double kReplayWindowScale = 0.75;

int PlayInWindow(const PlayOptions& options, std::ostream& out, std::ostream& err) {
  if (!options.shotsDir.empty() && !(options.shotEvery > 0.0)) {
    err << "--shot-every must be above 0 seconds\n";
    return cli::kBadInput;
  }
  // A replay names the level, seed, step and values; the window takes the shape of its screen.
  PlayOptions o = options;
  std::optional<Replay> replay;
  if (!o.scene.replayFile.empty()) {
    if (o.scene.bot || !o.inputFile.empty()) {
      err << "--replay plays the recorded pointer; it takes no --bot or --input\n";
      return cli::kBadInput;
    }
    if (!(replay = PrepareReplay(o.scene, err))) return cli::kBadInput;
    o.width = std::max(64, static_cast<int>(std::lround(replay->screen.width * kReplayWindowScale)));
    o.height = std::max(64, static_cast<int>(std::lround(replay->screen.height * kReplayWindowScale)));
  }
  // The engine's objects go before the window's context does: the run object is freed first.
  auto run = std::make_unique<WindowRun>(o, out, err);
  if (replay) run->PlayRecording(std::move(*replay));
  return run->Run();
}

}  // namespace bc
