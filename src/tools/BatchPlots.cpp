// The report's plots: data files and a gnuplot script in plot-data/, drawn by gnuplot.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "tools/BatchReport.h"
#include "tools/BatchStats.h"

namespace bc {

namespace fs = std::filesystem;

namespace {

// Data files and script both take their numbers from here: %f gives plain decimals without an
// exponent, and adding 0.0 removes the sign of an exact negative zero.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value + 0.0);
  return text;
}

/// A variant's overrides ("Class.field=VALUE ...") split at the spaces outside quotes and brackets.
std::vector<std::string> Overrides(const std::string& variant) {
  std::vector<std::string> out;
  // The default variant's label is a name, not a list of overrides.
  if (variant == kDefaultVariant) return out;
  std::string one;
  // Brackets can nest, so a depth is counted rather than a flag kept. With it, `A.p=[1, 2] B.n="x
  // y"` gives two overrides, although it contains three spaces.
  int depth = 0;
  bool quoted = false;
  for (char c : variant) {
    if (c == '"') quoted = !quoted;
    // A bracket inside quotes is plain text and must not change the depth, or the spaces after it
    // would no longer split.
    if (!quoted && c == '[') ++depth;
    if (!quoted && c == ']') --depth;
    if (c == ' ' && !quoted && depth == 0) {
      // Two spaces in a row would otherwise yield an empty override.
      if (!one.empty()) out.push_back(one);
      one.clear();
    } else {
      one += c;
    }
  }
  // The last override has no space after it to push it out.
  if (!one.empty()) out.push_back(one);
  return out;
}

/// "speed=2" for "Template/Walker:NavAgent.speed=2": the field and its value, what tells
/// variants apart on an axis; the whole label is in summary.md.
std::string ShortOverride(const std::string& text) {
  const std::size_t eq = text.find('=');
  // The search runs backwards from the equals sign, so a decimal point in the value is not
  // mistaken for the dot before the field: "Walker.speed=0.5" gives "speed=0.5", not "5". A text
  // without a dot or an equals sign is returned whole.
  const std::size_t dot = text.rfind('.', eq);
  return dot == std::string::npos || eq == std::string::npos ? text : text.substr(dot + 1);
}

// Legends and axis labels in the plots use this one form, so a group can be recognised from one
// picture to the next.
std::string ShortLabel(const VariantStats& s) {
  std::string label = s.level;
  for (const std::string& o : Overrides(s.variant)) label += " " + ShortOverride(o);
  return label;
}

bool Decided(const BatchRow& r) { return r.outcome == BatchOutcome::won || r.outcome == BatchOutcome::lost; }

/// Bars of the wall health left: "fallen" (the lost runs) and ten bins of the won runs' health.
constexpr int kHealthBins = 10;

// bars[0] holds the lost runs and bars[1] to bars[10] the won ones by health. The bars are
// percentages of the group's decided runs and add up to 100, so groups with different numbers of
// runs can be compared.
std::vector<double> HealthBars(const std::vector<BatchRow>& rows, const VariantStats& s) {
  std::vector<double> bars(kHealthBins + 1, 0.0);
  int decided = 0;
  for (const BatchRow& r : rows) {
    if (r.level != s.level || r.variant != s.variant || !Decided(r)) continue;
    ++decided;
    if (r.outcome == BatchOutcome::lost) {
      bars[0] += 1.0;
      continue;
    }
    // A health of 37.5 gives bin 3, stored in bars[4] and labelled 30–40. Exactly 100 would give
    // bin 10 and is clamped into the last one, and a negative health counts as 0.
    const int bin = std::clamp(static_cast<int>(std::max(0.0, r.wallHealth) / 10.0), 0, kHealthBins - 1);
    bars[static_cast<std::size_t>(bin + 1)] += 1.0;
  }
  // A group without decided runs keeps bars of 0 rather than dividing by zero.
  for (double& b : bars) b = decided ? 100.0 * b / decided : 0.0;
  return bars;
}

/// The one override whose value differs between the variants of the report, when every value of
/// it is a number: the axis of a numeric sweep. Empty otherwise.
struct SweepAxis {
  std::string field;                      ///< "Class.field" as the overrides give it
  std::map<std::string, double> valueOf;  ///< variant label -> its value
};

// Works in two passes: the first collects the values seen for each field and finds the single
// field that varies, the second reads that field's number for each variant. A failed condition
// gives no axis, and then no sweep plot is drawn.
std::optional<SweepAxis> NumericSweep(const std::vector<VariantStats>& stats) {
  std::map<std::string, std::set<std::string>> values;  // field -> values seen
  std::set<std::string> variants;
  for (const VariantStats& s : stats) {
    variants.insert(s.variant);
    for (const std::string& o : Overrides(s.variant)) {
      const std::size_t eq = o.find('=');
      // Values are compared as text at this stage, so "2" and "2.0" count as two different ones.
      if (eq != std::string::npos) values[o.substr(0, eq)].insert(o.substr(eq + 1));
    }
  }
  if (variants.size() < 3) return std::nullopt;  // two points make no curve; the bars show them
  std::optional<SweepAxis> axis;
  for (const auto& [field, seen] : values) {
    // A field with the same value wherever it appears does not tell variants apart, so it is no
    // candidate for the axis.
    if (seen.size() < 2) continue;
    if (axis) return std::nullopt;  // a grid of two sweeps: the bars show it
    axis = SweepAxis{field, {}};
  }
  if (!axis) return std::nullopt;
  for (const std::string& variant : variants)
    for (const std::string& o : Overrides(variant)) {
      // The equals sign belongs to the prefix: without it, a field A.speed would also match an
      // override of A.speedMax.
      if (o.rfind(axis->field + "=", 0) != 0) continue;
      const std::string text = o.substr(axis->field.size() + 1);
      char* end = nullptr;
      const double v = std::strtod(text.c_str(), &end);
      // The whole text has to be a number. "2.5" passes, while "2s" or "[1, 2]" stops strtod early
      // and rules out the axis.
      if (text.empty() || *end != '\0') return std::nullopt;
      axis->valueOf[variant] = v;
    }
  // A variant that does not set the field has no place on the axis. With the default variant,
  // speed=1 and speed=2 there are three variants but only two values, so there is no sweep.
  if (axis->valueOf.size() != variants.size()) return std::nullopt;
  return axis;
}

/// The sampled runs, one block each in wall-over-time.dat, in the order of the samples.
struct SampledRun {
  std::size_t group = 0;  ///< index into the stats
  BatchOutcome outcome = BatchOutcome::undecided;
  double endTime = 0.0, endHealth = 0.0;
};

// Samples of one run must lie next to each other and in time order: a new run is recognised only
// by a change from the sample before it, and its end is simply its last sample.
std::vector<SampledRun> SampledRuns(const std::vector<BatchRow>& rows, const std::vector<VariantStats>& stats,
                                    const std::vector<WallSample>& samples) {
  std::map<std::pair<std::string, std::string>, std::size_t> groupOf;
  for (std::size_t k = 0; k < stats.size(); ++k) groupOf[{stats[k].level, stats[k].variant}] = k;
  std::map<std::tuple<std::string, std::string, std::uint64_t>, BatchOutcome> outcomeOf;
  for (const BatchRow& r : rows) outcomeOf[{r.level, r.variant, r.seed}] = r.outcome;
  std::vector<SampledRun> runs;
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const WallSample& s = samples[k];
    // The test k == 0 comes first, which keeps k - 1 in range and makes sure runs has an entry
    // before back() is used. WritePlotData starts a new block on the same condition; the two must
    // stay alike, because run k is later drawn from block k.
    const bool first = k == 0 || s.seed != samples[k - 1].seed || s.variant != samples[k - 1].variant ||
                       s.level != samples[k - 1].level;
    if (first) {
      SampledRun run;
      run.group = groupOf.count({s.level, s.variant}) ? groupOf[{s.level, s.variant}] : 0;
      const auto o = outcomeOf.find({s.level, s.variant, s.seed});
      // A sampled run without a row in the report is treated as undecided.
      run.outcome = o == outcomeOf.end() ? BatchOutcome::undecided : o->second;
      runs.push_back(run);
    }
    // Overwritten by each sample of the run, so the values of the last one remain.
    runs.back().endTime = s.time;
    runs.back().endHealth = s.health;
  }
  return runs;
}

