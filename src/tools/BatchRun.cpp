/*
 * Turns batch options into a grid of bot-played games, runs them on worker processes and reports
 * the results. RunBatch has MakePlan check every option before anything runs; PlanRuns then lays
 * out level, variant and seed in a fixed order and keeps this shard's share. As results come back
 * they become rows and a bounded set of wall samples, which pass through their CSV form before
 * Report writes them with a plan.json. MergeBatches reads such folders back, checks them against
 * their common plan and goes through the same last steps. An exit code of 2 means that the work or
 * its report failed.
 */
#include "tools/Batch.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <unistd.h>

#include "GameClasses.h"
#include "tools/BatchPool.h"
#include "tools/BatchReport.h"
#include "tools/BatchShards.h"
#include "tools/BatchTable.h"
#include "tools/BatchWorker.h"
#include "tools/LevelChecks.h"
#include "tools/StopSignal.h"
#include "platform/CharConv.h"
#include "platform/LevelLoader.h"
#include "platform/SceneList.h"

namespace bc {

namespace fs = std::filesystem;

namespace {

// One level to play. The name is what rows and plan.json carry, while runArgs is the form a replay
// command needs, already quoted for a shell.
struct PlannedLevel {
  std::string name;     ///< the CSV's level: the scene's name, or the file given
  int index = -1;       ///< build index, or -1 for a file of its own
  std::string file;
  std::string runArgs;  ///< "--level 0" or "--scene FILE"
};

// One cell of the override grid. The label is the overrides joined by spaces, and rows are grouped
// and merged by it, so its text must be the same in all shards of a plan.
struct Variant {
  std::vector<std::string> overrides;
  std::string label;
};

// All that the shards of a batch have in common, plus which shard this is. PlanRuns returns
// pointers into levels and variants, so a Plan must outlive its runs and those two vectors must
// not change after it.
struct Plan {
  std::vector<PlannedLevel> levels;
  std::vector<Variant> variants;
  std::vector<std::uint64_t> seeds;
  std::size_t shardIndex = 0, shardCount = 1;  // shard K/N: indices K - 1 and N
  std::map<std::string, std::string> sweptAs;  ///< an override a sweep made -> "--sweep ... (the value V)"
};

/// A planned run and how its row is labelled.
struct PlannedRun {
  BatchJob job;
  const PlannedLevel* level = nullptr;
  const Variant* variant = nullptr;
  std::string command;
};

// Quotes a word for a POSIX shell only when it holds a character outside the plain set. Empty text
// also gets quotes, since without them the argument would vanish from the command.
std::string ShellWord(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._=/+-,:@") ==
                           std::string::npos)
    return text;
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Falls back to six fixed decimals if the conversion reports an error.
std::string ShortNumber(double value) {
  char text[32];
  auto [end, ec] = ToChars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::to_string(value);
}

// Expands A..B, both ends included, into a list. For 1..1000 the dots are at 1, so the numbers are
// read from the text before 1 and from 3 onwards.
bool ParseSeeds(const std::string& text, std::vector<std::uint64_t>& seeds, std::string& error) {
  const std::size_t dots = text.find("..");
  std::uint64_t first = 0, last = 0;
  const auto number = [](std::string_view s, std::uint64_t& v) {
    auto [ptr, ec] = FromChars(s.data(), s.data() + s.size(), v);
    // The conversion must use up the whole text, so 12x is refused and not read as 12.
    return !s.empty() && ec == std::errc() && ptr == s.data() + s.size();
  };
  if (dots == std::string::npos || !number(std::string_view(text).substr(0, dots), first) ||
      !number(std::string_view(text).substr(dots + 2), last) || last < first) {
    error = "--seeds " + text + ": expected A..B, two whole numbers with A ≤ B (e.g. 1..1000)";
    return false;
  }
  // The difference is tested, not the count, because adding one would wrap to 0 for the full
  // 64-bit range. Exactly 100 million seeds still pass, as their difference is 99,999,999.
  if (last - first >= 100'000'000) {
    error = "--seeds " + text + ": more than 100 million runs";
    return false;
  }
  // The end is tested after the push and not in the loop's condition: if last is the largest
  // 64-bit value, s <= last would hold forever.
  for (std::uint64_t s = first;; ++s) {
    seeds.push_back(s);
    if (s == last) break;
  }
  return true;
}

// Shards are numbered from 1 for the user and from 0 in the plan: 3/8 becomes index 2 of 8, which
// takes the runs at positions 2, 10, 18 and so on. The plan is left untouched on an error.
bool ParseShard(const std::string& text, Plan& plan, std::string& error) {
  unsigned k = 0, n = 0;
  const std::size_t slash = text.find('/');
  const auto number = [](std::string_view s, unsigned& v) {
    auto [ptr, ec] = FromChars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && ptr == s.data() + s.size();
  };
  if (slash == std::string::npos || !number(std::string_view(text).substr(0, slash), k) ||
      !number(std::string_view(text).substr(slash + 1), n) || k < 1 || k > n) {
    error = "--shard " + text + ": expected K/N with 1 ≤ K ≤ N (e.g. 3/8)";
    return false;
  }
  plan.shardIndex = k - 1;
  plan.shardCount = n;
  return true;
}

// Fills plan.levels with the levels chosen by index first, then the scene files, each in the order
// given. This order is part of how runs are dealt to shards, so all shards must be given the same
// one.
bool PlanLevels(const BatchOptions& o, Plan& plan, std::ostream& err) {
  SceneList list;
  std::string error;
  const std::string listFile = (fs::path(o.levelsDir) / "scenes.json").string();
  // A batch of scene files alone needs no scene list, so a missing scenes.json does not stop it.
  // With neither option given, the list supplies all its levels.
  const bool needList = !o.levels.empty() || o.scenes.empty();
  if (needList && !SceneList::Read(listFile, list, error)) {
    err << error << "\n";
    return false;
  }
  std::vector<int> indices = o.levels;
  if (o.levels.empty() && o.scenes.empty())
    for (int k = 0; k < list.Count(); ++k) indices.push_back(k);
  std::set<int> seenIndex;
  for (int index : indices) {
    const SceneEntry* entry = list.At(index);
    if (!entry) {
      err << "--level " << index << ": no such level (the scene list has " << list.Count() << ", from 0)\n";
      return false;
    }
    // A repeated level is dropped quietly; kept, it would play the same seeds again and count each
    // game twice in the tables.
    if (!seenIndex.insert(index).second) continue;
    plan.levels.push_back({entry->name, index, entry->file, "--level " + std::to_string(index)});
  }
  std::set<std::string> seenFile;
  for (const std::string& file : o.scenes) {
    if (!fs::exists(file)) {
      err << file << ": no such file\n";
      return false;
    }
    if (!seenFile.insert(file).second) continue;
    plan.levels.push_back({file, -1, file, "--scene " + ShellWord(file)});
  }
  return true;
}

/// The grid of variants: every --set in each, and one value of every --sweep.
bool PlanVariants(const BatchOptions& o, Plan& plan, std::ostream& err) {
  // Errors set this flag and the checks go on, so that one attempt shows all the bad options and
  // not just the first.
  bool ok = true;
  std::set<std::string> fields;
  // `shownAs` names the option as given: a bad value of a sweep is the sweep's.
  const auto check = [&](const std::string& text, const std::string& shownAs) {
    FieldOverride parsed;
    std::string error;
    if (!ParseOverride(text, parsed, error)) {
      const std::string asSet = "--set " + text;
      // Parse errors name the override as a --set. For --sweep A.b=1,x the value x was never typed
      // as --set A.b=x, so that opening is replaced by the sweep and the value at fault.
      if (error.starts_with(asSet)) error.replace(0, asSet.size(), shownAs);
      err << error << "\n";
      ok = false;
    }
    return parsed;
  };
  // The set of fields is shared by --set and --sweep, so a field fixed by one and swept by the
  // other is refused too. An override without a class name is passed over.
  const auto once = [&](const FieldOverride& f, const std::string& option) {
    if (f.className.empty() || fields.insert(f.Target()).second) return;
    err << option << ": " << f.Target() << " is given twice\n";
    ok = false;
  };
  std::vector<std::string> fixed;
  for (const std::string& s : o.sets) {
    once(check(s, "--set " + s), "--set " + s);
    fixed.push_back(s);
  }
  std::vector<std::vector<std::string>> axes;
  for (const std::string& sweep : o.sweeps) {
    const std::size_t eq = sweep.find('=');
    // Nothing after the equals sign would still split into one empty value, so it is refused here
    // with the expected form.
    if (eq == std::string::npos || eq + 1 == sweep.size()) {
      err << "--sweep " << sweep << ": expected Class.field=V1,V2,...\n";
      ok = false;
      continue;
    }
    std::vector<std::string> axis;
    for (const std::string& value : SplitSweepValues(sweep.substr(eq + 1))) {
      const std::string one = sweep.substr(0, eq + 1) + value;
      const std::string shownAs = "--sweep " + sweep + " (the value " + value + ")";
      check(one, shownAs);
      plan.sweptAs[one] = shownAs;
      // Values are compared as text: 1,1,2 gives two variants, but 1 and 1.0 stay apart because
      // their labels differ.
      if (std::find(axis.begin(), axis.end(), one) == axis.end()) axis.push_back(one);
    }
    FieldOverride f;
    std::string ignored;
    // The values of a sweep share the text before the equals sign, so the first one is enough to
    // find its field. If it does not parse, check has already said so.
    if (ParseOverride(axis.front(), f, ignored)) once(f, "--sweep " + sweep);
    axes.push_back(axis);
  }
  if (!ok) return false;
  // The grid starts as one partial variant holding the fixed overrides, and each axis multiplies
  // it. Sweeps of 2 and 3 values give 6 variants, with the last sweep changing fastest; without
  // sweeps the single variant remains.
  std::vector<std::vector<std::string>> grid = {fixed};
  for (const auto& axis : axes) {
    std::vector<std::vector<std::string>> next;
    for (const auto& partial : grid)
      for (const std::string& value : axis) {
        next.push_back(partial);
        next.back().push_back(value);
      }
    grid = std::move(next);
  }
  for (auto& overrides : grid) {
    Variant v;
    v.overrides = std::move(overrides);
    for (const std::string& text : v.overrides) v.label += (v.label.empty() ? "" : " ") + text;
    // A variant without overrides still needs a name, since rows are grouped by this label.
    if (v.label.empty()) v.label = kDefaultVariant;
    plan.variants.push_back(std::move(v));
  }
  return true;
}

/// Reads every level with every variant's overrides, as a run will, so that a value a level
/// refuses (or a class it lacks) stops the batch before it starts.
bool CheckLevelsTakeVariants(const Plan& plan, const std::string& levelsDir, std::ostream& err) {
  // Tries every pair of level and variant even after a failure, so that all refusals are listed
  // together. The cost grows with levels times variants, not with the number of seeds.
  bool ok = true;
  for (const PlannedLevel& level : plan.levels)
    for (const Variant& variant : plan.variants) {
      std::vector<FieldOverride> overrides;
      for (const std::string& text : variant.overrides) {
        FieldOverride f;
        std::string ignored;
        // The result can be ignored because PlanVariants has already parsed each of these texts
        // and ended the planning if one failed.
        ParseOverride(text, f, ignored);
        overrides.push_back(std::move(f));
      }
      LevelLoader loader;
      loader.SetOverrides(std::move(overrides));
      loader.SetLevelsDir(levelsDir);
      // The level checks run here once for every run of this level and variant; workers skip them.
      loader.SetLoadCheck(LevelLoadCheck(err));
      std::vector<std::string> errors;
      if (loader.LoadFile(level.file, errors)) continue;
      for (std::string e : errors) {
        // The loader names an override as --set; one a sweep made is named as the sweep.
        for (const auto& [one, shownAs] : plan.sweptAs)
          if (const std::size_t at = e.find("--set " + one); at != std::string::npos && !shownAs.empty())
            e.replace(at, 6 + one.size(), shownAs);
        err << e << "\n";
      }
      ok = false;
    }
  return ok;
}

/// Why the report cannot be written to the folder `dir`, or empty. Asked before any run, so that a
/// batch never plays for hours to find its report has nowhere to go.
std::string ReportFolderProblem(const std::string& dir) {
  std::error_code ec;
  // Making a file in a folder takes both write and search permission on it, hence the two flags.
  const auto writable = [](const fs::path& folder) -> std::string {
    if (::access(folder.c_str(), W_OK | X_OK) == 0) return {};
    return std::strerror(errno);
  };
  const fs::path folder(dir);
  if (fs::exists(folder, ec)) {
    if (!fs::is_directory(folder, ec)) return "it is a file, not a folder";
    return writable(folder);
  }
  // The path is made absolute first because a bare name such as out has an empty parent. The loop
  // then climbs to the nearest folder that exists: for /data/a/b with only /data present it passes
  // /data/a and tests /data. Nothing is created here.
  fs::path above = fs::absolute(folder, ec).parent_path();
  while (!above.empty() && !fs::exists(above, ec) && above != above.parent_path()) above = above.parent_path();
  if (!fs::is_directory(above, ec)) return "it cannot be made: " + above.string() + " is a file, not a folder";
  if (const std::string why = writable(above); !why.empty()) return "it cannot be made in " + above.string() + " (" + why + ")";
  return {};
}

// Checks the options from cheap to costly, and loads levels only once the rest holds. Any failure
// is written to err and gives no plan, which RunBatch turns into exit code 2. A plan that is
// returned has at least one seed, as ShardPlanOf needs.
std::optional<Plan> MakePlan(const BatchOptions& o, std::ostream& err) {
  Plan plan;
  std::string error;
  if (!o.seeds.empty() && o.runs > 0) {
    err << "--seeds and --runs both choose the seeds; give one\n";
    return std::nullopt;
  }
  if (!o.seeds.empty()) {
    if (!ParseSeeds(o.seeds, plan.seeds, error)) return err << error << "\n", std::nullopt;
  } else {
    // Without --seeds the seeds count up from 1, so --runs 50 means 1..50, and 100 are taken when
    // no number is given.
    const long long runs = o.runs > 0 ? o.runs : 100;
    for (long long s = 1; s <= runs; ++s) plan.seeds.push_back(static_cast<std::uint64_t>(s));
  }
  if (!o.shard.empty() && !ParseShard(o.shard, plan, error)) return err << error << "\n", std::nullopt;
  // Written as a negation so that NaN, for which every comparison is false, is refused as well.
  if (!(o.maxTime > 0.0)) return err << "--max-time must be above 0 seconds\n", std::nullopt;
  // Zero passes because it stands for no choice; RunBatch then asks DefaultJobs.
  if (o.jobs < 0) return err << "--jobs must be at least 1\n", std::nullopt;
  if (const std::string why = o.out.empty() ? std::string() : ReportFolderProblem(o.out); !why.empty())
    return err << "--out " << o.out << ": cannot write the report there: " << why << "\n", std::nullopt;
  if (!PlanLevels(o, plan, err) || !PlanVariants(o, plan, err)) return std::nullopt;
  if (!CheckLevelsTakeVariants(plan, o.levelsDir, err)) return std::nullopt;
  return plan;
}

// Builds the command line that plays one run alone with the same level, seed, time cap and
// overrides. It goes into the row and is shown when a run crashes, so a new option that changes
// how a job plays belongs here too.
std::string ReplayCommand(const BatchOptions& o, const PlannedLevel& level, const Variant& variant,
                          std::uint64_t seed) {
  std::string command = "barricade run " + level.runArgs;
  if (o.levelsGiven) command += " --levels " + ShellWord(o.levelsDir);
  command += " --seed " + std::to_string(seed) + " --bot --until-end --max-time " + ShortNumber(o.maxTime);
  for (const std::string& text : variant.overrides) command += " --set " + ShellWord(text);
  return command;
}

/// Every run of the batch in order (level, variant, seed), keeping this shard's share.
std::vector<PlannedRun> PlanRuns(const BatchOptions& o, const Plan& plan) {
  // Position counts every run of the plan, including those left to other shards, and is advanced
  // in the loop header so that the continue below cannot skip it. With 2 levels, 1 variant, 3
  // seeds and shard 2/4, positions 1 and 5 are kept: the first level's second seed and the second
  // level's third. PlanPositions in BatchShards.cpp computes the same order, so the two must
  // change together.
  std::vector<PlannedRun> runs;
  std::size_t position = 0;
  for (const PlannedLevel& level : plan.levels)
    for (const Variant& variant : plan.variants)
      for (std::size_t k = 0; k < plan.seeds.size(); ++k, ++position) {
        if (position % plan.shardCount != plan.shardIndex) continue;
        PlannedRun run;
        run.level = &level;
        run.variant = &variant;
        // The id is the run's index in the returned vector; RunBatch uses it to find the run a
        // result belongs to, so the vector must not be reordered.
        run.job.id = runs.size();
        run.job.level = level.index;
        run.job.sceneFile = level.index < 0 ? level.file : "";
        run.job.seed = plan.seeds[k];
        run.job.maxTime = o.maxTime;
        run.job.overrides = variant.overrides;
        run.job.sampleWall = true;  // the report keeps a few won and lost runs' samples (PickSampledRuns)
        run.command = ReplayCommand(o, level, variant, plan.seeds[k]);
        runs.push_back(std::move(run));
      }
  return runs;
}

// Joins what was planned (names, seed, command) with what the worker measured.
BatchRow RowOf(const PlannedRun& run, const BatchResult& r) {
  BatchRow row;
  row.level = run.level->name;
  row.variant = run.variant->label;
  row.seed = run.job.seed;
  row.command = run.command;
  row.wallClock = r.wallClock;
  // A crashed run has no game figures to trust, so its row keeps the defaults for them and only
  // the outcome tells it apart.
  if (r.crashed) {
    row.outcome = BatchOutcome::crashed;
    return row;
  }
  // An outcome text other than won or lost counts as undecided.
  row.outcome = r.outcome == "won" ? BatchOutcome::won : r.outcome == "lost" ? BatchOutcome::lost : BatchOutcome::undecided;
  row.gameTime = r.time;
  row.wallHealth = r.wallHealth;
  row.kills = r.kills;
  row.wavesBeaten = r.wavesBeaten;
  row.waves = r.waves;
  // The wave a game was lost in is the one after the last beaten: 2 beaten of 5 gives wave 3. It
  // is capped at the last wave, so 5 beaten of 5 gives 5, and a level reporting no waves gives 1.
  // Zero marks a run that was not lost.
  row.lossWave = row.outcome == BatchOutcome::lost ? std::min(r.wavesBeaten + 1, std::max(r.waves, 1)) : 0;
  row.badges = r.badges;
  row.shuffles = r.shuffles;
  row.swipes = r.swipes;
  row.frames = r.frames;
  row.waveStats = r.waveStats;
  return row;
}

/// The wall samples of the runs a report draws (PickSampledRuns), kept as results come in: a
/// batch of a million runs holds a few runs' samples per level and variant, not all of them.
class SampleKeeper {
 public:
  void Offer(const BatchRow& row, const std::vector<std::pair<double, float>>& samples) {
    // Crashed runs get a limit of 0 and so are never kept.
    const int most = row.outcome == BatchOutcome::won    ? kSampledWon
                     : row.outcome == BatchOutcome::lost ? kSampledLost
                     : row.outcome == BatchOutcome::undecided ? kSampledUndecided : 0;
    if (most == 0 || samples.empty()) return;
    auto& group = kept_[{row.level, row.variant, BatchOutcomeName(row.outcome)}];
    auto& mine = group[row.seed];
    for (const auto& [t, health] : samples) mine.push_back({row.level, row.variant, row.seed, t, health});
    // Each call adds at most one seed, so removing one is enough to get back to the limit. With a
    // limit of 3 and seeds 3, 8 and 12 held, seed 5 pushes out 12. The lowest seeds are left
    // whatever order the runs finish in, which keeps reports repeatable.
    if (static_cast<int>(group.size()) > most) group.erase(std::prev(group.end()));  // the highest seed goes
  }

