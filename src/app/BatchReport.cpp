/*
 * Turns the rows of finished runs into a report folder: CSV files, a Markdown summary and, when
 * gnuplot runs, plots. Rows are grouped by level and variant and boiled down to figures per group;
 * the tables, the plot data and the gnuplot script are all built from those figures. The figures
 * keep pointers into the caller's rows, so the rows must stay alive and unmoved while they are
 * used. Plots are drawn before the summary is written, because the summary links the images that
 * were made.
 */
#include "app/BatchReport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/BatchStats.h"

namespace bc {

namespace fs = std::filesystem;

namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value + 0.0);  // + 0.0: no "-0.0"
  return text;
}

// Takes a share from 0 to 1: 0.125 gives "12.5 %".
std::string Percent(double share) { return Fixed(100.0 * share, 1) + " %"; }

// The runs that count for win rates, times and wall health; undecided and crashed runs have no
// final result to measure.
bool Decided(const BatchRow& r) { return r.outcome == BatchOutcome::won || r.outcome == BatchOutcome::lost; }

// Lower is better. An undecided run ranks between a win and a loss, since its wall had not fallen
// when it was stopped.
int OutcomeRank(BatchOutcome o) {
  switch (o) {
    case BatchOutcome::won: return 0;
    case BatchOutcome::undecided: return 1;
    case BatchOutcome::lost: return 2;
    case BatchOutcome::crashed: break;
  }
  return 3;
}

/// Better first: a win with more wall left sooner; a loss that beat more waves and held out longer.
bool BetterRun(const BatchRow* a, const BatchRow* b) {
  // Each key decides only when the ones before it tie, which keeps this a strict ordering as
  // std::stable_sort requires.
  if (OutcomeRank(a->outcome) != OutcomeRank(b->outcome)) return OutcomeRank(a->outcome) < OutcomeRank(b->outcome);
  if (a->wavesBeaten != b->wavesBeaten) return a->wavesBeaten > b->wavesBeaten;
  if (a->wallHealth != b->wallHealth) return a->wallHealth > b->wallHealth;
  // Time counts in opposite directions: of two wins the 90 s one beats the 120 s one, of two
  // losses the 120 s one does.
  if (a->gameTime != b->gameTime) return a->outcome == BatchOutcome::won ? a->gameTime < b->gameTime : a->gameTime > b->gameTime;
  // The seed settles full ties, so the picked runs do not depend on the order of the rows.
  return a->seed < b->seed;
}

/// The last wave a run fought: the one it fell at, or the one after those it beat.
int LastWaveFought(const BatchRow& r, int waves) {
  // The cap matters for a win: 5 of 5 waves beaten would give wave 6, which does not exist, so it
  // counts as wave 5.
  return r.outcome == BatchOutcome::lost ? r.lossWave : std::min(r.wavesBeaten + 1, waves);
}

/// Losses at each wave as a share of the runs that got that far: a loss at the last wave of
/// a level most runs never reach says more than its count among all runs.
void TallyWaves(const std::vector<const BatchRow*>& played, VariantStats& s) {
  // Needs `s.waves` to be final, since it sizes all five lists. Wave w is kept at index w - 1.
  const auto waves = static_cast<std::size_t>(s.waves);
  s.lossesAtWave.assign(waves, 0);
  s.reachedWave.assign(waves, 0);
  for (const BatchRow* r : played) {
    // A loss wave outside 1 to `s.waves` has no slot in the list, so it is not counted at any
    // wave.
    if (r->outcome == BatchOutcome::lost && r->lossWave >= 1 && r->lossWave <= s.waves)
      ++s.lossesAtWave[static_cast<std::size_t>(r->lossWave - 1)];
    // A run reached every wave up to its last: a loss at wave 3 of 5 adds one to waves 1, 2 and 3,
    // and a win adds one to all five.
    for (int w = 1; w <= std::min(LastWaveFought(*r, s.waves), s.waves); ++w) ++s.reachedWave[static_cast<std::size_t>(w - 1)];
  }
  s.lossShare.assign(waves, 0.0);
  s.lossLow.assign(waves, 0.0);
  // A wave that no run reached keeps share 0 with the interval 0 to 1: nothing is known about it.
  s.lossHigh.assign(waves, 1.0);
  for (std::size_t w = 0; w < waves; ++w) {
    // Skipping here also keeps the division below from dividing by zero.
    if (s.reachedWave[w] == 0) continue;
    s.lossShare[w] = static_cast<double>(s.lossesAtWave[w]) / s.reachedWave[w];
    const Interval ci = WilsonInterval(s.lossesAtWave[w], s.reachedWave[w]);
    s.lossLow[w] = ci.low;
    s.lossHigh[w] = ci.high;
  }
}

