#include "shell/view/HudDrawing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include <imgui.h>

namespace bc {

namespace {

ImU32 Colour(Vec3 c, float alpha = 1.0f) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, alpha)); }

const Vec3 kGold(1.0f, 0.85f, 0.3f);
const Vec3 kPanel(0.07f, 0.06f, 0.09f);

ImVec2 Min(const ScreenBox& b) { return ImVec2(b.min.x, b.min.y); }
ImVec2 Max(const ScreenBox& b) { return ImVec2(b.min.x + b.size.x, b.min.y + b.size.y); }

/// Red when low, through yellow, to green when full.
Vec3 HealthColour(float fraction) {
  const Vec3 red(0.86f, 0.2f, 0.15f), yellow(0.98f, 0.78f, 0.15f), green(0.3f, 0.8f, 0.25f);
  return fraction < 0.5f ? LerpUnclamped(red, yellow, fraction * 2.0f) : LerpUnclamped(yellow, green, (fraction - 0.5f) * 2.0f);
}

/// Text with a dark outline; `align` 0 puts its left edge at `at.x`, 0.5 its centre.
void Text(ImDrawList* draw, const std::string& text, ImVec2 at, float size, Vec3 colour, float align = 0.5f) {
  ImFont* font = ImGui::GetFont();
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
  const ImVec2 p(at.x - extent.x * align, at.y - extent.y * 0.5f);
  const float o = std::max(1.0f, size * 0.07f);
  const ImU32 outline = Colour(Vec3(0.02f), 0.95f);
  for (const ImVec2 d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o), ImVec2(-o, -o), ImVec2(o, o)})
    draw->AddText(font, size, ImVec2(p.x + d.x, p.y + d.y), outline, text.c_str());
  draw->AddText(font, size, p, Colour(colour), text.c_str());
}

/// A rounded trough with a glossy fill of `fraction` of its length.
void Bar(ImDrawList* draw, const ScreenBox& box, float fraction, Vec3 fill) {
  const float r = box.size.y * 0.5f;
  draw->AddRectFilled(Min(box), Max(box), Colour(Vec3(0.02f), 0.85f), r);
  const float inset = std::max(2.0f, box.size.y * 0.14f);
  if (fraction > 0.0f) {
    const ImVec2 lo(box.min.x + inset, box.min.y + inset);
    const ImVec2 hi(std::max(lo.x + 2.0f * (r - inset), lo.x + (box.size.x - 2.0f * inset) * fraction), box.min.y + box.size.y - inset);
    draw->AddRectFilled(lo, hi, Colour(fill), r - inset);
    draw->AddRectFilled(lo, ImVec2(hi.x, (lo.y + hi.y) * 0.5f), Colour(Vec3(1.0f), 0.25f), r - inset);
  }
  draw->AddRect(Min(box), Max(box), Colour(Vec3(1.0f), 0.7f), r, 0, std::max(1.5f, box.size.y * 0.06f));
}

/// A wave's round icon on the progress bar: gold while its wave is on, green with a tick once
/// done, dark before.
void WaveIcon(ImDrawList* draw, ImVec2 centre, float radius, int wave, bool lit, bool done, float textSize) {
  const Vec3 face = done ? Vec3(0.3f, 0.75f, 0.3f) : lit ? kGold : Vec3(0.22f, 0.21f, 0.26f);
  draw->AddCircleFilled(centre, radius, Colour(face), 24);
  draw->AddCircle(centre, radius, Colour(Vec3(1.0f), 0.85f), 24, std::max(1.5f, radius * 0.12f));
  if (done) {
    const ImVec2 a(centre.x - radius * 0.45f, centre.y), b(centre.x - radius * 0.1f, centre.y + radius * 0.38f),
        c(centre.x + radius * 0.5f, centre.y - radius * 0.4f);
    draw->AddLine(a, b, Colour(Vec3(1.0f)), radius * 0.22f);
    draw->AddLine(b, c, Colour(Vec3(1.0f)), radius * 0.22f);
    return;
  }
  Text(draw, std::to_string(wave), centre, textSize, lit ? Vec3(0.1f) : Vec3(0.85f, 0.85f, 0.9f));
}