  std::vector<WallSample> Kept() const {
    std::vector<WallSample> out;
    for (const auto& [key, group] : kept_)
      for (const auto& [seed, samples] : group) out.insert(out.end(), samples.begin(), samples.end());
    return out;
  }

 private:
  // Level, variant and outcome lead to the samples by seed. The inner map must stay ordered,
  // because Offer takes its last entry as the highest seed.
  std::map<std::tuple<std::string, std::string, std::string>, std::map<std::uint64_t, std::vector<WallSample>>> kept_;
};

/// Runs done, runs per second, time left and win rate so far: a bar on a terminal, a line per
/// tenth of the work elsewhere (logs of a cluster job).
class Progress {
 public:
  Progress(std::size_t total, int workers, std::ostream& err)
      : total_(total), workers_(workers), err_(err), tty_(::isatty(STDERR_FILENO) == 1),
        start_(std::chrono::steady_clock::now()), lastDraw_(start_) {
    if (tty_ && total_) Draw(start_);  // an empty bar at once: the first runs take a while
  }

  void Add(BatchOutcome outcome) {
    ++done_;
    won_ += outcome == BatchOutcome::won;
    // Undecided and crashed runs are left out here, so the win rate is won / (won + lost).
    decided_ += outcome == BatchOutcome::won || outcome == BatchOutcome::lost;
    const auto now = std::chrono::steady_clock::now();
    if (tty_) {
      // Redraws at most ten times a second, as short runs could otherwise flood the terminal, but
      // always for the last run so that the bar ends full.
      if (done_ == total_ || now - lastDraw_ > std::chrono::milliseconds(100)) Draw(now);
    } else if (done_ * 10 / total_ != (done_ - 1) * 10 / total_) {
      Line(now);
    }
  }

