// barricade: play the game, run it headless, check level files.
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/CommandLine.h"
#include "tools/Batch.h"
#include "app/Play.h"
#include "tools/Runner.h"
#include "GameClasses.h"
#include "platform/Registry.h"

namespace {

/// The window, or where it was left out of the build, a note and a headless run instead.
int Play(const bc::PlayOptions& play) {
#ifdef BARRICADE_WINDOW
  return bc::PlayInWindow(play, std::cout, std::cerr);
#else
  std::cout << "barricade: built without the window (BARRICADE_WINDOW=OFF); playing headless.\n";
  bc::RunOptions run = play.scene;
  run.untilEnd = play.duration < 0.0;
  run.duration = play.duration;
  return bc::RunHeadless(run, std::cout, std::cerr);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // The catalogue of classes is complete before any engine runs, and stays as it is.
  bc::RegisterAllClasses();
  bc::Registry::Get().Freeze();

  CLI::App app{"Barricade: a match-three puzzle that throws bombs at a zombie horde.\n"
               "Exit codes: 0 done, 1 validate found problems, 2 bad usage or input, 3 could not complete (such as a\n"
               "write that failed), 128 + the signal when SIGTERM or SIGINT stopped a game."};
  app.require_subcommand(0, 1);
  // A plain flag, acted on once the whole line has parsed: CLI11's own version flag stops at
  // once, so `--version --frobnicate` would succeed.
  bool version = false;
  app.add_flag("--version", version, "Print the program's version and exit");

  bc::RunOptions run;
  std::string levels;
  auto* runCmd = app.add_subcommand("run", "Play a scene headless, as fast as it can, and print a summary.");
  auto* sceneOpt = runCmd->add_option("--scene", run.sceneFile, "Level file to play");
  runCmd->add_option("--level", run.level, "Build index of the scene to play (0 is the first level)")
      ->excludes(sceneOpt)
      ->check(bc::cli::WholeNumber(0, 1 << 20));
  runCmd->add_option("--levels", levels, "Folder holding scenes.json (default: ./levels)");
  runCmd->add_option("--seed", run.seed, "Seed of the random engine; the same seed gives the same run")
      ->check(bc::cli::Seed());
  runCmd->add_option("--dt", run.dt, "Frame time in seconds (default 1/60)")->check(bc::cli::FrameTime());
  auto* durOpt = runCmd->add_option("--duration", run.duration, "Seconds of game time to run")
                     ->check(bc::cli::Seconds(0.0, false));
  auto* untilEndOpt = runCmd->add_flag("--until-end", run.untilEnd, "Run until the level is decided (at most --max-time)")
                          ->excludes(durOpt);
  runCmd->add_option("--max-time", run.maxTime, "Cap of an --until-end run in seconds (default 900)")
      ->check(bc::cli::Seconds(0.0, true))
      ->needs(untilEndOpt);
  auto* inputOpt =
      runCmd->add_option("--input", run.inputFile, "Play timed pointer events from this file (see docs/input.md)");
  runCmd->add_flag("--bot", run.bot, "Let the bot play the board (same seed, same game)")->excludes(inputOpt);
  runCmd->add_flag("--no-checks", run.skipChecks, "Skip the level checks of validate (for experiments)");
  runCmd->add_option("--events", run.eventsFile, "Append the reports to the outside services to this file (JSON lines)");
  runCmd->add_option("--trace", run.traceFile, "Write the trace of the run (JSON lines) to this file");
  runCmd->add_option("--watch", run.watches, "Fields to trace when they change, as Class.field")->delimiter(',');
  runCmd->add_option("--record", run.recordFile, "Write the run's pointer events as a replay (docs/replays.md)");
  runCmd->add_option("--replay", run.replayFile, "Play a recorded game: its level, seed, step and pointer (docs/replays.md)")
      ->excludes(sceneOpt)->excludes(inputOpt)->excludes(durOpt)->excludes("--level")->excludes("--seed")
      ->excludes("--dt")->excludes("--bot")->excludes("--until-end")->excludes("--max-time");
  runCmd->add_option("--set", run.overrides, "Give a designer field this value in every level, as Class.field=VALUE");

  std::vector<std::string> files;
  auto* validateCmd = app.add_subcommand("validate", "Check level files; exits non-zero on any error.");
  validateCmd->add_option("files", files,
                           "Level files (default: every scene of the scene list and the template libraries)");
  validateCmd->add_option("--levels", levels, "Folder holding scenes.json (default: ./levels)");

  bc::PlayOptions play;
  auto* playCmd = app.add_subcommand("play", "Play in a window (the default with no subcommand).");
  auto* playSceneOpt = playCmd->add_option("--scene", play.scene.sceneFile, "Level file to play");
  auto* playLevelOpt = playCmd->add_option("--level", play.scene.level, "Build index of the scene to play")
                           ->excludes(playSceneOpt)
                           ->check(bc::cli::WholeNumber(0, 1 << 20));
  playCmd->add_option("--levels", levels, "Folder holding scenes.json (default: ./levels)");
  playCmd->add_option("--seed", play.scene.seed, "Seed of the random engine")->check(bc::cli::Seed());
  playCmd->add_option("--duration", play.duration, "Close the window after this many seconds of game time")
      ->check(bc::cli::Seconds(0.0, false));
  playCmd->add_option("--shots", play.shotsDir, "Write PNG screenshots of the window to this folder");
  playCmd->add_option("--shot-every", play.shotEvery, "Seconds of game time between screenshots (default 1)")
      ->check(bc::cli::Seconds(0.0, true));
  playCmd->add_option("--width", play.width, "Window width (default 540)")->check(bc::cli::WholeNumber(64, 8192));
  playCmd->add_option("--height", play.height, "Window height (default 960)")->check(bc::cli::WholeNumber(64, 8192));
  auto* playInputOpt =
      playCmd->add_option("--input", play.inputFile, "Play timed pointer events from this file (see docs/input.md)");
  playCmd->add_flag("--bot", play.scene.bot, "Let the bot play the board, through the same pointer as a person")
      ->excludes(playInputOpt);
  playCmd->add_flag("--no-checks", play.scene.skipChecks, "Skip the level checks of validate (for experiments)");
  playCmd->add_option("--render-scale", play.renderScale,
                      "Draw the scene at this fraction of the window's pixels, stretched to it (default 1)")
      ->check(CLI::Range(0.1, 1.0));
  playCmd->add_flag("--overlay", play.designOverlay, "Start with the designer overlay shown (F1 toggles it)");
  playCmd->add_flag("--verbose", play.verbose, "Print the renderer at the start, and the frame rate and the run's summary at the end");
  playCmd->add_option("--dt", play.scene.dt, "Seconds of game time per game frame (default 1/60, as run)")
      ->check(bc::cli::FrameTime());
  playCmd->add_option("--record", play.scene.recordFile, "Write the game's pointer events as a replay (docs/replays.md)");
  playCmd->add_option("--trace", play.scene.traceFile, "Write the trace of the game (JSON lines) to this file");
  playCmd->add_option("--events", play.scene.eventsFile, "Append the reports to the outside services to this file");
  playCmd->add_option("--watch", play.scene.watches, "Fields to trace when they change, as Class.field")->delimiter(',');
  playCmd->add_flag("--reload", play.reload,
                    "Watch the level's files and reload the scene when one changes (an error is shown, the old scene plays on)");
  auto* playSetOpt = playCmd->add_option("--set", play.scene.overrides,
                                         "Give a designer field this value, as [Template/NAME:|@/PATH:]Class.field=VALUE");
  playCmd->add_option("--replay", play.scene.replayFile, "Watch a recorded game: its level, seed, step, values and pointer")
      ->excludes(playSceneOpt)
      ->excludes(playLevelOpt)
      ->excludes(playSetOpt);

  // The title screen chooses the level itself: a level named beside it would never start.
  playCmd->add_flag("--title", play.title, "Open on the title screen (the default with no subcommand)")
      ->excludes(playSceneOpt)
      ->excludes(playLevelOpt);
  // Where progress and settings are kept; both for `play` and for the program with no subcommand.
  for (CLI::App* cmd : {&app, playCmd}) {
    auto* saveOpt = cmd->add_option("--save", play.saveFile,
                                    "Keep progress and settings in this file (default: $XDG_DATA_HOME/barricade/save.json)");
    cmd->add_flag("--no-save", play.noSave, "Keep progress and settings for this session only")->excludes(saveOpt);
  }
  app.add_option("--levels", levels, "Folder holding scenes.json (default: the installed or ./levels)");
  bc::BatchCommand batch(app, levels);

  if (const auto stop = bc::cli::Parse(app, argc, argv)) return *stop;
  if (version) {
    std::cout << bc::cli::VersionText() << "\n";
    return bc::cli::kOk;
  }

  run.levelsDir = bc::FindLevelsDir(levels, argv[0]);
  if (batch.Chosen()) return batch.Run(run.levelsDir, std::cout, std::cerr);
  if (*validateCmd) return bc::ValidateLevels(files, run.levelsDir, std::cout, std::cerr);
  if (*runCmd) return bc::RunHeadless(run, std::cout, std::cerr);
  play.scene.levelsDir = run.levelsDir;
  if (!*playCmd) play.title = true;  // `barricade` alone opens the title screen
  return Play(play);
}
