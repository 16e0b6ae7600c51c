#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/LineRenderer.h"
#include "render/SceneRenderer.h"
#include "render/ShapeCollector.h"
#include "render/UiRenderer.h"

namespace bc {

class Engine;
class Window;

/// How a frame is drawn beyond the scene itself.
struct FrameLook {
  bool paused = false;
  bool designOverlay = false;
  int width = 0;   ///< the drawing surface in pixels (the game's screen may count other pixels)
  int height = 0;
  ScreenBox pauseButton;  ///< where the on-screen pause button is, in window coordinates
  const SceneObject* pickedUp = nullptr;  ///< a piece the player holds: drawn lifted and larger
  /// The scene is drawn at this fraction of the surface's pixels and stretched to it (the UI
  /// stays sharp): fewer pixels to shade for a software renderer. 1 draws straight to the window.
  float renderScale = 1.0f;
  Vec3 cameraShake{0.0f};  ///< moves the view by this much in camera space (a blast's shake)
  /// Adds drawing-only effects (pops, trails) to the scene's shapes after they are collected.
  std::function<void(ShapeCollector&)> sceneExtras;
  /// Objects drawn this far from their places (ShapeCollector::SetNudges).
  std::unordered_map<const SceneObject*, Vec3> nudges;
  /// Changes how a label reads or how big it is this frame (drawing only; the label is untouched).
  LabelRestyle restyleLabel;
  /// Draw the scene's own canvas (its labels, bars and buttons); off for a scene shown only as a
  /// backdrop.
  bool drawCanvas = true;
  /// Canvas objects left undrawn: the window shows what they say in its own way (the HUD bar).
  std::vector<const SceneObject*> hiddenUi;
  /// Buttons drawn locked (grey, with a padlock): the window keeps presses on them from the game.
  std::vector<const SceneObject*> lockedUi;
  /// Extra UI drawn under the game's canvas (a backdrop) and over everything (menus).
  std::function<void()> underCanvas;
  std::function<void()> overUi;
};

/// Draws one frame of an engine into a window: the scene through its main camera, the designer
/// overlay when asked, the UI, and the pause screen (unless the frame draws its own over the UI).
class FrameRenderer {
 public:
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  /// Needs the window's context current; nullptr with the reason in `error`.
  static std::unique_ptr<FrameRenderer> Create(Window& window, std::string& error);

  /// Gathers what the next Draw of `engine` shows, drawing nothing: the scene's shapes sorted
  /// for the view, the design overlay's lines and the UI's draw lists. A software renderer
  /// shades the frame before while its caller waits to show it: gathered then, this work no
  /// longer holds up the drawing of the next. Draw gathers it itself when nothing was gathered
  /// for its engine.
  void Collect(const Engine& engine, const FrameLook& look);
  void Draw(const Engine& engine, const FrameLook& look);
  /// Shapes drawn in the last frame.
  std::size_t ShapeCount() const { return shapes_.Total(); }

 private:
  FrameRenderer() = default;
  void DrawScene(const FrameLook& look);
  void DrawSceneView(const FrameLook& look);
  /// The offscreen target of a scaled scene, (re)made at the given size.
  void ReadyTarget(int width, int height);
  void FreeTarget();
  /// The UI's draw lists for the frame (drawn by ui_.Render()).
  void BuildUi(const Engine& engine, const FrameLook& look);
  /// The design overlay's lines for the frame, when it is on.
  void CollectOverlay(const Engine& engine, const FrameLook& look);
  void DrawLegend();

  SceneRenderer scene_;
  LineRenderer lines_;
  UiRenderer ui_;
  ShapeCollector shapes_;
  const Engine* collectedFor_ = nullptr;  // whose frame was gathered, ahead of its Draw
  std::optional<SceneView> view_;         // the gathered frame's view; none without a camera
  std::size_t overlaySpheres_ = 0;
  std::vector<LineVertex> overlayLines_;
  unsigned target_ = 0, targetColour_ = 0, targetDepth_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
};

}  // namespace bc
