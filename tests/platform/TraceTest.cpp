// The trace: what a run writes, that objects are named by id, and that a seed makes it repeatable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

#include "TestSupport.h"
#include "platform/Animator.h"
#include "platform/Trace.h"

namespace bc::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

/// Clones its template at random points now and then, hides and shows itself, logs, removes.
struct Sprinkler : Behaviour {
  TemplateRef drop = nullptr;
  int ticks = 0;
  void OnFrame() override {
    // Frames are counted from 1, so a drop is made on frames 10, 20, 30 and so on, and the other
    // frames only advance the counter. Every random value comes from the engine's own generator,
    // which is what ties the trace to the seed.
    if (++ticks % 10 != 0) return;
    Engine& e = GetEngine();
    const Vec3 at(e.Rng().Range(-5.0f, 5.0f), 0.0f, static_cast<float>(e.Rng().Range(0, 9)));
    SceneObject* o = e.Clone(*drop, at, e.Rng().Rotation());
    // The removal is only scheduled here. At 60 frames a second 0.25 s is 15 frames, so the object
    // stays usable for the lines below.
    e.Destroy(o, 0.25);
    e.GetLog().Write("drop " + std::to_string(ticks));
    // Drops alternate: 10 % 20 is 10, so the first is hidden, while 20 % 20 is 0, so the second
    // stays shown.
    o->SetActive(ticks % 20 == 0);
  }
  // The names given here serve twice: the level sets "drop" through them, and the watch
  // "Sprinkler.ticks" finds its value through them.
  static void Describe(ClassBuilder<Sprinkler>& c) {
    c.Field("drop", &Sprinkler::drop);
    c.Field("ticks", &Sprinkler::ticks);
  }
};

/// A value a test sets between frames, and run-time state that only the trace reads.
struct Gauge : Behaviour {
  int value = 0;
  // Registered with Observed rather than Field, so a watch can read it but a level file that sets
  // it is refused.
  std::vector<Ref<SceneObject>> picked;
  static void Describe(ClassBuilder<Gauge>& c) {
    c.Field("value", &Gauge::value);
    c.Observed("picked", &Gauge::picked);
  }
};

// The component's "drop" names an entry under "templates". The template is not an object of the
// scene, so the Sprinkler takes id 1 and the first clone id 2.
constexpr const char* kScene = R"({
  "templates": { "Drop": { "tag": "bomb", "components": [ { "type": "Shape" } ] } },
  "objects": [ { "name": "Sprinkler", "components": [ { "type": "Sprinkler", "drop": "Drop" } ] } ]
})";

// Runs the small scene for the given number of frames and returns the whole trace as text. Each
// call builds its own engine and stream, so two calls share nothing but the class registry.
std::string TraceOf(std::uint64_t seed, int frames) {
  Registry::Get().Add<Sprinkler>("Sprinkler");
  std::unique_ptr<SceneDesc> scene;  // outlives the engine's objects
  std::ostringstream out;
  {
    Engine engine(seed);
    Trace trace(out, {"Sprinkler.ticks"});
    // The trace must be attached before the level loads, or the scene and object lines of frame 0
    // would be missed.
    engine.AddObserver(&trace);
    scene = LoadLevel(engine, kScene);
    // The pointer is set once, already pressed, before any frame has run. The trace therefore
    // shows the press in frame 1.
    engine.SetPointer({Vec2(10, 20), true, false});
    RunFrames(engine, frames);
    // The trace is declared after the engine and so destroyed before it. Detaching it first keeps
    // the engine from holding a pointer to a dead observer.
    engine.RemoveObserver(&trace);
  }
  return out.str();
}