/// Each wave's start (from the second on), the median over a group's runs that fought it.
std::vector<double> WaveStarts(const std::vector<BatchRow>& rows, const VariantStats& s) {
  // The map keeps the waves in rising order. The result carries no wave numbers: its first entry
  // stands for wave 2, the next for wave 3, and WallOverTimePlot labels them by that position.
  std::map<int, std::vector<double>> starts;
  for (const BatchRow& r : rows)
    if (r.level == s.level && r.variant == s.variant)
      for (const WaveStat& w : r.waveStats)
        if (w.wave >= 2) starts[w.wave].push_back(w.start);
  std::vector<double> out;
  for (auto& [wave, times] : starts) out.push_back(Percentile(times, 50));
  return out;
}

// Writes the files that the plot functions below read by column number and block index, so the
// layout here and the "using" and "index" parts there have to change together. The streams are
// closed on return, before gnuplot starts.
void WritePlotData(const fs::path& data, const std::vector<BatchRow>& rows, const std::vector<VariantStats>& stats,
                   const std::vector<WallSample>& samples, const std::optional<SweepAxis>& sweep) {
  // Columns: position, label, win rate, low and high end of the interval, the last three in
  // percent.
  std::ofstream win(data / "win-rate.dat");
  for (std::size_t k = 0; k < stats.size(); ++k)
    win << k << " " << GnuplotString(ShortLabel(stats[k])) << " " << Fixed(100 * stats[k].winRate, 3) << " "
        << Fixed(100 * stats[k].winLow, 3) << " " << Fixed(100 * stats[k].winHigh, 3) << "\n";

  // A column per group, a row per bar: gnuplot's clustered histogram.
  std::ofstream health(data / "wall-health.dat");
  // The header row supplies the legend: gnuplot takes each group's title from the head of its
  // column.
  health << "bar";
  for (const VariantStats& s : stats) health << " " << GnuplotString(ShortLabel(s));
  health << "\n";
  // The bars are worked out group by group but written bar by bar, so they are all collected
  // first.
  std::vector<std::vector<double>> bars;
  for (const VariantStats& s : stats) bars.push_back(HealthBars(rows, s));
  // The bound is inclusive because the "fallen" bar comes on top of the ten bins.
  for (int b = 0; b <= kHealthBins; ++b) {
    health << GnuplotString(b == 0 ? "fallen" : std::to_string(10 * (b - 1)) + "–" + std::to_string(10 * b));
    for (const auto& group : bars) health << " " << Fixed(group[static_cast<std::size_t>(b)], 3);
    health << "\n";
  }

  std::ofstream losses(data / "losses.dat");
  // Each group's points a little aside of the wave's number, so that intervals do not hide each other.
  const double spread = std::min(0.08, 0.6 / static_cast<double>(stats.size()));
  for (std::size_t k = 0; k < stats.size(); ++k) {
    const VariantStats& s = stats[k];
    // Centres the groups on the wave's number: three groups get -0.08, 0 and +0.08. With ten
    // groups the step shrinks to 0.06 and the offsets run from -0.27 to +0.27, so points stay
    // nearer to their own wave than to the next. The division above needs at least one group,
    // which DrawPlots ensures.
    const double aside = spread * (static_cast<double>(k) - (static_cast<double>(stats.size()) - 1.0) / 2.0);
    for (std::size_t w = 0; w < s.lossesAtWave.size(); ++w)
      if (s.reachedWave[w] > 0)
        losses << Fixed(static_cast<double>(w + 1) + aside, 3) << " " << Fixed(100.0 * s.lossShare[w], 3) << " "
               << Fixed(100.0 * s.lossLow[w], 3) << " " << Fixed(100.0 * s.lossHigh[w], 3) << "\n";
    // Two blank lines end a data set for gnuplot; LossesPlot addresses the sets by the group's
    // position in stats.
    losses << "\n\n";
  }

  std::ofstream wall(data / "wall-over-time.dat");
  for (std::size_t k = 0; k < samples.size(); ++k) {
    if (k > 0 && (samples[k].seed != samples[k - 1].seed || samples[k].variant != samples[k - 1].variant ||
                  samples[k].level != samples[k - 1].level))
      wall << "\n\n";
    wall << Fixed(samples[k].time, 2) << " " << Fixed(samples[k].health, 2) << "\n";
  }

  if (!sweep) return;
  // A block per level: the swept value, the win rate and its interval, in the value's order.
  std::ofstream curve(data / "sweep.dat");
  // Levels in order of first appearance. SweepPlot builds its list the same way, so block k
  // belongs to its level k.
  std::vector<std::string> levels;
  for (const VariantStats& s : stats)
    if (std::find(levels.begin(), levels.end(), s.level) == levels.end()) levels.push_back(s.level);
  for (const std::string& level : levels) {
    std::vector<const VariantStats*> points;
    for (const VariantStats& s : stats)
      if (s.level == level && s.won + s.lost > 0) points.push_back(&s);
    // The curve joins its points in file order, so they must be sorted by number; as text, 10
    // would come before 2 and the line would run back and forth. at() finds each variant, since
    // NumericSweep returns an axis only when all of them have a value.
    std::stable_sort(points.begin(), points.end(), [&](const VariantStats* a, const VariantStats* b) {
      return sweep->valueOf.at(a->variant) < sweep->valueOf.at(b->variant);
    });
    for (const VariantStats* s : points)
      curve << sweep->valueOf.at(s->variant) << " " << Fixed(100 * s->winRate, 3) << " " << Fixed(100 * s->winLow, 3)
            << " " << Fixed(100 * s->winHigh, 3) << "\n";
    curve << "\n\n";
  }
}

