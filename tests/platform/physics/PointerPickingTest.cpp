// Pointer routing through the engine with real picking: the ray from the main camera under the
// pointer picks the object of the first collider it meets.
#include "PhysicsTestSupport.h"

#include "platform/Camera.h"

namespace bc::test {
namespace {

// Sends pointer states through the engine frame by frame and checks which of two pieces is told
// about them. A test projects a piece's position to a screen point with the fixture's camera,
// hands that point and the button states to the engine, and runs one frame. Each piece carries a
// log of its notices, so the tests compare counts per piece. Some tests skip the routing and ask
// the world for the pick directly.
class PointerLog : public Behaviour {
 public:
  std::vector<std::string> events;
  int hoversWithSecondary = 0;
  void OnPointerPress() override { events.push_back("press"); }
  void OnPointerDrag() override { events.push_back("drag"); }
  void OnPointerRelease() override { events.push_back("release"); }
  void OnPointerHover() override {
    events.push_back("hover");
    if (GetEngine().Pointer().secondary) ++hoversWithSecondary;
  }
  int Count(const std::string& kind) const { return static_cast<int>(std::count(events.begin(), events.end(), kind)); }
};

/// A camera looking down at two pieces lying on the ground, and a tall trigger-less backdrop.
class Picking : public PhysicsScene {
 protected:
  Picking() {
    SceneObject* cam = engine.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition(Vec3(0.0f, 10.0f, 0.0f));
    cam->GetTransform().SetRotation(EulerDegrees(90.0f, 0.0f, 0.0f));  // looking straight down
    camera = cam->AddComponent<Camera>();
    // A covers x from -1.4 to -0.6 and B 0.6 to 1.4, which leaves a gap between them.
    a = Box("A", Vec3(-1.0f, 0.0f, 0.0f), Vec3(0.8f, 0.2f, 0.8f));
    b = Box("B", Vec3(1.0f, 0.0f, 0.0f), Vec3(0.8f, 0.2f, 0.8f), true);  // pieces may be triggers
    logA = a->AddComponent<PointerLog>();
    logB = b->AddComponent<PointerLog>();
    RunFrames(1);
  }
  Vec2 ScreenOf(const SceneObject* o) const {
    const Vec3 s = camera->WorldToScreenPoint(o->GetTransform().Position());
    return {s.x, s.y};
  }
  // One call is one frame, so the counts in the tests can be read off the calls.
  void Pointer(const Vec2& at, bool primary, bool secondary = false) {
    engine.SetPointer({at, primary, secondary});
    engine.Frame(kFrame);
  }

  Camera* camera = nullptr;
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
  PointerLog* logA = nullptr;
  PointerLog* logB = nullptr;
};

TEST_F(Picking, PickFindsThePieceUnderTheScreenPoint) {
  EXPECT_EQ(world->Pick(ScreenOf(a)), a);
  EXPECT_EQ(world->Pick(ScreenOf(b)), b);
  EXPECT_EQ(world->Pick(Vec2(5.0f, 5.0f)), nullptr);
}

TEST_F(Picking, PressDragAndReleaseElsewhereAllGoToThePressedPiece) {
  const Vec2 empty(ScreenOf(a).x, 40.0f);
  Pointer(ScreenOf(a), true);
  Pointer(ScreenOf(a) + Vec2(30.0f, 0.0f), true);  // still over A
  // B gets its single hover here, although the button is held and the drag still goes to A.
  Pointer(ScreenOf(b), true);                       // dragged over B
  Pointer(empty, true);                             // off every piece
  Pointer(empty, false);                            // released there

  EXPECT_EQ(logA->Count("press"), 1);
  // The second, third and fourth calls are drags; the first counts only as the press and the fifth
  // only as the release.
  EXPECT_EQ(logA->Count("drag"), 3);
  EXPECT_EQ(logA->Count("release"), 1);
  EXPECT_EQ(logB->Count("press"), 0);
  EXPECT_EQ(logB->Count("drag"), 0);
  EXPECT_EQ(logB->Count("release"), 0);
  EXPECT_EQ(logB->Count("hover"), 1) << "the pointer passed over B once";
}

TEST_F(Picking, HoverGoesToThePieceUnderThePointerWithTheSecondaryButtonReadable) {
  Pointer(ScreenOf(b), false, true);
  Pointer(ScreenOf(b), false, true);
  Pointer(ScreenOf(a), false, false);
  // The pointer did not move between the first two calls, so hover is told every frame, not just
  // on entering a piece.
  EXPECT_EQ(logB->Count("hover"), 2);
  EXPECT_EQ(logB->hoversWithSecondary, 2);
  EXPECT_EQ(logA->Count("hover"), 1);
  EXPECT_EQ(logA->hoversWithSecondary, 0);
}

TEST_F(Picking, MovedPieceIsPickedWhereItStandsThisFrame) {
  // No frame runs before the pick. A now covers z from 2.6 to 3.4, clear of its old -0.4 to 0.4,
  // so a pick using the old place would miss.
  a->GetTransform().SetPosition(Vec3(-1.0f, 0.0f, 3.0f));
  EXPECT_EQ(world->Pick(ScreenOf(a)), a);
}

TEST_F(Picking, DisabledColliderIsNotPicked) {
  // Only the collider is switched off; the object and its log stay, so a press that still arrived
  // would be counted.
  a->GetComponent<Collider>()->SetEnabled(false);
  Pointer(ScreenOf(a), true);
  EXPECT_EQ(logA->Count("press"), 0);
}

}  // namespace
}  // namespace bc::test
