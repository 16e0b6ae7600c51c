/*
 * Turns a recording back into run options, and a run's options into the header of a new recording.
 * PrepareReplay overwrites the caller's options with the recorded values, lets BuildSceneList find
 * the level file they lead to, and compares its content hash with the recorded one.
 * RecordingHeader fills the same fields, so what one stores the other must be able to read back.
 */
#include "tools/RunReplay.h"

#include "platform/SceneList.h"

namespace bc {

std::optional<Replay> PrepareReplay(RunOptions& o, std::ostream& err) {
  std::string error;
  auto replay = Replay::Load(o.replayFile, error);
  if (!replay) {
    err << error << "\n";
    return std::nullopt;
  }
  if (!o.overrides.empty()) {
    err << "--set and --replay: a replay plays with the values it was recorded with\n";
    return std::nullopt;
  }
  o.overrides = replay->overrides;
  // A level of 0 or more is a build index, and BuildSceneList looks at the index only while
  // sceneFile is empty.
  o.sceneFile = replay->level >= 0 ? "" : replay->scene;
  o.level = replay->level;
  o.seed = replay->seed;
  o.dt = replay->step;
  o.untilEnd = false;
  long long frames = replay->frames;
  // A negative count has no length to offer, so the last event's frame stands in: a last event at
  // frame 120 replays 120 frames.
  if (frames < 0) {
    frames = replay->events.empty() ? 0 : replay->events.back().frame;
    err << o.replayFile << ": the recording was cut short; replaying its " << frames << " frames\n";
  }
  o.duration = static_cast<double>(frames) * replay->step;

  SceneList list;
  int start = 0;
  const std::string header = o.replayFile + ":" + std::to_string(replay->headerLine) + ": ";
  const std::string named = replay->level >= 0 ? "\"level\" " + std::to_string(replay->level) : "\"scene\"";
  if (!BuildSceneList(o, list, start, err, header + named)) return std::nullopt;
  const std::string file = list.At(start)->file;
  const std::string hash = ContentHash(file, error);
  if (hash.empty()) {
    err << header << named << ": " << error << "\n";
    return std::nullopt;
  }
  if (hash != replay->contentHash) {
    err << o.replayFile << ": recorded on " << replay->scene << " (" << replay->contentHash << "), but " << file
        << " is now " << hash << ": the level has changed, so the replay would play another game\n";
    return std::nullopt;
  }
  if (replay->version != ProgramVersion())
    err << o.replayFile << ": recorded by barricade " << replay->version << ", played by " << ProgramVersion()
        << "; the game may differ\n";
  return replay;
}

std::optional<Replay> RecordingHeader(const RunOptions& o, const SceneList& list, int start, ScreenSize screen,
                                      std::ostream& err) {
  Replay r;
  r.version = ProgramVersion();
  r.scene = list.At(start) ? list.At(start)->file : o.sceneFile;
  // The -1 tells PrepareReplay to go by the scene path instead of a build index.
  r.level = o.sceneFile.empty() ? start : -1;
  std::string error;
  r.contentHash = ContentHash(r.scene, error);
  if (r.contentHash.empty()) {
    err << error << "\n";
    return std::nullopt;
  }
  r.seed = o.seed;
  r.step = o.dt;
  r.overrides = o.overrides;
  r.screen = screen;
  return r;
}

}  // namespace bc