// Returns one section of the script. The sections run in a single gnuplot session, where settings
// persist, so each one puts back at its end what could disturb the next.
std::string WinRatePlot(const std::vector<VariantStats>& stats) {
  std::ostringstream gp;
  gp << "\nset output 'win-rate.png'\nset title 'Win rate per level and variant (95 % Wilson interval)'\n"
     << "set ylabel 'won, % of decided runs'\nset yrange [0:105]\nset xrange [-0.6:" << stats.size() - 0.4 << "]\n"
     << "set xtics rotate by -25\nset style fill solid 0.6\nset boxwidth 0.6\n"
     << "plot 'plot-data/win-rate.dat' using 1:3:xtic(2) with boxes lc 1 notitle, \\\n"
     << "     '' using 1:3:4:5 with yerrorbars lc rgb 'black' pt 7 ps 0.6 notitle\n"
     << "set xtics norotate\nunset xrange\nunset xlabel\nset style fill empty\n";
  return gp.str();
}

// Column 1 of the data holds the bar labels and the groups follow from column 2, hence the loop to
// size + 1: three groups are columns 2 to 4.
std::string WallHealthPlot(const std::vector<VariantStats>& stats) {
  std::ostringstream gp;
  gp << "\nset output 'wall-health.png'\nset title 'Wall health left at the end (decided runs; fallen = lost)'\n"
     << "set xlabel 'wall health left'\nset ylabel '% of decided runs'\nset yrange [0:*]\nunset xrange\n"
     << "set style data histograms\nset style histogram clustered gap 1\nset style fill solid 0.75 border -1\n"
     << "set boxwidth 0.9\nset xtics nomirror\n"
     << "plot for [k=2:" << stats.size() + 1 << "] 'plot-data/wall-health.dat' using k:xtic(1) title columnheader(k)\n"
     << "set style data points\nset style fill empty\n";
  return gp.str();
}