  double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

  void Finish() {
    // The bar is redrawn in place and has no line end of its own, so one is added before the
    // summary.
    if (tty_ && total_) err_ << "\n";
    char text[160];
    const double s = Seconds();
    std::snprintf(text, sizeof text, "batch: %zu runs in %.1f s (%.1f runs/s) with %d worker%s\n", done_, s,
                  s > 0 ? done_ / s : 0.0, workers_, workers_ == 1 ? "" : "s");
    err_ << text << std::flush;
  }

 private:
  std::string Status(std::chrono::steady_clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? done_ / seconds : 0.0;
    // Assumes that the remaining runs go at the average rate so far: 250 of 1000 done in 50 s is 5
    // runs/s, leaving 150 s, shown as 2:30.
    const long eta = rate > 0 ? std::lround((total_ - done_) / rate) : 0;
    char text[160];
    std::snprintf(text, sizeof text, "%zu/%zu runs  %.1f runs/s  ETA %ld:%02ld  won %.1f %%", done_, total_, rate,
                  eta / 60, eta % 60, decided_ ? 100.0 * won_ / decided_ : 0.0);
    return text;
  }

  void Draw(std::chrono::steady_clock::time_point now) {
    lastDraw_ = now;
    constexpr std::size_t width = 30;
    const std::size_t filled = total_ ? done_ * width / total_ : width;
    // The carriage return draws over the previous bar, and the escape sequence clears to the end
    // of the line, where a longer status would leave its tail.
    err_ << "\r[" << std::string(filled, '#') << std::string(width - filled, '.') << "] " << Status(now) << "\x1b[K"
         << std::flush;
  }

