#pragma once
// The motions drawn into the scene around the game's own: cleared pieces pop (grow and fade),
// weapons leave a thin ribbon of a trail and show a ring where they will land, blasts burn,
// smoke and scorch the ground (ProceduralArt), a zombie that dies leaves a splat on the ground
// that fades, pieces that drop land with a small bounce and new pieces drop in.
// Drawing only: it watches the engine and adds shapes or offsets to what the renderer draws;
// every object stays where the game put it.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Ref.h"
#include "render/ShapeCollector.h"

namespace bc {

class Dot;

class SceneEffects : public EngineObserver {
 public:
  static constexpr double kPopLength = 0.2;     ///< seconds a cleared piece takes to grow and fade
  static constexpr double kDropInLength = 0.15; ///< seconds a new piece takes to fall into place
  static constexpr float kDropInHeight = 0.6f;
  static constexpr double kBounceLength = 0.2;
  static constexpr float kBounceHeight = 0.12f;
  static constexpr int kTrailLength = 14;       ///< earlier places of a weapon the ribbon goes through

  /// How high above its place a piece is drawn `age` seconds after it landed (or, for a new
  /// piece, after it was made: it falls in first, then bounces).
  static float LandingHeight(double age, bool droppedIn);

  /// Drawing-only offsets of the pieces now.
  std::unordered_map<const SceneObject*, Vec3> Nudges(double now) const;
  /// Adds the pops, trails, landing rings, blasts and splats to the frame's shapes, and the
  /// board's tiles.
  void AddTo(ShapeCollector& shapes, const Engine& engine) const;

  void OnSceneLoaded(Engine&, int buildIndex, const std::string& name) override;
  void OnClone(Engine&, const Template&, SceneObject& clone) override;
  void OnRemove(Engine&, SceneObject& object) override;
  void OnFrameEnd(Engine&) override;

 private:
  struct Pop {
    std::vector<std::pair<MeshKind, ShapeInstance>> shapes;
    double born;
  };
  struct Piece {
    Vec3 position{0.0f};
    int row = 0;
    bool dropping = false;  // its row went down and it has not come to rest yet
    double landed = -1e9;   // game time it came to rest after a drop, or was made
    bool droppedIn = false;
    bool seen = false;
  };
  struct Trail {
    Ref<SceneObject> object;
    std::vector<Vec3> places;  // newest first
  };

  struct BlastMark {
    Vec3 at{0.0f};
    float radius = 1.5f;
    double born = 0.0;
    std::uint32_t seed = 0;
  };

  struct SplatMark {
    Vec3 at{0.0f};
    double born = 0.0;
    std::uint32_t seed = 0;
  };

  ShapeCollector capture_;  // reads a removed piece's shapes
  std::vector<BlastMark> blasts_;
  std::vector<SplatMark> splats_;  // where zombies died
  std::vector<Pop> pops_;
  std::unordered_map<const SceneObject*, Piece> pieces_;
  std::vector<Trail> trails_;
  double now_ = 0.0;
  bool started_ = false;  // the scene's first frame has run: pieces made later drop in
};

}  // namespace bc