std::string LossesPlot(const std::vector<VariantStats>& stats) {
  // Starts at 1 so that the x axis has a width even if no group reports a wave.
  int waves = 1;
  for (const VariantStats& s : stats) waves = std::max(waves, s.waves);
  std::ostringstream gp;
  // Half a wave of room on both sides holds the sideways offsets of the points, which stay below
  // 0.3.
  gp << "\nset output 'losses-per-wave.png'\nset title 'Losses per wave (95 % Wilson interval)'\n"
     << "set xlabel 'wave being fought when the wall fell'\nset ylabel '% of the runs that reached the wave'\n"
     << "set xrange [0.5:" << waves + 0.5 << "]\nset yrange [0:105]\nset xtics 1,1," << waves << "\n";
  // Group k is drawn in colour k + 1, as in the wall-over-time plot, so a group looks the same in
  // both.
  for (std::size_t k = 0; k < stats.size(); ++k)
    gp << (k ? ", \\\n     " : "plot ") << "'plot-data/losses.dat' index " << k
       << " using 1:2:3:4 with yerrorlines pt 7 lw 2 lc " << k + 1 << " title " << GnuplotString(ShortLabel(stats[k]));
  gp << "\nunset xrange\nset xtics autofreq\n";
  return gp.str();
}

/// Won runs solid with a dot at their end, lost runs dashed with a cross where the wall fell,
/// undecided ones dotted grey; a colour per group and its waves' median starts as dotted lines.
/// The time axis ends with the longest decided run, so a run stopped at the cap does not squeeze
/// the others into its first tenth.
std::string WallOverTimePlot(const std::vector<BatchRow>& rows, const std::vector<VariantStats>& stats,
                             const std::vector<SampledRun>& runs) {
  std::ostringstream gp;
  // Stays 0 when no sampled run was decided; gnuplot then chooses the end of the axis itself.
  // Otherwise 3 % is added: a longest run of 200 s gives an axis up to 206.0.
  double longest = 0.0;
  for (const SampledRun& r : runs)
    if (r.outcome == BatchOutcome::won || r.outcome == BatchOutcome::lost) longest = std::max(longest, r.endTime);
  gp << "\nset output 'wall-over-time.png'\nset title 'Wall health over game time (sampled won and lost runs)'\n"
     << "set xlabel 'game time (s)'\nset ylabel 'wall health'\nset yrange [0:110]\n"
     << "set xrange [0:" << (longest > 0.0 ? Fixed(longest * 1.03, 1) : std::string("*")) << "]\nset xtics autofreq\n";
  // Only groups with a sampled run get wave lines; lines without a curve of their colour would
  // mean nothing.
  std::set<std::size_t> groups;
  for (const SampledRun& r : runs) groups.insert(r.group);
  int arrows = 0;
  for (std::size_t g : groups)
    for (std::size_t w = 0; const double start : WaveStarts(rows, stats[g])) {
      // Counted before the skip below, so w stays in step with the waves: the first start makes w
      // 1 and is labelled "wave 2".
      ++w;
      if (longest > 0.0 && start > longest * 1.03) continue;
      // The numbers run on across groups, because reusing one would replace the arrow and label of
      // an earlier group.
      ++arrows;
      // The line spans the full height of the graph at the start time. Labels of neighbouring
      // groups are set at different heights, 0.97, 0.935, 0.9 and 0.865, and the fifth group
      // begins at the top again.
      gp << "set arrow " << arrows << " from " << Fixed(start, 2) << ", graph 0 to " << Fixed(start, 2)
         << ", graph 1 nohead dt 3 lw 1 lc " << g + 1 << "\n"
         << "set label " << arrows << " " << GnuplotString("wave " + std::to_string(w + 1)) << " at "
         << Fixed(start, 2) << ", graph " << Fixed(0.97 - 0.035 * static_cast<double>(g % 4), 3)
         << " offset 0.3,0 left font ',9' tc lt " << g + 1 << "\n";
    }
  std::vector<std::string> parts;
  std::set<std::pair<std::size_t, BatchOutcome>> titled;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const SampledRun& r = runs[k];
    // insert() reports whether the pair is new, so each group and outcome gets one legend entry
    // however many runs were sampled.
    const bool first = titled.insert({r.group, r.outcome}).second;
    const std::string label = ShortLabel(stats[r.group]) + " " + BatchOutcomeName(r.outcome);
    const std::string title = first ? "title " + GnuplotString(label) : std::string("notitle");
    const std::string block = "'plot-data/wall-over-time.dat' index " + std::to_string(k);
    const std::string colour = "lc " + std::to_string(r.group + 1);
    if (r.outcome == BatchOutcome::won) {
      parts.push_back(block + " using 1:2 with lines lw 1.5 dt 1 " + colour + " " + title);
      // The end mark needs no data file: '+' generates points, "every ::0::0" keeps the first of
      // them, and the constants in brackets place it at the run's end.
      parts.push_back("'+' using (" + Fixed(r.endTime, 2) + "):(" + Fixed(r.endHealth, 2) +
                      ") every ::0::0 with points pt 7 ps 1.2 " + colour + " notitle");
    } else if (r.outcome == BatchOutcome::lost) {
      parts.push_back(block + " using 1:2 with lines lw 1.5 dt 2 " + colour + " " + title);
      parts.push_back("'+' using (" + Fixed(r.endTime, 2) + "):(" + Fixed(r.endHealth, 2) +
                      ") every ::0::0 with points pt 2 ps 2 lw 2 " + colour + " notitle");
    } else {
      // No end mark here, as the last sample of such a run is neither a win nor a fall.
      parts.push_back(block + " using 1:2 with lines lw 1 dt 3 lc rgb 'grey50' " + title);
    }
  }
  // All curves and marks must go into one plot command, as a second one would start a new picture.
  // The caller makes sure that there is at least one run.
  for (std::size_t k = 0; k < parts.size(); ++k) gp << (k ? ", \\\n     " : "plot ") << parts[k];
  // Arrows and labels would otherwise also appear in the sweep plot, which follows in the same
  // session.
  gp << "\nunset arrow\nunset label\nunset xrange\n";
  return gp.str();
}

