#pragma once
// The rules of progress through the scene list: which levels are open, where Play continues,
// and what a finished level leaves in the save.
#include <string>
#include <vector>

#include "shell/SaveData.h"
#include "shell/ShellSection.h"

namespace bc {

/// How a level ended, as the shell saw it.
struct LevelResult {
  bool won = false;
  float wallHealth = 0.0f;  ///< wall health left, 0–100
  double time = 0.0;        ///< seconds of game time from the scene's start to its end
};

/// What recording a result changed, for the end screen.
struct RecordedResult {
  int stars = 0;
  bool newBestStars = false;   ///< more stars than any earlier win (the first win included)
  bool newBestHealth = false;  ///< more wall health left than any earlier win
  bool firstWin = false;
  bool unlockedNext = false;   ///< the next scene of the list opened with this win
};

/// Progress over the scenes of the list (by name, in build order) kept in a save.
class Progress {
 public:
  Progress(std::vector<std::string> sceneNames, SaveData& save) : names_(std::move(sceneNames)), save_(save) {}

  int LevelCount() const { return static_cast<int>(names_.size()); }
  const std::string& NameOf(int index) const { return names_.at(static_cast<std::size_t>(index)); }
  /// The first level is always open; any other opens once the one before it is won.
  bool IsUnlocked(int index) const;
  bool IsWon(int index) const;
  /// The record of a level (a fresh one when never played).
  LevelRecord RecordOf(int index) const;
  /// Where Play continues: the first level not yet won, or the first level once all are won.
  int ContinueIndex() const;
  /// Keeps the result of a level's end in the save, with its stars from `thresholds`.
  RecordedResult Record(int index, const LevelResult& result, const StarThresholds& thresholds);

 private:
  std::vector<std::string> names_;
  SaveData& save_;
};

}  // namespace bc