TEST(Trace, WritesEveryKindOfEventWithTimeFrameAndObjectIds) {
  // 41 frames make drops at 10, 20, 30 and 40, and leave time for the first one to be removed at
  // frame 25.
  const std::string t = TraceOf(7, 41);
  // Loading happens before the first frame, so its lines carry time 0 and frame 0.
  EXPECT_THAT(t, HasSubstr(R"({"t":0.0,"f":0,"ev":"scene","index":0,"name":"Test","kept":[]})"));
  // The quaternion is written with w first, so no rotation reads as 1, 0, 0, 0.
  EXPECT_THAT(t, HasSubstr(R"({"t":0.0,"f":0,"ev":"object","id":1,"name":"Sprinkler","path":"/Sprinkler","parent":null,"tag":"Untagged","active":true,"position":[0.0,0.0,0.0],"rotation":[0.0,0.0,0.0],"quaternion":[1.0,0.0,0.0,0.0],"scale":[1.0,1.0,1.0]})"));
  // The clone line shows the drop as it stood at the end of its frame: already hidden.
  EXPECT_THAT(t, HasSubstr(R"("f":10,"ev":"clone","id":2,"template":"Drop","templateId":1,"name":"Drop","path":"/Drop","parent":null,"tag":"bomb","active":false,"position":[)"));
  EXPECT_THAT(t, HasSubstr(R"("f":10,"ev":"log","text":"drop 10")"));
  EXPECT_THAT(t, HasSubstr(R"("f":10,"ev":"active","id":2,"path":"/Drop","value":false)"));
  EXPECT_THAT(t, HasSubstr(R"("ev":"remove","id":2,"name":"Drop","path":"/Drop","tag":"bomb")"));
  // The counter rises by one each frame, so its value equals the frame number. The closing brace
  // in the pattern stops a value such as 30 from matching.
  EXPECT_THAT(t, HasSubstr(R"("f":3,"ev":"field","id":1,"path":"/Sprinkler","field":"Sprinkler.ticks","value":3})"));
  EXPECT_THAT(t, HasSubstr(R"("f":1,"ev":"pointer","kind":"press","x":10.0,"y":20.0,"button":0)"));
  // The drop cloned at frame 10 is removed 0.25 s later, at frame 25.
  EXPECT_THAT(t, HasSubstr(R"({"t":0.416667,"f":25,"ev":"remove","id":2,)"));
  // Lines keep the order of events within a frame: the clone, then the log, then hiding it.
  const std::size_t clone = t.find(R"("ev":"clone","id":2,)");
  // A text that is not found gives npos, the largest index, so a missing clone or log line fails
  // the comparisons below. A missing hide line would not, but the check for the "active" line
  // above covers that.
  const std::size_t log = t.find(R"("text":"drop 10")");
  const std::size_t hide = t.find(R"("ev":"active","id":2,)");
  EXPECT_LT(clone, log);
  EXPECT_LT(log, hide);
}

TEST(Trace, TheSameSeedGivesTheSameTraceAndAnotherSeedAnother) {
  // 120 frames give twelve drops, each with its own random place and rotation, so two seeds have
  // many chances to differ. The texts are compared whole, which also covers the order and number
  // formatting of every line.
  const std::string a = TraceOf(42, 120);
  EXPECT_EQ(a, TraceOf(42, 120));
  EXPECT_NE(a, TraceOf(43, 120));
}

TEST(Trace, BadWatchNamesAreReported) {
  // The check looks names up in the registry, so the classes must be registered before it is
  // called.
  RegisterAllClasses();
  Registry::Get().Add<Gauge>("Gauge");
  // The errors come back in the order of the watches, and the valid ones leave no entry. Position,
  // rotation, scale, enabled and the animator's state are accepted, but "state" on Shape is not.
  // After the @ an object path must start with a slash and an id must be at least 1, so "@/A/B"
  // and "@12" pass while "@B", "@" and "@0" fail.
  EXPECT_THAT(Trace::CheckWatches({"Shape.kind", "Shape", "Nope.x", "Shape.nope", "Transform.position",
                                   "Transform.rotation", "Transform.scale", "Transform.size", "Shape.enabled",
                                   "Animator.state", "Shape.state", "Gauge.picked", "Shape.kind@/A/B",
                                   "Shape.kind@12", "Shape.kind@B", "Shape.kind@", "Shape.kind@0"}),
              ::testing::ElementsAre(HasSubstr("expected Class.field"), HasSubstr("no class \"Nope\""),
                                     HasSubstr("no field \"nope\" on Shape"),
                                     HasSubstr("Transform.size: no field \"size\" on Transform"),
                                     HasSubstr("Shape.state: no field \"state\" on Shape"),
                                     HasSubstr("Shape.kind@B: expected an object path"),
                                     HasSubstr("Shape.kind@: expected an object path"),
                                     HasSubstr("Shape.kind@0: expected an object path")));
}

