#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "render/UiLayout.h"

struct SDL_Window;
struct ImFont;
struct ImVec2;

namespace bc {

/// A box in window coordinates (origin top left), as the window's own controls use.
struct ScreenBox {
  Vec2 min{0.0f};
  Vec2 size{0.0f};
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

class TextLabel;

/// Lets the window change a label's text or scale for one frame without touching the label.
using LabelRestyle = std::function<void(const TextLabel& label, std::string& text, float& scale)>;

/// Draws the game's UI with Dear ImGui: labels as big outlined text, sliders as rounded bars,
/// buttons as rounded plates; no windows, no chrome. Positions and sizes are the engine's
/// screen pixels (origin bottom left), converted to ImGui's coordinates here.
class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool Init(SDL_Window* window, void* glContext, std::string& error);
  /// Starts a UI frame for an engine screen of this size.
  void BeginFrame(int screenWidth, int screenHeight);
  /// `locked`: buttons drawn grey with a padlock whatever their own state.
  void DrawCanvas(const std::vector<UiElement>& elements, const LabelRestyle& restyle = {},
                  const std::vector<const SceneObject*>& locked = {});
  /// The dimmed screen shown while the game is paused.
  void DrawPauseScreen();
  /// The window's pause button (two bars; a triangle to go on while paused).
  void DrawPauseButton(const ScreenBox& box, bool paused);
  /// A line of small text in the bottom left corner, `line` lines up from the bottom (the
  /// designer overlay's legend).
  void DrawNote(const std::string& text, int line, Vec3 color);
  /// Ends the frame's UI: its draw lists are made, nothing is drawn yet.
  void EndFrame();
  /// Renders the UI of the frame ended last into the current framebuffer.
  void Render();

 private:
  struct Point {
    float x, y;
  };
  Point ToUi(Vec2 screen) const;
  float ToUi(float pixels) const { return pixels * pixelToUi_; }
  void DrawSlider(const UiElement& e);
  void DrawButton(const UiElement& e, bool locked);
  void DrawPadlock(ImVec2 centre, float size);
  void DrawLabel(const UiElement& e, const LabelRestyle& restyle);
  /// The font size for the label's text (as drawn this frame), shrunk so that it fits the width
  /// of its rectangle.
  float FittedFontSize(const UiElement& e, const std::string& text) const;
  /// The font size, shrunk when needed, at which one line of text is at most `width` wide.
  float FitWidth(const std::string& text, float size, float width) const;
  void Text(const std::string& text, Point centre, float size, Vec3 color);

  bool ready_ = false;
  ImFont* font_ = nullptr;
  float screenHeight_ = 0.0f;
  float pixelToUi_ = 1.0f;  // engine (drawable) pixels to window coordinates
};

}  // namespace bc
