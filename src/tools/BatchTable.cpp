#include "tools/BatchTable.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <tuple>

#include "platform/CharConv.h"

namespace bc {

namespace {

const std::vector<std::string>& RowColumns() {
  static const std::vector<std::string> columns = {
      "level", "variant", "seed", "outcome", "game_time_s", "wall_health", "kills", "waves_beaten",
      "waves", "loss_wave", "badges", "shuffles", "swipes", "frames", "command", "wall_clock_s"};
  return columns;
}

const std::vector<std::string>& SampleColumns() {
  static const std::vector<std::string> columns = {"level", "variant", "seed", "time_s", "wall_health"};
  return columns;
}

const std::vector<std::string>& WaveColumns() {
  static const std::vector<std::string> columns = {"level", "variant", "seed", "wave", "status", "start_s", "time_s",
                                                   "zombies", "kills", "wall_damage", "damage_by_template",
                                                   "kills_by_weapon"};
  return columns;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string JoinCsv(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t k = 0; k < fields.size(); ++k) line += (k ? "," : "") + CsvField(fields[k]);
  return line + "\n";
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = FromChars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

/// Reads the records of a CSV file whose header must be `columns`; calls take(fields, lineNumber).
template <class Take>
bool ReadCsv(std::istream& in, const std::string& name, const std::vector<std::string>& columns, std::string& error,
             Take&& take) {
  std::string line;
  int lineNumber = 0;
  const auto fail = [&](const std::string& what) {
    error = name + ":" + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    auto fields = SplitCsvLine(line);
    if (!fields) return fail("unclosed quote");
    if (lineNumber == 1) {
      if (*fields != columns) return fail("expected the header " + JoinCsv(columns).substr(0, JoinCsv(columns).size() - 1));
      continue;
    }
    if (fields->size() != columns.size())
      return fail("expected " + std::to_string(columns.size()) + " fields, got " + std::to_string(fields->size()));
    std::string what;
    if (!take(*fields, what)) return fail(what);
  }
  if (lineNumber == 0) return fail("empty file, expected a header");
  return true;
}

/// "Runner: 12.30; Walker: 4.10": a name may hold spaces, and its number follows its last colon.
template <class Number, class Format>
std::string JoinShares(const std::vector<std::pair<std::string, Number>>& shares, Format&& format) {
  std::string text;
  for (const auto& [name, value] : shares) text += (text.empty() ? "" : "; ") + name + ": " + format(value);
  return text;
}

template <class Number>
bool SplitShares(std::string_view text, std::vector<std::pair<std::string, Number>>& out) {
  while (!text.empty()) {
    const std::size_t semi = text.find("; ");
    const std::string_view item = text.substr(0, semi);
    const std::size_t colon = item.rfind(": ");
    Number value{};
    if (colon == std::string_view::npos || !ParseNumber(item.substr(colon + 2), value)) return false;
    out.emplace_back(std::string(item.substr(0, colon)), value);
    text = semi == std::string_view::npos ? std::string_view() : text.substr(semi + 2);
  }
  return true;
}

auto RowKey(const BatchRow& r) { return std::tie(r.level, r.variant, r.seed); }

bool SameRun(const BatchRow& a, const BatchRow& b) {
  BatchRow x = a, y = b;
  x.wallClock = y.wallClock = 0.0;
  return std::tie(x.outcome, x.gameTime, x.wallHealth, x.kills, x.wavesBeaten, x.waves, x.lossWave, x.badges,
                  x.shuffles, x.swipes, x.frames, x.command, x.waveStats) ==
         std::tie(y.outcome, y.gameTime, y.wallHealth, y.kills, y.wavesBeaten, y.waves, y.lossWave, y.badges,
                  y.shuffles, y.swipes, y.frames, y.command, y.waveStats);
}

}  // namespace

const char* BatchOutcomeName(BatchOutcome outcome) {
  switch (outcome) {
    case BatchOutcome::won: return "won";
    case BatchOutcome::lost: return "lost";
    case BatchOutcome::undecided: return "undecided";
    case BatchOutcome::crashed: break;
  }
  return "crashed";
}

std::optional<BatchOutcome> BatchOutcomeFromName(std::string_view name) {
  for (BatchOutcome o : {BatchOutcome::won, BatchOutcome::lost, BatchOutcome::undecided, BatchOutcome::crashed})
    if (name == BatchOutcomeName(o)) return o;
  return std::nullopt;
}

bool NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && digit(a[ei])) ++ei;
      while (ej < b.size() && digit(b[ej])) ++ej;
      // Compare the numbers without leading zeros: longer is larger, then digit by digit.
      std::string_view na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
      while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
  return a < b;  // equal as numbers ("01" and "1"): keep an order all the same
}

