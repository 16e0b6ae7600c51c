// What a trace costs: the first level played by the bot for 60 s of game time, frame by frame,
// with no trace, with the trace written to /dev/null, and with a trace that also watches every
// object's position and the board's gate. With no trace asked for, the engine has no observer and
// a frame costs what it always did. Counters: p50 and p99 of a frame in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameClasses.h"
#include "bot/Bot.h"
#include "platform/Engine.h"
#include "platform/SceneList.h"
#include "platform/Trace.h"

namespace bc {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFrames = 3600;

enum class Tracing { none, lines, watches };

/// Plays one game and returns each frame's time in microseconds; empty when the level did not load.
std::vector<double> PlayOnce(Tracing tracing) {
  RegisterAllClasses();
  SceneList list;
  std::string error;
  if (!SceneList::Read(std::string(BARRICADE_SOURCE_DIR) + "/levels/scenes.json", list, error)) return {};
  constexpr std::uint64_t kSeed = 7;
  Engine engine(kSeed);
  InstallServices(engine);
  engine.GetLog().SetEcho(false);
  engine.SetSceneList(list);
  std::ofstream sink("/dev/null");
  std::unique_ptr<Trace> trace;
  if (tracing != Tracing::none) {
    std::vector<std::string> watches;
    if (tracing == Tracing::watches) watches = {"Board.currentSate", "Transform.position", "Zombies.enabled"};
    trace = std::make_unique<Trace>(sink, watches);
    engine.AddObserver(trace.get());
  }
  std::vector<std::string> errors;
  if (!engine.LoadSceneNow(0, errors)) return {};
  Bot bot(kSeed);
  std::vector<double> micros;
  micros.reserve(kFrames);
  for (int f = 0; f < kFrames; ++f) {
    const auto start = std::chrono::steady_clock::now();
    bot.BeforeFrame(engine);
    engine.Frame(kFrame);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  if (trace) engine.RemoveObserver(trace.get());
  return micros;
}

double Percentile(std::vector<double> values, double p) {
  const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

void BM_BotGameFrames(benchmark::State& state) {
  const auto tracing = static_cast<Tracing>(state.range(0));
  std::vector<double> all;
  for (auto _ : state) {
    std::vector<double> micros = PlayOnce(tracing);
    if (micros.empty()) {
      state.SkipWithError("levels/scenes.json or its first level did not load");
      return;
    }
    all.insert(all.end(), micros.begin(), micros.end());
  }
  state.counters["p50_us"] = Percentile(all, 0.50);
  state.counters["p99_us"] = Percentile(all, 0.99);
  state.SetLabel(tracing == Tracing::none ? "no trace" : tracing == Tracing::lines ? "trace" : "trace+watches");
}
BENCHMARK(BM_BotGameFrames)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace bc

BENCHMARK_MAIN();