// Expects a group with at least one row, all of one level and variant, because the names are read
// from its first row. Three sets of runs come out of it: all for the counts, those that did not
// crash for waves and ranking, and the decided ones for win rate and percentiles.
VariantStats Tally(const std::vector<const BatchRow*>& group) {
  VariantStats s;
  s.level = group.front()->level;
  s.variant = group.front()->variant;
  std::vector<double> times, health;
  std::vector<const BatchRow*> played;
  for (const BatchRow* r : group) {
    ++s.runs;
    switch (r->outcome) {
      case BatchOutcome::won: ++s.won; break;
      case BatchOutcome::lost: ++s.lost; break;
      case BatchOutcome::undecided: ++s.undecided; break;
      // This `continue` belongs to the loop, not the switch: a crashed run is counted and then
      // left out of everything below.
      case BatchOutcome::crashed: ++s.crashed; continue;
    }
    played.push_back(r);
    s.waves = std::max(s.waves, r->waves);
    // An undecided run stays in `played`, so it counts for the waves reached and can be picked for
    // replay, but its time and wall health would distort the percentiles.
    if (!Decided(*r)) continue;
    times.push_back(r->gameTime);
    // Health below zero counts as zero, so the overshoot of the last hit does not pull the
    // percentiles down.
    health.push_back(std::max(0.0, r->wallHealth));
  }
  // Only after the loop, when `s.waves` holds the largest wave count of the group.
  TallyWaves(played, s);
  const int decided = s.won + s.lost;
  // 3 won, 1 lost and 2 undecided give 3 / 4 = 0.75. With no decided run the rate is 0, so read it
  // together with the counts.
  s.winRate = decided ? static_cast<double>(s.won) / decided : 0.0;
  const Interval ci = WilsonInterval(s.won, decided);
  s.winLow = ci.low;
  s.winHigh = ci.high;
  s.timeP10 = Percentile(times, 10);
  s.timeP50 = Percentile(times, 50);
  s.timeP90 = Percentile(times, 90);
  s.healthP10 = Percentile(health, 10);
  s.healthP50 = Percentile(health, 50);
  s.healthP90 = Percentile(health, 90);
  // The three picks below rely on this order, best run first.
  std::stable_sort(played.begin(), played.end(), BetterRun);
  // When every run of the group crashed there is nothing to pick, and ReplayTable skips picks that
  // are null.
  if (!played.empty()) {
    s.best = played.front();
    // With an even number of runs this takes the better of the middle two: 4 runs give index 1, 5
    // runs give index 2.
    s.median = played[(played.size() - 1) / 2];
    s.worst = played.back();
  }
  return s;
}

// Backticks make Markdown show a command literally. In a table the result still has to go through
// Cell.
std::string Code(const std::string& text) { return "`" + text + "`"; }