std::string SweepPlot(const std::vector<VariantStats>& stats, const SweepAxis& sweep) {
  // Must give the same order as the list in WritePlotData, since the position selects the block in
  // sweep.dat.
  std::vector<std::string> levels;
  for (const VariantStats& s : stats)
    if (std::find(levels.begin(), levels.end(), s.level) == levels.end()) levels.push_back(s.level);
  std::ostringstream gp;
  gp << "\nset output 'sweep.png'\nset title " << GnuplotString("Win rate against " + sweep.field + " (95 % Wilson interval)")
     << "\nset xlabel " << GnuplotString(sweep.field)
     << "\nset ylabel 'won, % of decided runs'\nset yrange [0:105]\nset autoscale x\nset xtics autofreq\n"
     << "set offsets graph 0.03, graph 0.03, 0, 0\nset style fill transparent solid 0.2 noborder\n";
  for (std::size_t k = 0; k < levels.size(); ++k) {
    const std::string block = "'plot-data/sweep.dat' index " + std::to_string(k);
    // The band between the low and high ends is drawn first, so that the curve of the same level
    // lies on top of it.
    gp << (k ? ", \\\n     " : "plot ") << block << " using 1:3:4 with filledcurves lc " << k + 1
       << " title " << GnuplotString(levels[k] + " 95 % interval") << ", \\\n     " << block
       << " using 1:2 with linespoints pt 7 lw 2 lc " << k + 1 << " title " << GnuplotString(levels[k]);
  }
  gp << "\nset style fill empty\nset offsets 0, 0, 0, 0\n";
  return gp.str();
}

}  // namespace

