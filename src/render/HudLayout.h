#pragma once
// Where the heads-up display goes in a window of any size: a bar along the top with a backing
// panel (the wave's progress above, the wall's health below) and the pause button in the top
// right corner, where no board cell lies at any shape of window. Sizes come from the 720 × 1280
// canvas, scaled as the game's screen is (by width in portrait windows, by height in landscape
// ones), with a floor on the text so that it stays readable in small windows.
#include "render/UiRenderer.h"

namespace bc {

struct HudLayout {
  float scale = 1.0f;  ///< window pixels per canvas pixel
  ScreenBox panel;     ///< the backing panel, the whole width of the window
  ScreenBox waveText;  ///< "WAVE 1/3"
  ScreenBox waveBar;   ///< the level's progress, with an icon for each wave along it
  ScreenBox wallIcon;  ///< a little wall
  ScreenBox wallBar;   ///< the wall's health, its number inside
  ScreenBox pause;     ///< the pause button
  float textPixels = 16.0f;

  /// The layout for a window `width` × `height` pixels (coordinates from the top left).
  static HudLayout For(float width, float height);
};

/// True when the two boxes share any area.
bool Overlaps(const ScreenBox& a, const ScreenBox& b);

}  // namespace bc
