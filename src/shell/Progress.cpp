/*
 * Derives which levels are won or open from the save's records, and updates those records after a
 * win. Records are found by scene name, while unlocking follows the position in the list. Record
 * changes the data in memory and writes no file.
 */
#include "shell/Progress.h"

#include "shell/Stars.h"

namespace bc {

bool Progress::IsWon(int index) const { return index >= 0 && index < LevelCount() && RecordOf(index).won; }

bool Progress::IsUnlocked(int index) const {
  if (index < 0 || index >= LevelCount()) return false;
  return index == 0 || IsWon(index - 1);
}

LevelRecord Progress::RecordOf(int index) const {
  if (index < 0 || index >= LevelCount()) return {};
  const auto it = save_.levels.find(NameOf(index));
  return it == save_.levels.end() ? LevelRecord{} : it->second;
}

int Progress::ContinueIndex() const {
  for (int i = 0; i < LevelCount(); ++i)
    if (!IsWon(i)) return i;
  return 0;
}

RecordedResult Progress::Record(int index, const LevelResult& result, const StarThresholds& thresholds) {
  RecordedResult out;
  if (index < 0 || index >= LevelCount()) return out;
  out.stars = StarsFor(result.won, result.wallHealth, thresholds);
  if (!result.won) return out;  // a loss takes nothing away and adds nothing
  // Must be read before r.won is set, since that win is what opens the next level.
  const bool nextWasLocked = index + 1 < LevelCount() && !IsUnlocked(index + 1);
  LevelRecord& r = save_.levels[NameOf(index)];
  out.firstWin = !r.won;
  out.newBestStars = out.stars > r.bestStars;
  out.newBestHealth = result.wallHealth > r.bestWallHealth;
  r.won = true;
  // The two bests are kept apart: after 2 stars with 40 health, a win with 1 star and 55 leaves 2
  // and 55.
  if (out.newBestStars) r.bestStars = out.stars;
  if (out.newBestHealth) r.bestWallHealth = result.wallHealth;
  out.unlockedNext = nextWasLocked;
  return out;
}

}  // namespace bc