/// A table cell: Markdown tables break on a bare "|".
std::string Cell(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

void WinRateTable(const std::vector<VariantStats>& stats, std::ostream& md) {
  md << "## Win rate\n\n"
     << "| Level | Variant | Runs | Won | Lost | Undecided | Crashed | Win rate | 95 % interval |\n"
     << "|---|---|---:|---:|---:|---:|---:|---:|---|\n";
  for (const VariantStats& s : stats)
    md << "| " << Cell(s.level) << " | " << Cell(s.variant) << " | " << s.runs << " | " << s.won << " | " << s.lost
       << " | " << s.undecided << " | " << s.crashed << " | " << Percent(s.winRate) << " | "
       << Fixed(100.0 * s.winLow, 1) << " – " << Percent(s.winHigh) << " |\n";
  md << "\n";
}

void SpreadTable(const std::vector<VariantStats>& stats, std::ostream& md) {
  md << "## Game time and wall health left\n\n"
     << "Over decided runs; p10 / p50 / p90 are the 10th, 50th and 90th percentiles.\n\n"
     << "| Level | Variant | Game time p10 / p50 / p90 (s) | Wall health left p10 / p50 / p90 |\n"
     << "|---|---|---|---|\n";
  for (const VariantStats& s : stats)
    md << "| " << Cell(s.level) << " | " << Cell(s.variant) << " | " << Fixed(s.timeP10, 1) << " / "
       << Fixed(s.timeP50, 1) << " / " << Fixed(s.timeP90, 1) << " | " << Fixed(s.healthP10, 1) << " / "
       << Fixed(s.healthP50, 1) << " / " << Fixed(s.healthP90, 1) << " |\n";
  md << "\n";
}

/// "2 of 40: 5.0 % (1.4 – 16.5 %)"; just "0 of 0" for a wave no run reached.
std::string WaveCell(const VariantStats& s, std::size_t w) {
  std::string cell = std::to_string(s.lossesAtWave[w]) + " of " + std::to_string(s.reachedWave[w]);
  if (s.reachedWave[w] == 0) return cell;
  return cell + ": " + Percent(s.lossShare[w]) + " (" + Fixed(100.0 * s.lossLow[w], 1) + " – " + Percent(s.lossHigh[w]) + ")";
}

// The table is as wide as the level with the most waves; a group with fewer gets empty cells at
// the end of its row.
void LossTable(const std::vector<VariantStats>& stats, std::ostream& md) {
  int waves = 0;
  for (const VariantStats& s : stats) waves = std::max(waves, s.waves);
  md << "## Where losses happen\n\n"
     << "Losses by the wave being fought when the wall fell, of the runs that reached that wave, with the\n"
     << "share's 95 % Wilson interval.\n\n| Level | Variant | Losses |";
  for (int w = 1; w <= waves; ++w) md << " Wave " << w << " |";
  md << "\n|---|---|---:|";
  for (int w = 1; w <= waves; ++w) md << "---:|";
  md << "\n";
  for (const VariantStats& s : stats) {
    md << "| " << Cell(s.level) << " | " << Cell(s.variant) << " | " << s.lost << " |";
    // The test on `s.waves` must come before the call: the group's lists are only that long, and
    // WaveCell indexes them directly.
    for (int w = 1; w <= waves; ++w) md << " " << (w <= s.waves ? WaveCell(s, static_cast<std::size_t>(w - 1)) : "") << " |";
    md << "\n";
  }
  md << "\n";
}

// One run can fill several lines: a group with a single played run shows it as best, median and
// worst.
void ReplayTable(const std::vector<VariantStats>& stats, std::ostream& md) {
  md << "## Runs to replay\n\n"
     << "The best, median and worst run of each variant, ranked by outcome, waves beaten, wall health left\n"
     << "and game time.\n\n"
     << "| Level | Variant | Run | Outcome | Game time (s) | Wall health | Command |\n"
     << "|---|---|---|---|---:|---:|---|\n";
  for (const VariantStats& s : stats) {
    const std::pair<const char*, const BatchRow*> picks[] = {{"best", s.best}, {"median", s.median}, {"worst", s.worst}};
    for (const auto& [which, r] : picks) {
      if (!r) continue;
      // Cell goes around Code and not inside it, because a "|" splits a Markdown table cell even
      // between backticks.
      md << "| " << Cell(s.level) << " | " << Cell(s.variant) << " | " << which << " | "
         << BatchOutcomeName(r->outcome) << " | " << Fixed(r->gameTime, 2) << " | " << Fixed(r->wallHealth, 2)
         << " | " << Cell(Code(r->command)) << " |\n";
    }
  }
  md << "\n";
}

// Lists the runs with one outcome in the order of `rows`, each with its command. Nothing is
// written when there are none, so a heading in the summary means there is something to look at.
void ListRuns(const std::vector<BatchRow>& rows, BatchOutcome which, const std::string& title,
              const std::string& note, std::ostream& md) {
  std::vector<const BatchRow*> found;
  for (const BatchRow& r : rows)
    if (r.outcome == which) found.push_back(&r);
  if (found.empty()) return;
  md << "## " << title << "\n\n" << note << "\n\n";
  for (const BatchRow* r : found)
    md << "- " << r->level << ", " << r->variant << ", seed " << r->seed << ": " << Code(r->command) << "\n";
  md << "\n";
}

// Says which planned runs the figures lack, so that a partly merged batch is not read as a whole
// one.
void MissingSection(const std::vector<MissingRuns>& missing, std::ostream& md) {
  if (missing.empty()) return;
  md << "## Missing runs\n\n"
     << "Planned runs that no merged folder holds: the tables above leave them out.\n\n"
     << "| Level | Variant | Missing | Seeds |\n|---|---|---:|---|\n";
  for (const MissingRuns& m : missing)
    md << "| " << Cell(m.level) << " | " << Cell(m.variant) << " | " << m.seeds.size() << " | "
       << Cell(SeedList(m.seeds)) << " |\n";
  md << "\n";
}

}  // namespace

