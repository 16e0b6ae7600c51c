/*
 * Links the running levels to the player's progress, the screens and the save. Once attached,
 * LevelEndWatch notes scene loads and level ends from the engine's callbacks, and Update collects
 * each note once, passing it to the screens. A result is recorded before it is shown, and a win is
 * also written to the save.
 */
#include "shell/GameShell.h"

#include "tools/RunSummary.h"
#include "horde/WallHealth.h"
#include "platform/Button.h"
#include "shell/ShellSection.h"

namespace bc {

std::optional<LevelResult> LevelEndWatch::TakeEnd() {
  std::optional<LevelResult> out;
  // The swap leaves end_ empty, so a result is handed out once.
  out.swap(end_);
  return out;
}

bool LevelEndWatch::SceneLoadedSinceLastCall() {
  const bool loaded = loaded_;
  loaded_ = false;
  return loaded;
}

void LevelEndWatch::OnSceneLoaded(Engine& engine, int buildIndex, const std::string&) {
  index_ = buildIndex;
  start_ = engine.Now();
  decided_ = false;
  loaded_ = true;
  // A result not taken before the next load is dropped, so it cannot be credited to the new level.
  end_.reset();
}

void LevelEndWatch::OnFrameEnd(Engine& engine) {
  // One result per load: later frames of a decided level are ignored until OnSceneLoaded clears
  // decided_.
  if (decided_ || index_ < 0) return;
  const Outcome outcome = LevelOutcome(engine);
  if (outcome == Outcome::running) return;
  decided_ = true;
  const WallHealth* wall = engine.FindOne<WallHealth>();
  // A scene without a wall reports zero health. Time runs from the load: loaded at 12 and ended at
  // 75 gives 63.
  end_ = LevelResult{outcome == Outcome::won, wall ? wall->Health : 0.0f, engine.Now() - start_};
}

std::vector<std::string> GameShell::NamesOf(const SceneList& scenes) {
  std::vector<std::string> names;
  for (const SceneEntry& e : scenes.Entries()) names.push_back(e.name);
  return names;
}

GameShell::GameShell(SaveFile& save, const SceneList& scenes)
    : save_(save), scenes_(scenes), progress_(NamesOf(scenes), save.Data()), screens_(progress_, save.Data().settings) {
  hint_.SetEnabled(save.Data().settings.hint);
}

GameShell::~GameShell() { Detach(); }

void GameShell::Attach(Engine& engine) {
  // Leaving the old engine first keeps the observers from being registered twice. The engine must
  // outlive this attachment, since Detach calls into it.
  Detach();
  engine_ = &engine;
  for (EngineObserver* o : {static_cast<EngineObserver*>(&cues_), static_cast<EngineObserver*>(&hint_),
                            static_cast<EngineObserver*>(&endWatch_), static_cast<EngineObserver*>(&motion_)})
    engine.AddObserver(o);
}

void GameShell::Detach() {
  if (!engine_) return;
  engine_->RemoveObserver(&cues_);
  engine_->RemoveObserver(&hint_);
  engine_->RemoveObserver(&endWatch_);
  engine_->RemoveObserver(&motion_);
  engine_ = nullptr;
}

StarThresholds GameShell::ThresholdsOf(Engine& engine, int index) const {
  const SceneEntry* entry = scenes_.At(index);
  // An unknown index or a scene that cannot be loaded falls back to the default thresholds; the
  // loader's messages are not passed on.
  if (!entry) return {};
  std::vector<std::string> errors;
  const SceneDesc* scene = engine.Loader().LoadFile(entry->file, errors);  // cached by the load itself
  return scene ? ReadLevelShell(*scene).stars : StarThresholds{};
}

void GameShell::Update(Engine& engine, std::ostream& log) {
  hint_.SetEnabled(GetSettings().hint);
  motion_.SetShakeEnabled(GetSettings().screenShake);
  // The start is reported before the end, so a level that loads and ends between two updates still
  // reaches the screens in order.
  if (endWatch_.SceneLoadedSinceLastCall()) screens_.LevelStarted(endWatch_.SceneIndex());
  const std::optional<LevelResult> end = endWatch_.TakeEnd();
  if (!end) return;
  const int index = endWatch_.SceneIndex();
  const RecordedResult recorded = progress_.Record(index, *end, ThresholdsOf(engine, index));
  screens_.LevelEnded(*end, recorded);
  if (end->won) WriteSave(log);
}

void GameShell::WriteSave(std::ostream& log) {
  std::string error;
  const bool written = save_.Write(error);
  // The file may have been found damaged on the way (another program wrote it meanwhile).
  if (const std::string notice = save_.TakeNotice(); !notice.empty() && notice != error) log << notice << "\n";
  // Only the first failure is logged, though later wins still try to write.
  if (written || writeFailed_) return;
  writeFailed_ = true;
  log << "barricade: the save was not written: " << error << "\n";
}

const Button* GameShell::LockedNextButton(const Engine& engine) const {
  const int next = engine.ActiveSceneIndex() + 1;
  // Zero or less means no level is active; the last level has no next one, and an unlocked one
  // needs no padlock.
  if (next <= 0 || next >= progress_.LevelCount() || progress_.IsUnlocked(next)) return nullptr;
  const Button* found = nullptr;
  engine.VisitClass<Button>(false, [&](Button& b) {
    if (b.IsActiveAndEnabled() && b.Object()->ActiveInHierarchy() && b.operation == "NextScene") found = &b;
    // The search goes on only while nothing has been found.
    return found == nullptr;
  });
  return found;
}

int GameShell::GameFramesPerStep() const {
  // No game frames pass while a screen holds the game. Otherwise a speed of 2 or more gives two
  // per step, and anything lower gives one.
  if (!screens_.GameRuns()) return 0;
  return GetSettings().gameSpeed >= 2 ? 2 : 1;
}

}  // namespace bc