/// An engine with a trace on it, to change objects between frames and read what was written.
class TraceFixture : public ::testing::Test {
 protected:
  // Call this first in a test, before making objects, so that the trace sees them being created.
  // It also registers the classes that the watches name.
  void Watch(std::vector<std::string> watches) {
    Registry::Get().Add<Gauge>("Gauge");
    RegisterAllClasses();
    trace_ = std::make_unique<Trace>(out_, std::move(watches));
    engine_.AddObserver(trace_.get());
  }
  void TearDown() override {
    // The observer must go while both sides are alive, and the members are destroyed only after
    // this. A test that never called Watch has no trace to detach.
    if (trace_) engine_.RemoveObserver(trace_.get());
  }
  // Splits everything written so far, from the start of the run, so a second call returns the
  // earlier lines again.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Keeps the trace's order, which lets the tests use ElementsAre to check both the order of lines
  // and that no others match.
  std::vector<std::string> LinesWith(const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& l : Lines())
      if (l.find(part) != std::string::npos) found.push_back(l);
    return found;
  }
  static std::string Id(const SceneObject* o) { return std::to_string(o->CreationNumber()); }

  Engine engine_;
  std::ostringstream out_;
  std::unique_ptr<Trace> trace_;
};

TEST_F(TraceFixture, IdsAreCreationNumbersAndNeverReused) {
  Watch({});
  SceneObject* a = engine_.CreateObject("A");
  SceneObject* b = engine_.CreateObject("B", a);
  EXPECT_EQ(a->CreationNumber(), 1);
  EXPECT_EQ(b->CreationNumber(), 2);
  engine_.Destroy(a);
  engine_.Frame(kFrame60);
  SceneObject* c = engine_.CreateObject("A");  // may take A's handle slot, never its id
  EXPECT_EQ(c->CreationNumber(), 3);
  // The second A is made between frames 1 and 2 and its line is read after this frame, yet it
  // carries frame 1, the count when it was created.
  engine_.Frame(kFrame60);
  // B's line still gives its full path and parent, although A was destroyed before the first frame
  // ran.
  EXPECT_THAT(out_.str(), HasSubstr(R"("ev":"object","id":2,"name":"B","path":"/A/B","parent":1,)"));
  EXPECT_THAT(out_.str(), HasSubstr(R"("f":1,"ev":"remove","id":1,"name":"A")"));
  EXPECT_THAT(out_.str(), HasSubstr(R"("f":1,"ev":"object","id":3,"name":"A","path":"/A","parent":null,)"));
}

