// Bullet's objects following the scene's: a living zombie's bones (kinematic bodies whose
// colliders are off) have nothing to place and are passed over step after step, yet whatever
// comes to them later is seen, and objects registered after them keep following when others
// leave.
#include <algorithm>

#include "PhysicsTestSupport.h"

namespace bc::test {
namespace {

/// Objects that are either plain boxes or resting bones, as the horde's are.
class Following : public PhysicsScene {
 protected:
  /// A kinematic body whose sphere collider is off: kept out of Bullet's world.
  SceneObject* Bone(const std::string& name, const Vec3& position) {
    SceneObject* bone = Sphere(name, position, 0.3f);
    Body(bone, true);
    bone->GetComponent<Collider>()->SetEnabled(false);
    return bone;
  }
  bool FoundAt(const SceneObject& o, const Vec3& p) {
    const std::vector<Collider*> hits = world->OverlapSphere(p, 0.05f);
    return std::find(hits.begin(), hits.end(), o.GetComponent<Collider>()) != hits.end();
  }
};

/// What comes to a bone after its zombie has walked for a while.
struct BoneChange {
  const char* name;
  bool colliderOn;  // the collider is switched on
  bool dynamic;     // the body stops being kinematic
};

class RestingBone : public Following, public ::testing::WithParamInterface<BoneChange> {
 protected:
  RestingBone() {
    zombie = engine.CreateObject("Zombie");
    bone = Bone("Hips", Vec3(0.0f, 1.0f, 0.0f));
    bone->SetParent(zombie);
  }
  /// The zombie walks along x, the bone with it.
  void Walk(int steps) {
    for (int i = 0; i < steps; ++i) {
      zombie->GetTransform().Translate(Vec3(0.02f, 0.0f, 0.0f));
      RunSteps(1);
    }
  }
  SceneObject* zombie = nullptr;
  SceneObject* bone = nullptr;
};

TEST_P(RestingBone, IsSeenWhereItStandsOnceSomethingComesToIt) {
  Walk(120);
  ASSERT_NEAR(bone->GetTransform().Position().x, 2.4f, 1e-4f);
  const Vec3 switchedAt = bone->GetTransform().Position();
  if (GetParam().colliderOn) bone->GetComponent<Collider>()->SetEnabled(true);
  if (GetParam().dynamic) bone->GetComponent<RigidBody>()->SetKinematic(false);
  Walk(30);  // on beyond the place where the change came

  const Vec3 now = bone->GetTransform().Position();
  EXPECT_NEAR(now.x, zombie->GetTransform().Position().x, 1e-3f) << "moved along with its zombie";
  EXPECT_EQ(now.y < 0.5f, GetParam().dynamic) << "a dynamic bone falls, a kinematic one follows its zombie";
  EXPECT_EQ(FoundAt(*bone, now), GetParam().colliderOn) << "found where it stands now, and only with its collider";
  EXPECT_FALSE(FoundAt(*bone, switchedAt)) << "not left where it was when the change came";
}

const BoneChange kBoneChanges[] = {
    {"ColliderOn", true, false},
    {"MadeDynamic", false, true},
    {"Ragdoll", true, true},
};
INSTANTIATE_TEST_SUITE_P(Physics, RestingBone, ::testing::ValuesIn(kBoneChanges),
                         [](const auto& param) { return std::string(param.param.name); });

/// Which objects of a row of boxes and resting bones leave, and how.
struct Leaving {
  const char* name;
  std::vector<std::size_t> leave;  // places in the row
  void (*remove)(Engine& engine, SceneObject& o);
};

class LeavingRow : public Following, public ::testing::WithParamInterface<Leaving> {};

// When objects leave, the rest close up behind them in registration order; each must still
// follow its own object afterwards, whether it had work at the last look (a box) or none (a
// bone at rest).
TEST_P(LeavingRow, TheRestKeepFollowingTheirObjects) {
  constexpr std::size_t kRow = 8;  // boxes at even places, bones at odd ones
  std::vector<SceneObject*> row;
  for (std::size_t i = 0; i < kRow; ++i) {
    const Vec3 at(3.0f * static_cast<float>(i), 0.0f, 0.0f);
    row.push_back(i % 2 == 0 ? Box("Box", at, Vec3(1.0f)) : Bone("Bone", at));
  }
  RunSteps(3);
  for (std::size_t i : GetParam().leave) GetParam().remove(engine, *row[i]);
  RunSteps(3);

  std::vector<SceneObject*> staying;
  for (std::size_t i = 0; i < kRow; ++i)
    if (std::ranges::find(GetParam().leave, i) == GetParam().leave.end()) staying.push_back(row[i]);
  for (SceneObject* o : staying) o->GetComponent<Collider>()->SetEnabled(true);
  RunSteps(1);
  const Vec3 away(0.0f, 0.0f, 5.0f);
  for (SceneObject* o : staying) o->GetTransform().Translate(away);
  RunSteps(1);

  for (SceneObject* o : staying) {
    const Vec3 now = o->GetTransform().Position();
    EXPECT_TRUE(FoundAt(*o, now)) << "x = " << now.x;
    EXPECT_FALSE(FoundAt(*o, now - away)) << "x = " << now.x;
  }
}

const Leaving kLeavings[] = {
    {"FirstBoxSwitchedOff", {0}, [](Engine&, SceneObject& o) { o.GetComponent<Collider>()->SetEnabled(false); }},
    {"BonesLoseTheirBodies", {1, 5}, [](Engine&, SceneObject& o) { o.GetComponent<RigidBody>()->SetEnabled(false); }},
    {"SeveralDestroyed", {0, 3, 4, 7}, [](Engine& e, SceneObject& o) { e.Destroy(&o); }},
    {"LastHidden", {7}, [](Engine&, SceneObject& o) { o.SetActive(false); }},
};
INSTANTIATE_TEST_SUITE_P(Physics, LeavingRow, ::testing::ValuesIn(kLeavings),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bc::test