/// Three rows of stone blocks with battlements: what the bar below it is the health of.
void WallIcon(ImDrawList* draw, const ScreenBox& box) {
  const float w = box.size.x, h = box.size.y;
  const Vec3 stone(0.66f, 0.64f, 0.6f);
  const float x0 = box.min.x + w * 0.12f, x1 = box.min.x + w * 0.88f;
  const float top = box.min.y + h * 0.32f, bottom = box.min.y + h * 0.9f;
  draw->AddRectFilled(ImVec2(x0, top), ImVec2(x1, bottom), Colour(stone), 2.0f);
  for (int k = 0; k < 3; ++k) {
    const float bx = x0 + (x1 - x0) * (static_cast<float>(k) * 0.4f);
    draw->AddRectFilled(ImVec2(bx, box.min.y + h * 0.12f), ImVec2(bx + (x1 - x0) * 0.2f, top + 1.0f), Colour(stone), 1.0f);
  }
  const ImU32 mortar = Colour(Vec3(0.25f, 0.24f, 0.23f));
  for (int row = 1; row < 3; ++row) {
    const float y = top + (bottom - top) * static_cast<float>(row) / 3.0f;
    draw->AddLine(ImVec2(x0, y), ImVec2(x1, y), mortar, 1.5f);
  }
  draw->AddLine(ImVec2((x0 + x1) * 0.5f, top), ImVec2((x0 + x1) * 0.5f, top + (bottom - top) / 3.0f), mortar, 1.5f);
}

}  // namespace

void DrawHud(const HudState& hud, const HudLayout& l) {
  if (!hud.shown) return;
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  // The panel: dark behind the bars and text, see-through enough that the horde coming on at
  // the far end of the field still shows under it.
  draw->AddRectFilledMultiColor(Min(l.panel), Max(l.panel), Colour(kPanel, 0.72f), Colour(kPanel, 0.72f),
                                Colour(kPanel, 0.38f), Colour(kPanel, 0.38f));
  draw->AddLine(ImVec2(l.panel.min.x, Max(l.panel).y), Max(l.panel), Colour(kGold, 0.6f), std::max(1.5f, l.scale * 3.0f));

  const float t = l.textPixels;
  const std::string wave = "WAVE " + hud.waveText;
  // A long wave label ("12/15") is drawn smaller rather than under the bar.
  const float wide = ImGui::GetFont()->CalcTextSizeA(t, FLT_MAX, 0.0f, wave.c_str()).x;
  const float waveSize = wide > l.waveText.size.x ? t * l.waveText.size.x / wide : t;
  Text(draw, wave, ImVec2(l.waveText.min.x, l.waveText.min.y + l.waveText.size.y * 0.5f), waveSize, kGold, 0.0f);
  Bar(draw, l.waveBar, hud.waveFill, Vec3(0.95f, 0.62f, 0.15f));
  const float radius = std::min(l.waveText.size.y * 0.48f, l.waveBar.size.x / std::max(1, hud.waves) * 0.3f);
  for (int k = 0; k < hud.waves; ++k) {
    const float along = static_cast<float>(k + 1) / static_cast<float>(hud.waves);
    const ImVec2 c(l.waveBar.min.x + (l.waveBar.size.x - radius) * along, l.waveBar.min.y + l.waveBar.size.y * 0.5f);
    const auto i = static_cast<std::size_t>(k);
    WaveIcon(draw, c, radius, k + 1, hud.waveLit[i], hud.waveDone[i], t * 0.8f);
  }

  WallIcon(draw, l.wallIcon);
  Bar(draw, l.wallBar, hud.wallFill, HealthColour(hud.wallFill));
  Text(draw, hud.wallNumber, ImVec2(l.wallBar.min.x + l.wallBar.size.x * 0.5f, l.wallBar.min.y + l.wallBar.size.y * 0.5f), t,
       Vec3(1.0f));
}

}  // namespace bc