  void Line(std::chrono::steady_clock::time_point now) { err_ << "batch: " << Status(now) << "\n" << std::flush; }

  std::size_t total_, done_ = 0, won_ = 0, decided_ = 0;
  int workers_;
  std::ostream& err_;
  bool tty_;
  // Members are initialised in the order they are declared, so start_ must stay before lastDraw_,
  // which copies it.
  std::chrono::steady_clock::time_point start_, lastDraw_;
};

/// Rows through their CSV text and back, so a report made here equals one made from the file.
bool CanonicalRows(std::vector<BatchRow>& rows, std::vector<WallSample>& samples, std::ostream& err) {
  // Results arrive in the order the workers finish them; sorting first makes the report
  // independent of that.
  SortRows(rows);
  SortSamples(samples);
  std::stringstream rowsCsv, samplesCsv, wavesCsv;
  WriteRowsCsv(rows, rowsCsv);
  WriteSamplesCsv(samples, samplesCsv);
  WriteWavesCsv(rows, wavesCsv);
  rows.clear();
  samples.clear();
  std::string error;
  // The rows must be read before the waves, since ReadWavesCsv is given those rows to work on. The
  // file names serve only for error messages, as nothing is read from disk here.
  if (!ReadRowsCsv(rowsCsv, "runs.csv", rows, error) || !ReadSamplesCsv(samplesCsv, "samples.csv", samples, error) ||
      !ReadWavesCsv(wavesCsv, "waves.csv", rows, error)) {
    err << "batch: " << error << "\n";
    return false;
  }
  return true;
}

/// This batch's place in its plan, as plan.json records it for a merge.
ShardPlan ShardPlanOf(const Plan& plan, double maxTime, std::size_t runsAsked, std::size_t runsDone) {
  ShardPlan p;
  for (const PlannedLevel& level : plan.levels) p.levels.push_back(level.name);
  for (const Variant& variant : plan.variants) p.variants.push_back(variant.label);
  // Seeds form an unbroken range, so the two ends describe them all. The list must not be empty.
  p.firstSeed = plan.seeds.front();
  p.lastSeed = plan.seeds.back();
  p.maxTime = maxTime;
  p.shardCount = plan.shardCount;
  // The shard goes back to its number from 1. It is a list because the plan of a merged report
  // holds several.
  p.shards = {plan.shardIndex + 1};
  p.runsAsked = runsAsked;
  p.runsDone = runsDone;
  return p;
}

// The folder must already exist, since opening a file stream makes no folders; Report therefore
// calls this after WriteReport.
bool WriteShardPlan(const std::string& dir, const ShardPlan& plan, std::ostream& err) {
  const fs::path file = fs::path(dir) / "plan.json";
  std::ofstream out(file);
  out << ShardPlanJson(plan);
  // Flushing before the test brings out write errors such as a full disk, which would otherwise
  // appear only when the stream closes. A file that failed to open fails here too.
  if (out.flush()) return true;
  err << file.string() << ": cannot write it\n";
  return false;
}

/// Writes the report (or prints its summary) and says what went wrong in its runs. Exit code 1
/// when a run was undecided or crashed; 2 when the report could not be written.
int Report(const std::vector<BatchRow>& rows, const std::vector<WallSample>& samples, const std::string& outDir,
           bool plots, std::ostream& out, std::ostream& err, const ReportNotes& notes, const ShardPlan& plan) {
  if (outDir.empty()) {
    // Without an output folder no plan.json is written, so such a batch cannot take part in a
    // merge.
    out << SummaryMarkdown(rows, {}, notes);
  } else {
    if (!WriteReport(outDir, rows, samples, plots, err, notes) || !WriteShardPlan(outDir, plan, err)) return 2;
    err << "batch: report in " << (fs::path(outDir) / "summary.md").string() << "\n";
  }
  std::size_t undecided = 0, crashed = 0;
  for (const BatchRow& r : rows) {
    undecided += r.outcome == BatchOutcome::undecided;
    crashed += r.outcome == BatchOutcome::crashed;
  }
  if (undecided) err << "batch: " << undecided << " run(s) undecided: still running at the time cap\n";
  if (crashed) err << "batch: " << crashed << " run(s) crashed\n";
  return undecided || crashed ? 1 : 0;
}

/// Reads the folders a merge is given: rows, samples and place in the plan of each.
bool ReadMergeInputs(const std::vector<std::string>& dirs, std::vector<MergeInput>& inputs,
                     std::vector<WallSample>& samples, std::ostream& err) {
  // runs.csv and plan.json are required, while a folder without waves.csv or samples.csv is
  // accepted. Rows stay with their folder, because CheckCoverage compares them with that folder's
  // plan; samples all go into one list.
  for (const std::string& dir : dirs) {
    MergeInput in;
    in.dir = dir;
    std::string error;
    const std::string runsFile = (fs::path(dir) / "runs.csv").string();
    const std::string samplesFile = (fs::path(dir) / "samples.csv").string();
    const std::string planFile = (fs::path(dir) / "plan.json").string();
    std::ifstream runsIn(runsFile);
    if (!runsIn) return err << runsFile << ": cannot read it (is " << dir << " a batch's --out folder?)\n", false;
    if (!ReadRowsCsv(runsIn, runsFile, in.rows, error)) return err << error << "\n", false;
    const std::string wavesFile = (fs::path(dir) / "waves.csv").string();
    std::ifstream wavesIn(wavesFile);
    if (wavesIn && !ReadWavesCsv(wavesIn, wavesFile, in.rows, error)) return err << error << "\n", false;
    std::ifstream planIn(planFile);
    if (!planIn)
      return err << planFile << ": cannot read it; without it the merge cannot tell which runs " << dir
                 << " was asked for (was it written by an older barricade?)\n",
             false;
    if (!ReadShardPlan(planIn, planFile, in.plan, error)) return err << error << "\n", false;
    std::ifstream samplesIn(samplesFile);
    if (samplesIn && !ReadSamplesCsv(samplesIn, samplesFile, samples, error)) return err << error << "\n", false;
    inputs.push_back(std::move(in));
  }
  return true;
}

/// The cores this process may run on: a cluster's scheduler pins a job to its share of a node.
int DefaultJobs() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // The affinity call fails if the kernel's CPU mask does not fit this fixed-size set, so the
  // thread library's count is the fallback. That one may be 0 when unknown, hence the final 1.
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) return CPU_COUNT(&allowed);
  const unsigned cores = std::thread::hardware_concurrency();
  return cores ? static_cast<int>(cores) : 1;
}

}  // namespace

