// The trace: what a run writes, and that a seed makes it repeatable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "TestSupport.h"
#include "platform/Trace.h"

namespace bc::test {
namespace {

using ::testing::HasSubstr;

/// Clones its template at random points now and then, hides and shows itself, logs, removes.
struct Sprinkler : Behaviour {
  TemplateRef drop = nullptr;
  int ticks = 0;
  void OnFrame() override {
    if (++ticks % 10 != 0) return;
    Engine& e = GetEngine();
    const Vec3 at(e.Rng().Range(-5.0f, 5.0f), 0.0f, static_cast<float>(e.Rng().Range(0, 9)));
    SceneObject* o = e.Clone(*drop, at, e.Rng().Rotation());
    e.Destroy(o, 0.25);
    e.GetLog().Write("drop " + std::to_string(ticks));
    o->SetActive(ticks % 20 == 0);
  }
  static void Describe(ClassBuilder<Sprinkler>& c) {
    c.Field("drop", &Sprinkler::drop);
    c.Field("ticks", &Sprinkler::ticks);
  }
};

constexpr const char* kScene = R"({
  "templates": { "Drop": { "tag": "bomb", "components": [ { "type": "Shape" } ] } },
  "objects": [ { "name": "Sprinkler", "components": [ { "type": "Sprinkler", "drop": "Drop" } ] } ]
})";

std::string TraceOf(std::uint64_t seed, int frames) {
  Registry::Get().Add<Sprinkler>("Sprinkler");
  auto scene = ParseLevel(kScene);
  std::ostringstream out;
  {
    Engine engine(seed);
    Trace trace(out, {"Sprinkler.ticks"});
    engine.AddObserver(&trace);
    LoadInto(engine, *scene);
    engine.SetPointer({Vec2(10, 20), true, false});
    RunFrames(engine, frames);
    engine.RemoveObserver(&trace);
  }
  return out.str();
}

TEST(Trace, WritesEveryKindOfEventWithTimeAndFrame) {
  const std::string t = TraceOf(7, 41);
  EXPECT_THAT(t, HasSubstr(R"({"t":0.0,"f":0,"ev":"scene","index":0,"name":"Test"})"));
  EXPECT_THAT(t, HasSubstr(R"("f":10,"ev":"clone","name":"Drop")"));
  EXPECT_THAT(t, HasSubstr(R"("f":10,"ev":"log","text":"drop 10")"));
  EXPECT_THAT(t, HasSubstr(R"("f":10,"ev":"active","path":"/Drop","value":false)"));
  EXPECT_THAT(t, HasSubstr(R"("ev":"remove","name":"Drop","path":"/Drop","tag":"bomb")"));
  EXPECT_THAT(t, HasSubstr(R"("f":3,"ev":"field","path":"/Sprinkler:Sprinkler.ticks","value":3})"));
  EXPECT_THAT(t, HasSubstr(R"("f":1,"ev":"pointer","button":0,"kind":"press","x":10.0,"y":20.0)"));
  // The drop cloned at frame 10 is removed 0.25 s later, at frame 25.
  EXPECT_THAT(t, HasSubstr(R"({"t":0.416667,"f":25,"ev":"remove")"));
}

TEST(Trace, TheSameSeedGivesTheSameTraceAndAnotherSeedAnother) {
  const std::string a = TraceOf(42, 120);
  EXPECT_EQ(a, TraceOf(42, 120));
  EXPECT_NE(a, TraceOf(43, 120));
}

TEST(Trace, BadWatchNamesAreReported) {
  RegisterAllClasses();
  EXPECT_THAT(Trace::CheckWatches({"Shape.kind", "Shape", "Nope.x", "Shape.nope"}),
              ::testing::ElementsAre(HasSubstr("expected Class.field"), HasSubstr("no class \"Nope\""),
                                     HasSubstr("no field \"nope\" on Shape")));
}

}  // namespace
}  // namespace bc::test
