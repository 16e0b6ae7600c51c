// The browser build's stand-in for epoxy: WebGL 2 is OpenGL ES 3.0, whose functions emscripten
// links directly, so the renderer's `#include <epoxy/gl.h>` reads these headers instead.
#pragma once
#include <GLES3/gl3.h>
