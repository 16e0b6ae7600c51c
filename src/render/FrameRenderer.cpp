/*
 * Draws a frame in two stages: Collect gathers shapes, view, overlay lines and UI lists into
 * members, and Draw issues the GL calls from them. Collect may run ahead of Draw; collectedFor_
 * records whose data is waiting, and Draw collects for itself if that is not its engine. The scene
 * goes either straight to the window or through a smaller offscreen target that is stretched over
 * it, and the UI is then rendered at the window's full size.
 */
#include "render/FrameRenderer.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "render/DesignOverlay.h"
#include "render/UiLayout.h"
#include "render/Window.h"

namespace bc {

namespace {

/// A software renderer allocates its large per-frame buffers afresh every frame; left to
/// malloc's defaults each one is a new mapping whose pages the kernel faults in and zeroes, a
/// good part of a frame with a big horde. Kept in the heap instead, they are reused.
void KeepLargeAllocations() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}

}  // namespace

std::unique_ptr<FrameRenderer> FrameRenderer::Create(Window& window, std::string& error) {
  KeepLargeAllocations();
  std::unique_ptr<FrameRenderer> r(new FrameRenderer());
  // Initialisation stops at the first part that fails, so `error` is not overwritten by a later
  // one, and the half-built renderer is destroyed on return.
  if (!r->scene_.Init(error) || !r->lines_.Init(error) || !r->ui_.Init(window.Native(), window.GlContext(), error))
    return nullptr;
  return r;
}

namespace {

/// The scene's height in pixels as drawn: the window's, or its scaled target's.
int ScenePixelsHigh(const FrameLook& look) {
  // The same clamp as in DrawScene, so the height given to the view matches the target really
  // drawn to: 1280 pixels at scale 0.5 become 640, and a scale above 1 counts as 1.
  const float scale = std::clamp(look.renderScale, 0.1f, 1.0f);
  if (scale >= 1.0f) return look.height;
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(look.height) * scale)));
}

SceneView ViewThrough(const Camera& camera, const FrameLook& look) {
  SceneView view{camera.ViewMatrix(), camera.ProjectionMatrix(), camera.GetTransform().Position(),
                 camera.backgroundColor, static_cast<float>(ScenePixelsHigh(look))};
  // Multiplied on the left, the shake acts after the world has been turned into camera space. The
  // eye position stored in the view stays unshaken.
  view.view = glm::translate(Mat4(1.0f), look.cameraShake) * view.view;
  return view;
}

}  // namespace

// The order matters: nudges and viewer are set before the shapes are collected, and the extras are
// added before Stage so that they are staged with the rest. The old view and overlay are cleared
// first, so a frame without a camera shows nothing left over from the last one.
void FrameRenderer::Collect(const Engine& engine, const FrameLook& look) {
  view_.reset();
  overlaySpheres_ = 0;
  overlayLines_.clear();
  if (const Camera* camera = Camera::Main(engine)) {
    shapes_.SetNudges(look.nudges);
    shapes_.SetViewer(camera->GetTransform().Position());
    shapes_.Collect(engine, look.pickedUp);
    if (look.sceneExtras) look.sceneExtras(shapes_);
    view_ = ViewThrough(*camera, look);
    scene_.Stage(shapes_, *view_);
    CollectOverlay(engine, look);
  }
  BuildUi(engine, look);
  collectedFor_ = &engine;
}

void FrameRenderer::Draw(const Engine& engine, const FrameLook& look) {
  // Data gathered earlier keeps the look it was gathered with; this look then supplies only the
  // surface size, the scale and the overlay switch. Pass the same look to both calls: an overlay
  // switched on in between would have no lines to draw.
  if (collectedFor_ != &engine) Collect(engine, look);
  glViewport(0, 0, look.width, look.height);
  DrawScene(look);
  ui_.Render();
  // One Collect serves one Draw; without this reset the next frame would show the old data again.
  collectedFor_ = nullptr;
}

// Once a scaled scene has been drawn this makes GL calls, so the context must still be current.
FrameRenderer::~FrameRenderer() { FreeTarget(); }

