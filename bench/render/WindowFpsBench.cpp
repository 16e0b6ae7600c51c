// Frames per second of the window drawing a fixed scene: 200 zombies walking to the wall and
// beating on it (bench/render/horde_scene.json), at 540 x 960, with Mesa's software renderer on
// a virtual X screen. Each case runs `barricade play` for a fixed stretch of game time and reads
// the frame rate it prints: the median frame (p50) and the slowest 1 % (p99 of frame times).
// With BARRICADE_BENCH_BASELINE set to an older build's program, each render scale also has a
// side-by-side case: both builds played in turn, BARRICADE_BENCH_ROUNDS times each (3 if unset),
// and the medians of their figures with this build's over the older one's. One pair of runs says
// little on a machine whose load moves a figure by half; the rounds, taken in turn, see the same
// load.
// With no display and no xvfb-run the benchmark fails, and the program exits non-zero: a figure
// that could not be measured is never reported as a skip.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>
#include <algorithm>

namespace {

constexpr double kGameSeconds = 20.0;  // 7 s until the whole horde is out, then 13 s of 200 zombies
bool g_failed = false;

struct Measured {
  int frames = 0;
  double medianFps = 0.0;
  double lowFps = 0.0;
};

bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

bool HasXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

/// An older build to measure side by side with this one (BARRICADE_BENCH_BASELINE: the path of
/// its `barricade`), or empty. Its cases run in turn with this build's, under the same load.
std::string Baseline() {
  const char* b = std::getenv("BARRICADE_BENCH_BASELINE");
  return b && *b ? b : "";
}

/// The older build's own tree (its levels and this scene as they were), for level files that
/// it may not read as they are now: BARRICADE_BENCH_BASELINE_SOURCE, else this tree.
std::string BaselineSource() {
  const char* s = std::getenv("BARRICADE_BENCH_BASELINE_SOURCE");
  return s && *s ? s : BARRICADE_SOURCE_DIR;
}

/// `baseline`: the older build, which prints its frame rate without being asked to.
std::string PlayCommand(double renderScale, bool baseline) {
  std::string command = "env LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=dummy ";
  if (!HasDisplay()) command += "xvfb-run -a -s '-screen 0 1280x1024x24' ";
  const std::string source = baseline ? BaselineSource() : BARRICADE_SOURCE_DIR;
  command += (baseline ? Baseline() + " play" : std::string(BARRICADE_BIN) + " play --verbose") + " --no-save --scene " +
             source + "/bench/render/horde_scene.json --levels " + source + "/levels --seed 1 --width 540 --height 960 --duration " +
             std::to_string(kGameSeconds) + " --render-scale " + std::to_string(renderScale) + " 2>&1";
  return command;
}

/// Runs the game and reads its "drawn: N frames, X fps median, Y fps 1 % low" line.
std::optional<Measured> Play(double renderScale, bool baseline, std::string& output) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(PlayCommand(renderScale, baseline).c_str(), "r"), pclose);
  if (!pipe) return std::nullopt;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get())) output += buffer.data();
  const int status = pclose(pipe.release());
  if (status != 0) return std::nullopt;
  const std::regex line(R"(drawn: (\d+) frames, ([\d.]+) fps median, ([\d.]+) fps 1 % low)");
  std::smatch m;
  if (!std::regex_search(output, m, line)) return std::nullopt;
  return Measured{std::stoi(m[1]), std::stod(m[2]), std::stod(m[3])};
}

void Fail(benchmark::State& state, const std::string& why) {
  g_failed = true;
  std::fprintf(stderr, "window bench: %s\n", why.c_str());
  state.SkipWithError(why.c_str());
}

void BM_WindowHorde(benchmark::State& state) {
  const double renderScale = static_cast<double>(state.range(0)) / 100.0;
  if (!HasDisplay() && !HasXvfbRun()) return Fail(state, "no X display and no xvfb-run (scripts/bootstrap installs xvfb)");
  for (auto _ : state) {
    std::string output;
    const auto start = std::chrono::steady_clock::now();
    const auto measured = Play(renderScale, false, output);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!measured) return Fail(state, "barricade play did not run to its frame rate:\n" + output);
    state.counters["frames"] = measured->frames;
    state.counters["fps_p50"] = measured->medianFps;
    state.counters["fps_1pct_low"] = measured->lowFps;
    state.counters["frame_ms_p50"] = 1000.0 / measured->medianFps;
    state.counters["frame_ms_p99"] = measured->lowFps > 0.0 ? 1000.0 / measured->lowFps : 0.0;
  }
}
int Rounds() {
  const char* r = std::getenv("BARRICADE_BENCH_ROUNDS");
  const int rounds = r && *r ? std::atoi(r) : 3;
  return std::max(rounds, 1);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

/// This build and the older one in turn, round after round; the counters are the medians over
/// the rounds and this build's median over the older one's (1.0: as fast; 0.9: 10 % slower).
void BM_WindowHordeSideBySide(benchmark::State& state) {
  const double renderScale = static_cast<double>(state.range(0)) / 100.0;
  if (!HasDisplay() && !HasXvfbRun()) return Fail(state, "no X display and no xvfb-run (scripts/bootstrap installs xvfb)");
  for (auto _ : state) {
    std::vector<double> ours, oursLow, older, olderLow;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < Rounds(); ++round)
      for (const bool baseline : {false, true}) {
        std::string output;
        const auto measured = Play(renderScale, baseline, output);
        if (!measured) return Fail(state, "barricade play did not run to its frame rate:\n" + output);
        (baseline ? older : ours).push_back(measured->medianFps);
        (baseline ? olderLow : oursLow).push_back(measured->lowFps);
      }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["rounds"] = static_cast<double>(ours.size());
    state.counters["fps_p50"] = Median(ours);
    state.counters["fps_1pct_low"] = Median(oursLow);
    state.counters["older_fps_p50"] = Median(older);
    state.counters["older_fps_1pct_low"] = Median(olderLow);
    state.counters["p50_over_older"] = Median(ours) / Median(older);
    state.counters["low_over_older"] = Median(oursLow) / Median(olderLow);
  }
}

// Render scale in percent: the full window, and the scene at three quarters and half its pixels.
void Cases(benchmark::internal::Benchmark* b) {
  for (int scale : {100, 75, 50}) b->Arg(scale);
}
BENCHMARK(BM_WindowHorde)->Apply(Cases)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!Baseline().empty())
    benchmark::RegisterBenchmark("BM_WindowHordeSideBySide", BM_WindowHordeSideBySide)
        ->Apply(Cases)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return g_failed ? 1 : 0;
}
