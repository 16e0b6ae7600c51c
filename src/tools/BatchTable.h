#pragma once
// The rows of a batch: one per run, the only thing a report is made from. Written and read as
// CSV (runs.csv, samples.csv), so shards from many machines merge into the same report.
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bc {

/// How a batch run ended: decided, still running at the cap, or its worker process died.
enum class BatchOutcome { won, lost, undecided, crashed };

const char* BatchOutcomeName(BatchOutcome outcome);
std::optional<BatchOutcome> BatchOutcomeFromName(std::string_view name);

/// The label of a run without any --set or --sweep value.
inline constexpr const char* kDefaultVariant = "defaults";

/// One wave of one run (waves.csv): what it cost the wall and what it cost the horde.
struct WaveStat {
  int wave = 0;             ///< 1, 2, ...
  std::string status;       ///< "beaten", "fell" (the wall fell while it was fought) or "fighting" (at the cap)
  double start = 0.0;       ///< game time its spawners began sending it, 2 decimals
  double time = 0.0;        ///< seconds from its start until its last zombie was gone (or the run ended)
  int zombies = 0;          ///< zombies sent
  int kills = 0;
  double wallDamage = 0.0;  ///< wall health its zombies took, 2 decimals
  std::vector<std::pair<std::string, double>> damageByTemplate;  ///< zombie template, health taken
  std::vector<std::pair<std::string, int>> killsByWeapon;        ///< the killing weapon's template, kills
  bool operator==(const WaveStat&) const = default;
};

/// One run. Numbers carry the precision `barricade run` prints, so a row compares with a replay.
struct BatchRow {
  std::string level;    ///< the scene's name in the scene list, or the file given with --scene
  std::string variant;  ///< its overrides ("WallHealth.healthDecreaseSpeed=1.5 ..."), or "defaults"
  std::uint64_t seed = 0;
  BatchOutcome outcome = BatchOutcome::crashed;
  double gameTime = 0.0;    ///< seconds, 2 decimals
  double wallHealth = 0.0;  ///< what the wall has left, 2 decimals (0 once it fell)
  int kills = 0;
  int wavesBeaten = 0;
  int waves = 0;
  int lossWave = 0;  ///< the wave being fought when the wall fell; 0 unless lost
  int badges = 0;
  int shuffles = 0;
  int swipes = 0;
  long long frames = 0;
  std::string command;     ///< the `barricade run` command that replays it
  double wallClock = 0.0;  ///< seconds this machine took; the one column that differs between machines
  std::vector<WaveStat> waveStats;  ///< every wave it fought, in order (waves.csv, not runs.csv)
};

/// The wall's health at one moment of a sampled run (samples.csv).
struct WallSample {
  std::string level;
  std::string variant;
  std::uint64_t seed = 0;
  double time = 0.0;
  double health = 0.0;
};

/// Compares texts with runs of digits as numbers, so "Level2" < "Level10" and "0.5" < "1.5" < "10".
bool NaturalLess(std::string_view a, std::string_view b);

/// The canonical order of rows (level, variant, seed), the same however the work was split.
void SortRows(std::vector<BatchRow>& rows);
void SortSamples(std::vector<WallSample>& samples);

/// One CSV field, quoted when it holds a comma, quote or line break.
std::string CsvField(std::string_view text);
/// Splits one CSV record (fields may be quoted); nullopt for an unclosed quote.
std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line);

void WriteRowsCsv(const std::vector<BatchRow>& rows, std::ostream& out);
/// waves.csv: a row per run and wave fought, in the rows' order.
void WriteWavesCsv(const std::vector<BatchRow>& rows, std::ostream& out);
/// Reads waves.csv into the waveStats of `rows` (found by level, variant and seed); a wave row of
/// a run that `rows` lacks is an error.
bool ReadWavesCsv(std::istream& in, const std::string& name, std::vector<BatchRow>& rows, std::string& error);
void WriteSamplesCsv(const std::vector<WallSample>& samples, std::ostream& out);
/// Reads runs.csv; false with "name:line: what is wrong" in `error` on a bad file.
bool ReadRowsCsv(std::istream& in, const std::string& name, std::vector<BatchRow>& rows, std::string& error);
bool ReadSamplesCsv(std::istream& in, const std::string& name, std::vector<WallSample>& samples, std::string& error);

/// Joins rows from several shards in canonical order. A run present twice must be the same run
/// (its wall-clock aside); otherwise false with the run named in `error`.
bool MergeRows(std::vector<BatchRow> rows, std::vector<BatchRow>& merged, std::string& error);
/// Joins samples in canonical order, dropping exact repeats.
std::vector<WallSample> MergeSamples(std::vector<WallSample> samples);

}  // namespace bc
