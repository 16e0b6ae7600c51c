// The sphere query (exact, every layer, creation order) and the ray's first hit.
#include "PhysicsTestSupport.h"

#include "platform/Camera.h"

namespace bc::test {
namespace {

/// A blast of radius 1.5 at the origin and one zombie-sized collider beside it.
struct SphereCase {
  const char* name;
  ColliderShape shape;
  float surfaceDistance;  // from the blast centre to the collider's nearest surface point
  bool trigger;
  bool found;
};

class SphereBoundary : public PhysicsScene, public ::testing::WithParamInterface<SphereCase> {};

TEST_P(SphereBoundary, FindsWhatTouchesTheSphere) {
  const SphereCase& c = GetParam();
  // Capsule: radius 0.3, height 1.8 (a zombie); sphere: radius 0.3; box: 0.6 wide. All extend
  // 0.3 from their centre towards the blast, which sits level with their middle.
  SceneObject* zombie = nullptr;
  const Vec3 at(c.surfaceDistance + 0.3f, 0.0f, 0.0f);
  switch (c.shape) {
    case ColliderShape::capsule: zombie = Capsule("Zombie", at, 0.3f, 1.8f, c.trigger); break;
    case ColliderShape::sphere: zombie = Sphere("Zombie", at, 0.3f, c.trigger); break;
    case ColliderShape::box: zombie = Box("Zombie", at, Vec3(0.6f, 1.8f, 0.6f), c.trigger); break;
  }
  const std::vector<Collider*> hits = world->OverlapSphere(Vec3(0.0f), 1.5f);
  if (c.found) {
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->Object(), zombie);
  } else {
    EXPECT_TRUE(hits.empty());
  }
}

const SphereCase kSphereCases[] = {
    {"CapsuleAt1_4", ColliderShape::capsule, 1.4f, false, true},
    {"CapsuleAt1_6", ColliderShape::capsule, 1.6f, false, false},
    {"CapsuleAt1_49", ColliderShape::capsule, 1.49f, false, true},
    {"CapsuleAt1_51", ColliderShape::capsule, 1.51f, false, false},
    {"TriggerCapsuleAt1_4", ColliderShape::capsule, 1.4f, true, true},
    {"SphereAt1_45", ColliderShape::sphere, 1.45f, false, true},
    {"SphereAt1_55", ColliderShape::sphere, 1.55f, false, false},
    {"BoxAt1_45", ColliderShape::box, 1.45f, false, true},
    {"BoxAt1_55", ColliderShape::box, 1.55f, false, false},
};
INSTANTIATE_TEST_SUITE_P(Physics, SphereBoundary, ::testing::ValuesIn(kSphereCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsScene, SphereQueryListsInCreationOrderAcrossLayersAndSkipsDisabled) {
  PhysicsSettings settings;
  std::vector<std::string> problems;
  settings = PhysicsSettings::FromSection(R"({"layers": ["Loner"], "meets": {"Default": ["Default"]}})", problems);
  ASSERT_TRUE(problems.empty());
  world->Apply(settings);
  Sphere("Far", Vec3(1.0f, 0.0f, 0.0f), 0.2f);
  SceneObject* loner = Sphere("Loner", Vec3(0.5f, 0.0f, 0.0f), 0.2f);
  loner->GetComponent<Collider>()->SetLayer("Loner");  // meets nothing, still found
  SceneObject* off = Sphere("Off", Vec3(0.2f, 0.0f, 0.0f), 0.2f);
  off->GetComponent<Collider>()->SetEnabled(false);
  SceneObject* hidden = Sphere("Hidden", Vec3(0.3f, 0.0f, 0.0f), 0.2f);
  hidden->SetActive(false);
  SceneObject* near = Sphere("Near", Vec3(0.1f, 0.0f, 0.0f), 0.2f);
  Body(near);

  std::vector<std::string> names;
  for (Collider* c : world->OverlapSphere(Vec3(0.0f), 1.5f)) names.push_back(c->Object()->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Far", "Loner", "Near"}));
}

TEST_F(PhysicsScene, QueriesSeeObjectsWhereTheyStandNow) {
  SceneObject* box = Box("Box", Vec3(10.0f, 0.0f, 0.0f), Vec3(1.0f));
  EXPECT_TRUE(world->OverlapSphere(Vec3(0.0f), 1.0f).empty());
  box->GetTransform().SetPosition(Vec3(1.0f, 0.0f, 0.0f));  // no physics step in between
  EXPECT_EQ(world->OverlapSphere(Vec3(0.0f), 1.0f).size(), 1u);
}

/// A collider that the physics has already built, changed afterwards: by its setters, by the
/// registry (as the loader and inspectors write fields by name) or through its object's scale.
/// The physics looks again only at what was written to, so each way must reach the next query.
struct LateEdit {
  const char* name;
  bool kinematicBody;  // the box is a body's only collider
  void (*edit)(SceneObject& box);  // each makes the box reach x = 2, not further
};

void SetByName(Component& c, const char* cls, const char* field, FieldValue value) {
  const FieldInfo* info = Registry::Get().Find(cls)->FindField(field);
  ASSERT_NE(info, nullptr) << field;
  value.kind = info->kind;
  info->set(c, value);
}

const LateEdit kLateEdits[] = {
    {"SizeByCode", false, [](SceneObject& b) { b.GetComponent<Collider>()->SetSize(Vec3(4.0f, 1.0f, 1.0f)); }},
    {"SizeByName", false, [](SceneObject& b) {
       FieldValue v;
       v.v = Vec3(4.0f, 1.0f, 1.0f);
       SetByName(*b.GetComponent<Collider>(), "Collider", "size", v);
     }},
    {"ShapeAndRadiusByName", false, [](SceneObject& b) {
       FieldValue shape;
       shape.i = static_cast<std::int32_t>(ColliderShape::sphere);
       SetByName(*b.GetComponent<Collider>(), "Collider", "shape", shape);
       FieldValue radius;
       radius.f = 2.0f;
       SetByName(*b.GetComponent<Collider>(), "Collider", "radius", radius);
     }},
    // A centre moved while the object stands still: nothing but the write tells of it.
    {"CenterByCode", false, [](SceneObject& b) { b.GetComponent<Collider>()->SetCenter(Vec3(1.5f, 0.0f, 0.0f)); }},
    {"CenterByName", false, [](SceneObject& b) {
       FieldValue v;
       v.v = Vec3(1.5f, 0.0f, 0.0f);
       SetByName(*b.GetComponent<Collider>(), "Collider", "center", v);
     }},
    {"ParentScale", false, [](SceneObject& b) { b.GetTransform().Parent()->GetTransform().SetLocalScale(Vec3(4.0f, 1.0f, 1.0f)); }},
    {"BodyMassByName", true, [](SceneObject& b) {
       // A body's fields rebuild it with its colliders: the edit before it must still arrive.
       b.GetComponent<Collider>()->SetSize(Vec3(4.0f, 1.0f, 1.0f));
       FieldValue mass;
       mass.f = 3.0f;
       SetByName(*b.GetComponent<RigidBody>(), "RigidBody", "mass", mass);
     }},
};

class LateEditTest : public PhysicsScene, public ::testing::WithParamInterface<LateEdit> {};

TEST_P(LateEditTest, ReachesTheNextQuery) {
  SceneObject* holder = engine.CreateObject("Holder");
  SceneObject* box = Box("Box", Vec3(0.0f), Vec3(1.0f));
  box->SetParent(holder, false);
  if (GetParam().kinematicBody) Body(box, true);
  ASSERT_TRUE(world->OverlapSphere(Vec3(1.9f, 0.0f, 0.0f), 0.05f).empty()) << "built at its first size";
  RunSteps(2);  // looked at again while it stands still
  GetParam().edit(*box);
  EXPECT_EQ(world->OverlapSphere(Vec3(1.9f, 0.0f, 0.0f), 0.05f).size(), 1u);
  EXPECT_TRUE(world->OverlapSphere(Vec3(2.1f, 0.0f, 0.0f), 0.05f).empty());
}

INSTANTIATE_TEST_SUITE_P(Physics, LateEditTest, ::testing::ValuesIn(kLateEdits),
                         [](const ::testing::TestParamInfo<LateEdit>& i) { return std::string(i.param.name); });

TEST_F(PhysicsScene, ScaleAppliesToTheShape) {
  SceneObject* box = Box("Box", Vec3(0.0f), Vec3(1.0f));
  box->GetTransform().SetLocalScale(Vec3(4.0f, 1.0f, 1.0f));  // reaches x = 2
  EXPECT_EQ(world->OverlapSphere(Vec3(1.9f, 0.0f, 0.0f), 0.05f).size(), 1u);
  EXPECT_TRUE(world->OverlapSphere(Vec3(2.1f, 0.0f, 0.0f), 0.05f).empty());
}

TEST_F(PhysicsScene, ColliderCentreIsInTheObjectsFrame) {
  SceneObject* o = Sphere("Offset", Vec3(0.0f), 0.25f);
  o->GetComponent<Collider>()->SetCenter(Vec3(0.0f, 0.0f, 1.0f));
  o->GetTransform().SetRotation(EulerDegrees(0.0f, 90.0f, 0.0f));  // its +z now points along world +x
  EXPECT_EQ(world->OverlapSphere(Vec3(1.0f, 0.0f, 0.0f), 0.1f).size(), 1u);
  EXPECT_TRUE(world->OverlapSphere(Vec3(0.0f, 0.0f, 1.0f), 0.1f).empty());
}

TEST_F(PhysicsScene, BodyWithTwoCollidersReportsTheOneTouched) {
  SceneObject* o = Sphere("Dumbbell", Vec3(0.0f), 0.25f);
  Collider* second = o->AddComponent<Collider>();
  second->SetShape(ColliderShape::sphere);
  second->SetRadius(0.25f);
  second->SetCenter(Vec3(2.0f, 0.0f, 0.0f));
  RigidBody* b = Body(o);
  b->SetUseGravity(false);
  const std::vector<Collider*> hits = world->OverlapSphere(Vec3(2.0f, 0.0f, 0.0f), 0.1f);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], second);
  const auto hit = world->Raycast({Vec3(2.0f, 0.0f, -5.0f), kForward}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, second);
}

TEST_F(PhysicsScene, RayHitsTheNearerOfTwoBoxes) {
  // Made far one first, so creation order cannot be what decides.
  Box("Far", Vec3(0.0f, 0.0f, 8.0f), Vec3(1.0f));
  SceneObject* near = Box("Near", Vec3(0.0f, 0.0f, 4.0f), Vec3(1.0f));
  const auto hit = world->Raycast({Vec3(0.0f), kForward}, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->Object(), near);
  EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 3.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

TEST_F(PhysicsScene, RayTiesGoToTheColliderMadeFirst) {
  // Eight pieces in one place (a piece landing where a cleared one still stands): the same hit
  // distance for all. Moving them about reshapes Bullet's tree, which must not decide the pick.
  std::vector<SceneObject*> twins;
  for (int i = 0; i < 8; ++i) twins.push_back(Box("Twin" + std::to_string(i), Vec3(0.0f, 0.0f, 4.0f), Vec3(1.0f), true));
  for (int i = 7; i >= 0; --i) {
    twins[static_cast<std::size_t>(i)]->GetTransform().SetPosition(Vec3(30.0f + static_cast<float>(i), 0.0f, 4.0f));
    world->Raycast({Vec3(0.0f), kForward}, 100.0f);  // brings Bullet up to date
    twins[static_cast<std::size_t>(i)]->GetTransform().SetPosition(Vec3(0.0f, 0.0f, 4.0f));
  }
  const Ray rays[] = {{Vec3(0.0f), kForward}, {Vec3(0.2f, -0.3f, 8.0f), -kForward}, {Vec3(0.0f, 4.0f, 4.1f), -kUp},
                      {Vec3(-4.0f, 0.1f, 3.9f), kRight}, {Vec3(4.0f, -0.1f, 4.2f), -kRight}};
  for (const Ray& ray : rays) {
    const auto hit = world->Raycast(ray, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->Object(), twins.front()) << "along " << ray.direction.x << " " << ray.direction.y << " " << ray.direction.z;
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
  }
  engine.Destroy(twins.front());
  RunFrames(1);
  const auto next = world->Raycast({Vec3(0.0f), kForward}, 100.0f);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->collider->Object(), twins[1]);
}

TEST_F(PhysicsScene, RayStopsAtItsLengthAndCanSkipTriggers) {
  Box("Veil", Vec3(0.0f, 0.0f, 2.0f), Vec3(1.0f), true);
  SceneObject* wall = Box("Wall", Vec3(0.0f, 0.0f, 6.0f), Vec3(1.0f));
  EXPECT_EQ(world->Raycast({Vec3(0.0f), kForward}, 100.0f)->collider->Object()->Name(), "Veil");
  EXPECT_EQ(world->Raycast({Vec3(0.0f), kForward}, 100.0f, false)->collider->Object(), wall);
  EXPECT_FALSE(world->Raycast({Vec3(0.0f), kForward}, 1.0f));
}

// ---- The nearest point of a collider -------------------------------------------------------

struct NearestCase {
  const char* name;
  ColliderShape shape;
  Vec3 size;      // box: size; sphere and capsule: (radius, height, 0)
  Vec3 centre;
  float turn;     // degrees about y
  Vec3 scale;
  Vec3 from;
  Vec3 nearest;
};

class NearestPoint : public PhysicsScene, public ::testing::WithParamInterface<NearestCase> {};

// The answer is the point the physics itself takes for the surface: a small sphere there touches
// the collider, one a little further out along the same line does not.
TEST_P(NearestPoint, LiesOnTheSurfaceThePhysicsBuilds) {
  const NearestCase& c = GetParam();
  SceneObject* o = nullptr;
  switch (c.shape) {
    case ColliderShape::box: o = Box("Wall", Vec3(0.0f), c.size); break;
    case ColliderShape::sphere: o = Sphere("Ball", Vec3(0.0f), c.size.x); break;
    case ColliderShape::capsule: o = Capsule("Pole", Vec3(0.0f), c.size.x, c.size.y); break;
  }
  Collider& collider = *o->GetComponent<Collider>();
  collider.SetCenter(c.centre);
  o->GetTransform().SetRotation(EulerDegrees(0.0f, c.turn, 0.0f));
  o->GetTransform().SetLocalScale(c.scale);
  const Vec3 got = collider.ClosestPoint(c.from);
  EXPECT_NEAR(Distance(got, c.nearest), 0.0f, 1e-4f) << got.x << " " << got.y << " " << got.z;
  if (Distance(c.from, c.nearest) < 1e-4f) return;  // inside
  const Vec3 outward = Normalize(c.from - got);
  EXPECT_EQ(world->OverlapSphere(got - outward * 0.02f, 0.01f).size(), 1u);
  EXPECT_TRUE(world->OverlapSphere(got + outward * 0.05f, 0.02f).empty());
}

const NearestCase kNearestCases[] = {
    {"BoxInFrontOfAFace", ColliderShape::box, Vec3(10, 2, 0.6f), Vec3(0, 1, 0), 0, Vec3(1), Vec3(2, 1, 3), Vec3(2, 1, 0.3f)},
    {"BoxPastItsEnd", ColliderShape::box, Vec3(10, 2, 0.6f), Vec3(0, 1, 0), 0, Vec3(1), Vec3(8, 1, 3), Vec3(5, 1, 0.3f)},
    {"BoxBelowItsBottom", ColliderShape::box, Vec3(10, 2, 0.6f), Vec3(0, 1, 0), 0, Vec3(1), Vec3(1, -2, 0), Vec3(1, 0, 0)},
    {"TurnedBox", ColliderShape::box, Vec3(10, 2, 0.6f), Vec3(0), 90, Vec3(1), Vec3(3, 0, 2), Vec3(0.3f, 0, 2)},
    {"ScaledBox", ColliderShape::box, Vec3(1), Vec3(0), 0, Vec3(4, 1, 1), Vec3(3, 0, 0), Vec3(2, 0, 0)},
    {"BoxWithItsCentreAhead", ColliderShape::box, Vec3(1), Vec3(0, 0, 2), 90, Vec3(1), Vec3(5, 0, 0), Vec3(2.5f, 0, 0)},
    {"InsideABox", ColliderShape::box, Vec3(10, 2, 0.6f), Vec3(0), 0, Vec3(1), Vec3(1, 0.5f, 0.1f), Vec3(1, 0.5f, 0.1f)},
    {"ScaledSphere", ColliderShape::sphere, Vec3(0.5f, 0, 0), Vec3(0), 0, Vec3(1, 2, 1), Vec3(0, 0, 3), Vec3(0, 0, 1)},
    {"BesideACapsule", ColliderShape::capsule, Vec3(0.3f, 1.8f, 0), Vec3(0), 0, Vec3(1), Vec3(2, 0.2f, 0), Vec3(0.3f, 0.2f, 0)},
    {"AboveACapsule", ColliderShape::capsule, Vec3(0.3f, 1.8f, 0), Vec3(0), 0, Vec3(1), Vec3(0, 5, 0), Vec3(0, 0.9f, 0)},
};
INSTANTIATE_TEST_SUITE_P(Physics, NearestPoint, ::testing::ValuesIn(kNearestCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bc::test
