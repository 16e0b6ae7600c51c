// Checks the HUD of a window of a given size against a screenshot of it:
//  - no board cell (the ground square of each cell and a piece standing on it, seen through the
//    level's camera) lies under the pause button;
//  - the pause button is drawn where the layout puts it (its white bars are in the shot);
//  - the wall's number in the top bar is at least MIN_TEXT pixels high (rows holding its white
//    glyphs, measured in the shot).
// usage: barricade_hud_check LEVEL_FILE WIDTH HEIGHT SHOT.png MIN_TEXT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameClasses.h"
#include "ShotCheck.h"
#include "board/Board.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/LevelLoader.h"
#include "render/GameScreen.h"
#include "render/HudLayout.h"

namespace {

using bc::ScreenBox;
using bc::Vec2;
using bc::Vec3;

/// The window box (top left origin) that holds a cell's square and a piece up to `height` on it.
ScreenBox CellBox(const bc::Camera& camera, Vec3 centre, float half, float height, float screenHeight, float toWindow) {
  Vec2 lo(1e9f), hi(-1e9f);
  for (float dx : {-half, half})
    for (float dz : {-half, half})
      for (float dy : {0.0f, height}) {
        const Vec3 s = camera.WorldToScreenPoint(centre + Vec3(dx, dy, dz));
        const Vec2 p(s.x * toWindow, (screenHeight - s.y) * toWindow);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
  return {lo, hi - lo};
}

/// Rows of the box holding at least two near-white pixels: the height of white text there.
int WhiteTextHeight(const bc::test::Image& image, const ScreenBox& box) {
  int first = -1, last = -1;
  const int x0 = std::max(0, static_cast<int>(box.min.x)), x1 = std::min(image.width, static_cast<int>(box.min.x + box.size.x));
  const int y0 = std::max(0, static_cast<int>(box.min.y)), y1 = std::min(image.height, static_cast<int>(box.min.y + box.size.y));
  for (int y = y0; y < y1; ++y) {
    int white = 0;
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = &image.rgb[3 * (static_cast<std::size_t>(y) * image.width + x)];
      if (p[0] >= 235 && p[1] >= 235 && p[2] >= 235) ++white;
    }
    if (white >= 2) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s LEVEL_FILE WIDTH HEIGHT SHOT.png MIN_TEXT\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  const int minText = std::atoi(argv[5]);
  bc::RegisterAllClasses();
  std::vector<std::string> errors;
  auto scene = bc::LevelLoader().ParseFile(argv[1], errors);
  if (!scene) {
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  bc::Engine engine;
  bc::InstallServices(engine);
  const bc::GameScreen screen = bc::GameScreen::For(width, height);
  engine.SetScreenSize(screen.width, screen.height);
  engine.LoadSceneDesc(*scene, 0, scene->name);
  const bc::Camera* camera = bc::Camera::Main(engine);
  const bc::Board* board = engine.FindOne<bc::Board>();
  if (!camera || !board) {
    std::fprintf(stderr, "%s: no main camera or no board\n", argv[1]);
    return 1;
  }
  const bc::HudLayout hud = bc::HudLayout::For(static_cast<float>(width), static_cast<float>(height));
  const float toWindow = static_cast<float>(width) / static_cast<float>(screen.width);
  bool ok = true;
  const float half = bc::Distance(board->CellPosition(0, 0), board->CellPosition(1, 0)) * 0.5f;
  for (int c = 0; c < board->width; ++c)
    for (int r = 0; r < board->height; ++r) {
      // A piece rests `offset` nearer than where the board makes it.
      const Vec3 rest = board->CellPosition(c, r) - Vec3(0.0f, 0.0f, board->offset);
      const ScreenBox cell = CellBox(*camera, rest, half, 0.8f,
                                     static_cast<float>(screen.height), toWindow);
      if (!bc::Overlaps(cell, hud.pause)) continue;
      std::fprintf(stderr, "%dx%d: the cell at column %d, row %d (%.0f,%.0f %.0fx%.0f) lies under the pause button (%.0f,%.0f %.0fx%.0f)\n",
                   width, height, c, r, cell.min.x, cell.min.y, cell.size.x, cell.size.y, hud.pause.min.x, hud.pause.min.y,
                   hud.pause.size.x, hud.pause.size.y);
      ok = false;
    }
  bc::test::Image shot;
  if (!bc::test::LoadPng(argv[4], shot) || shot.width != width || shot.height != height) {
    std::fprintf(stderr, "%s: not a %dx%d screenshot\n", argv[4], width, height);
    return 1;
  }
  const bc::test::Area button{hud.pause.min.x / width, hud.pause.min.y / height, (hud.pause.min.x + hud.pause.size.x) / width,
                              (hud.pause.min.y + hud.pause.size.y) / height};
  const double barShare = bc::test::ColourShare(shot, button, {255, 255, 255}, 30);
  if (barShare < 0.08) {
    std::fprintf(stderr, "%dx%d: the pause button's bars are not where the layout puts it (%.3f white)\n", width, height, barShare);
    ok = false;
  }
  const int text = WhiteTextHeight(shot, hud.wallBar);
  if (text < minText) {
    std::fprintf(stderr, "%dx%d: the wall's number in the top bar is %d px high, under %d\n", width, height, text, minText);
    ok = false;
  }
  std::printf("%dx%d: pause button at %.0f,%.0f (%.0f px), clear of the board's %d cells; wall number %d px high\n", width,
              height, hud.pause.min.x, hud.pause.min.y, hud.pause.size.x, board->width * board->height, text);
  return ok ? 0 : 1;
}
