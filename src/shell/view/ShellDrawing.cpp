/*
 * Paints the shell's menus, end-screen extras, swap hint and messages afresh on each call, with
 * sizes taken from the window. The draw list sets the stacking: the dim backdrop and the hint
 * rings go to ImGui's background list, the rest to its foreground list. Within a list later shapes
 * cover earlier ones, so panels and outlines are added before the text on them. Nothing is kept
 * between calls; movement comes from the time or age passed in.
 */
#include "shell/view/ShellDrawing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "board/Board.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"

namespace bc {

namespace {

ImU32 Colour(Vec3 c, float alpha = 1.0f) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, alpha)); }

const Vec3 kGold(1.0f, 0.82f, 0.25f);
const Vec3 kPlate(0.98f, 0.6f, 0.12f);

/// Centred text with a dark outline, as the game's own labels are drawn.
void Text(ImDrawList* draw, const std::string& text, ImVec2 centre, float size, Vec3 color, float alpha = 1.0f) {
  ImFont* font = ImGui::GetFont();
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
  // ImGui places text by its top left corner, so half the measured size is taken off the centre.
  const ImVec2 at(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f);
  // The outline stays at least one pixel wide: a size of 10 would give only 0.6.
  const float o = std::max(1.0f, size * 0.06f);
  // The outline is the text's own colour at 15 percent, and it fades along with `alpha`.
  const ImU32 outline = Colour(color * 0.15f, 0.9f * alpha);
  for (const ImVec2 d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o)})
    draw->AddText(font, size, ImVec2(at.x + d.x, at.y + d.y), outline, text.c_str());
  draw->AddText(font, size, at, Colour(color, alpha), text.c_str());
}

/// A five-pointed star, filled gold when earned and dark when not.
void Star(ImDrawList* draw, ImVec2 centre, float radius, bool earned) {
  ImVec2 points[10];
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36 degrees apart, starting at -90 degrees, which is straight up because y grows
    // downward. Even corners are the tips, odd ones the notches between them.
    const float angle = -1.5707963f + static_cast<float>(i) * 0.6283185f;
    const float r = i % 2 == 0 ? radius : radius * 0.45f;
    points[i] = ImVec2(centre.x + std::cos(angle) * r, centre.y + std::sin(angle) * r);
  }
  const ImU32 fill = earned ? Colour(kGold) : Colour(Vec3(0.15f, 0.14f, 0.18f), 0.85f);
  // Adding 9 instead of taking 1 away keeps the index from going negative: tip 0 uses corners 9, 0
  // and 1.
  for (int i = 0; i < 10; i += 2)  // the five points as triangles around the middle pentagon
    draw->AddTriangleFilled(points[(i + 9) % 10], points[i], points[(i + 1) % 10], fill);
  // Five triangles from the centre to neighbouring notches fill the pentagon; the last joins
  // corner 9 to corner 1.
  for (int i = 1; i < 10; i += 2) draw->AddTriangleFilled(centre, points[i], points[(i + 2) % 10], fill);
  draw->AddPolyline(points, 10, Colour(Vec3(1.0f), 0.8f), ImDrawFlags_Closed, std::max(1.0f, radius * 0.08f));
}

// Three layers make a raised button. On a plate 100 high the lip is 10: the dark layer covers 10
// to 100, the face 0 to 90, which leaves a dark strip below, and the pale gloss 5 to 40.
void Plate(ImDrawList* draw, const MenuBox& box, bool enabled) {
  const ImVec2 a(box.min.x, box.min.y), b(box.min.x + box.size.x, box.min.y + box.size.y);
  const float rounding = std::min(box.size.x, box.size.y) * 0.3f;
  const Vec3 face = enabled ? kPlate : Vec3(0.45f, 0.45f, 0.48f);
  const float lip = box.size.y * 0.1f;
  draw->AddRectFilled(ImVec2(a.x, a.y + lip), b, Colour(face * 0.6f), rounding);
  draw->AddRectFilled(a, ImVec2(b.x, b.y - lip), Colour(face), rounding);
  draw->AddRectFilled(ImVec2(a.x + lip, a.y + lip * 0.5f), ImVec2(b.x - lip, (a.y + b.y) * 0.5f - lip),
                      Colour(Vec3(1.0f), 0.25f), rounding * 0.7f);
}

