// `barricade batch compare A B`: two reports side by side, their differences with intervals.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/Batch.h"
#include "tools/BatchReport.h"
#include "tools/BatchStats.h"

namespace bc {

namespace fs = std::filesystem;

namespace {

/// Below this p-value a difference is called significant (a 5 % test, as the 95 % intervals).
constexpr double kSignificance = 0.05;

// Adding 0.0 turns an exact negative zero into a plain zero, so a difference of -0.0 is not
// printed with a minus sign.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value + 0.0);
  return text;
}

std::string Points(double share) { return (share > 0 ? "+" : "") + Fixed(100.0 * share, 1); }

// Four decimals would show a tiny p-value such as 0.00003 as 0.0000, which reads as impossible, so
// such values are given as a bound.
std::string PValue(double p) { return p < 0.0001 ? std::string("< 0.0001") : Fixed(p, 4); }

// A bare | in a level or variant name would end the Markdown table cell early and shift the
// columns after it; "a|b" becomes "a\|b".
std::string Cell(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

// Loads one report folder into rows. The runs must be read first, because the waves are then read
// into the same rows. On failure the message is already on err, and the comma expressions make the
// return value false.
bool ReadReport(const std::string& dir, std::vector<BatchRow>& rows, std::ostream& err) {
  const std::string runsFile = (fs::path(dir) / "runs.csv").string();
  std::ifstream runs(runsFile);
  std::string error;
  if (!runs) return err << runsFile << ": cannot read it (is " << dir << " a batch's --out folder?)\n", false;
  if (!ReadRowsCsv(runs, runsFile, rows, error)) return err << error << "\n", false;
  const std::string wavesFile = (fs::path(dir) / "waves.csv").string();
  std::ifstream waves(wavesFile);
  // A folder without waves.csv is accepted, but one whose waves.csv does not parse is refused.
  if (waves && !ReadWavesCsv(waves, wavesFile, rows, error)) return err << error << "\n", false;
  SortRows(rows);
  return true;
}

std::string Name(const VariantStats& s) { return s.variant == kDefaultVariant ? s.level : s.level + ", " + s.variant; }

/// Groups of A and B that are compared: the same level and variant on both sides; or, when no
/// group is on both sides but the sides have as many groups, the groups in their order (two
/// levels, or a level and a variant of it, each in a report of its own).
bool PairGroups(const std::vector<VariantStats>& a, const std::vector<VariantStats>& b,
                std::vector<std::pair<const VariantStats*, const VariantStats*>>& pairs, std::string& error) {
  // The pairs hold pointers into a and b, so both vectors must outlive the pairs and must not grow
  // or be reordered while they are used. The matches come in A's order.
  for (const VariantStats& x : a)
    for (const VariantStats& y : b)
      if (x.level == y.level && x.variant == y.variant) pairs.emplace_back(&x, &y);
  // One match is enough: groups present on one side only are then left out of the comparison.
  if (!pairs.empty()) return true;
  // Two empty reports have equal sizes too, so emptiness is tested separately; otherwise the
  // result would be success with no pairs.
  if (a.size() != b.size() || a.empty()) {
    error = "the reports share no level and variant, and hold " + std::to_string(a.size()) + " and " +
            std::to_string(b.size()) + " of them: which to compare with which?";
    return false;
  }
  // No names match here, so position alone decides: with one group on each side, A's single group
  // meets B's single group whatever they are called.
  for (std::size_t k = 0; k < a.size(); ++k) pairs.emplace_back(&a[k], &b[k]);
  return true;
}

// Shares from 0 to 1, not points; Points() multiplies by 100 when they are printed.
struct WinDifference {
  double difference = 0.0, p = 1.0;
  Interval ci;
  bool significant = false;
};

// The trials are won + lost, so undecided runs weigh on neither side. A goes first in both calls
// and the difference is B − A: win rates of 0.80 for A and 0.90 for B give +0.10.
WinDifference CompareWins(const VariantStats& a, const VariantStats& b) {
  WinDifference d;
  d.difference = b.winRate - a.winRate;
  d.ci = DifferenceInterval(a.won, a.won + a.lost, b.won, b.won + b.lost);
  d.p = TwoProportionPValue(a.won, a.won + a.lost, b.won, b.won + b.lost);
  // The p-value alone decides, and a p of exactly 0.05 is not significant. The interval comes from
  // another method, so near the limit it may touch zero while the test says otherwise, or the
  // reverse.
  d.significant = d.p < kSignificance;
  return d;
}

// The sign of the difference is looked at only once the test has passed, so a direction is never
// named for a difference that may be chance.
std::string Verdict(const WinDifference& d) {
  if (!d.significant) return "no difference (p = " + PValue(d.p) + ")";
  return std::string(d.difference > 0 ? "B wins more" : "B wins less") + ", significant (p = " + PValue(d.p) + ")";
}

void WinTable(const std::vector<std::pair<const VariantStats*, const VariantStats*>>& pairs, std::ostream& md) {
  md << "## Win rate\n\n"
     << "Won of the decided runs on each side; the difference is B − A in points, with its 95 % interval\n"
     << "(Newcombe's, from the two Wilson intervals) and the two-sided p-value of the two-proportion\n"
     << "z-test; below " << kSignificance << " it is called significant.\n\n"
     << "| A | B | A won | B won | Difference (points) | 95 % interval | p | Verdict |\n"
     << "|---|---|---:|---:|---:|---|---:|---|\n";
  for (const auto& [a, b] : pairs) {
    const WinDifference d = CompareWins(*a, *b);
    md << "| " << Cell(Name(*a)) << " | " << Cell(Name(*b)) << " | " << a->won << " of " << a->won + a->lost << ": "
       << Fixed(100 * a->winRate, 1) << " % | " << b->won << " of " << b->won + b->lost << ": "
       << Fixed(100 * b->winRate, 1) << " % | " << Points(d.difference) << " | " << Points(d.ci.low) << " – "
       << Points(d.ci.high) << " | " << PValue(d.p) << " | " << Verdict(d) << " |\n";
  }
  md << "\n";
}

void WaveTable(const std::vector<std::pair<const VariantStats*, const VariantStats*>>& pairs, std::ostream& md) {
  md << "## Losses per wave\n\n"
     << "Losses at each wave as a share of the runs that reached it, B − A, with the same interval and test.\n\n"
     << "| A | B | Wave | A lost | B lost | Difference (points) | 95 % interval | p |\n"
     << "|---|---|---:|---:|---:|---:|---|---:|\n";
  for (const auto& [a, b] : pairs) {
    // The two sides may have fought different numbers of waves. The longer list sets the number of
    // rows, and the shorter side counts as 0 lost of 0 reached beyond its end.
    const std::size_t waves = std::max(a->lossesAtWave.size(), b->lossesAtWave.size());
    for (std::size_t w = 0; w < waves; ++w) {
      const int la = w < a->lossesAtWave.size() ? a->lossesAtWave[w] : 0, ra = w < a->reachedWave.size() ? a->reachedWave[w] : 0;
      const int lb = w < b->lossesAtWave.size() ? b->lossesAtWave[w] : 0, rb = w < b->reachedWave.size() ? b->reachedWave[w] : 0;
      // A wave that no run reached has a share of 0 instead of a division by zero. The cast keeps
      // the fraction: 3 lost of 12 is 0.25, where integer division would give 0. Against 1 of 10
      // on side B the row then shows -15.0 points.
      const double sa = ra ? static_cast<double>(la) / ra : 0.0, sb = rb ? static_cast<double>(lb) / rb : 0.0;
      const Interval ci = DifferenceInterval(la, ra, lb, rb);
      // The vectors count waves from 0, the table from 1.
      md << "| " << Cell(Name(*a)) << " | " << Cell(Name(*b)) << " | " << w + 1 << " | " << la << " of " << ra
         << " | " << lb << " of " << rb << " | " << Points(sb - sa) << " | " << Points(ci.low) << " – "
         << Points(ci.high) << " | " << PValue(TwoProportionPValue(la, ra, lb, rb)) << " |\n";
    }
  }
  md << "\n";
}

// The run count only tells whether a median exists; without runs a dash is shown, so that a 0.0 is
// not taken for a real length.
std::string Median(int runs, double p50) { return runs ? Fixed(p50, 1) : std::string("–"); }

void LengthTable(const std::vector<std::pair<const VariantStats*, const VariantStats*>>& pairs, std::ostream& md) {
  md << "## Game length\n\n"
     << "Median game time in seconds, A / B, of the decided runs, the won and the lost ones.\n\n"
     << "| A | B | Decided | Won | Lost |\n|---|---|---|---|---|\n";
  // Each median is guarded by the count of its own kind of run: a side that won everything still
  // has a decided and a won time but shows a dash under Lost.
  for (const auto& [a, b] : pairs)
    md << "| " << Cell(Name(*a)) << " | " << Cell(Name(*b)) << " | " << Median(a->won + a->lost, a->timeP50) << " / "
       << Median(b->won + b->lost, b->timeP50) << " | " << Median(a->won, a->wonTimeP50) << " / "
       << Median(b->won, b->wonTimeP50) << " | " << Median(a->lost, a->lostTimeP50) << " / "
       << Median(b->lost, b->lostTimeP50) << " |\n";
  md << "\n";
}

/// compare.png: each pair's win rates, A and B side by side with their intervals.
bool DrawComparePlot(const std::string& dir, const std::vector<std::pair<const VariantStats*, const VariantStats*>>& pairs,
                     std::ostream& err) {
  // The exit status of a trial call tells whether gnuplot can be run; its output is thrown away. A
  // false result costs only the picture, as the caller goes on without it.
  if (std::system("gnuplot --version > /dev/null 2>&1") != 0) {
    err << "batch compare: gnuplot is not installed (scripts/bootstrap installs it); no plot\n";
    return false;
  }
  const fs::path data = fs::path(dir) / "plot-data";
  fs::create_directories(data);
  std::ofstream dat(data / "compare.dat");
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const auto& [a, b] = pairs[k];
    // Pairs matched by name need one label under both bars; pairs matched by position show both
    // names.
    const std::string label = Name(*a) == Name(*b) ? Name(*a) : Name(*a) + " / " + Name(*b);
    // The plot command below picks these columns by number: 1 position, 2 label, 3 to 5 A's rate,
    // low and high end, 6 to 8 the same for B. Changing the order here means changing the script
    // too.
    dat << k << " " << GnuplotString(label) << " " << Fixed(100 * a->winRate, 3) << " " << Fixed(100 * a->winLow, 3)
        << " " << Fixed(100 * a->winHigh, 3) << " " << Fixed(100 * b->winRate, 3) << " " << Fixed(100 * b->winLow, 3)
        << " " << Fixed(100 * b->winHigh, 3) << "\n";
  }
  // gnuplot reads the file from another process, so the buffered text must be on disk before it is
  // started; the script below is closed for the same reason.
  dat.close();
  std::ofstream gp(data / "compare.gp");
  // Pair k has its bars centred at k - 0.19 and k + 0.19, each 0.35 wide, which leaves a narrow
  // gap between them. The x range ends 0.6 past the last pair: two pairs sit at 0 and 1 and the
  // axis runs from -0.6 to 1.6. With noenhanced, characters such as _ in a label are drawn as they
  // are.
  gp << "set terminal pngcairo size 1100,650 font 'DejaVu Sans,11' noenhanced\nset output 'compare.png'\n"
     << "set title 'Win rate, A against B (95 % Wilson interval)'\nset ylabel 'won, % of decided runs'\n"
     << "set yrange [0:105]\nset xrange [-0.6:" << pairs.size() - 0.4 << "]\nset grid ytics\nset key below\n"
     << "set border 3\nset tics nomirror\nset style fill solid 0.6\nset boxwidth 0.35\n"
     << "plot 'plot-data/compare.dat' using ($1-0.19):3:xtic(2) with boxes lc 1 title 'A', \\\n"
     << "     '' using ($1-0.19):3:4:5 with yerrorbars lc rgb 'black' pt 7 ps 0.5 notitle, \\\n"
     << "     '' using ($1+0.19):6 with boxes lc 2 title 'B', \\\n"
     << "     '' using ($1+0.19):6:7:8 with yerrorbars lc rgb 'black' pt 7 ps 0.5 notitle\n";
  gp.close();
  // The script names its data and its picture relative to the report folder, so gnuplot has to be
  // started from there.
  if (std::system(("cd " + ShellQuote(dir) + " && gnuplot plot-data/compare.gp").c_str()) != 0) {
    err << "batch compare: gnuplot failed on " << (data / "compare.gp").string() << "; no plot\n";
    return false;
  }
  return true;
}

}  // namespace