// Splits at commas that are outside brackets, braces and double quotes, so list values can be
// swept: [1,2],3 gives [1,2] and 3, as the first comma is met at depth 1. Brackets inside quotes
// do not change the depth.
std::vector<std::string> SplitSweepValues(const std::string& values) {
  // Starts with one empty value, so the result always has an element and PlanVariants may take the
  // front of an axis.
  std::vector<std::string> out(1);
  int depth = 0;
  bool quoted = false;
  for (char c : values) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '[' || c == '{')) ++depth;
    if (!quoted && (c == ']' || c == '}')) --depth;
    if (c == ',' && depth == 0 && !quoted) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// Returns 2 when planning, running or reporting fails, 128 plus the signal number when stopped,
// and otherwise the code from Report.
int RunBatch(const BatchOptions& o, std::ostream& out, std::ostream& err) {
  RegisterAllClasses();
  const std::optional<Plan> plan = MakePlan(o, err);
  if (!plan) return 2;
  const std::vector<PlannedRun> runs = PlanRuns(o, *plan);
  // More workers than runs would sit idle. The inner max keeps one worker when a shard gets no
  // runs, as shard 8/8 does in a plan of 5.
  const int workers = static_cast<int>(std::min<std::size_t>(o.jobs > 0 ? o.jobs : DefaultJobs(), std::max<std::size_t>(runs.size(), 1)));
  err << "batch: " << runs.size() << " runs (" << plan->levels.size() << " level(s) × " << plan->variants.size()
      << " variant(s) × " << plan->seeds.size() << " seed(s)"
      << (plan->shardCount > 1 ? ", shard " + o.shard : std::string()) << ") on " << workers << " worker(s)\n";

  std::vector<BatchRow> rows;
  SampleKeeper keeper;
  Progress progress(runs.size(), workers, err);
  // On Linux this path leads to the running executable itself, so workers are of the same build as
  // this process.
  WorkerPool pool("/proc/self/exe", {"batch-worker", "--levels", o.levelsDir}, workers);
  std::vector<BatchJob> jobs;
  for (const PlannedRun& r : runs) jobs.push_back(r.job);
  std::string error;
  // Ctrl-C or a scheduler's SIGTERM stops the batch with the report of the runs that finished.
  InstallStopHandlers();
  // The callback changes rows, keeper and progress without a lock, so it must be called for one
  // result at a time.
  const bool ran = pool.Run(jobs, [&](const BatchResult& result) {
    const PlannedRun& run = runs[result.id];
    rows.push_back(RowOf(run, result));
    keeper.Offer(rows.back(), result.wallSamples);
    if (result.crashed) {
      // On a terminal the cursor is still at the end of the progress bar, so the message first
      // moves to a new line.
      err << (::isatty(STDERR_FILENO) ? "\n" : "") << "batch: a run crashed (" << result.error
          << ")\n  replay it alone: " << run.command << "\n";
    }
    progress.Add(rows.back().outcome);
  }, error, [] { return StopSignal() != 0; });
  progress.Finish();
  if (!ran) {
    err << "batch: " << error << "\n";
    return 2;
  }
  std::vector<WallSample> samples = keeper.Kept();
  if (!CanonicalRows(rows, samples, err)) return 2;
  // Follows CanonicalRows so that the choice is made from the values as the CSV files hold them,
  // just as in a merge.
  samples = PickSampledRuns(rows, std::move(samples));
  ShardPlan shardPlan = ShardPlanOf(*plan, o.maxTime, runs.size(), rows.size());
  if (!pool.Stopped()) return Report(rows, samples, o.out, o.plots, out, err, {}, shardPlan);
  const int signal = StopSignal();
  // The shard is named so that the note still says whose runs are missing once merged.
  const std::string note = (plan->shardCount > 1 ? "Shard " + ShardName(plan->shardIndex + 1, plan->shardCount) + ": stopped" : std::string("Stopped")) +
                           " by " + StopSignalName(signal) + " after " + std::to_string(rows.size()) + " of " +
                           std::to_string(runs.size()) + " runs: the tables hold the runs that finished.";
  err << "batch: " << note << "\n";
  // Stored in plan.json as well, so that a later merge can repeat why this shard is short.
  shardPlan.notes.push_back(note);
  Report(rows, samples, o.out, o.plots, out, err, {{note}, {}}, shardPlan);
  // Follows the shell convention for a process ended by a signal: 130 for SIGINT, 143 for SIGTERM.
  // It replaces the code from Report, so a scheduler sees the interruption.
  return 128 + signal;
}

