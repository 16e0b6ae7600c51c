#pragma once
// A batch's report, made from its rows alone: summary.md, and plots drawn by gnuplot.
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tools/BatchTable.h"

namespace bc {

/// What one wave of one level and variant cost, over the runs that fought it (waves.csv).
struct WaveSummary {
  int fought = 0, beaten = 0;
  double timeP50 = 0.0, timeP90 = 0.0;  ///< seconds, of the runs that beat it
  double meanDamage = 0.0;              ///< wall health taken, per run that fought it
  double meanKills = 0.0;
  std::vector<std::pair<std::string, double>> damageByTemplate;  ///< template, share of the wave's damage
};

/// What one level and variant came to.
struct VariantStats {
  std::string level;
  std::string variant;
  int runs = 0, won = 0, lost = 0, undecided = 0, crashed = 0;
  double winRate = 0.0;  ///< won / decided runs
  double winLow = 0.0, winHigh = 1.0;  ///< its 95 % Wilson interval
  double timeP10 = 0.0, timeP50 = 0.0, timeP90 = 0.0;      ///< decided runs
  double healthP10 = 0.0, healthP50 = 0.0, healthP90 = 0.0;  ///< decided runs, a fallen wall as 0
  double wonTimeP10 = 0.0, wonTimeP50 = 0.0, wonTimeP90 = 0.0;     ///< game time of the won runs
  double lostTimeP10 = 0.0, lostTimeP50 = 0.0, lostTimeP90 = 0.0;  ///< and of the lost ones
  std::vector<WaveSummary> waveSummaries;  ///< [w - 1], from the runs' waves
  int waves = 0;                    ///< the most waves any of its runs has
  std::vector<int> lossesAtWave;    ///< [w - 1]: losses while wave w was fought
  std::vector<int> reachedWave;     ///< [w - 1]: runs that fought wave w (crashed runs left out)
  std::vector<double> lossShare;    ///< [w - 1]: lossesAtWave / reachedWave, 0 when none reached it
  std::vector<double> lossLow, lossHigh;  ///< its 95 % Wilson interval
  const BatchRow* best = nullptr;   ///< runs ranked: won before undecided before lost, then by
  const BatchRow* median = nullptr;  ///< wall health, waves beaten and time (see docs/batch.md)
  const BatchRow* worst = nullptr;
};

/// Planned runs of one level and variant that a report has no row for.
struct MissingRuns {
  std::string level;
  std::string variant;
  std::vector<std::uint64_t> seeds;  ///< ascending
};

/// What a report says besides its rows: why it may hold fewer runs than its plan.
struct ReportNotes {
  std::vector<std::string> notices;  ///< shown in bold under the title (a stop, a merge's gap)
  std::vector<MissingRuns> missing;  ///< listed in a section of their own
};

/// Seeds as a person reads them: "1..4, 7, 10, 12, …, 20" (runs of three or more evenly
/// spaced seeds shortened), at most `limit` items before "and N more".
std::string SeedList(const std::vector<std::uint64_t>& seeds, std::size_t limit = 12);

/// Runs whose wall samples a report keeps per level and variant: the lowest seeds of each outcome.
inline constexpr int kSampledWon = 3, kSampledLost = 3, kSampledUndecided = 1;

/// Keeps the samples of the runs a report draws over time: per level and variant the
/// kSampledWon won, kSampledLost lost and kSampledUndecided undecided runs of the lowest seeds.
/// The same however the work was sharded: a shard keeps at least the ones the whole would.
std::vector<WallSample> PickSampledRuns(const std::vector<BatchRow>& rows, std::vector<WallSample> samples);

/// Groups rows (in canonical order) by level and variant. The stats point into `rows`.
std::vector<VariantStats> Summarize(const std::vector<BatchRow>& rows);

/// The report as Markdown; `plots` are PNG file names beside it, shown at its end. The notes'
/// notices (a batch stopped before its end, runs a merge lacks) are shown under the title.
std::string SummaryMarkdown(const std::vector<BatchRow>& rows, const std::vector<std::string>& plots,
                            const ReportNotes& notes = {});

/// A text for a gnuplot string in double quotes.
std::string GnuplotString(const std::string& text);
/// A text as one word of a shell command, in single quotes.
std::string ShellQuote(const std::string& text);

/// Draws the plots into `dir` with gnuplot (data and script in dir/plot-data). Returns the PNG
/// names made; an empty list, with the reason in `err`, when gnuplot is missing or fails.
std::vector<std::string> DrawPlots(const std::string& dir, const std::vector<BatchRow>& rows,
                                   const std::vector<WallSample>& samples, std::ostream& err);

/// Writes runs.csv, samples.csv, the plots (unless `plots` is false) and summary.md into `dir`.
bool WriteReport(const std::string& dir, const std::vector<BatchRow>& rows, const std::vector<WallSample>& samples,
                 bool plots, std::ostream& err, const ReportNotes& notes = {});

}  // namespace bc
