// barricade: play the game, run it headless, check level files.
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/Runner.h"

int main(int argc, char** argv) {
  CLI::App app{"Barricade: a match-three puzzle that throws bombs at a zombie horde."};
  app.require_subcommand(0, 1);

  bc::RunOptions run;
  std::string levels;
  auto* runCmd = app.add_subcommand("run", "Play a scene headless, as fast as it can, and print a summary.");
  auto* sceneOpt = runCmd->add_option("--scene", run.sceneFile, "Level file to play");
  runCmd->add_option("--level", run.level, "Build index of the scene to play (0 is the first level)")
      ->excludes(sceneOpt);
  runCmd->add_option("--levels", levels, "Folder holding scenes.json (default: ./levels)");
  runCmd->add_option("--seed", run.seed, "Seed of the random engine; the same seed gives the same run");
  runCmd->add_option("--dt", run.dt, "Frame time in seconds (default 1/60)");
  auto* durOpt = runCmd->add_option("--duration", run.duration, "Seconds of game time to run");
  runCmd->add_flag("--until-end", run.untilEnd, "Run until the level is decided (at most --max-time)")
      ->excludes(durOpt);
  runCmd->add_option("--max-time", run.maxTime, "Cap of an --until-end run in seconds (default 900)");
  runCmd->add_option("--input", run.inputFile, "Play timed pointer events from this file (see docs/input.md)");
  runCmd->add_option("--trace", run.traceFile, "Write the trace of the run (JSON lines) to this file");
  runCmd->add_option("--watch", run.watches, "Fields to trace when they change, as Class.field")->delimiter(',');

  std::vector<std::string> files;
  auto* validateCmd = app.add_subcommand("validate", "Check level files; exits non-zero on any error.");
  validateCmd->add_option("files", files, "Level files (default: every scene of the scene list)");
  validateCmd->add_option("--levels", levels, "Folder holding scenes.json (default: ./levels)");

  auto* playCmd = app.add_subcommand("play", "Play in a window (not built yet: plays headless).");
  playCmd->add_option("--level", run.level, "Build index of the scene to play");
  playCmd->add_option("--levels", levels, "Folder holding scenes.json (default: ./levels)");

  CLI11_PARSE(app, argc, argv);

  run.levelsDir = bc::FindLevelsDir(levels, argv[0]);
  if (*validateCmd) return bc::ValidateLevels(files, run.levelsDir, std::cout, std::cerr);
  if (*runCmd) return bc::RunHeadless(run, std::cout, std::cerr);
  std::cout << "barricade: there is no window yet; playing headless until the level is decided.\n";
  run.untilEnd = true;
  return bc::RunHeadless(run, std::cout, std::cerr);
}