// Joins the output folders of several shards into one report. Coverage is checked before rows are
// joined, because afterwards nothing tells which folder a row came from.
int MergeBatches(const std::vector<std::string>& dirs, const std::string& outDir, bool plots, std::ostream& out,
                 std::ostream& err) {
  std::vector<MergeInput> inputs;
  std::vector<WallSample> samples;
  if (!ReadMergeInputs(dirs, inputs, samples, err)) return 2;
  Coverage coverage;
  std::string error;
  if (!CheckCoverage(inputs, coverage, error)) return err << "batch merge: " << error << "\n", 2;
  std::vector<BatchRow> rows, merged;
  for (MergeInput& in : inputs) rows.insert(rows.end(), in.rows.begin(), in.rows.end());
  if (!MergeRows(std::move(rows), merged, error)) return err << "batch merge: " << error << "\n", 2;
  samples = MergeSamples(std::move(samples));
  if (!CanonicalRows(merged, samples, err)) return 2;
  // Each folder holds samples picked within its own shard, so the choice is made again over the
  // merged rows.
  samples = PickSampledRuns(merged, std::move(samples));
  err << "batch merge: " << merged.size() << " runs from " << dirs.size() << " folder(s)\n";
  const ReportNotes notes{CoverageNotices(coverage), coverage.missing};
  for (const std::string& notice : notes.notices) err << "batch merge: " << notice << "\n";
  // The merged plan is written along with the report, so the result can itself be an input to a
  // further merge.
  const int code = Report(merged, samples, outDir, plots, out, err, notes, coverage.merged);
  // Missing runs outweigh undecided ones: the tables are not of the whole plan.
  return code == 2 ? 2 : coverage.Complete() ? code : 3;
}

}  // namespace bc
