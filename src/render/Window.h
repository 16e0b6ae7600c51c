#pragma once
#include <deque>
#include <memory>
#include <string>

#include "platform/Math.h"
#include "render/PointerTracker.h"

struct SDL_Window;

namespace bc {

struct WindowSettings {
  int width = 540;   ///< portrait, as on a phone
  int height = 960;
  std::string title = "Barricade";
  bool vsync = true;
};

/// What the player asked of the window since the last poll.
struct WindowCommands {
  bool quit = false;
  bool togglePause = false;    ///< Escape or P
  bool toggleOverlay = false;  ///< F1
};

/// The game's window: an SDL window with an OpenGL 3.3 core context, resizable. Its mouse and
/// touch events join a queue, in the order they came; keys become commands.
class Window {
 public:
  /// Opens the window and makes its context current; nullptr with the reason in `error`.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowCommands Poll(std::deque<PointerTracker::Input>& pointerInputs);
  /// Size of the drawing surface in pixels (the engine's screen).
  int DrawableWidth() const;
  int DrawableHeight() const;
  /// Size in window coordinates, which mouse positions are given in.
  Vec2 Size() const;
  void Swap();
  const std::string& Renderer() const { return renderer_; }

  SDL_Window* Native() const { return window_; }
  void* GlContext() const { return context_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::string renderer_;
};

}  // namespace bc
