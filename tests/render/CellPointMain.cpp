// Prints where the piece at rest on a board cell shows in a window of a given size, in window
// pixels from the top left, as xdotool counts them: "X Y". For the tests that drag with real X
// pointer events.
// usage: barricade_cell_point LEVEL_FILE WIDTH HEIGHT COLUMN ROW
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameClasses.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/LevelLoader.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s LEVEL_FILE WIDTH HEIGHT COLUMN ROW\n", argv[0]);
    return 2;
  }
  bc::RegisterAllClasses();
  std::vector<std::string> errors;
  auto scene = bc::LevelLoader().ParseFile(argv[1], errors);
  if (!scene) {
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  bc::Engine engine;
  bc::InstallServices(engine);
  engine.SetScreenSize(width, height);
  engine.LoadSceneDesc(*scene, 0, scene->name);
  const bc::Camera* camera = bc::Camera::Main(engine);
  if (!camera) {
    std::fprintf(stderr, "%s: no main camera\n", argv[1]);
    return 1;
  }
  const bc::Vec3 s = camera->WorldToScreenPoint(bc::Vec3(std::atof(argv[4]), 0.0f, std::atof(argv[5])));
  std::printf("%ld %ld\n", std::lround(s.x), std::lround(static_cast<float>(height) - s.y));
  return 0;
}
