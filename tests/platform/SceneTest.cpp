// Objects, transforms, handles and finders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "TestSupport.h"
#include "platform/Census.h"

namespace bc::test {
namespace {

using ::testing::ElementsAre;

struct Marker : Behaviour {
  int id = 0;
};
struct Other : Behaviour {};

std::vector<int> Ids(const std::vector<Marker*>& ms) {
  std::vector<int> ids;
  for (auto* m : ms) ids.push_back(m->id);
  return ids;
}

class Scene : public ::testing::Test {
 protected:
  Marker* Add(const std::string& name, int id, SceneObject* parent = nullptr) {
    SceneObject* o = engine.CreateObject(name, parent);
    auto* m = o->AddComponent<Marker>();
    m->id = id;
    return m;
  }
  Engine engine;
};

TEST_F(Scene, FindersSeeLiveComponentsOnActiveObjectsInCreationOrder) {
  Add("a", 1);
  Marker* b = Add("b", 2);
  Add("c", 3);
  engine.CreateObject("x")->AddComponent<Other>();
  b->Object()->SetActive(false);
  EXPECT_THAT(Ids(engine.FindAll<Marker>()), ElementsAre(1, 3));
  EXPECT_THAT(Ids(engine.FindAll<Marker>(true)), ElementsAre(1, 2, 3));
  EXPECT_EQ(engine.FindOne<Marker>()->id, 1);
  EXPECT_EQ(engine.CountAll<Other>(), 1u);
  // FindOne gives the earliest created, a. Once it is gone only c is both live and active, as b is
  // still hidden.
  engine.Destroy(engine.FindOne<Marker>()->Object());
  EXPECT_EQ(engine.CountAll<Marker>(), 2u) << "still live until the end of the frame";
  RunFrames(engine, 1);
  EXPECT_THAT(Ids(engine.FindAll<Marker>()), ElementsAre(3));
}

TEST_F(Scene, SubtreeSearchIsDepthFirstOwnObjectFirst) {
  Marker* root = Add("root", 1);
  Marker* a = Add("a", 2, root->Object());
  Add("a1", 3, a->Object());
  Marker* b = Add("b", 4, root->Object());
  Add("b1", 5, b->Object());
  Add("a2", 6, a->Object());
  // a2 was created last but is listed ahead of b, since the search follows the tree and not
  // creation order.
  EXPECT_THAT(Ids(root->Object()->GetComponentsInChildren<Marker>()), ElementsAre(1, 2, 3, 6, 4, 5));
  a->Object()->SetActive(false);
  // Hiding a takes out its children 3 and 6 as well, though they were not hidden themselves.
  EXPECT_THAT(Ids(root->Object()->GetComponentsInChildren<Marker>()), ElementsAre(1, 4, 5));
  EXPECT_THAT(Ids(root->Object()->GetComponentsInChildren<Marker>(true)), ElementsAre(1, 2, 3, 6, 4, 5));
  EXPECT_EQ(b->Object()->GetComponentInChildren<Marker>()->id, 4);
}

TEST_F(Scene, HandlesTestEmptyOnceTheirObjectIsRemovedEvenWhenItsSlotIsReused) {
  Marker* m = Add("m", 1);
  Ref<Marker> ref(m);
  Ref<SceneObject> objRef(m->Object());
  EXPECT_EQ(ref.Get(), m);
  engine.Destroy(m->Object());
  RunFrames(engine, 1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  Marker* next = Add("n", 2);  // may take the freed slot
  // The old handle must not come alive for a new marker in the same slot, so comparing slots alone
  // would not be enough.
  EXPECT_FALSE(ref);
  EXPECT_EQ(Ref<Marker>(next).Get(), next);
  EXPECT_FALSE(Ref<Marker>());
}

TEST_F(Scene, WorldAndLocalTransformsFollowTheParent) {
  SceneObject* parent = engine.CreateObject("parent");
  parent->GetTransform().SetPosition(Vec3(10, 0, 0));
  parent->GetTransform().SetRotation(EulerDegrees(0, 90, 0));
  SceneObject* child = engine.CreateObject("child", parent);
  // World position is the parent's position plus the local one turned by the parent's rotation:
  // (10, 0, 0) + (1, 0, 0) = (11, 0, 0).
  child->GetTransform().SetLocalPosition(Vec3(0, 0, 1));
  const Vec3 p = child->GetTransform().Position();
  EXPECT_NEAR(p.x, 11.0f, 1e-5f);  // a quarter turn about y takes +z to +x
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);
  const Vec3 f = child->GetTransform().Forward();
  EXPECT_NEAR(f.x, 1.0f, 1e-5f);

  // Re-parenting keeps the world pose.
  child->SetParent(nullptr, true);
  EXPECT_NEAR(child->GetTransform().Position().x, 11.0f, 1e-5f);
  EXPECT_NEAR(child->GetTransform().Forward().x, 1.0f, 1e-5f);
  // Keeping the world pose means the local position has to be worked out anew; it comes back to
  // (0, 0, 1).
  child->SetParent(parent, true);
  EXPECT_NEAR(child->GetTransform().LocalPosition().z, 1.0f, 1e-5f);
  EXPECT_EQ(parent->GetTransform().Child(0), child);
  EXPECT_EQ(parent->GetTransform().Child(1), nullptr);
  EXPECT_EQ(child->Path(), "/parent/child");
  EXPECT_EQ(engine.FindObject("parent/child"), child);
  EXPECT_EQ(engine.FindObject("parent/none"), nullptr);
}

/// World values are kept between reads; every way of moving an object or one of its ancestors
/// must show in the descendants' next read and move their change counters on.
struct ChainMove {
  const char* name;
  // A plain function pointer is enough because the table's lambdas capture nothing; the objects
  // are passed in, since each test run builds its own.
  void (*move)(SceneObject& root, SceneObject& middle, SceneObject& other);
};

class CachedWorldPose : public Scene, public ::testing::WithParamInterface<ChainMove> {};

/// The world pose from the local values alone, walked up the chain by the cache's own sums.
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};
// A root's local pose is its world pose, which ends the recursion. Below it the parent's scale is
// applied first, then its rotation, then its position. In the MiddleMadeARoot row, middle ends at
// (0, 0, 2) with scale 2, so the leaf at local (1, 0, 0) comes to (2, 0, 2).
Pose Walked(const SceneObject& o) {
  const Transform& t = o.GetTransform();
  if (!t.Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
  const Pose p = Walked(*t.Parent());
  return {p.position + p.rotation * (p.scale * t.LocalPosition()), p.rotation * t.LocalRotation(), p.scale * t.LocalScale()};
}

TEST_P(CachedWorldPose, ADescendantSeesEveryMoveOfItsChain) {
  SceneObject* other = engine.CreateObject("other");
  other->GetTransform().SetPosition(Vec3(0, 5, 0));
  SceneObject* root = engine.CreateObject("root");
  root->GetTransform().SetPosition(Vec3(1, 2, 3));
  root->GetTransform().SetRotation(EulerDegrees(0, 30, 0));
  SceneObject* middle = engine.CreateObject("middle", root);
  middle->GetTransform().SetLocalPosition(Vec3(0, 0, 2));
  middle->GetTransform().SetLocalScale(Vec3(2, 2, 2));
  SceneObject* leaf = engine.CreateObject("leaf", middle);
  leaf->GetTransform().SetLocalPosition(Vec3(1, 0, 0));
  const Transform& t = leaf->GetTransform();
  (void)t.Position();  // filled in
  // Taken after the read above has filled the cache, so a move that failed to mark the leaf stale
  // would leave an old value for the checks below to catch.
  const std::uint64_t before = t.WorldVersion();

  GetParam().move(*root, *middle, *other);

  const Pose walked = Walked(*leaf);
  // Exact equality, so Walked must do its sums in the same order as the cache; regrouping them
  // could change the last bits.
  EXPECT_EQ(t.Position(), walked.position);
  EXPECT_EQ(t.Rotation(), walked.rotation);
  EXPECT_EQ(t.LossyScale(), walked.scale);
  EXPECT_NE(t.WorldVersion(), before);
  const std::uint64_t after = t.WorldVersion();
  (void)t.Position();
  EXPECT_EQ(t.WorldVersion(), after) << "reading moves nothing";
}

// The rows change the root or the middle, by value or by parent, and none touches the leaf itself.
// Passing false to SetParent keeps the local pose, so the world pose must change.
const ChainMove kChainMoves[] = {
    {"RootMoved", [](SceneObject& r, SceneObject&, SceneObject&) { r.GetTransform().SetPosition(Vec3(-4, 0, 9)); }},
    {"RootTurned", [](SceneObject& r, SceneObject&, SceneObject&) { r.GetTransform().SetRotation(EulerDegrees(10, 80, 0)); }},
    {"RootScaled", [](SceneObject& r, SceneObject&, SceneObject&) { r.GetTransform().SetLocalScale(Vec3(3, 1, 1)); }},
    {"MiddleMovedLocally", [](SceneObject&, SceneObject& m, SceneObject&) { m.GetTransform().SetLocalPosition(Vec3(5, 0, 0)); }},
    {"MiddleTurnedLocally",
     [](SceneObject&, SceneObject& m, SceneObject&) { m.GetTransform().SetLocalRotation(EulerDegrees(0, 0, 45)); }},
    {"MiddleReparented", [](SceneObject&, SceneObject& m, SceneObject& o) { m.SetParent(&o, false); }},
    {"MiddleMadeARoot", [](SceneObject&, SceneObject& m, SceneObject&) { m.SetParent(nullptr, false); }},
    {"RootMovedTwiceWithAReadBetween",
     [](SceneObject& r, SceneObject& m, SceneObject&) {
       r.GetTransform().Translate(Vec3(1, 0, 0));
       (void)m.GetTransform().Position();
       // The read above refreshed middle but not leaf, which is still stale below a fresh parent.
       // This second move must mark middle stale again, or the leaf's next read would build on
       // middle's old pose.
       r.GetTransform().Translate(Vec3(0, 0, 1));
     }},
};
INSTANTIATE_TEST_SUITE_P(Scene, CachedWorldPose, ::testing::ValuesIn(kChainMoves),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Scene, ReparentingUnderAHiddenObjectDisablesAndBack) {
  struct Flags : Behaviour {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
  };
  SceneObject* hidden = engine.CreateObject("hidden");
  hidden->SetActive(false);
  SceneObject* o = engine.CreateObject("o");
  auto* f = o->AddComponent<Flags>();
  o->SetParent(hidden);
  EXPECT_FALSE(o->ActiveInHierarchy());
  o->SetParent(nullptr);
  EXPECT_TRUE(o->ActiveInHierarchy());
  // One enable comes on attaching and one on leaving the hidden parent; o itself is not hidden at
  // any point.
  EXPECT_EQ(f->enables, 2);
  EXPECT_EQ(f->disables, 1);
}

TEST_F(Scene, SceneLoadKeepsTheObjectMarkedToStayAndRemovesTheRest) {
  RegisterAllClasses();
  // Both entries point to the same file, so a "Ground" exists before and after the load; the
  // handle taken below tells the old one from the new.
  SceneList list(std::vector<SceneEntry>{{"First", BARRICADE_SOURCE_DIR "/tests/scenes/small.json"},
                  {"Second", BARRICADE_SOURCE_DIR "/tests/scenes/small.json"}});
  engine.SetSceneList(list);
  std::vector<std::string> errors;
  ASSERT_TRUE(engine.LoadSceneNow(0, errors));
  Marker* kept = Add("kept", 1);
  Add("gone", 2);
  SceneObject* keptChild = engine.CreateObject("kept child", kept->Object());
  engine.KeepAcrossLoads(kept->Object());
  Ref<SceneObject> ground(engine.FindObject("Ground"));
  ASSERT_TRUE(ground);
  engine.LoadScene(1);
  EXPECT_EQ(engine.ActiveSceneIndex(), 0) << "loads at the end of the frame";
  RunFrames(engine, 1);
  EXPECT_EQ(engine.ActiveSceneIndex(), 1);
  EXPECT_EQ(engine.ActiveSceneName(), "Second");
  EXPECT_FALSE(ground);
  EXPECT_NE(engine.FindObject("Ground"), nullptr) << "the new scene's own objects";
  EXPECT_THAT(Ids(engine.FindAll<Marker>()), ElementsAre(1));
  EXPECT_EQ(engine.FindObject("kept/kept child"), keptChild);
}

TEST_F(Scene, LoadingAMissingSceneChangesNothingAndSaysWhy) {
  engine.SetSceneList(SceneList(std::vector<SceneEntry>{{"Only", BARRICADE_SOURCE_DIR "/tests/scenes/small.json"}}));
  Add("stays", 1);
  // The list has one entry, so 0 is its only valid index. The objects already in place must
  // survive the failed request.
  engine.LoadScene(5);
  RunFrames(engine, 1);
  EXPECT_EQ(engine.CountAll<Marker>(), 1u);
  ASSERT_FALSE(engine.GetLog().Lines().empty());
  EXPECT_THAT(engine.GetLog().Lines().back(), ::testing::HasSubstr("no scene with build index 5"));
}

TEST_F(Scene, TagIdsAreEqualExactlyWhenTagsAre) {
  SceneObject* a = engine.CreateObject("a");
  SceneObject* b = engine.CreateObject("b");
  EXPECT_EQ(a->TagId(), b->TagId());  // both untagged
  a->SetTag("zombie");
  EXPECT_NE(a->TagId(), b->TagId());
  b->SetTag("zombie");
  EXPECT_EQ(a->TagId(), b->TagId());
  // One letter more must give another id; a match on the start of the tag is not enough.
  b->SetTag("zombies");
  EXPECT_NE(a->TagId(), b->TagId());
  EXPECT_EQ(a->TagId(), SceneObject::TagIdOf("zombie"));
}

// A census kept from frame to frame must always say what a fresh search says, whatever changed
// the scene in between; each step below changes it one way, and the census is checked after it.
TEST_F(Scene, ACensusTakenAgainAfterEveryChangeMatchesAFreshSearch) {
  SceneObject* hideout = engine.CreateObject("hideout");
  Marker* a = Add("a", 1);
  Marker* b = Add("b", 2);
  Marker* c = Add("c", 3, hideout);
  Census<Marker> census;
  std::vector<Ref<Marker>> taken;
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on one another, so their order matters. The ids found start as 1 2 3, become 1
  // 2 3 4 with d, 1 3 4 with b hidden, 1 2 3 4 again, 1 2 4 with hideout hidden, 1 2 3 4 once c is
  // out, 2 3 4 once a is in, and 3 4 after b is removed.
  const Step steps[] = {
      {"nothing", [] {}},
      {"a new marker", [&] { Add("d", 4); }},
      {"a marker's object hidden", [&] { b->Object()->SetActive(false); }},
      {"shown again", [&] { b->Object()->SetActive(true); }},
      {"its parent hidden", [&] { hideout->SetActive(false); }},
      {"moved out from under it", [&] { c->Object()->SetParent(nullptr, true); }},
      {"moved under it", [&] { a->Object()->SetParent(hideout, true); }},
      {"removed at the frame's end", [&] {
         // Destroy alone leaves b live; the frame has to end before it is gone. From then on b
         // points to a freed object, so later steps must not use it.
         engine.Destroy(b->Object());
         RunFrames(engine, 1);
       }},
      {"another class added", [&] { engine.CreateObject("o")->AddComponent<Other>(); }},
      {"the list written over, and the census told", [&] {
         // Emptying the list is not a change to the scene, so the census has to be told; the next
         // Take must then fill the list again although no marker has changed.
         taken.clear();
         census.Forget();
       }},
      {"a marker added", [&] { Add("e", 5); }},
  };
  for (const Step& step : steps) {
    step.change();
    census.Take(engine, taken);
    std::vector<Marker*> seen;
    for (const Ref<Marker>& m : taken) seen.push_back(m.Get());
    EXPECT_EQ(seen, engine.FindAll<Marker>()) << "after " << step.what;
  }
}

// World poses are cached and marked stale down the tree, skipping subtrees known to be stale
// already; whatever the order of moves and reads, a read must give what the chain of local
// poses gives. Each script is a run of moves (a level number moved by one along x) and reads.
TEST_F(Scene, CachedWorldPositionsFollowEveryOrderOfMovesAndReads) {
  struct Case {
    const char* name;
    const char* script;  // 'm' then a level: move it; 'r' then a level: read it
  };
  const Case cases[] = {
      {"read the leaf between two moves of the root", "m0 r2 m0 r2"},
      {"read the middle, then the leaf after the root moved", "m0 r1 m0 r2"},
      {"read the leaf, move the middle, move the root", "r2 m1 m0 r2 r1"},
      {"move everything, read from the top", "m2 m1 m0 r0 r1 r2 m0 r2"},
      {"read the root only between moves", "m0 r0 m0 r0 r2 m0 r1 r2"},
      {"a new child under a root whose parts are stale", "m0 n1 m0 r3"},
  };
  for (const Case& c : cases) {
    SceneObject* root = engine.CreateObject("root");
    std::vector<SceneObject*> levels{root, engine.CreateObject("middle", root)};
    levels.push_back(engine.CreateObject("leaf", levels[1]));
    std::istringstream in(c.script);
    std::string word;
    while (in >> word) {
      // A single digit is read, so scripts can name levels 0 to 9. The index is not checked, so
      // the level must already exist.
      const auto level = static_cast<std::size_t>(word[1] - '0');
      if (word[0] == 'm') {
        Transform& t = levels[level]->GetTransform();
        t.SetLocalPosition(t.LocalPosition() + Vec3(1, 0, 0));
      } else if (word[0] == 'n') {
        // The new object takes the next level number. In "m0 n1 m0 r3" it is level 3, a second
        // child of middle, and the read expects 0 + 0 + 2 = 2 from the two root moves.
        levels.push_back(engine.CreateObject("late", levels[level]));
      } else {
        float expected = 0.0f;
        // No level is turned or scaled, so world x is the sum of the local x values up the chain.
        // "r2 m1 m0 r2 r1" expects 0, then 0 + 1 + 1 = 2, then 1 + 1 = 2.
        for (const SceneObject* o = levels[level]; o; o = o->GetTransform().Parent())
          expected += o->GetTransform().LocalPosition().x;
        EXPECT_EQ(levels[level]->GetTransform().Position().x, expected) << c.name << ", at " << word;
      }
    }
    // Takes the whole chain with it, late child included, so the cases do not pile up objects in
    // the engine they share.
    engine.Destroy(root);
    RunFrames(engine, 1);
  }
}

}  // namespace
}  // namespace bc::test