namespace {
template <class R>
bool CanonicalLess(const R& x, const R& y) {
  if (x.level != y.level) return NaturalLess(x.level, y.level);
  if (x.variant != y.variant) return NaturalLess(x.variant, y.variant);
  return x.seed < y.seed;
}
}  // namespace

void SortRows(std::vector<BatchRow>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const BatchRow& x, const BatchRow& y) { return CanonicalLess(x, y); });
}

void SortSamples(std::vector<WallSample>& samples) {
  std::stable_sort(samples.begin(), samples.end(), [](const WallSample& x, const WallSample& y) {
    if (x.level != y.level || x.variant != y.variant || x.seed != y.seed) return CanonicalLess(x, y);
    return x.time < y.time;
  });
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (quoted) {
      if (c != '"') fields.back() += c;
      else if (k + 1 < line.size() && line[k + 1] == '"') fields.back() += '"', ++k;
      else quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

void WriteRowsCsv(const std::vector<BatchRow>& rows, std::ostream& out) {
  out << JoinCsv(RowColumns());
  for (const BatchRow& r : rows) {
    const bool played = r.outcome != BatchOutcome::crashed;
    const auto num = [&](long long v) { return played ? std::to_string(v) : std::string(); };
    out << JoinCsv({r.level, r.variant, std::to_string(r.seed), BatchOutcomeName(r.outcome),
                    played ? Fixed(r.gameTime, 2) : "", played ? Fixed(r.wallHealth, 2) : "", num(r.kills),
                    num(r.wavesBeaten), num(r.waves), r.outcome == BatchOutcome::lost ? std::to_string(r.lossWave) : "",
                    num(r.badges), num(r.shuffles), num(r.swipes), num(r.frames), r.command, Fixed(r.wallClock, 3)});
  }
}

void WriteWavesCsv(const std::vector<BatchRow>& rows, std::ostream& out) {
  out << JoinCsv(WaveColumns());
  const auto two = [](double v) { return Fixed(v, 2); };
  const auto whole = [](int v) { return std::to_string(v); };
  for (const BatchRow& r : rows)
    for (const WaveStat& w : r.waveStats)
      out << JoinCsv({r.level, r.variant, std::to_string(r.seed), std::to_string(w.wave), w.status, Fixed(w.start, 2),
                      Fixed(w.time, 2), std::to_string(w.zombies), std::to_string(w.kills), Fixed(w.wallDamage, 2),
                      JoinShares(w.damageByTemplate, two), JoinShares(w.killsByWeapon, whole)});
}

bool ReadWavesCsv(std::istream& in, const std::string& name, std::vector<BatchRow>& rows, std::string& error) {
  std::map<std::tuple<std::string, std::string, std::uint64_t>, BatchRow*> byRun;
  for (BatchRow& r : rows) byRun[{r.level, r.variant, r.seed}] = &r;
  return ReadCsv(in, name, WaveColumns(), error, [&](const std::vector<std::string>& f, std::string& what) {
    WaveStat w;
    std::uint64_t seed = 0;
    w.status = f[4];
    if (!ParseNumber(f[2], seed) || !ParseNumber(f[3], w.wave) || !ParseNumber(f[5], w.start) ||
        !ParseNumber(f[6], w.time) || !ParseNumber(f[7], w.zombies) || !ParseNumber(f[8], w.kills) ||
        !ParseNumber(f[9], w.wallDamage))
      return what = "expected numbers in seed, wave and start_s to wall_damage", false;
    if (!SplitShares(f[10], w.damageByTemplate) || !SplitShares(f[11], w.killsByWeapon))
      return what = "expected \"name: number; ...\" in damage_by_template and kills_by_weapon", false;
    const auto run = byRun.find({f[0], f[1], seed});
    if (run == byRun.end()) return what = "a wave of a run that runs.csv does not have (" + f[0] + ", " + f[1] + ", seed " + f[2] + ")", false;
    run->second->waveStats.push_back(std::move(w));
    return true;
  });
}

void WriteSamplesCsv(const std::vector<WallSample>& samples, std::ostream& out) {
  out << JoinCsv(SampleColumns());
  for (const WallSample& s : samples)
    out << JoinCsv({s.level, s.variant, std::to_string(s.seed), Fixed(s.time, 2), Fixed(s.health, 2)});
}

bool ReadRowsCsv(std::istream& in, const std::string& name, std::vector<BatchRow>& rows, std::string& error) {
  return ReadCsv(in, name, RowColumns(), error, [&](const std::vector<std::string>& f, std::string& what) {
    BatchRow r;
    r.level = f[0];
    r.variant = f[1];
    r.command = f[14];
    const auto outcome = BatchOutcomeFromName(f[3]);
    if (!outcome) return what = "outcome: expected won, lost, undecided or crashed, got \"" + f[3] + "\"", false;
    r.outcome = *outcome;
    if (!ParseNumber(f[2], r.seed)) return what = "seed: expected a whole number, got \"" + f[2] + "\"", false;
    if (!ParseNumber(f[15], r.wallClock)) return what = "wall_clock_s: expected a number, got \"" + f[15] + "\"", false;
    if (r.outcome != BatchOutcome::crashed) {
      const bool ok = ParseNumber(f[4], r.gameTime) && ParseNumber(f[5], r.wallHealth) && ParseNumber(f[6], r.kills) &&
                      ParseNumber(f[7], r.wavesBeaten) && ParseNumber(f[8], r.waves) && ParseNumber(f[10], r.badges) &&
                      ParseNumber(f[11], r.shuffles) && ParseNumber(f[12], r.swipes) && ParseNumber(f[13], r.frames) &&
                      (r.outcome != BatchOutcome::lost || ParseNumber(f[9], r.lossWave));
      if (!ok) return what = "expected numbers in the columns game_time_s to frames", false;
    }
    rows.push_back(std::move(r));
    return true;
  });
}

bool ReadSamplesCsv(std::istream& in, const std::string& name, std::vector<WallSample>& samples, std::string& error) {
  return ReadCsv(in, name, SampleColumns(), error, [&](const std::vector<std::string>& f, std::string& what) {
    WallSample s;
    s.level = f[0];
    s.variant = f[1];
    if (!ParseNumber(f[2], s.seed) || !ParseNumber(f[3], s.time) || !ParseNumber(f[4], s.health))
      return what = "expected numbers in seed, time_s and wall_health", false;
    samples.push_back(std::move(s));
    return true;
  });
}

bool MergeRows(std::vector<BatchRow> rows, std::vector<BatchRow>& merged, std::string& error) {
  SortRows(rows);
  merged.clear();
  for (BatchRow& r : rows) {
    if (!merged.empty() && RowKey(merged.back()) == RowKey(r)) {
      if (SameRun(merged.back(), r)) continue;
      error = "two different results for " + r.level + ", " + r.variant + ", seed " + std::to_string(r.seed) +
              ": were they made by different builds or levels?";
      return false;
    }
    merged.push_back(std::move(r));
  }
  return true;
}

std::vector<WallSample> MergeSamples(std::vector<WallSample> samples) {
  SortSamples(samples);
  const auto same = [](const WallSample& a, const WallSample& b) {
    return std::tie(a.level, a.variant, a.seed, a.time, a.health) == std::tie(b.level, b.variant, b.seed, b.time, b.health);
  };
  samples.erase(std::unique(samples.begin(), samples.end(), same), samples.end());
  return samples;
}

}  // namespace bc
