#pragma once
// Draws the heads-up display's top bar with Dear ImGui: a backing panel, the wave's progress
// with an icon for each wave, and the wall's health bar with its whole number. Call between the
// UI renderer's BeginFrame and EndFrame; it draws under the game's canvas and the menus.
#include "render/HudLayout.h"
#include "shell/HudState.h"

namespace bc {

void DrawHud(const HudState& hud, const HudLayout& layout);

}  // namespace bc
