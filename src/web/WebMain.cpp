// The game on a web page. The page (src/web/page/index.html) turns its address's query into
// arguments: `?level=0&bot&duration=20` arrives as `--level 0 --bot --duration 20`. With none,
// the title screen opens; progress and settings live in /save, which the page keeps in the
// browser's IndexedDB. A browser has no command line, so `run`, `batch` and `validate` stay with
// the native program; `--headless` plays a game or a replay without the window, for the tests
// that compare the two builds' traces.
#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "GameClasses.h"
#include "app/Play.h"
#include "tools/Runner.h"
#include "platform/Registry.h"
#include "web/PageCalls.h"

namespace {

constexpr const char* kSaveFile = "/save/save.json";
constexpr const char* kLevels = "/levels";

struct WebArgs {
  bc::PlayOptions play;
  bool headless = false;
  std::string refused;  ///< why the arguments cannot be played, or empty
};

std::optional<double> Number(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0') return std::nullopt;
  return v;
}

/// Reads the page's arguments; anything it does not know is refused, as the command line would.
WebArgs Parse(const std::vector<std::string>& args) {
  WebArgs w;
  bc::PlayOptions& p = w.play;
  p.scene.levelsDir = kLevels;
  p.saveFile = kSaveFile;
  p.title = true;
  for (std::size_t i = 0; i < args.size() && w.refused.empty(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
    const std::string value = hasValue ? args[i + 1] : std::string();
    const auto number = [&]() -> std::optional<double> {
      ++i;
      auto v = Number(value);
      if (!v) w.refused = a + " wants a number, not \"" + value + "\"";
      return v;
    };
    const std::string command = a.rfind("--", 0) == 0 ? a.substr(2) : a;  // ?run arrives as --run
    if (command == "run" || command == "batch" || command == "validate")
      w.refused = "`barricade " + command + "` needs a command line: it stays with the native program";
    else if (a == "--level") {
      if (auto v = number()) p.scene.level = static_cast<int>(*v), p.title = false;
    } else if (a == "--seed") {
      if (auto v = number()) p.scene.seed = static_cast<std::uint64_t>(*v);
    } else if (a == "--duration") {
      if (auto v = number()) p.duration = *v, p.scene.duration = *v;
    } else if (a == "--max-time") {
      if (auto v = number()) p.scene.maxTime = *v;
    } else if (a == "--render-scale") {
      if (auto v = number()) p.renderScale = static_cast<float>(*v);
    } else if (a == "--bot") p.scene.bot = true;
    else if (a == "--verbose") p.verbose = true;
    else if (a == "--overlay") p.designOverlay = true;
    else if (a == "--no-save") p.noSave = true;
    else if (a == "--headless") w.headless = true;
    else if (a == "--until-end") p.scene.untilEnd = true;
    else if (a == "--no-checks") p.scene.skipChecks = true;
    else if (a == "--replay" && hasValue) p.scene.replayFile = value, p.title = false, ++i;
    else if (a == "--trace" && hasValue) p.scene.traceFile = value, ++i;
    else if (a == "--events" && hasValue) p.scene.eventsFile = value, ++i;
    else if (a == "--record" && hasValue) p.scene.recordFile = value, ++i;
    else if (a == "--watch" && hasValue) {
      for (std::size_t at = 0; at <= value.size();) {
        const std::size_t comma = value.find(',', at);
        const std::size_t end = comma == std::string::npos ? value.size() : comma;
        if (end > at) p.scene.watches.push_back(value.substr(at, end - at));
        at = end + 1;
      }
      ++i;
    } else
      w.refused = "the page does not know " + a;
  }
  if (w.headless && p.title && p.scene.replayFile.empty()) w.refused = "--headless wants --level or --replay";
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  bc::RegisterAllClasses();
  bc::Registry::Get().Freeze();
  const WebArgs w = Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!w.refused.empty()) {
    std::cerr << "barricade: " << w.refused << "\n";
    barricade_game_ended(2);
    return 2;
  }
  if (w.headless) {
    const int code = bc::RunHeadless(w.play.scene, std::cout, std::cerr);
    std::cout.flush();
    barricade_game_ended(code);
    return code;
  }
  // Kept for the page's life: the window's loop runs on after main has given the browser back.
  static bc::PlayOptions options;
  options = w.play;
  // Returns only when the game could not start (the loop, once running, never returns here).
  const int code = bc::PlayInWindow(options, std::cout, std::cerr);
  barricade_game_ended(code);
  return code;
}