TEST_F(TraceFixture, AnObjectMadeRenamedAndParentedInOneFrameReadsSoFromItsFirstLine) {
  Watch({});
  SceneObject* holder = engine_.CreateObject("Holder");
  engine_.Frame(kFrame60);
  SceneObject* piece = engine_.CreateObject("Dot");
  piece->SetParent(holder, false);
  piece->SetName("( 2, 5 )");
  piece->GetTransform().SetLocalPosition(Vec3(2.0f, 0.0f, 5.0f));
  engine_.Frame(kFrame60);
  // Exactly one line may mention id 2. The name, parent and position set after creation are folded
  // into the object line, with no rename or reparent line beside it.
  EXPECT_THAT(LinesWith(R"("id":2,)"),
              ::testing::ElementsAre(HasSubstr(
                  R"x("ev":"object","id":2,"name":"( 2, 5 )","path":"/Holder/( 2, 5 )","parent":1,"tag":"Untagged","active":true,"position":[2.0,0.0,5.0],)x")));
  // Later changes of name or parent get lines of their own.
  piece->SetName("( 2, 4 )");
  piece->SetParent(nullptr);
  engine_.Frame(kFrame60);
  // Both changes were made between frames 2 and 3 and are reported in frame 3. The rename line
  // already shows the path without the holder, because the path is that of the object after both
  // changes.
  EXPECT_THAT(LinesWith(R"("f":3,)"),
              ::testing::ElementsAre(HasSubstr(R"x("ev":"rename","id":2,"name":"( 2, 4 )","path":"/( 2, 4 )")x"),
                                     HasSubstr(R"x("ev":"reparent","id":2,"parent":null,"path":"/( 2, 4 )")x")));
  engine_.Frame(kFrame60);
  // Nothing changed since the last frame, so a quiet frame writes no line at all.
  EXPECT_THAT(LinesWith(R"("f":4,)"), ::testing::IsEmpty());
}

TEST_F(TraceFixture, WatchedValuesAreKeptPerObjectEvenWhereObjectsShareAPath) {
  Watch({"Gauge.value"});
  Gauge* first = engine_.CreateObject("Twin")->AddComponent<Gauge>();
  Gauge* second = engine_.CreateObject("Twin")->AddComponent<Gauge>();
  first->value = 1;
  second->value = 2;
  RunFrames(engine_, 5);  // by path alone, the two values would take turns every frame
  second->value = 3;
  engine_.Frame(kFrame60);
  // Five frames with steady values give one line per object, written when the value is first seen.
  // Only the change to 3 adds another, in frame 6.
  EXPECT_THAT(LinesWith(R"("ev":"field")"),
              ::testing::ElementsAre(HasSubstr(R"("f":1,"ev":"field","id":1,"path":"/Twin","field":"Gauge.value","value":1})"),
                                     HasSubstr(R"("f":1,"ev":"field","id":2,"path":"/Twin","field":"Gauge.value","value":2})"),
                                     HasSubstr(R"("f":6,"ev":"field","id":2,"path":"/Twin","field":"Gauge.value","value":3})")));
}

TEST_F(TraceFixture, AWatchNarrowedByIdOrPathSeesOnlyThoseObjects) {
  // The ids follow creation order: the two root twins are 1 and 2, Box is 3 and its twins are 4
  // and 5. The first watch picks one twin by id, the second picks both twins that share a path,
  // and id 1 with value 1 must stay silent.
  Watch({"Gauge.value@2", "Gauge.value@/Box/Twin"});
  engine_.CreateObject("Twin")->AddComponent<Gauge>()->value = 1;
  engine_.CreateObject("Twin")->AddComponent<Gauge>()->value = 2;
  SceneObject* box = engine_.CreateObject("Box");
  engine_.CreateObject("Twin", box)->AddComponent<Gauge>()->value = 4;
  engine_.CreateObject("Twin", box)->AddComponent<Gauge>()->value = 5;
  engine_.Frame(kFrame60);
  EXPECT_THAT(LinesWith(R"("ev":"field")"),
              ::testing::ElementsAre(HasSubstr(R"("id":2,"path":"/Twin","field":"Gauge.value","value":2})"),
                                     HasSubstr(R"("id":4,"path":"/Box/Twin","field":"Gauge.value","value":4})"),
                                     HasSubstr(R"("id":5,"path":"/Box/Twin","field":"Gauge.value","value":5})")));
}

