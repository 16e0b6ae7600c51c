/*
 * Opens the SDL window with its OpenGL context and turns SDL's events into game input. Open sets
 * up SDL, the window and the context in that order, and the destructor undoes them in reverse.
 * Poll then empties SDL's event queue: pointer events are appended to the caller's queue, while
 * keys and the close request become flags that last for one call.
 */
#include "render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "render/PointerTracker.h"

namespace bc {

namespace {

// Buttons beyond left and right, such as the middle one, all count as `other`.
PointerTracker::MouseButton ButtonOf(Uint8 sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return PointerTracker::MouseButton::primary;
  if (sdlButton == SDL_BUTTON_RIGHT) return PointerTracker::MouseButton::secondary;
  return PointerTracker::MouseButton::other;
}

void HandleKey(const SDL_KeyboardEvent& key, WindowCommands& commands) {
  // A held key sends repeats, which would flip the pause on and off.
  if (key.repeat) return;
  switch (key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_p: commands.togglePause = true; break;
    case SDLK_F1: commands.toggleOverlay = true; break;
    default: break;
  }
}

/// Touch screens also send made-up mouse events for the first finger; the fingers are followed
/// on their own, so those are dropped.
bool FromTouch(Uint32 which) { return which == SDL_TOUCH_MOUSEID; }

/// SDL falls back to a driver that shows nothing when the display it was given cannot be
/// opened (DISPLAY names no running server); the window would then play unseen for ever. Such a
/// driver is refused unless the user asked for it by SDL_VIDEODRIVER. Empty when all is well.
std::string UnseenDriver() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return {};
  // SDL names its driver only once video has started, so this runs after SDL_Init.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return {};
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Names what was tried, for example "DISPLAY=:5, WAYLAND_DISPLAY=wayland-0 cannot be opened"; an
  // empty variable counts as unset.
  std::string named = display && *display ? std::string("DISPLAY=") + display : std::string();
  if (wayland && *wayland) named += (named.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
  return "barricade play: no display found (" + (named.empty() ? std::string("none is set") : named + " cannot be opened") +
         "). To play headless use `barricade run` (for example `barricade run --level 0 --bot --until-end`); to "
         "watch the window on a virtual screen use `xvfb-run -a barricade play ...`.";
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // The assignment also clears `error` when the driver is fine. No Window exists yet, so SDL is
  // shut down by hand here.
  if (error = UnseenDriver(); !error.empty()) {
    SDL_Quit();
    return nullptr;
  }
#if defined(__EMSCRIPTEN__)
  // In the browser: WebGL 2, which is OpenGL ES 3.0 (the shaders say so: ShaderPreamble).
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // From here on an early return destroys this object, and its destructor releases whatever was
  // made so far and quits SDL.
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                settings.width, settings.height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("cannot make an OpenGL context (3.3 core, or WebGL 2 in a browser): ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
  // glGetString answers only for a current context, hence after SDL_GL_MakeCurrent.
  w->renderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return w;
}

Window::~Window() {
  // Either handle may be null after a failed Open. SDL_Quit ends SDL for the whole program, so two
  // windows must not be alive together, and whatever uses the GL context must be gone before this.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

WindowCommands Window::Poll(std::deque<PointerTracker::Input>& inputs) {
  using Input = PointerTracker::Input;
  // Flags are set and not counted: Escape and P pressed between two polls make one toggle.
  // `inputs` is not cleared, so entries not yet consumed keep their place ahead of the new ones.
  WindowCommands commands;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: commands.quit = true; break;
      case SDL_KEYDOWN: HandleKey(e.key, commands); break;
      case SDL_MOUSEMOTION:
        if (!FromTouch(e.motion.which))
          inputs.push_back({Input::Kind::mouseMove, Vec2(e.motion.x, e.motion.y)});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (!FromTouch(e.button.which))
          inputs.push_back({Input::Kind::mouseButton, Vec2(e.button.x, e.button.y), ButtonOf(e.button.button),
                            e.type == SDL_MOUSEBUTTONDOWN});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const Input::Kind kind = e.type == SDL_FINGERDOWN   ? Input::Kind::fingerDown
                                 : e.type == SDL_FINGERUP ? Input::Kind::fingerUp
                                                          : Input::Kind::fingerMove;
        // SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse's window
        // coordinates, and they are queued unconverted. The button fields are only fillers here;
        // the finger's id tells touches apart.
        inputs.push_back({kind, Vec2(e.tfinger.x, e.tfinger.y), PointerTracker::MouseButton::other, false,
                          static_cast<std::int64_t>(e.tfinger.fingerId)});
        break;
      }
      default: break;
    }
  }
  return commands;
}

int Window::DrawableWidth() const {
  int w = 0, h = 0;
  // On a high-density display this can exceed Size: a window 540 wide may have 1080 pixels across.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

Vec2 Window::Size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return Vec2(static_cast<float>(w), static_cast<float>(h));
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

void Window::Flush() { glFlush(); }

}  // namespace bc
