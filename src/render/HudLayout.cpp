#include "render/HudLayout.h"

#include <algorithm>

namespace bc {

namespace {

constexpr float kCanvasWidth = 720.0f;
constexpr float kCanvasHeight = 1280.0f;
// In canvas pixels.
constexpr float kPanelHeight = 150.0f;
constexpr float kMargin = 14.0f;
constexpr float kPauseSide = 96.0f;
constexpr float kRowHeight = 50.0f;
constexpr float kText = 52.0f;
/// Window pixels: no HUD text is drawn smaller than this, nor the button smaller than a fingertip.
constexpr float kMinTextPixels = 22.0f;
constexpr float kMinPauseSide = 40.0f;
/// The rows' content keeps to this many canvas pixels across, centred, so that a wide window's
/// bar does not stretch from one edge to the other.
constexpr float kContentWidth = 900.0f;

}  // namespace

HudLayout HudLayout::For(float width, float height) {
  HudLayout l;
  const bool portrait = width * kCanvasHeight <= height * kCanvasWidth;
  l.scale = portrait ? width / kCanvasWidth : height / kCanvasHeight;
  const float s = l.scale;
  const float margin = kMargin * s;
  l.textPixels = std::max(kText * s, kMinTextPixels);
  const float row = std::max(kRowHeight * s, l.textPixels * 1.15f);
  const float side = std::max(kPauseSide * s, kMinPauseSide);
  l.panel = {Vec2(0.0f), Vec2(width, std::max(kPanelHeight * s, 2.0f * row + 3.0f * margin))};
  l.pause = {Vec2(width - side - margin, margin), Vec2(side)};
  // The rows fill the panel left of the button, centred in the window when it is wide.
  const float right = l.pause.min.x - margin;
  const float across = std::min(right - margin, kContentWidth * s);
  const float left = std::max(margin, std::min((width - across) * 0.5f, right - across));
  const float top1 = (l.panel.size.y - 2.0f * row - margin) * 0.5f;
  const float top2 = top1 + row + margin;
  const float label = std::min(across * 0.36f, l.textPixels * 5.2f);
  l.waveText = {Vec2(left, top1), Vec2(label, row)};
  l.waveBar = {Vec2(left + label + margin, top1 + row * 0.2f), Vec2(across - label - margin, row * 0.6f)};
  l.wallIcon = {Vec2(left + label - row, top2), Vec2(row)};
  l.wallBar = {Vec2(left + label + margin, top2), Vec2(across - label - margin, row)};
  return l;
}

bool Overlaps(const ScreenBox& a, const ScreenBox& b) {
  return a.min.x < b.min.x + b.size.x && b.min.x < a.min.x + a.size.x && a.min.y < b.min.y + b.size.y &&
         b.min.y < a.min.y + a.size.y;
}

}  // namespace bc