// Shortens a list of seeds by folding evenly spaced stretches: 1, 2, 3, 7, 9 becomes "1..3, 7, 9",
// and 10, 20, 30, 40 becomes "10, 20, …, 40". `limit` caps the items written, not the seeds, and a
// folded stretch is one item; with a limit of 2 the first example ends as "1..3, 7 and 1 more".
// The seeds are taken in the order given.
std::string SeedList(const std::vector<std::uint64_t>& seeds, std::size_t limit) {
  std::vector<std::string> items;
  std::size_t k = 0;
  for (; k < seeds.size() && items.size() < limit;) {
    // The longest evenly spaced run from seed k.
    std::size_t end = k + 1;
    if (k + 1 < seeds.size()) {
      // The differences are unsigned and wrap around for falling seeds; an even spacing still
      // compares equal.
      const std::uint64_t step = seeds[k + 1] - seeds[k];
      while (end < seeds.size() && seeds[end] - seeds[end - 1] == step) ++end;
      // Any two seeds are evenly spaced, so a stretch needs three to mean something; a pair is
      // written as two items.
      if (end - k >= 3) {
        const std::string first = std::to_string(seeds[k]), last = std::to_string(seeds[end - 1]);
        items.push_back(step == 1 ? first + ".." + last
                                  : first + ", " + std::to_string(seeds[k + 1]) + ", …, " + last);
        k = end;
        continue;
      }
    }
    // Moves on by one seed only, since the next one may begin a stretch of its own: 1, 5, 6, 7
    // gives "1, 5..7".
    items.push_back(std::to_string(seeds[k++]));
  }
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  // Whatever the limit cut off is counted in seeds, so the reader can tell how long the full list
  // is.
  if (k < seeds.size()) text += " and " + std::to_string(seeds.size() - k) + " more";
  return text;
}

// Makes one entry per unbroken stretch of rows with the same level and variant. Rows of a group
// must therefore stand together: the order A, A, B, A would give three entries, with A split in
// two. The entries come in the order of the rows and point into them.
std::vector<VariantStats> Summarize(const std::vector<BatchRow>& rows) {
  std::vector<VariantStats> stats;
  std::vector<const BatchRow*> group;
  for (const BatchRow& r : rows) {
    if (!group.empty() && (group.front()->level != r.level || group.front()->variant != r.variant)) {
      stats.push_back(Tally(group));
      group.clear();
    }
    group.push_back(&r);
  }
  // The loop closes a group only when the next one begins, so the last group is closed here.
  if (!group.empty()) stats.push_back(Tally(group));
  return stats;
}