TEST_F(TraceFixture, AWatchNarrowedToNoObjectIsNamedAsUnmatched) {
  Watch({"Gauge.value@/Twin", "Gauge.value@/Twim", "Gauge.value@7", "Gauge.value@1", "Transform.position@/Nobody",
         "Gauge.value"});
  engine_.CreateObject("Twin")->AddComponent<Gauge>();
  engine_.Frame(kFrame60);
  // Only one object exists, with id 1 and path /Twin, so the watches for those two have a match.
  // The rest come back exactly as they were given and in the same order.
  EXPECT_THAT(trace_->UnmatchedWatches(),
              ::testing::ElementsAre("Gauge.value@/Twim", "Gauge.value@7", "Transform.position@/Nobody"));
}

TEST_F(TraceFixture, WatchesTransformsEnabledFlagsAnimatorStatesAndLists) {
  // The transform watches are narrowed to id 1, the mover, so that the transforms of A and B add
  // no lines.
  Watch({"Transform.position@1", "Transform.rotation@1", "Transform.scale@1", "Gauge.enabled", "Animator.state",
         "Gauge.picked"});
  SceneObject* mover = engine_.CreateObject("Mover");
  Gauge* gauge = mover->AddComponent<Gauge>();
  auto* anim = mover->AddComponent<Animator>();
  anim->states = {"Idle", "Point"};
  anim->Rebuild();
  SceneObject* a = engine_.CreateObject("A");
  SceneObject* b = engine_.CreateObject("B");
  // This frame writes the starting value of each watch, so the lines of frame 2 hold only what is
  // changed below.
  engine_.Frame(kFrame60);
  mover->GetTransform().SetPosition(Vec3(0.5f, 0.0f, -1.25f));
  // A turn of 90 degrees about y has w = cos 45 and y = sin 45, both about 0.7071, which gives the
  // quaternion expected below.
  mover->GetTransform().SetRotation(EulerDegrees(Vec3(0.0f, 90.0f, 0.0f)));
  mover->GetTransform().SetLocalScale(Vec3(2.0f));
  gauge->SetEnabled(false);
  anim->Play("Point");
  // The list mixes a later object, an empty reference and an earlier object, to show that order is
  // kept and that an empty reference is written as null. With these ids it reads [3,null,2].
  gauge->picked = {Ref<SceneObject>(b), Ref<SceneObject>(nullptr), Ref<SceneObject>(a)};
  engine_.Frame(kFrame60);
  const std::string id = Id(mover);
  EXPECT_THAT(LinesWith(R"("f":2,"ev":"field")"),
              ::testing::ElementsAre(
                  HasSubstr(R"("field":"Transform.position","value":[0.5,0.0,-1.25]})"),
                  HasSubstr(R"("field":"Transform.rotation","value":{"euler":[0.0,90.0,0.0],"quaternion":[0.70710677,0.0,0.70710677,0.0]}})"),
                  HasSubstr(R"("field":"Transform.scale","value":[2.0,2.0,2.0]})"),
                  HasSubstr(R"("id":)" + id + R"(,"path":"/Mover","field":"Gauge.enabled","value":false})"),
                  HasSubstr(R"("id":)" + id + R"(,"path":"/Mover","field":"Animator.state","value":"Point"})"),
                  HasSubstr(R"("field":"Gauge.picked","value":[)" + Id(b) + ",null," + Id(a) + "]}")));
  EXPECT_THAT(out_.str(), HasSubstr(R"("f":1,"ev":"field","id":1,"path":"/Mover","field":"Animator.state","value":"Idle"})"));
}

TEST_F(TraceFixture, AWatchedValueOfAnObjectMadeAgainAtTheSamePathStartsAfresh) {
  Watch({"Gauge.value"});
  engine_.CreateObject("Cell")->AddComponent<Gauge>()->value = 7;
  engine_.Frame(kFrame60);
  engine_.Destroy(engine_.FindObject("/Cell"));
  engine_.CreateObject("Cell")->AddComponent<Gauge>()->value = 7;  // the refill: same path and value
  engine_.Frame(kFrame60);
  // The last written value belongs to the object's id, not its path. The second Cell therefore
  // gets a line of its own although the value is still 7.
  EXPECT_THAT(LinesWith(R"("ev":"field")"),
              ::testing::ElementsAre(HasSubstr(R"("f":1,"ev":"field","id":1,)"), HasSubstr(R"("f":2,"ev":"field","id":2,)")));
}

