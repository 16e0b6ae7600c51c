#pragma once
// Draws the shell's screens and marks with Dear ImGui, on top of the game's own UI. Call between
// the UI renderer's BeginFrame and EndFrame; coordinates are the window's (origin top left).
#include <optional>
#include <string>

#include "platform/Math.h"
#include "shell/Hint.h"
#include "shell/ShellMenu.h"

namespace bc {

class Engine;

/// A dark veil over the game, under the game's own buttons (drawn first).
void DrawDimBackdrop(float alpha);
/// The menu's heading, lines and buttons over everything.
void DrawShellMenu(const Menu& menu, Vec2 windowSize);
/// The stars, the time and "NEW BEST" above a level's end screen.
void DrawEndScreenExtras(const EndScreenInfo& info, Vec2 windowSize, double age);
/// A soft pulsing ring around the two pieces of the hinted swap; `time` drives the pulse.
void DrawHintPulse(const Engine& engine, const HintSwap& swap, Vec2 windowSize, double time);
/// A small note of which key shows the designer overlay.
void DrawKeyHint(const std::string& text, Vec2 windowSize);
/// Why a changed level could not be read, on a dark band across the middle of the window, while
/// the scene read before keeps running (play --reload).
void DrawLoadError(const std::string& text, Vec2 windowSize);

}  // namespace bc
