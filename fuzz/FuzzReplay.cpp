// libFuzzer target: a replay file (`barricade run --replay FILE`, docs/replays.md), read and then
// played: its pointer and screen sizes, with its seed, step and --set values, on the first shipped
// level, for at most kMostFrames frames. Reading and playing must both end: a crash, a sanitizer
// report or a hang in either is a finding. (The level is always the shipped first one: the
// header's level and hash name files, which a fuzzer cannot make match.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "GameClasses.h"
#include "tools/PointerFeed.h"
#include "tools/Replay.h"
#include "tools/TimeLimits.h"
#include "platform/Engine.h"
#include "platform/LevelLoader.h"
#include "platform/SceneList.h"

namespace {

/// About 25 s of game time at 1/60 s: past the first swipes of the seed replay (frame 1014 on).
constexpr long long kMostFrames = 1500;

/// The --set values as the run would take them; false when the run would refuse them.
bool Overrides(const bc::Replay& replay, std::vector<bc::FieldOverride>& out) {
  if (!bc::FieldSetTwice(replay.overrides).empty()) return false;
  for (const std::string& text : replay.overrides) {
    bc::FieldOverride o;
    std::string error;
    if (!bc::ParseOverride(text, o, error)) return false;
    out.push_back(o);
  }
  return true;
}

void Play(bc::Replay replay) {
  // The reader bounds a replay to a day of game time; one that passed it unbounded is a finding.
  const long long frames = replay.frames >= 0 ? replay.frames : (replay.events.empty() ? 0 : replay.events.back().frame);
  if (static_cast<double>(frames) * replay.step > bc::cli::kLongestSeconds + replay.step) std::abort();
  std::vector<bc::FieldOverride> overrides;
  if (!Overrides(replay, overrides)) return;
  bc::Engine engine(replay.seed);
  engine.Loader().SetOverrides(std::move(overrides));
  engine.Loader().SetLevelsDir(BARRICADE_SOURCE_DIR "/levels");
  bc::InstallServices(engine);
  engine.GetLog().SetEcho(false);
  engine.SetSceneList(bc::SceneList({{"Level1", BARRICADE_SOURCE_DIR "/levels/level1.json"}}));
  std::vector<std::string> errors;
  if (!engine.LoadSceneNow(0, errors)) return;  // a --set value the level refuses
  engine.SetScreenSize(replay.screen.width, replay.screen.height);
  const double step = replay.step;
  bc::PointerFeed pointer;
  pointer.replay = std::make_unique<bc::ReplayPlayer>(std::move(replay));
  for (long long f = 0; f < frames && f < kMostFrames; ++f) {
    pointer.BeforeFrame(engine, step);
    engine.Frame(step);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (bc::RegisterAllClasses(), true);
  (void)registered;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto replay = bc::Replay::Parse(text, "fuzzed.replay", error)) Play(std::move(*replay));
  return 0;
}