// Builds the whole text in memory. `plots` holds image paths as the summary should link them,
// relative to its own folder; the sections for missing, undecided and crashed runs and for plots
// appear only when they have content.
std::string SummaryMarkdown(const std::vector<BatchRow>& rows, const std::vector<std::string>& plots,
                            const ReportNotes& notes) {
  const std::vector<VariantStats> stats = Summarize(rows);
  int won = 0, lost = 0, undecided = 0, crashed = 0;
  for (const VariantStats& s : stats) {
    won += s.won;
    lost += s.lost;
    undecided += s.undecided;
    crashed += s.crashed;
  }
  std::ostringstream md;
  md << "# Bot playthroughs\n\n";
  for (const std::string& notice : notes.notices) md << "**" << notice << "**\n\n";
  md << rows.size() << " runs in " << stats.size() << (stats.size() == 1 ? " level and variant" : " levels and variants")
     << ": " << won << " won, " << lost << " lost, " << undecided << " undecided, " << crashed << " crashed.\n"
     << "Win rates count the decided runs; their intervals are 95 % Wilson score intervals.\n\n";
  WinRateTable(stats, md);
  SpreadTable(stats, md);
  LossTable(stats, md);
  ReplayTable(stats, md);
  MissingSection(notes.missing, md);
  ListRuns(rows, BatchOutcome::undecided, "Undecided runs",
           "Still running when the batch's time cap stopped them; a level should always end.", md);
  ListRuns(rows, BatchOutcome::crashed, "Crashed runs", "Their worker process died; the command replays one alone.",
           md);
  if (!plots.empty()) {
    md << "## Plots\n\n";
    // The file name without its ending serves as the alternative text: "win-rate.png" is shown as
    // "win-rate".
    for (const std::string& p : plots) md << "![" << fs::path(p).stem().string() << "](" << p << ")\n\n";
  }
  // Each section ends with a blank line to part it from the next; after the last one the text is
  // trimmed to a single line end.
  std::string text = md.str();
  while (text.size() > 1 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n') text.pop_back();
  return text;
}

// ---- Plots -------------------------------------------------------------------------------

namespace {

/// A text for a gnuplot string in double quotes.
std::string GnuplotString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Inside double quotes gnuplot reads a backslash as an escape and a quote as the end, so both
    // get a backslash in front.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string GroupLabel(const VariantStats& s) {
  return s.variant == kDefaultVariant ? s.level : s.level + "  " + s.variant;
}

// Single quotes stop the shell from reading anything inside them. A quote in the text closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

/// The share (in %) of a group's decided runs whose wall health left falls in each tenth of 100.
std::vector<double> HealthShares(const std::vector<BatchRow>& rows, const VariantStats& s) {
  std::vector<double> bins(10, 0.0);
  int decided = 0;
  for (const BatchRow& r : rows) {
    if (r.level != s.level || r.variant != s.variant || !Decided(r)) continue;
    // Health 37 falls in bin 3. The clamp puts exactly 100, which would be bin 10, and anything
    // above it into the last bin.
    const int bin = std::clamp(static_cast<int>(std::max(0.0, r.wallHealth) / 10.0), 0, 9);
    bins[static_cast<std::size_t>(bin)] += 1.0;
    ++decided;
  }
  for (double& b : bins) b = decided ? 100.0 * b / decided : 0.0;
  return bins;
}

// Writes the columns that PlotScript and WallOverTimePlot name by number, so a change of columns
// or block order here must be made there too. The folder must exist and `stats` must not be empty,
// as its size is a divisor. The files are closed on return, before gnuplot reads them.
void WritePlotData(const fs::path& data, const std::vector<BatchRow>& rows, const std::vector<VariantStats>& stats,
                   const std::vector<WallSample>& samples) {
  std::ofstream win(data / "win-rate.dat");
  // Columns: position, label, rate, low and high end. The label is quoted because it may contain
  // spaces.
  for (std::size_t k = 0; k < stats.size(); ++k)
    win << k << " " << GnuplotString(GroupLabel(stats[k])) << " " << Fixed(100 * stats[k].winRate, 3) << " "
        << Fixed(100 * stats[k].winLow, 3) << " " << Fixed(100 * stats[k].winHigh, 3) << "\n";
  std::ofstream health(data / "wall-health.dat");
  std::ofstream losses(data / "losses.dat");
  // Each group's points a little aside of the wave's number, so that intervals do not hide each other.
  const double spread = std::min(0.08, 0.6 / static_cast<double>(stats.size()));
  for (std::size_t k = 0; k < stats.size(); ++k) {
    const VariantStats& s = stats[k];
    const std::vector<double> bins = HealthShares(rows, s);
    // Each point sits in the middle of its bin, so bin 3 is drawn at 35. Ten lines are written
    // even for a group without decided runs.
    for (std::size_t b = 0; b < bins.size(); ++b) health << 10 * b + 5 << " " << Fixed(bins[b], 3) << "\n";
    // Two blank lines end a data block in gnuplot; the script picks blocks with `index`.
    health << "\n\n";
    // Centres the groups on the wave: three groups get -0.08, 0 and +0.08. With 20 groups the
    // spread shrinks to 0.03 and the offsets stay within 0.285, clear of the next wave's points.
    const double aside = spread * (static_cast<double>(k) - (static_cast<double>(stats.size()) - 1.0) / 2.0);
    for (std::size_t w = 0; w < s.lossesAtWave.size(); ++w)
      if (s.reachedWave[w] > 0)
        losses << Fixed(static_cast<double>(w + 1) + aside, 3) << " " << Fixed(100.0 * s.lossShare[w], 3) << " " << Fixed(100.0 * s.lossLow[w], 3) << " "
               << Fixed(100.0 * s.lossHigh[w], 3) << "\n";
    losses << "\n\n";
  }
  std::ofstream wall(data / "wall-over-time.dat");
  for (std::size_t k = 0; k < samples.size(); ++k) {
    // A change of seed, variant or level starts a new run, so the samples of one run must stand
    // together. WallOverTimePlot counts blocks by the same test; change both or neither.
    if (k > 0 && (samples[k].seed != samples[k - 1].seed || samples[k].variant != samples[k - 1].variant ||
                  samples[k].level != samples[k - 1].level))
      wall << "\n\n";
    wall << Fixed(samples[k].time, 2) << " " << Fixed(samples[k].health, 2) << "\n";
  }
}

/// One block of wall-over-time.dat per sampled run; each run is drawn in its group's colour.
std::string WallOverTimePlot(const std::vector<VariantStats>& stats, const std::vector<WallSample>& samples) {
  std::vector<std::string> parts;
  std::size_t block = 0;
  std::map<std::pair<std::string, std::string>, std::size_t> colour;
  // The same numbers as in PlotScript, position plus one, so a group has one colour in every plot
  // drawn per group.
  for (std::size_t k = 0; k < stats.size(); ++k) colour[{stats[k].level, stats[k].variant}] = k + 1;
  std::map<std::size_t, bool> titled;
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const WallSample& s = samples[k];
    if (k > 0 && s.seed == samples[k - 1].seed && s.variant == samples[k - 1].variant && s.level == samples[k - 1].level)
      continue;
    // A sampled run whose group has no entry in `stats` falls back to colour 0.
    const std::size_t c = colour.count({s.level, s.variant}) ? colour[{s.level, s.variant}] : 0;
    std::string title = "notitle";
    // Only the first run of a group gets a title; otherwise the legend would repeat the group for
    // every sampled run.
    if (!titled[c]) {
      titled[c] = true;
      title = "title " + GnuplotString(s.variant == kDefaultVariant ? s.level : s.level + "  " + s.variant);
    }
    // The block number goes up once per run, in the order in which WritePlotData wrote the blocks.
    parts.push_back("'plot-data/wall-over-time.dat' index " + std::to_string(block++) +
                    " using 1:2 with lines lw 1.5 lc " + std::to_string(c) + " " + title);
  }
  std::string plot;
  for (std::size_t k = 0; k < parts.size(); ++k) plot += (k ? ", \\\n     " : "plot ") + parts[k];
  return plot + "\n";
}

