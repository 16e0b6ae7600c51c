#include "render/FrameRenderer.h"

#include <epoxy/gl.h>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "render/DesignOverlay.h"
#include "render/UiLayout.h"
#include "render/Window.h"

namespace bc {

std::unique_ptr<FrameRenderer> FrameRenderer::Create(Window& window, std::string& error) {
  std::unique_ptr<FrameRenderer> r(new FrameRenderer());
  if (!r->scene_.Init(error) || !r->lines_.Init(error) || !r->ui_.Init(window.Native(), window.GlContext(), error))
    return nullptr;
  return r;
}

void FrameRenderer::Draw(const Engine& engine, const FrameLook& look) {
  glViewport(0, 0, look.width, look.height);
  DrawScene(engine, look);
  DrawUi(engine, look);
}

void FrameRenderer::DrawScene(const Engine& engine, const FrameLook& look) {
  const Camera* camera = Camera::Main(engine);
  const Vec3 sky = camera ? camera->backgroundColor : Vec3(0.1f, 0.1f, 0.12f);
  glClearColor(sky.x, sky.y, sky.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  overlaySpheres_ = 0;
  if (!camera) return;  // nothing to see the scene through: the UI alone is drawn
  SceneView view{camera->ViewMatrix(), camera->ProjectionMatrix(), camera->GetTransform().Position(), sky};
  view.view = glm::translate(Mat4(1.0f), look.cameraShake) * view.view;
  shapes_.SetNudges(look.nudges);
  shapes_.Collect(engine);
  if (look.sceneExtras) look.sceneExtras(shapes_);
  scene_.Draw(shapes_, view);
  if (!look.designOverlay) return;
  const auto spheres = DesignOverlay::Collect(engine);
  overlaySpheres_ = spheres.size();
  std::vector<LineVertex> lines = DesignOverlay::Lines(spheres);
  const std::vector<LineVertex> mesh = DesignOverlay::NavMeshLines(engine);
  lines.insert(lines.end(), mesh.begin(), mesh.end());
  lines_.Draw(lines, view.projection * view.view);
}

void FrameRenderer::DrawLegend() {
  const auto& fields = DesignOverlay::RadiusFields();
  int line = static_cast<int>(fields.size());
  ui_.DrawNote("Design overlay (F1): " + std::to_string(overlaySpheres_) + " radii shown, navigation mesh in magenta",
               line--, Vec3(1.0f));
  for (const auto& f : fields) ui_.DrawNote("  " + std::string(f.name), line--, f.color);
}

void FrameRenderer::DrawUi(const Engine& engine, const FrameLook& look) {
  ui_.BeginFrame(engine.ScreenWidth(), engine.ScreenHeight());
  if (look.underCanvas) look.underCanvas();
  ui_.DrawCanvas(UiLayout::Collect(engine), look.restyleLabel);
  if (look.designOverlay) DrawLegend();
  if (look.paused && !look.overUi) ui_.DrawPauseScreen();
  if (look.overUi) look.overUi();
  ui_.DrawPauseButton(look.pauseButton, look.paused);
  ui_.EndFrame();
}

}  // namespace bc