void FrameRenderer::FreeTarget() {
  if (!target_) return;
  glDeleteFramebuffers(1, &target_);
  const GLuint buffers[] = {targetColour_, targetDepth_};
  glDeleteRenderbuffers(2, buffers);
  target_ = targetColour_ = targetDepth_ = 0;
}

// Keeps the target while the size is unchanged and rebuilds it otherwise. Only a rebuild leaves it
// bound, so the caller binds it in either case.
void FrameRenderer::ReadyTarget(int width, int height) {
  if (target_ && width == targetWidth_ && height == targetHeight_) return;
  FreeTarget();
  targetWidth_ = width;
  targetHeight_ = height;
  glGenFramebuffers(1, &target_);
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glGenRenderbuffers(1, &targetColour_);
  glBindRenderbuffer(GL_RENDERBUFFER, targetColour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColour_);
  glGenRenderbuffers(1, &targetDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

void FrameRenderer::DrawScene(const FrameLook& look) {
  const float scale = std::clamp(look.renderScale, 0.1f, 1.0f);
  if (scale >= 1.0f) {
    DrawSceneView(look);
    return;
  }
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(look.width) * scale)));
  const int h = ScenePixelsHigh(look);
  ReadyTarget(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glViewport(0, 0, w, h);
  DrawSceneView(look);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Only colour is copied: the scene's depth is not needed once it is drawn, and GL allows linear
  // filtering for colour alone.
  glBlitFramebuffer(0, 0, w, h, 0, 0, look.width, look.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // Back to the window at full size, since Draw renders the UI right after this.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, look.width, look.height);
}

void FrameRenderer::DrawSceneView(const FrameLook& look) {
  const Vec3 sky = view_ ? view_->sky : Vec3(0.1f, 0.1f, 0.12f);
  glClearColor(sky.x, sky.y, sky.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!view_) return;  // no camera to see the scene through: the UI alone is drawn
  scene_.Draw(shapes_, *view_);
  if (look.designOverlay) lines_.Draw(overlayLines_, view_->projection * view_->view);
}

void FrameRenderer::CollectOverlay(const Engine& engine, const FrameLook& look) {
  if (!look.designOverlay) return;
  const auto spheres = DesignOverlay::Collect(engine);
  overlaySpheres_ = spheres.size();
  overlayLines_ = DesignOverlay::Lines(spheres);
  const std::vector<LineVertex> mesh = DesignOverlay::NavMeshLines(engine);
  overlayLines_.insert(overlayLines_.end(), mesh.begin(), mesh.end());
}

void FrameRenderer::DrawLegend() {
  const auto& fields = DesignOverlay::RadiusFields();
  int line = static_cast<int>(fields.size());
  ui_.DrawNote("Design overlay (F1): " + std::to_string(overlaySpheres_) + " radii shown, navigation mesh in magenta",
               line--, Vec3(1.0f));
  for (const auto& f : fields) ui_.DrawNote("  " + std::string(f.name), line--, f.color);
}

// Calls run from the bottom layer to the top: backdrop, canvas, legend, pause screen or the
// caller's own UI, and the pause button last. Sizes are the engine's screen pixels, not the
// surface's.
void FrameRenderer::BuildUi(const Engine& engine, const FrameLook& look) {
  ui_.BeginFrame(engine.ScreenWidth(), engine.ScreenHeight());
  if (look.underCanvas) look.underCanvas();
  std::vector<UiElement> canvas = look.drawCanvas ? UiLayout::Collect(engine) : std::vector<UiElement>{};
  std::erase_if(canvas, [&](const UiElement& e) {
    return std::find(look.hiddenUi.begin(), look.hiddenUi.end(), e.object) != look.hiddenUi.end();
  });
  ui_.DrawCanvas(canvas, look.restyleLabel, look.lockedUi);
  if (look.designOverlay) DrawLegend();
  if (look.paused && !look.overUi) ui_.DrawPauseScreen();
  if (look.overUi) look.overUi();
  ui_.DrawPauseButton(look.pauseButton, look.paused);
  ui_.EndFrame();
}

}  // namespace bc
