// Draws a few boxes, a ball and a drum with the scene renderer in a window of its own and reads
// the pixels back: each shape shows in its own colour where its top is, lit more on its top (the
// sun is high) than lower down its front, and the sky shows above them. Shapes are drawn as meshes
// placed in the world each frame (boxes as their corners); a shape given another's vertices, a
// colour, a winding or a normal gone wrong shows here. Exits non-zero, saying why, when a check
// fails.
// usage: barricade_scene_pixels   (needs a display)
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "render/SceneRenderer.h"
#include "render/ShapeCollector.h"

namespace {

constexpr int kSide = 256;

struct Box {
  const char* name;
  bc::MeshKind kind;
  bc::Vec3 centre;
  bc::Vec3 size;
  float turnDegrees;  // about the vertical
  bc::Vec3 colour;
  int channel;  // the colour's strongest channel
};

bc::Mat4 ModelOf(const Box& b) {
  return glm::scale(glm::rotate(glm::translate(bc::Mat4(1.0f), b.centre), glm::radians(b.turnDegrees), bc::Vec3(0, 1, 0)),
                    b.size);
}

using Pixel = std::array<int, 3>;

/// The pixel where a world point is seen, read from the frame drawn.
Pixel SeenAt(const std::vector<unsigned char>& rgba, const bc::Mat4& viewProjection, bc::Vec3 world, bool& inside) {
  const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
  const float x = (clip.x / clip.w * 0.5f + 0.5f) * kSide, y = (clip.y / clip.w * 0.5f + 0.5f) * kSide;
  inside = x >= 0 && y >= 0 && x < kSide && y < kSide;
  if (!inside) return {0, 0, 0};
  const std::size_t at = (static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

int Brightness(const Pixel& p) { return p[0] + p[1] + p[2]; }

/// The channel stands out from the other two, in shadow as in the sun.
bool Dominant(const Pixel& p, int channel) {
  for (int c = 0; c < 3; ++c)
    if (c != channel && p[static_cast<std::size_t>(channel)] < p[static_cast<std::size_t>(c)] * 3 / 2 + 10) return false;
  return true;
}

int Check(const std::vector<unsigned char>& rgba, const bc::Mat4& viewProjection, const std::vector<Box>& boxes) {
  int failures = 0;
  auto fail = [&](const std::string& why, const Pixel& p) {
    std::fprintf(stderr, "%s (pixel %d %d %d)\n", why.c_str(), p[0], p[1], p[2]);
    ++failures;
  };
  for (const Box& b : boxes) {
    bool inTop = false, inFront = false;
    const Pixel top = SeenAt(rgba, viewProjection, b.centre + bc::Vec3(0, b.size.y * 0.5f, 0), inTop);
    // A box's front face; a round shape's front low down, where it faces away from the sun.
    const bool box = b.kind == bc::MeshKind::box;
    const glm::vec3 frontward = glm::rotate(bc::Mat4(1.0f), glm::radians(b.turnDegrees), bc::Vec3(0, 1, 0)) *
                                glm::vec4(0, 0, -b.size.z * (box ? 0.5f : 0.35f), 0);
    const float below = b.size.y * (box ? 0.25f : 0.35f);
    const Pixel front = SeenAt(rgba, viewProjection, b.centre + frontward - bc::Vec3(0, below, 0), inFront);
    if (!inTop || !inFront) {
      fail(std::string(b.name) + ": out of the picture", top);
      continue;
    }
    if (!Dominant(top, b.channel)) fail(std::string(b.name) + ": its top is not in its colour", top);
    if (!Dominant(front, b.channel)) fail(std::string(b.name) + ": its front is not in its colour", front);
    if (Brightness(top) <= Brightness(front) + 20)
      fail(std::string(b.name) + ": its top, facing the sun, is not lit more than its front", top);
  }
  bool inSky = false;
  const Pixel sky = SeenAt(rgba, viewProjection, bc::Vec3(0, 4.0f, 2.0f), inSky);
  for (const Box& b : boxes)
    if (inSky && Dominant(sky, b.channel) && b.channel != 2) fail(std::string("the sky shows the ") + b.name + "'s colour", sky);
  return failures;
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("scene pixels", 0, 0, kSide, kSide, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "no OpenGL 3.3 context: %s\n", SDL_GetError());
    return 1;
  }
  int failures = 0;
  {
    std::string error;
    bc::SceneRenderer scene;
    if (!scene.Init(error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    // Turned and stretched, as a zombie's limbs and the wall's stones are.
    using bc::MeshKind;
    const std::vector<Box> boxes = {
        {"red box", MeshKind::box, {-1.6f, 0.5f, 0.0f}, {0.8f, 1.0f, 0.8f}, 0.0f, {0.9f, 0.1f, 0.1f}, 0},
        {"green box", MeshKind::box, {0.0f, 0.4f, 0.3f}, {1.2f, 0.8f, 0.5f}, 30.0f, {0.1f, 0.8f, 0.1f}, 1},
        {"blue box", MeshKind::box, {1.6f, 0.6f, 0.0f}, {0.6f, 1.2f, 0.9f}, -20.0f, {0.1f, 0.2f, 0.9f}, 2},
        {"blue ball", MeshKind::sphere, {-1.0f, 0.6f, 2.2f}, {1.2f, 1.2f, 1.2f}, 0.0f, {0.1f, 0.2f, 0.9f}, 2},
        {"red drum", MeshKind::cylinder, {1.2f, 0.7f, 2.2f}, {1.4f, 1.4f, 0.9f}, 25.0f, {0.9f, 0.1f, 0.1f}, 0}};
    bc::ShapeCollector shapes;
    for (const Box& b : boxes) shapes.AddSolid(b.kind, ModelOf(b), b.colour);
    bc::SceneView view;
    view.eye = bc::Vec3(0.0f, 4.0f, -6.0f);
    // As the game's camera: it looks down its +z, and the view mirrors z for GL.
    view.view = glm::scale(bc::Mat4(1.0f), bc::Vec3(1, 1, -1)) * glm::lookAtLH(view.eye, bc::Vec3(0, 0.5f, 0), bc::Vec3(0, 1, 0));
    view.projection = glm::perspective(glm::radians(45.0f), 1.0f, 0.1f, 100.0f);
    view.pixelsHigh = kSide;
    glViewport(0, 0, kSide, kSide);
    glClearColor(0.45f, 0.62f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.Draw(shapes, view);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kSide * kSide * 4));
    glFinish();
    glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    failures = Check(rgba, view.projection * view.view, boxes);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  if (failures == 0) std::printf("the boxes, the ball and the drum show in their colours, lit from the sun's side\n");
  return failures == 0 ? 0 : 1;
}
