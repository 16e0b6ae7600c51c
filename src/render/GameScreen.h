#pragma once

namespace bc {

/// The game's screen in a window: the 720 × 1280 reference screen stretched to the window's
/// aspect, matching the reference's width in windows narrower than it (portrait phones) and its
/// height in wider ones (landscape). The game's camera, UI canvas and pointer all count these
/// pixels, so the UI keeps its proportions at any window size (a label 60 pixels tall is a
/// twentieth of the reference height everywhere) and a game played in a 540 × 960 window sees
/// the same screen as a headless run.
struct GameScreen {
  int width = 0;
  int height = 0;

  static constexpr int kReferenceWidth = 720;
  static constexpr int kReferenceHeight = 1280;

  /// The game's screen for a drawing surface of this size (the reference for an empty one).
  static GameScreen For(int drawableWidth, int drawableHeight);
};

}  // namespace bc