// An item is drawn in one of three ways: plain text when it is not a choice, a labelled button
// when `stars` is negative, and otherwise a level tile, where zero stars still shows three dark
// ones.
void DrawItem(ImDrawList* draw, const MenuItem& item) {
  const ImVec2 centre(item.box.Center().x, item.box.Center().y);
  if (!item.choice) {  // a line of text, left aligned in its box
    const float size = item.box.size.y * 0.5f;
    const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, item.label.c_str());
    // Text centres what it draws, so half the width is added to the left edge: a label 60 wide in
    // a box starting at 20 is centred on 50 and begins at 20.
    Text(draw, item.label, ImVec2(item.box.min.x + extent.x * 0.5f, centre.y), size, Vec3(1.0f));
    return;
  }
  Plate(draw, item.box, item.enabled);
  if (item.stars < 0) {
    Text(draw, item.label, centre, item.box.size.y * 0.45f, Vec3(1.0f));
    return;
  }
  // A level tile: its number, then its best stars, or a lock.
  const float side = item.box.size.y;
  Text(draw, item.label, ImVec2(centre.x, item.box.min.y + side * 0.36f), side * 0.36f, Vec3(1.0f));
  if (!item.enabled) {
    const ImVec2 lock(centre.x, item.box.min.y + side * 0.74f);
    const float s = side * 0.09f;
    draw->AddRectFilled(ImVec2(lock.x - s * 1.3f, lock.y - s * 0.5f), ImVec2(lock.x + s * 1.3f, lock.y + s * 1.4f),
                        Colour(Vec3(0.2f)), s * 0.3f);
    // The ring is centred on the body's top edge in the same colour, so its lower half merges into
    // the body and the upper half looks like the shackle. A segment count of 0 lets ImGui choose
    // one.
    draw->AddCircle(ImVec2(lock.x, lock.y - s * 0.5f), s * 0.85f, Colour(Vec3(0.2f)), 0, s * 0.45f);
    return;
  }
  // The stars sit left, middle and right of the centre and fill from the left: with 2 earned, the
  // third is dark.
  for (int i = 0; i < 3; ++i)
    Star(draw, ImVec2(centre.x + static_cast<float>(i - 1) * side * 0.27f, item.box.min.y + side * 0.74f), side * 0.12f,
         i < item.stars);
}

}  // namespace

// Call it before anything else that uses the background list, or the veil covers that too.
void DrawDimBackdrop(float alpha) {
  ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), ImGui::GetIO().DisplaySize,
                                                Colour(Vec3(0.02f, 0.02f, 0.05f), alpha));
}

void DrawShellMenu(const Menu& menu, Vec2 window) {
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  if (menu.dimBackdrop) draw->AddRectFilled(ImVec2(0, 0), ImVec2(window.x, window.y), Colour(Vec3(0.02f, 0.02f, 0.05f), 0.7f));
  // The width of the largest 9:16 upright area that fits, so text keeps its proportions in a wide
  // window: 1920 by 1080 gives 607.5, while 720 by 1600 gives 720.
  const float unit = std::min(window.x, window.y * 0.5625f);
  if (!menu.heading.empty()) Text(draw, menu.heading, ImVec2(window.x * 0.5f, window.y * 0.15f), unit * 0.14f, kGold);
  for (const MenuItem& item : menu.items) DrawItem(draw, item);
}

void DrawEndScreenExtras(const EndScreenInfo& info, Vec2 window, double age) {
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const float unit = std::min(window.x, window.y * 0.5625f);
  // Under the level's own buttons, on a panel of its own, clear of the level's counters above.
  const float y = window.y * 0.76f;
  // The panel reaches lower for a new best, to make room for the extra line at 0.23 units.
  draw->AddRectFilled(ImVec2(window.x * 0.5f - unit * 0.36f, y - unit * 0.11f),
                      ImVec2(window.x * 0.5f + unit * 0.36f, y + unit * (info.newBest ? 0.29f : 0.2f)),
                      Colour(Vec3(0.05f, 0.04f, 0.08f), 0.8f), unit * 0.05f);
  if (info.won) {
    for (int i = 0; i < 3; ++i) {
      // Each star grows in a moment after the one before it.
      const double t = std::clamp((age - 0.25 * i) / 0.3, 0.0, 1.0);
      // The sine term hurries the growth in the middle and fades out towards full size: at t = 0.5
      // the star is at 1.3 * 0.5 = 0.65 of its radius.
      const float grow = static_cast<float>(t < 1.0 ? 1.0 + 0.3 * std::sin(t * 3.14159) : 1.0) * static_cast<float>(t);
      // A star that has not begun is skipped, because its outline is at least one pixel thick even
      // at radius zero.
      if (grow > 0.0f)
        Star(draw, ImVec2(window.x * 0.5f + static_cast<float>(i - 1) * unit * 0.2f, y), unit * 0.08f * grow,
             i < info.stars);
    }
  }
  Text(draw, "TIME " + ClockText(info.time), ImVec2(window.x * 0.5f, y + unit * 0.14f), unit * 0.06f, Vec3(1.0f));
  if (info.newBest && age > 0.8) {
    const float pulse = 1.0f + 0.06f * static_cast<float>(std::sin(age * 6.0));
    Text(draw, "NEW BEST!", ImVec2(window.x * 0.5f, y + unit * 0.23f), unit * 0.08f * pulse, kGold);
  }
}