std::string PlotScript(const std::vector<VariantStats>& stats, const std::vector<WallSample>& samples) {
  // Builds one plot command with a curve per group, joined by commas and gnuplot's line
  // continuation. Curve k reads block k of the file.
  const auto perGroup = [&](const std::string& file, const std::string& style, const std::string& columns = "1:2") {
    std::string plot;
    for (std::size_t k = 0; k < stats.size(); ++k)
      plot += (k ? ", \\\n     " : "plot ") + std::string("'plot-data/") + file + "' index " + std::to_string(k) +
              " using " + columns + " with " + style + " lw 2 lc " + std::to_string(k + 1) + " title " +
              GnuplotString(GroupLabel(stats[k]));
    return plot + "\n";
  };
  // Starts at 1 so that the wave axis, [0.5:1.5] at the least, never has zero or negative width.
  int waves = 1;
  for (const VariantStats& s : stats) waves = std::max(waves, s.waves);
  std::ostringstream gp;
  // `noenhanced` keeps gnuplot from reading an underscore in a level or variant name as a
  // subscript.
  gp << "set terminal pngcairo size 1100,650 font 'DejaVu Sans,11' noenhanced\n"
     << "set grid ytics\nset key below height 2\nset border 3\nset tics nomirror\n";
  // Settings carry over from one plot to the next in a gnuplot script, so this part ends by
  // undoing its rotated labels, x range and fill. Boxes stand at 0, 1, 2 and are 0.6 wide; three
  // groups give the range [-0.6:2.6].
  gp << "\nset output 'win-rate.png'\nset title 'Win rate per level and variant (95 % Wilson interval)'\n"
     << "set ylabel 'won, % of decided runs'\nset yrange [0:105]\nset xrange [-0.6:" << stats.size() - 0.4 << "]\n"
     << "set xtics rotate by -25\nset style fill solid 0.6\nset boxwidth 0.6\n"
     << "plot 'plot-data/win-rate.dat' using 1:3:xtic(2) with boxes lc 1 notitle, \\\n"
     << "     '' using 1:3:4:5 with yerrorbars lc rgb 'black' pt 7 ps 0.6 notitle\n"
     << "set xtics norotate\nunset xrange\nset style fill empty\n";
  gp << "\nset output 'wall-health.png'\nset title 'Wall health left (decided runs)'\n"
     << "set xlabel 'wall health left (bins of 10)'\nset ylabel '% of decided runs'\nset xrange [0:100]\n"
     << "set yrange [0:*]\nset xtics 0,10,100\n"
     << perGroup("wall-health.dat", "linespoints pt 7");
  gp << "\nset output 'losses-per-wave.png'\nset title 'Losses per wave (95 % Wilson interval)'\n"
     << "set xlabel 'wave being fought when the wall fell'\nset ylabel '% of the runs that reached the wave'\n"
     << "set xrange [0.5:" << waves + 0.5 << "]\nset yrange [0:105]\nset xtics 1,1," << waves << "\n"
     << perGroup("losses.dat", "yerrorlines pt 7", "1:2:3:4");
  // The ticks were fixed to whole waves for the plot before; `autofreq` hands them back to gnuplot
  // for the time axis.
  if (!samples.empty()) {
    gp << "\nset output 'wall-over-time.png'\nset title 'Wall health over game time (sampled runs)'\n"
       << "set xlabel 'game time (s)'\nset ylabel 'wall health'\nset xrange [0:*]\nset yrange [0:105]\n"
       << "set xtics autofreq\n"
       << WallOverTimePlot(stats, samples);
  }
  return gp.str();
}

}  // namespace