/// A text for a gnuplot string in double quotes.
std::string GnuplotString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Both characters have a meaning inside a double-quoted gnuplot string; a"b\c is written as
    // "a\"b\\c".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

/// A text as one word of a shell command, in single quotes.
std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote in the text closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Returns the names of the pictures made, relative to dir. The list is empty when there are no
// groups, gnuplot is missing or the script fails; the last two are also reported on err.
std::vector<std::string> DrawPlots(const std::string& dir, const std::vector<BatchRow>& rows,
                                   const std::vector<WallSample>& samples, std::ostream& err) {
  const std::vector<VariantStats> stats = Summarize(rows);
  // The later steps divide by the number of groups and plot one series per group, so they need at
  // least one.
  if (stats.empty()) return {};
  if (std::system("gnuplot --version > /dev/null 2>&1") != 0) {
    err << "batch: gnuplot is not installed (scripts/bootstrap installs it); no plots\n";
    return {};
  }
  const fs::path data = fs::path(dir) / "plot-data";
  fs::create_directories(data);
  const std::optional<SweepAxis> sweep = NumericSweep(stats);
  WritePlotData(data, rows, stats, samples, sweep);
  const std::vector<SampledRun> runs = SampledRuns(rows, stats, samples);
  std::ostringstream gp;
  gp << "set terminal pngcairo size 1100,650 font 'DejaVu Sans,11' noenhanced\n"
     << "set grid ytics\nset key below height 2\nset border 3\nset tics nomirror\n"
     << WinRatePlot(stats) << WallHealthPlot(stats) << LossesPlot(stats);
  if (!runs.empty()) gp << WallOverTimePlot(rows, stats, runs);
  if (sweep) gp << SweepPlot(stats, *sweep);
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before gnuplot opens it.
  std::ofstream(data / "plots.gp") << gp.str();
  // The paths in the script are relative to the report folder, hence the change of directory
  // first.
  const std::string command = "cd " + ShellQuote(dir) + " && gnuplot plot-data/plots.gp";
  if (std::system(command.c_str()) != 0) {
    err << "batch: gnuplot failed on " << (data / "plots.gp").string() << "; no plots\n";
    return {};
  }
  std::vector<std::string> made = {"win-rate.png", "wall-health.png", "losses-per-wave.png"};
  // These two conditions repeat those under which the sections were added to the script, so the
  // list names only pictures the script was told to draw.
  if (!runs.empty()) made.push_back("wall-over-time.png");
  if (sweep) made.push_back("sweep.png");
  return made;
}

}  // namespace bc