void DrawHintPulse(const Engine& engine, const HintSwap& swap, Vec2 window, double time) {
  const Camera* camera = Camera::Main(engine);
  const Board* board = engine.FindOne<Board>();
  // The width check also guards the division below.
  if (!camera || !board || engine.ScreenWidth() <= 0) return;
  // One factor taken from the widths serves both axes, so the engine's screen and the window need
  // the same proportions.
  const float scale = window.x / static_cast<float>(engine.ScreenWidth());
  const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(time * 5.0));
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  // The swap is stored as a cell and a step to its neighbour; a cell with no piece gets no ring.
  for (const auto& [c, r] : {std::pair{swap.column, swap.row}, std::pair{swap.column + swap.dc, swap.row + swap.dr}}) {
    const SceneObject* piece = board->At(c, r);
    if (!piece) continue;
    Vec3 world = piece->GetTransform().Position();
    // With a collider, the ring goes round the collider's centre, which need not be the object's
    // origin.
    if (const Collider* pick = piece->GetComponent<Collider>()) world = piece->GetTransform().TransformPoint(pick->Center());
    const Vec3 s = camera->WorldToScreenPoint(world);
    // A point at or before the near plane has no usable place on the screen.
    if (s.z <= camera->nearClip) continue;
    // Screen points count y from the bottom and ImGui from the top: on a screen 800 high, 200
    // becomes 600 before scaling.
    const ImVec2 at(s.x * scale, (static_cast<float>(engine.ScreenHeight()) - s.y) * scale);
    const float radius = std::min(window.x, window.y * 0.5625f) * (0.045f + 0.008f * pulse);
    draw->AddCircle(at, radius, Colour(Vec3(1.0f, 1.0f, 0.85f), 0.35f + 0.5f * pulse), 0, 3.0f + 2.0f * pulse);
  }
}

void DrawKeyHint(const std::string& text, Vec2 window) {
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  // 2.8 percent of the shorter side, but at least 12 pixels to stay readable: 1000 gives 28, while
  // 300 would give 8.4.
  const float size = std::max(12.0f, std::min(window.x, window.y) * 0.028f);
  const ImVec2 at(10.0f, window.y - 10.0f - size * 1.2f);
  // The dark copy, one pixel right and down, goes first so the pale text lies over its shadow.
  draw->AddText(ImGui::GetFont(), size, ImVec2(at.x + 1, at.y + 1), Colour(Vec3(0.0f), 0.8f), text.c_str());
  draw->AddText(ImGui::GetFont(), size, at, Colour(Vec3(1.0f), 0.75f), text.c_str());
}

void DrawLoadError(const std::string& text, Vec2 window) {
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const float size = std::max(12.0f, std::min(window.x, window.y) * 0.03f);
  const float margin = size;
  const float wrap = window.x - 2.0f * margin;
  const std::string shown = "The level could not be reloaded; the last good one plays on.\n" + text;
  // Measured with the same wrap width as the drawing below, so the band is as tall as the wrapped
  // lines.
  const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, wrap, shown.c_str());
  const ImVec2 at(margin, window.y * 0.4f);
  draw->AddRectFilled(ImVec2(0.0f, at.y - margin * 0.5f), ImVec2(window.x, at.y + extent.y + margin * 0.5f),
                      Colour(Vec3(0.25f, 0.02f, 0.02f), 0.85f));
  draw->AddText(ImGui::GetFont(), size, at, Colour(Vec3(1.0f, 0.85f, 0.8f), 1.0f), shown.c_str(), nullptr, wrap);
}

}  // namespace bc