// Gives the names of the images made, relative to `dir`, or an empty list when there are no rows
// or gnuplot is missing or fails. The last two are told in `err`.
std::vector<std::string> DrawPlots(const std::string& dir, const std::vector<BatchRow>& rows,
                                   const std::vector<WallSample>& samples, std::ostream& err) {
  const std::vector<VariantStats> stats = Summarize(rows);
  if (stats.empty()) return {};
  if (std::system("gnuplot --version > /dev/null 2>&1") != 0) {
    err << "batch: gnuplot is not installed (scripts/bootstrap installs it); no plots\n";
    return {};
  }
  const fs::path data = fs::path(dir) / "plot-data";
  fs::create_directories(data);
  WritePlotData(data, rows, stats, samples);
  // The unnamed stream is closed at the end of this statement, so the script is complete on disk
  // before gnuplot starts.
  std::ofstream(data / "plots.gp") << PlotScript(stats, samples);
  // The script names its data and its images by relative paths, so gnuplot has to run inside the
  // report folder.
  const std::string command = "cd " + ShellQuote(dir) + " && gnuplot plot-data/plots.gp";
  if (std::system(command.c_str()) != 0) {
    err << "batch: gnuplot failed on " << (data / "plots.gp").string() << "; no plots\n";
    return {};
  }
  // These names must match the `set output` lines in PlotScript.
  std::vector<std::string> made = {"win-rate.png", "wall-health.png", "losses-per-wave.png"};
  if (!samples.empty()) made.push_back("wall-over-time.png");
  return made;
}

// Returns false when a file of the report cannot be opened or written. Failed plots do not count
// as failure: the report is then written without them.
bool WriteReport(const std::string& dir, const std::vector<BatchRow>& rows, const std::vector<WallSample>& samples,
                 bool plots, std::ostream& err, const ReportNotes& notes) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::ofstream runs(fs::path(dir) / "runs.csv");
  std::ofstream sampled(fs::path(dir) / "samples.csv");
  std::ofstream waves(fs::path(dir) / "waves.csv");
  // An error from creating the folder is not looked at by itself; a folder that is not there shows
  // up here, as files that do not open.
  if (!runs || !sampled || !waves) {
    err << dir << ": cannot write the report there\n";
    return false;
  }
  WriteRowsCsv(rows, runs);
  WriteSamplesCsv(samples, sampled);
  WriteWavesCsv(rows, waves);
  const std::vector<std::string> made = plots ? DrawPlots(dir, rows, samples, err) : std::vector<std::string>{};
  std::ofstream summary(fs::path(dir) / "summary.md");
  summary << SummaryMarkdown(rows, made, notes);
  if (!summary) {
    err << dir << "/summary.md: cannot write it\n";
    return false;
  }
  return true;
}

}  // namespace bc
