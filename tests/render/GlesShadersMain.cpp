// Builds the window's shaders in an OpenGL ES 3.0 context (what WebGL 2 gives the browser), the
// same sources as on the desktop with the version line chosen at load: exits non-zero, with the
// compiler's message, when one does not compile or link there.
// usage: barricade_gles_shaders   (needs a display: DISPLAY, or SDL_VIDEODRIVER=offscreen)
#include <cstdio>
#include <string>

#include <SDL.h>
#include <epoxy/gl.h>

#include "render/LineRenderer.h"
#include "render/SceneRenderer.h"

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("gles shaders", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "no OpenGL ES 3.0 context: %s\n", SDL_GetError());
    return 1;
  }
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int code = 0;
  if (version.rfind("OpenGL ES 3", 0) != 0) {
    std::fprintf(stderr, "asked for OpenGL ES 3.0, got \"%s\"\n", version.c_str());
    code = 1;
  }
  {
    std::string error;
    bc::SceneRenderer scene;
    bc::LineRenderer lines;
    if (code == 0 && (!scene.Init(error) || !lines.Init(error))) {
      std::fprintf(stderr, "%s\n", error.c_str());
      code = 1;
    }
    if (code == 0) std::printf("the scene's and the lines' shaders build on %s\n", version.c_str());
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return code;
}