// Returns an empty text and sets error when the groups cannot be paired; otherwise error is left
// as it was, so callers pass it in empty. withPlot only adds the link, and the picture itself must
// be drawn beforehand.
std::string CompareMarkdown(const std::string& nameA, const std::vector<BatchRow>& rowsA, const std::string& nameB,
                            const std::vector<BatchRow>& rowsB, bool withPlot, std::string& error) {
  // Named locals, because the pairs point into them until the last table is written.
  const std::vector<VariantStats> a = Summarize(rowsA), b = Summarize(rowsB);
  std::vector<std::pair<const VariantStats*, const VariantStats*>> pairs;
  if (!PairGroups(a, b, pairs, error)) return {};
  std::ostringstream md;
  md << "# Compared\n\nA is " << nameA << " (" << rowsA.size() << " runs), B is " << nameB << " (" << rowsB.size()
     << " runs). Differences are B − A.\n\n";
  // x is from A and y from B; the sentence names B first, so that it reads in the direction of the
  // difference.
  for (const auto& [x, y] : pairs) {
    const WinDifference d = CompareWins(*x, *y);
    md << "- **" << Name(*y) << "** against **" << Name(*x) << "**: won " << Fixed(100 * y->winRate, 1) << " % against "
       << Fixed(100 * x->winRate, 1) << " %, " << Points(d.difference) << " points (" << Points(d.ci.low) << " – "
       << Points(d.ci.high) << "): " << Verdict(d) << ".\n";
  }
  md << "\n";
  WinTable(pairs, md);
  WaveTable(pairs, md);
  LengthTable(pairs, md);
  if (withPlot) md << "## Plot\n\n![compare](compare.png)\n";
  // Each section ends with an empty line; the surplus newlines are cut so that the text ends with
  // exactly one.
  std::string text = md.str();
  while (text.size() > 1 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n') text.pop_back();
  return text;
}

// Returns 0 on success and 2 when a report cannot be read, the groups cannot be paired or the file
// cannot be written. Without an output folder the Markdown goes to out and there is no plot, as
// there is nowhere to put one.
int CompareBatches(const std::string& dirA, const std::string& dirB, const std::string& outDir, bool plots,
                   std::ostream& out, std::ostream& err) {
  std::vector<BatchRow> a, b;
  if (!ReadReport(dirA, a, err) || !ReadReport(dirB, b, err)) return 2;
  std::string error;
  if (outDir.empty()) {
    const std::string md = CompareMarkdown(dirA, a, dirB, b, false, error);
    if (!error.empty()) return err << "batch compare: " << error << "\n", 2;
    out << md;
    return 0;
  }
  std::error_code ec;
  fs::create_directories(outDir, ec);
  std::vector<VariantStats> sa = Summarize(a), sb = Summarize(b);
  std::vector<std::pair<const VariantStats*, const VariantStats*>> pairs;
  // Pairing is tried before compare.md is opened, so reports that do not fit together leave no
  // file behind.
  if (!PairGroups(sa, sb, pairs, error)) return err << "batch compare: " << error << "\n", 2;
  // The plot comes before the text because the text links the picture only if it was really drawn.
  // A failed plot does not change the return value.
  const bool drawn = plots && DrawComparePlot(outDir, pairs, err);
  std::ofstream md(fs::path(outDir) / "compare.md");
  md << CompareMarkdown(dirA, a, dirB, b, drawn, error);
  // A file that could not be opened leaves the stream in a failed state, so this one check after
  // writing covers that too.
  if (!md) return err << outDir << "/compare.md: cannot write it\n", 2;
  err << "batch compare: " << (fs::path(outDir) / "compare.md").string() << "\n";
  return 0;
}

}  // namespace bc