TEST(TraceFields, RunTimeStateIsReadableButNoLevelFileSetsIt) {
  Registry::Get().Add<Gauge>("Gauge");
  const ClassInfo* gauge = Registry::Get().Find("Gauge");
  // A fatal check, because the lines below dereference the pointer.
  ASSERT_NE(gauge, nullptr);
  // FindField covers what a level may set, while FindReadable also finds what was registered as
  // Observed.
  EXPECT_EQ(gauge->FindField("picked"), nullptr);
  EXPECT_NE(gauge->FindReadable("picked"), nullptr);
  EXPECT_NE(gauge->FindReadable("value"), nullptr);
  EXPECT_THAT(LevelErrors(R"({ "objects": [ { "name": "G", "components": [ { "type": "Gauge", "picked": [] } ] } ] })",
                          "gauge.json"),
              ::testing::ElementsAre(HasSubstr("picked")));
}

struct FloatCase {
  float value;
  const char* text;
};

TEST(TraceNumbers, FloatsAreWrittenInTheShortestFormThatReadsBack) {
  // Whole numbers keep a ".0", and 0.70710677 needs all eight digits to read back. Negative zero
  // loses its sign, and NaN and infinity become null because JSON has no number for them.
  const FloatCase cases[] = {{0.1f, "0.1"},         {2.0f, "2.0"},          {-1.25f, "-1.25"},
                             {1e-7f, "1e-07"},      {16777216.0f, "16777216.0"}, {0.70710677f, "0.70710677"},
                             {-0.0f, "0.0"},        {NAN, "null"},          {INFINITY, "null"}};
  for (const FloatCase& c : cases) {
    std::string out;
    AppendFloat(out, c.value);
    EXPECT_EQ(out, c.text) << c.text;
  }
  // Any finite float reads back to itself.
  std::mt19937 bits(17);
  for (int i = 0; i < 20000; ++i) {
    // Random bits taken as a float spread over the whole range of exponents, including very small
    // and very large values that a uniform range would rarely reach. The fixed seed gives the same
    // values in every run.
    const std::uint32_t raw = bits();
    float value;
    std::memcpy(&value, &raw, sizeof value);
    // Bit patterns for NaN and infinity are written as null, so there is no number to read back.
    if (!std::isfinite(value)) continue;
    std::string out;
    AppendFloat(out, value);
    // The text is read as a double and then narrowed, so it is rounded twice. The digits must be
    // enough for that to land on the same float.
    const double parsed = std::strtod(out.c_str(), nullptr);  // as a JSON reader does
    ASSERT_EQ(static_cast<float>(parsed), value) << out;
  }
}

/// A stream whose every write fails, like a full disk.
struct FullBuffer : std::streambuf {
  // The buffer has no room of its own, so a single character comes here. Returning end of file
  // makes the stream set its bad bit.
  int_type overflow(int_type) override { return traits_type::eof(); }
  // Longer texts come here. Reporting 0 characters taken counts as a short write, so the stream
  // fails on this route too.
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(TraceWrites, AFailedWriteIsReportedNotSwallowed) {
  FullBuffer full;
  std::ostream out(&full);
  Engine engine;
  Trace trace(out, {});
  engine.AddObserver(&trace);
  engine.CreateObject("A");
  // Creating an object writes nothing yet, since its line waits for the frame. No write has failed
  // at this point.
  EXPECT_TRUE(trace.WriteError().empty());
  engine.Frame(kFrame60);
  EXPECT_FALSE(trace.WriteError().empty());
  // Finish also returns false after a failed write, so a caller that checks only at the end still
  // learns of it.
  EXPECT_FALSE(trace.Finish());
  engine.RemoveObserver(&trace);
}

}  // namespace
}  // namespace bc::test
