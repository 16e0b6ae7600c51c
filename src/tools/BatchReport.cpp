/*
 * Turns a batch's rows into a report folder: CSV files, optional plots and a Markdown summary.
 * Rows are cut into runs of neighbours with the same level and variant, each group is tallied into
 * one set of stats, and the table writers then append their sections to a single stream. The stats
 * hold pointers into the caller's rows, so the rows must stay alive and unmoved while the text is
 * built. Plots are drawn before the summary because the summary embeds the names of the images
 * that were made.
 */
#include "tools/BatchReport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "tools/BatchStats.h"

namespace bc {

namespace fs = std::filesystem;

namespace {

std::string Fixed(double value, int decimals) {
  // snprintf cuts what does not fit, so an enormous value loses its tail instead of overrunning
  // the buffer.
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value + 0.0);  // + 0.0: no "-0.0"
  return text;
}

// Takes a share from 0 to 1, so 0.125 becomes "12.5 %".
std::string Percent(double share) { return Fixed(100.0 * share, 1) + " %"; }

// Only won and lost runs count towards win rates, times and wall health; an undecided run was cut
// short, so its time says nothing about how long the level lasts.
bool Decided(const BatchRow& r) { return r.outcome == BatchOutcome::won || r.outcome == BatchOutcome::lost; }

int OutcomeRank(BatchOutcome o) {
  switch (o) {
    case BatchOutcome::won: return 0;
    case BatchOutcome::undecided: return 1;
    case BatchOutcome::lost: return 2;
    case BatchOutcome::crashed: break;
  }
  // Crashed runs leave the switch by break and rank last.
  return 3;
}

/// Better first: a win with more wall left sooner; a loss that beat more waves and held out longer.
bool BetterRun(const BatchRow* a, const BatchRow* b) {
  // Each test decides only when the two runs differ in it, so the order is a strict one, as the
  // standard sort requires. A lost run that beat 4 waves still ranks below an undecided one that
  // beat 1, since outcome comes first.
  if (OutcomeRank(a->outcome) != OutcomeRank(b->outcome)) return OutcomeRank(a->outcome) < OutcomeRank(b->outcome);
  if (a->wavesBeaten != b->wavesBeaten) return a->wavesBeaten > b->wavesBeaten;
  if (a->wallHealth != b->wallHealth) return a->wallHealth > b->wallHealth;
  // Time counts in opposite directions: of two wins the 80 s one beats the 95 s one, while of two
  // losses or two undecided runs the 95 s one is better.
  if (a->gameTime != b->gameTime) return a->outcome == BatchOutcome::won ? a->gameTime < b->gameTime : a->gameTime > b->gameTime;
  // The seed settles full ties, so the chosen best, median and worst do not depend on the order of
  // the rows.
  return a->seed < b->seed;
}

/// The last wave a run fought: the one it fell at, or the one after those it beat.
int LastWaveFought(const BatchRow& r, int waves) {
  // The cap matters for a win: beating 5 of 5 waves gives min(6, 5) = 5, while an undecided run
  // with 2 beaten was in wave 3. A loss returns its recorded wave uncapped, so the caller has to
  // bound it.
  return r.outcome == BatchOutcome::lost ? r.lossWave : std::min(r.wavesBeaten + 1, waves);
}

/// Losses at each wave as a share of the runs that got that far: a loss at the last wave of
/// a level most runs never reach says more than its count among all runs.
void TallyWaves(const std::vector<const BatchRow*>& played, VariantStats& s) {
  // Needs s.waves to be final already, as it sizes all the per-wave vectors and bounds the indexes
  // below.
  const auto waves = static_cast<std::size_t>(s.waves);
  s.lossesAtWave.assign(waves, 0);
  s.reachedWave.assign(waves, 0);
  for (const BatchRow* r : played) {
    // A loss whose wave lies outside 1 to s.waves is left out of the counts rather than indexing
    // past the vector.
    if (r->outcome == BatchOutcome::lost && r->lossWave >= 1 && r->lossWave <= s.waves)
      ++s.lossesAtWave[static_cast<std::size_t>(r->lossWave - 1)];
    // A run counts for each wave up to its last one: with 3 waves, a loss at wave 2 adds one to
    // reachedWave[0] and reachedWave[1], and one to lossesAtWave[1].
    for (int w = 1; w <= std::min(LastWaveFought(*r, s.waves), s.waves); ++w) ++s.reachedWave[static_cast<std::size_t>(w - 1)];
  }
  s.lossShare.assign(waves, 0.0);
  s.lossLow.assign(waves, 0.0);
  // A wave nobody reached keeps share 0 with the interval 0 to 1, meaning nothing is known about
  // it; the loop below skips it and so avoids dividing by zero.
  s.lossHigh.assign(waves, 1.0);
  for (std::size_t w = 0; w < waves; ++w) {
    if (s.reachedWave[w] == 0) continue;
    s.lossShare[w] = static_cast<double>(s.lossesAtWave[w]) / s.reachedWave[w];
    const Interval ci = WilsonInterval(s.lossesAtWave[w], s.reachedWave[w]);
    s.lossLow[w] = ci.low;
    s.lossHigh[w] = ci.high;
  }
}

/// Each wave's time, wall damage, kills and the templates that did the damage, from the runs'
/// waves.csv rows.
void SummarizeWaves(const std::vector<const BatchRow*>& played, VariantStats& s) {
  // The number of summaries comes from the highest wave number in the rows, not from s.waves, so
  // it can differ from the length of the loss vectors. Negative wave numbers are raised to 0
  // before the cast, which would otherwise turn them into huge sizes.
  std::size_t count = 0;
  for (const BatchRow* r : played)
    for (const WaveStat& w : r->waveStats) count = std::max(count, static_cast<std::size_t>(std::max(w.wave, 0)));
  s.waveSummaries.assign(count, {});
  for (std::size_t k = 0; k < count; ++k) {
    WaveSummary& out = s.waveSummaries[k];
    std::vector<double> times;
    double damage = 0.0, kills = 0.0;
    std::map<std::string, double> byTemplate;
    for (const BatchRow* r : played)
      for (const WaveStat& w : r->waveStats) {
        // Rows are matched by their wave number rather than their position, so a run may lack some
        // waves or list them in another order.
        if (w.wave != static_cast<int>(k + 1)) continue;
        ++out.fought;
        // Times are gathered from beaten waves alone, but damage and kills from every row of the
        // wave, so a wave that brought the wall down still shows what it cost.
        if (w.status == "beaten") {
          ++out.beaten;
          times.push_back(w.time);
        }
        damage += w.wallDamage;
        kills += w.kills;
        for (const auto& [templ, d] : w.damageByTemplate) byTemplate[templ] += d;
      }
    out.timeP50 = Percentile(times, 50);
    out.timeP90 = Percentile(times, 90);
    out.meanDamage = out.fought ? damage / out.fought : 0.0;
    out.meanKills = out.fought ? kills / out.fought : 0.0;
    // Shares are taken of the wave's total wall damage. With 40 damage in all, a template that did
    // 10 gets 0.25. A wave without damage lists no templates, which also avoids dividing by zero.
    for (const auto& [templ, d] : byTemplate)
      if (damage > 0.0) out.damageByTemplate.emplace_back(templ, d / damage);
    // The map hands templates over in alphabetical order and the stable sort keeps that order
    // among equal shares, so the same rows give the same text.
    std::stable_sort(out.damageByTemplate.begin(), out.damageByTemplate.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
  }
}

// Expects a group that is not empty, since level and variant are read from its first row. Crashed
// runs are only counted; undecided ones also enter the wave tallies and the ranking; won and lost
// ones feed the percentiles and the win rate as well.
VariantStats Tally(const std::vector<const BatchRow*>& group) {
  VariantStats s;
  s.level = group.front()->level;
  s.variant = group.front()->variant;
  std::vector<double> times, health, wonTimes, lostTimes;
  std::vector<const BatchRow*> played;
  for (const BatchRow* r : group) {
    ++s.runs;
    switch (r->outcome) {
      case BatchOutcome::won: ++s.won; break;
      case BatchOutcome::lost: ++s.lost; break;
      case BatchOutcome::undecided: ++s.undecided; break;
      // This continue belongs to the for loop, not the switch: a crashed run skips everything
      // below, so it is never ranked or counted as reaching a wave.
      case BatchOutcome::crashed: ++s.crashed; continue;
    }
    played.push_back(r);
    // Has to be complete before TallyWaves runs, which is why the tallies come after the loop.
    s.waves = std::max(s.waves, r->waves);
    if (!Decided(*r)) continue;
    times.push_back(r->gameTime);
    (r->outcome == BatchOutcome::won ? wonTimes : lostTimes).push_back(r->gameTime);
    // A final blow can leave the health below zero; it counts as 0 so that the size of that blow
    // does not pull the percentiles down.
    health.push_back(std::max(0.0, r->wallHealth));
  }
  TallyWaves(played, s);
  SummarizeWaves(played, s);
  s.wonTimeP10 = Percentile(wonTimes, 10);
  s.wonTimeP50 = Percentile(wonTimes, 50);
  s.wonTimeP90 = Percentile(wonTimes, 90);
  s.lostTimeP10 = Percentile(lostTimes, 10);
  s.lostTimeP50 = Percentile(lostTimes, 50);
  s.lostTimeP90 = Percentile(lostTimes, 90);
  const int decided = s.won + s.lost;
  // With 6 won, 2 lost and 4 undecided the rate is 6 / 8 = 0.75; the undecided runs are not in the
  // divisor.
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
  std::stable_sort(played.begin(), played.end(), BetterRun);
  if (!played.empty()) {
    s.best = played.front();
    // With an even number of runs this takes the better of the middle two: 4 runs give index 3 / 2
    // = 1. A single run is best, median and worst at once, and when all runs crashed the three
    // pointers stay null.
    s.median = played[(played.size() - 1) / 2];
    s.worst = played.back();
  }
  return s;
}

std::string Code(const std::string& text) { return "`" + text + "`"; }

/// A table cell: Markdown tables break on a bare "|".
std::string Cell(const std::string& text) {
  std::string out;
  // The std::string on both sides gives the conditional one type; the backslash makes Markdown
  // print the bar instead of starting a new column.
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

// Shows a dash for no runs, as percentiles of nothing would look like real times.
std::string Spread(int runs, double p10, double p50, double p90) {
  if (runs == 0) return "–";
  return Fixed(p10, 1) + " / " + Fixed(p50, 1) + " / " + Fixed(p90, 1) + " (" + std::to_string(runs) + ")";
}

void GameLengthTable(const std::vector<VariantStats>& stats, std::ostream& md) {
  md << "## Game length, won and lost\n\n"
     << "Game time p10 / p50 / p90 in seconds, with the number of runs: a quick loss is a level that\n"
     << "overwhelms at once, a long one a wall worn down.\n\n"
     << "| Level | Variant | Won | Lost |\n|---|---|---|---|\n";
  for (const VariantStats& s : stats)
    md << "| " << Cell(s.level) << " | " << Cell(s.variant) << " | "
       << Spread(s.won, s.wonTimeP10, s.wonTimeP50, s.wonTimeP90) << " | "
       << Spread(s.lost, s.lostTimeP10, s.lostTimeP50, s.lostTimeP90) << " |\n";
  md << "\n";
}

/// "Runner 71 %, Walker 29 %".
std::string TemplateShares(const WaveSummary& w) {
  std::string text;
  for (const auto& [templ, share] : w.damageByTemplate)
    text += (text.empty() ? "" : ", ") + templ + " " + Fixed(100.0 * share, 0) + " %";
  return text.empty() ? "–" : text;
}

void EachWaveTable(const std::vector<VariantStats>& stats, std::ostream& md) {
  bool any = false;
  // The whole section is dropped when no variant has wave rows, rather than leaving a heading over
  // an empty table.
  for (const VariantStats& s : stats) any = any || !s.waveSummaries.empty();
  if (!any) return;
  md << "## Each wave\n\n"
     << "Over the runs that fought the wave (waves.csv): how many beat it and in how long (p50 / p90\n"
     << "seconds from its staging to its last zombie gone), the wall health it took and the zombies\n"
     << "killed per run, and which zombie templates did that damage.\n\n"
     << "| Level | Variant | Wave | Fought | Beaten | Time p50 / p90 (s) | Wall damage per run | Kills per run | Damage by template |\n"
     << "|---|---|---:|---:|---:|---|---:|---:|---|\n";
  for (const VariantStats& s : stats)
    for (std::size_t k = 0; k < s.waveSummaries.size(); ++k) {
      const WaveSummary& w = s.waveSummaries[k];
      // The time cell depends on beaten, not fought: a wave that was fought but never beaten has
      // no times and gets a dash.
      md << "| " << Cell(s.level) << " | " << Cell(s.variant) << " | " << k + 1 << " | " << w.fought << " | "
         << w.beaten << " | " << (w.beaten ? Fixed(w.timeP50, 1) + " / " + Fixed(w.timeP90, 1) : std::string("–"))
         << " | " << Fixed(w.meanDamage, 2) << " | " << Fixed(w.meanKills, 2) << " | " << Cell(TemplateShares(w))
         << " |\n";
    }
  md << "\n";
}

/// "2 of 40: 5.0 % (1.4 – 16.5 %)"; just "0 of 0" for a wave no run reached.
std::string WaveCell(const VariantStats& s, std::size_t w) {
  // The index must be below s.waves, the length of the vectors; LossTable checks that before
  // calling.
  std::string cell = std::to_string(s.lossesAtWave[w]) + " of " + std::to_string(s.reachedWave[w]);
  if (s.reachedWave[w] == 0) return cell;
  return cell + ": " + Percent(s.lossShare[w]) + " (" + Fixed(100.0 * s.lossLow[w], 1) + " – " + Percent(s.lossHigh[w]) + ")";
}

void LossTable(const std::vector<VariantStats>& stats, std::ostream& md) {
  int waves = 0;
  // The table is as wide as the variant with the most waves, and the header and the rule line
  // below must both have that many columns.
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
    // A variant with fewer waves gets blank cells, which keeps its row as wide as the header and
    // stays inside its vectors.
    for (int w = 1; w <= waves; ++w) md << " " << (w <= s.waves ? WaveCell(s, static_cast<std::size_t>(w - 1)) : "") << " |";
    md << "\n";
  }
  md << "\n";
}

/// The run's command as one for the window, where the same bot plays the same game to watch:
/// "barricade play ... --bot" without the headless run's --until-end and --max-time.
std::string WindowCommand(const std::string& run) {
  std::string play = run;
  // 14 is the length of "barricade run ". A command that does not begin that way keeps its start,
  // though the options below are still removed.
  if (play.starts_with("barricade run ")) play.replace(0, 14, "barricade play ");
  // 12 is the length of " --until-end" with its leading space, so no double space is left behind.
  if (const std::size_t at = play.find(" --until-end"); at != std::string::npos) play.erase(at, 12);
  // The option's value starts at + 12 and ends at the next space, which is kept: " --max-time 600
  // --bot" becomes " --bot". When the value ends the command, everything from the option on is
  // erased.
  if (const std::size_t at = play.find(" --max-time "); at != std::string::npos)
    play.erase(at, play.find(' ', at + 12) == std::string::npos ? std::string::npos : play.find(' ', at + 12) - at);
  return play;
}

void ReplayTable(const std::vector<VariantStats>& stats, std::ostream& md) {
  md << "## Runs to replay\n\n"
     << "The best, median and worst run of each variant, ranked by outcome, waves beaten, wall health left\n"
     << "and game time. The first command plays it again headless, the second lets you watch it in the\n"
     << "window.\n\n"
     << "| Level | Variant | Run | Outcome | Game time (s) | Wall health | Command | Watch it |\n"
     << "|---|---|---|---|---:|---:|---|---|\n";
  for (const VariantStats& s : stats) {
    const std::pair<const char*, const BatchRow*> picks[] = {{"best", s.best}, {"median", s.median}, {"worst", s.worst}};
    for (const auto& [which, r] : picks) {
      // The picks are null for a variant whose runs all crashed, which then adds no lines here;
      // its commands appear in the crashed list instead.
      if (!r) continue;
      // Code goes on first and Cell last, since a bar splits a table row even inside backticks.
      md << "| " << Cell(s.level) << " | " << Cell(s.variant) << " | " << which << " | "
         << BatchOutcomeName(r->outcome) << " | " << Fixed(r->gameTime, 2) << " | " << Fixed(r->wallHealth, 2)
         << " | " << Cell(Code(r->command)) << " | " << Cell(Code(WindowCommand(r->command))) << " |\n";
    }
  }
  md << "\n";
}

// Keeps the order of the rows and writes nothing, not even the title, when no run had this
// outcome. Bars need no escaping here because this is a list, not a table.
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

// Works greedily from the left and expects ascending seeds. For 1, 2, 3, 4, 7, 10, 12, 14, 16, 18,
// 20 it takes "1..4"; 7 and 10 are just two in step, so 7 stands alone; 10 then starts a fresh
// stretch and gives "10, 12, …, 20".
std::string SeedList(const std::vector<std::uint64_t>& seeds, std::size_t limit) {
  std::vector<std::string> items;
  std::size_t k = 0;
  for (; k < seeds.size() && items.size() < limit;) {
    // The longest evenly spaced run from seed k.
    std::size_t end = k + 1;
    if (k + 1 < seeds.size()) {
      // The first gap sets the step, and the stretch grows while the following gaps equal it; end
      // is one past its last seed.
      const std::uint64_t step = seeds[k + 1] - seeds[k];
      while (end < seeds.size() && seeds[end] - seeds[end - 1] == step) ++end;
      if (end - k >= 3) {
        const std::string first = std::to_string(seeds[k]), last = std::to_string(seeds[end - 1]);
        items.push_back(step == 1 ? first + ".." + last
                                  : first + ", " + std::to_string(seeds[k + 1]) + ", …, " + last);
        k = end;
        continue;
      }
    }
    // Only one seed is used up here, so the next one can still open a longer stretch of its own.
    items.push_back(std::to_string(seeds[k++]));
  }
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  // The limit counts items but the remainder counts seeds: the 11 seeds above with a limit of 2
  // read "1..4, 7 and 6 more".
  if (k < seeds.size()) text += " and " + std::to_string(seeds.size() - k) + " more";
  return text;
}

// Walks the runs from the lowest seed up and takes them until the quota for their level, variant
// and outcome is full. This is why sharding does no harm: a run among the 3 lowest won seeds of
// the whole batch is also among the 3 lowest of its shard, so picking again after a merge finds
// it.
std::vector<WallSample> PickSampledRuns(const std::vector<BatchRow>& rows, std::vector<WallSample> samples) {
  std::set<std::tuple<std::string, std::string, std::uint64_t>> keep;
  std::map<std::tuple<std::string, std::string, BatchOutcome>, int> taken;
  std::vector<const BatchRow*> bySeed;
  for (const BatchRow& r : rows) bySeed.push_back(&r);
  // Sorts pointers, leaving the caller's rows in their own order.
  std::stable_sort(bySeed.begin(), bySeed.end(), [](const BatchRow* a, const BatchRow* b) { return a->seed < b->seed; });
  for (const BatchRow* r : bySeed) {
    const int most = r->outcome == BatchOutcome::won    ? kSampledWon
                     : r->outcome == BatchOutcome::lost ? kSampledLost
                     : r->outcome == BatchOutcome::undecided ? kSampledUndecided : 0;
    // The first lookup of a key creates its count at 0. Crashed runs have a quota of 0, so they
    // are turned away at once.
    int& n = taken[{r->level, r->variant, r->outcome}];
    if (n >= most) continue;
    ++n;
    keep.insert({r->level, r->variant, r->seed});
  }
  // Samples carry no outcome to match on, so they are looked up by level, variant and seed; those
  // kept stay in their order.
  std::erase_if(samples, [&](const WallSample& s) { return !keep.count({s.level, s.variant, s.seed}); });
  return samples;
}

// Only compares neighbours, so rows of one level and variant must stand together; if they were
// split up, the same pair would get several entries, each with part of the runs.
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
  // The loop closes a group only when the next one begins, so the last group is tallied here.
  // Without rows there is none and the result is empty.
  if (!group.empty()) stats.push_back(Tally(group));
  return stats;
}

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
  // Notices come before the figures so that a reader learns the batch may be incomplete before
  // reading any rate.
  for (const std::string& notice : notes.notices) md << "**" << notice << "**\n\n";
  md << rows.size() << " runs in " << stats.size() << (stats.size() == 1 ? " level and variant" : " levels and variants")
     << ": " << won << " won, " << lost << " lost, " << undecided << " undecided, " << crashed << " crashed.\n"
     << "Win rates count the decided runs; their intervals are 95 % Wilson score intervals.\n\n";
  WinRateTable(stats, md);
  SpreadTable(stats, md);
  GameLengthTable(stats, md);
  LossTable(stats, md);
  EachWaveTable(stats, md);
  ReplayTable(stats, md);
  MissingSection(notes.missing, md);
  ListRuns(rows, BatchOutcome::undecided, "Undecided runs",
           "Still running when the batch's time cap stopped them; a level should always end.", md);
  ListRuns(rows, BatchOutcome::crashed, "Crashed runs", "Their worker process died; the command replays one alone.",
           md);
  // Without plots the heading is left out too, so a report made without gnuplot has no empty
  // section.
  if (!plots.empty()) {
    md << "## Plots\n\n";
    for (const std::string& p : plots) md << "![" << fs::path(p).stem().string() << "](" << p << ")\n\n";
  }
  std::string text = md.str();
  while (text.size() > 1 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n') text.pop_back();
  // Each section ends with a blank line, so the loop above trims the text to one final newline.
  return text;
}

bool WriteReport(const std::string& dir, const std::vector<BatchRow>& rows, const std::vector<WallSample>& samples,
                 bool plots, std::ostream& err, const ReportNotes& notes) {
  std::error_code ec;
  // The error code keeps this from throwing; a folder that could not be made shows up below, when
  // the files in it fail to open.
  fs::create_directories(dir, ec);
  std::ofstream runs(fs::path(dir) / "runs.csv");
  std::ofstream sampled(fs::path(dir) / "samples.csv");
  std::ofstream waves(fs::path(dir) / "waves.csv");
  // All three files are opened before any is written, so an unusable folder is reported before the
  // work of drawing plots.
  if (!runs || !sampled || !waves) {
    err << dir << ": cannot write the report there\n";
    return false;
  }
  WriteRowsCsv(rows, runs);
  WriteSamplesCsv(samples, sampled);
  WriteWavesCsv(rows, waves);
  // A gnuplot that is missing or fails does not fail the report: the list is then empty, the
  // reason is in err, and the summary is written without images.
  const std::vector<std::string> made = plots ? DrawPlots(dir, rows, samples, err) : std::vector<std::string>{};
  std::ofstream summary(fs::path(dir) / "summary.md");
  summary << SummaryMarkdown(rows, made, notes);
  // Catches a file that did not open as well as a write the stream has already seen fail.
  if (!summary) {
    err << dir << "/summary.md: cannot write it\n";
    return false;
  }
  return true;
}

}  // namespace bc
