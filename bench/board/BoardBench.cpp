// What the board costs per frame: the input gate's questions (asked several times per frame),
// one match scan, and a frame of a refill cascade with every piece gliding and asking for scans.
// Goals on a full 9 × 9 board of five kinds: IsDeadLocked under 5 µs, a scan under 2 µs, a
// cascade frame under 1 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameClasses.h"
#include "board/Board.h"
#include "board/BoardClasses.h"
#include "board/Dot.h"
#include "board/FindMatches.h"
#include "platform/Engine.h"
#include "platform/LevelLoader.h"

namespace bc {
namespace {

constexpr double kFrame = 1.0 / 60.0;

std::string GeneratedBoardLevel(int size) {
  std::ostringstream s;
  s << "{ \"templates\": {";
  const char* kinds[] = {"a", "b", "c", "d", "e"};
  for (int k = 0; k < 5; ++k)
    s << (k ? "," : "") << "\"P" << kinds[k] << "\": { \"tag\": \"" << kinds[k]
      << "\", \"components\": [ { \"type\": \"Dot\" } ] }";
  s << "}, \"objects\": [ { \"name\": \"Matches\", \"components\": [ { \"type\": \"FindMatches\" } ] },"
    << "{ \"name\": \"Board\", \"components\": [ { \"type\": \"Board\", \"isAutomaticGeneration\": true, "
    << "\"width\": " << size << ", \"height\": " << size << ", \"dots\": [\"Pa\", \"Pb\", \"Pc\", \"Pd\", \"Pe\"] } ] } ] }";
  return s.str();
}

/// A generated board of five kinds that has a possible move (no shuffle running).
struct BoardScene {
  explicit BoardScene(int size) {
    RegisterAllClasses();
    RegisterBoardClasses();
    std::vector<std::string> errors;
    desc = LevelLoader().Parse(GeneratedBoardLevel(size), "bench.json", errors);
    for (std::uint64_t seed = 1;; ++seed) {
      engine = std::make_unique<Engine>(seed);
      engine->LoadSceneDesc(*desc, 0, "Bench");
      engine->Frame(kFrame);
      if (!board().IsDeadLocked()) break;
    }
    engine->Frame(kFrame);  // the pieces' first frames
  }
  Board& board() const { return *engine->FindOne<Board>(); }
  FindMatches& finder() const { return *engine->FindOne<FindMatches>(); }

  std::unique_ptr<SceneDesc> desc;
  std::unique_ptr<Engine> engine;
};

void BM_IsDeadLockedAskedAgain(benchmark::State& state) {
  BoardScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(scene.board().IsDeadLocked());
}
BENCHMARK(BM_IsDeadLockedAskedAgain)->Arg(7)->Arg(9)->Unit(benchmark::kMicrosecond);

// Every call sees a changed grid (two cells traded), so the answer is worked out anew.
void BM_IsDeadLockedAfterAChange(benchmark::State& state) {
  BoardScene scene(static_cast<int>(state.range(0)));
  int c = 0;
  for (auto _ : state) {
    scene.board().SwitchPieces(c, 0, Vec3(0, 0, 1));
    benchmark::DoNotOptimize(scene.board().IsDeadLocked());
    c = (c + 1) % static_cast<int>(state.range(0));
  }
}
BENCHMARK(BM_IsDeadLockedAfterAChange)->Arg(7)->Arg(9)->Unit(benchmark::kMicrosecond);

void BM_MatchesOnBoard(benchmark::State& state) {
  BoardScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(scene.board().MatchesOnBoard());
}
BENCHMARK(BM_MatchesOnBoard)->Arg(7)->Arg(9)->Unit(benchmark::kMicrosecond);

void BM_MatchScan(benchmark::State& state) {
  BoardScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.finder().ScanBoard();
}
BENCHMARK(BM_MatchScan)->Arg(7)->Arg(9)->Unit(benchmark::kMicrosecond);

// Every piece glides along both axes in every frame, so each frame starts two scan requests per
// piece and runs the two per piece requested 0.2 s earlier: the worst of a refill or a shuffle.
void BM_CascadeFrame(benchmark::State& state) {
  BoardScene scene(static_cast<int>(state.range(0)));
  std::vector<Dot*> pieces = scene.engine->FindAll<Dot>();
  auto displace = [&] {
    for (Dot* d : pieces)
      d->GetTransform().SetPosition(Vec3(static_cast<float>(d->column) + 1.0f, 0.0f, static_cast<float>(d->row) + 3.0f));
  };
  for (int warm = 0; warm < 15; ++warm) {  // fill the 0.2 s pipeline of pending scans
    displace();
    scene.engine->Frame(kFrame);
  }
  for (auto _ : state) {
    state.PauseTiming();
    displace();
    state.ResumeTiming();
    scene.engine->Frame(kFrame);
  }
  state.counters["scans_per_frame"] = static_cast<double>(2 * pieces.size());
}
// 16: the largest board a level may ask for (docs/levels.md, "Limits").
BENCHMARK(BM_CascadeFrame)->Arg(7)->Arg(9)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bc

BENCHMARK_MAIN();
