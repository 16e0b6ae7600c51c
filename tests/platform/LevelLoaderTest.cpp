// Level files: what a good file builds, and the errors a bad one gives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"

namespace bc {

// Feeds the level loader JSON text, given inline or written to a temporary folder, and checks
// either the objects that appear in an engine or the exact list of errors. The Levels fixture
// registers Fields, the behaviour whose fields the JSON sets. LevelFiles adds real files on disk,
// and the parameterised fixtures run one test body over a table of rows. Command-line values take
// two steps: ParseOverride checks the text against the registered classes, then a loader given the
// results applies them while it parses a level. Both steps need the classes registered first, so
// every fixture goes through Levels::SetUp.
enum class Mode : std::int32_t { wait, move };
template <>
struct EnumNames<Mode> {
  // The names stand in the order of the enumerators, so "wait" goes with 0 and "move" with 1. A
  // new enumerator needs its name at the matching place.
  static constexpr std::string_view names[] = {"wait", "move"};
};

namespace test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// A behaviour with a field of every kind a level file can set.
struct Fields : Behaviour {
  bool flag = false;
  // The default equals the minimum set in Describe, so a component that leaves count out still
  // passes the check.
  std::int32_t count = 1;
  float speed = 2.5f;
  std::string text = "default";
  Vec3 point{0.0f};
  Vec3 tint{0.5f};
  Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  // The default is not the first enumerator, so a zeroed value (wait) can be told apart from a
  // default that was kept (move).
  Mode mode = Mode::move;
  // A file gives this as a path of object names, such as "Points/P2", and the loader turns it into
  // a reference to the live object.
  Ref<SceneObject> target;
  // The path names an object, but the reference lands on the Fields component that object carries.
  // An object without one is an error, and "." means the object this component sits on.
  Ref<Fields> buddy;
  TemplateRef prefab = nullptr;
  // An entry may be null and still keeps its place: ["Shell", null] gives two entries, the second
  // a null pointer.
  std::vector<TemplateRef> prefabs;
  std::vector<Ref<SceneObject>> points;

  // The strings given here are the keys a level file uses, the names after the dot in an override,
  // and the names shown in error messages. Renaming one breaks the JSON and the expected errors
  // below, even if the C++ member keeps its name.
  static void Describe(ClassBuilder<Fields>& c) {
    c.Field("flag", &Fields::flag);
    c.Field("count", &Fields::count).Min(1);
    c.Field("speed", &Fields::speed);
    c.Field("text", &Fields::text);
    c.Field("point", &Fields::point);
    // The limits hold for each component on its own: [0.5, 1.25, 0] is refused because of the 1.25
    // alone. The reason is added to the error after a semicolon.
    c.Field("tint", &Fields::tint).Min(0).Max(1).Because("a tint is a share of full colour");
    c.Field("turn", &Fields::turn);
    c.Field("mode", &Fields::mode);
    c.Field("target", &Fields::target);
    c.Field("buddy", &Fields::buddy);
    c.Field("prefab", &Fields::prefab);
    c.Field("prefabs", &Fields::prefabs);
    c.Field("points", &Fields::points);
    // This check sees the whole object with its values filled in, unlike the limits set on one
    // field above. A problem must begin with the field's name and a colon, because the reported
    // place is built from it: "speed: expected..." comes out as "/objects/A/Fields.speed:
    // expected...".
    c.Validate([](const Fields& f, const ComponentDesc&, const ObjectDesc&, std::vector<std::string>& problems) {
      // Exactly 100 passes. The limit sits here rather than in a Max on the field so that some
      // override tests can use a value, 500, that ParseOverride accepts and only a level refuses.
      if (f.speed > 100.0f) problems.push_back("speed: expected at most 100, got " + std::to_string(f.speed));
    });
  }
};

// GoogleTest builds a new fixture for each test, so the engine starts empty every time. The
// registry is reached through a global accessor instead, so SetUp repeats its registrations
// whenever several tests share a process.
class Levels : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAllClasses();
    Registry::Get().Add<Fields>("Fields");
  }
  // The second argument is the file name the errors are reported under; the bad-level test relies
  // on each message starting with "test.json: ".
  std::vector<std::string> ErrorsOf(const std::string& text) { return RefusalErrors(text, "test.json"); }
  Engine engine;
};

// Each value the file sets on Holder differs from that field's default, so a field the loader
// skipped would show up as a failed check.
TEST_F(Levels, EveryFieldKindIsReadAndReferencesResolveToLiveParts) {
  // Holder comes first yet refers to Points/P2 and Other, which stand later in the text, so
  // references can only be resolved once all the objects are known.
  auto scene = LoadLevel(engine, R"({
    // comments are allowed
    "templates": {
      "Shell": {
        "tag": "bomb",
        "components": [ { "type": "Fields", "target": "Model", "buddy": "." } ],
        "children": [ { "name": "Model", "components": [ { "type": "Shape", "kind": "sphere" } ] } ]
      }
    },
    "objects": [
      { "name": "Holder", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [ {
          "type": "Fields", "flag": true, "count": 7, "speed": 0.25, "text": "hi", "point": [1, 2, 3],
          "turn": [0, 180, 0], "mode": "wait", "target": "Points/P2", "buddy": "Other",
          "prefab": "Shell", "prefabs": ["Shell", null], "points": ["Points/P1", "Points/P2"] } ] },
      { "name": "Points", "children": [ { "name": "P1" }, { "name": "P2", "active": false } ] },
      { "name": "Other", "components": [ { "type": "Fields", "enabled": false } ] }
    ]
  })");
  // ASSERT stops the test here, because the lines below use the loaded objects and would crash on
  // null pointers.
  ASSERT_NE(scene, nullptr);
  SceneObject* holder = engine.FindObject("Holder");
  ASSERT_NE(holder, nullptr);
  auto* f = holder->GetComponent<Fields>();
  EXPECT_TRUE(f->flag);
  EXPECT_EQ(f->count, 7);
  EXPECT_FLOAT_EQ(f->speed, 0.25f);
  EXPECT_EQ(f->text, "hi");
  EXPECT_EQ(f->point, Vec3(1, 2, 3));
  // Rotations in a file are in degrees: [0, 180, 0] is a half turn about y, which takes the
  // forward direction from z = 1 to z = -1. The small tolerance absorbs float rounding in the
  // sines and cosines.
  EXPECT_NEAR((f->turn * kForward).z, -1.0f, 1e-5f);
  EXPECT_EQ(f->mode, Mode::wait);
  // P2 is inactive in the file, so this also shows that neither a reference nor FindObject skips
  // inactive objects.
  EXPECT_EQ(f->target.Get(), engine.FindObject("Points/P2"));
  EXPECT_EQ(f->buddy.Get(), engine.FindObject("Other")->GetComponent<Fields>());
  EXPECT_FALSE(f->buddy->Enabled());
  ASSERT_NE(f->prefab, nullptr);
  EXPECT_EQ(f->prefab->name, "Shell");
  ASSERT_EQ(f->prefabs.size(), 2u);
  EXPECT_EQ(f->prefabs[1], nullptr);
  ASSERT_EQ(f->points.size(), 2u);
  EXPECT_EQ(f->points[0].Get(), engine.FindObject("Points/P1"));
  EXPECT_EQ(holder->GetTransform().Position(), Vec3(1, 2, 3));
  EXPECT_FALSE(engine.FindObject("Points/P2")->ActiveSelf());

  // A clone's references to its own parts point at the clone's parts, not the template's.
  SceneObject* a = engine.Clone(*f->prefab, Vec3(0), kIdentity);
  // A second clone at another place shows that the two share no parts: each target must be the
  // Model under its own root.
  SceneObject* b = engine.Clone(*f->prefab, Vec3(5, 0, 0), kIdentity);
  auto* fa = a->GetComponent<Fields>();
  EXPECT_EQ(a->Tag(), "bomb");
  EXPECT_EQ(fa->target.Get(), a->FindChild("Model"));
  // The template gives buddy as ".", so in a clone it must be the very component that holds the
  // reference.
  EXPECT_EQ(fa->buddy.Get(), fa);
  EXPECT_EQ(b->GetComponent<Fields>()->target.Get(), b->FindChild("Model"));
  // Model has no position of its own in the template, so it stands where the clone's root was put,
  // at (5, 0, 0).
  EXPECT_EQ(b->FindChild("Model")->GetTransform().Position(), Vec3(5, 0, 0));
}

// The expected values repeat the member initialisers of Fields, so a change to one of those needs
// the same change here.
TEST_F(Levels, DefaultsStandWhereTheFileIsSilent) {
  auto scene = LoadLevel(engine, R"({ "objects": [ { "name": "A", "components": [ { "type": "Fields" } ] } ] })");
  ASSERT_NE(scene, nullptr);
  auto* f = engine.FindOne<Fields>();
  EXPECT_EQ(f->count, 1);
  EXPECT_FLOAT_EQ(f->speed, 2.5f);
  EXPECT_EQ(f->text, "default");
  EXPECT_EQ(f->mode, Mode::move);
}

struct BadCase {
  // Used as the suffix of the test's name, so it must be unique within the table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* text;
  std::vector<std::string> errors;  // each expected error, as a substring, in order
};

class BadLevels : public Levels, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadLevels, AreRefusedWithEveryErrorNamingFilePlaceAndProblem) {
  const BadCase& c = GetParam();
  const std::vector<std::string> errors = ErrorsOf(c.text);
  // Comparing the counts first makes an extra error fail as surely as a missing one, and it keeps
  // the index below within both lists.
  ASSERT_EQ(errors.size(), c.errors.size()) << ::testing::PrintToString(errors);
  for (std::size_t i = 0; i < errors.size(); ++i) {
    EXPECT_THAT(errors[i], HasSubstr(c.errors[i]));
    // A search with rfind from position 0 can match only at the very start, so this is a "starts
    // with" test.
    EXPECT_EQ(errors[i].rfind("test.json: ", 0), 0u) << errors[i];
  }
}

// Most rows hold one mistake, so the expected place is easy to trace. In not_json the stray brace
// is the 16th character, counting from 1. A component of an unknown class is named by its index,
// components[0], while one of a known class is named by class, as in /objects/A/Fields.colour. The
// last but one row expects four errors from two objects in the order of the file, with count
// before flag although Describe lists flag first.
INSTANTIATE_TEST_SUITE_P(
    Table, BadLevels,
    ::testing::Values(
        BadCase{"not_json", "{ \"objects\": [ }", {"line 1, column 16: not valid JSON"}},
        BadCase{"no_objects", "{}", {"a level needs \"objects\""}},
        BadCase{"unknown_top_key", R"({"objects": [], "objcts": []})", {"/objcts: unknown key"}},
        BadCase{"unknown_class",
                R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                {"/objects/A.components[0]: unknown component class \"Nope\""}},
        BadCase{"unknown_field",
                R"({"objects": [{"name": "A", "components": [{"type": "Fields", "colour": 1}]}]})",
                {"/objects/A/Fields.colour: no field \"colour\" on Fields"}},
        BadCase{"text_for_integer",
                R"({"objects": [{"name": "Board", "components": [{"type": "Fields", "count": "7"}]}]})",
                {"/objects/Board/Fields.count: expected an integer \u2265 1, got \"7\""}},
        BadCase{"below_minimum",
                R"({"objects": [{"name": "A", "components": [{"type": "Fields", "count": 0}]}]})",
                {"/objects/A/Fields.count: expected an integer \u2265 1, got 0"}},
        BadCase{"fraction_for_integer",
                R"({"objects": [{"name": "A", "components": [{"type": "Fields", "count": 2.5}]}]})",
                {"Fields.count: expected an integer"}},
        BadCase{"unknown_enum_name",
                R"({"objects": [{"name": "A", "components": [{"type": "Fields", "mode": "run"}]}]})",
                {"Fields.mode: expected one of \"wait\", \"move\", got \"run\""}},
        BadCase{"short_vector",
                R"({"objects": [{"name": "A", "position": [1, 2]}]})",
                {"/objects/A.position: expected three numbers [x, y, z] within \u00b11e+06, got [1,2]"}},
        BadCase{"vector_beyond_its_limits",
                R"({"objects": [{"name": "A", "components": [{"type": "Fields", "tint": [0.5, 1.25, 0]}]}]})",
                {"/objects/A/Fields.tint: expected three numbers [x, y, z] within \u00b11e+06, each \u2265 0 and "
                 "\u2264 1, got [0.5,1.25,0]; a tint is a share of full colour"}},
        BadCase{"missing_object",
                R"({"objects": [{"name": "A", "components": [{"type": "Fields", "target": "B/C"}]}]})",
                {"/objects/A/Fields.target: no object at path \"B/C\""}},
        BadCase{"component_missing_on_target",
                R"({"objects": [{"name": "A", "components": [{"type": "Fields", "buddy": "B"}]}, {"name": "B"}]})",
                {"/objects/A/Fields.buddy: expected a path to an object carrying a Fields, or null, but \"B\" has none"}},
        BadCase{"unknown_template",
                R"({"objects": [{"name": "A", "components": [{"type": "Fields", "prefabs": ["Shell"]}]}]})",
                {"/objects/A/Fields.prefabs[0]: no template named \"Shell\""}},
        BadCase{"template_reaching_outside",
                R"({"templates": {"T": {"components": [{"type": "Fields", "target": "A"}]}},
                    "objects": [{"name": "A"}]})",
                {"/templates/T/Fields.target: no object at path \"A\" inside template \"T\""}},
        BadCase{"class_check",
                R"({"objects": [{"name": "A", "components": [{"type": "Fields", "speed": 500}]}]})",
                {"/objects/A/Fields.speed: expected at most 100"}},
        BadCase{"every_error_listed",
                R"({"objects": [{"name": "A", "active": 1, "components": [{"type": "Fields", "count": -1, "flag": "yes"}]},
                                {"name": "B", "components": [{"type": "Missing"}]}]})",
                {"/objects/A.active: expected true or false", "Fields.count: expected an integer",
                 "Fields.flag: expected true or false", "unknown component class \"Missing\""}},
        BadCase{"missing_include",
                R"({"include": ["nowhere.json"], "objects": []})",
                {"/include[0]: cannot read the template file: nowhere.json: no such file"}}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- Values given on the command line (--set) ----------------------------------------------

std::vector<FieldOverride> Overrides(const std::vector<std::string>& texts) {
  // The classes must be registered before this runs, because ParseOverride looks up the class and
  // field at once.
  std::vector<FieldOverride> out;
  for (const std::string& t : texts) {
    FieldOverride o;
    std::string error;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one. A text that fails to parse is reported and its entry is still
    // added.
    EXPECT_TRUE(ParseOverride(t, o, error)) << error;
    out.push_back(o);
  }
  return out;
}

TEST_F(Levels, AnOverrideReplacesTheFilesValueAndTheDefaultInObjectsAndTemplates) {
  LevelLoader loader;
  // The three values come in three forms: a number, plain words without quotes, and a JSON array.
  // Speed replaces a value from the file, while text and point replace defaults.
  loader.SetOverrides(Overrides({"Fields.speed=7.5", "Fields.text=bare words", "Fields.point=[1, 2, 3]"}));
  std::vector<std::string> errors;
  auto scene = loader.Parse(R"({
    "templates": { "Shell": { "components": [ { "type": "Fields" } ] } },
    "objects": [ { "name": "A", "components": [ { "type": "Fields", "speed": 1, "count": 4 } ] } ] })",
                            "test.json", errors);
  ASSERT_NE(scene, nullptr) << ::testing::PrintToString(errors);
  // Parse only yields a description of the scene; the live objects that FindObject looks for exist
  // after this call.
  LoadInto(engine, *scene);
  const auto* a = engine.FindObject("A")->GetComponent<Fields>();
  EXPECT_FLOAT_EQ(a->speed, 7.5f);
  EXPECT_EQ(a->text, "bare words");
  EXPECT_EQ(a->point, Vec3(1, 2, 3));
  EXPECT_EQ(a->count, 4) << "fields without an override keep the file's value";
  // A template has no live object until it is cloned, so its override is checked on a clone, where
  // the default would have been 2.5.
  const auto* shell = engine.Clone(*scene->FindTemplate("Shell"), Vec3(0), kIdentity)->GetComponent<Fields>();
  EXPECT_FLOAT_EQ(shell->speed, 7.5f);
}

TEST_F(Levels, AnOverrideIsCheckedInTheLevelAsAFileValueWouldBe) {
  // Each call uses its own loader, so an override from one check cannot reach the next. It also
  // checks that Parse gives no scene at all when there is an error.
  const auto errorsWith = [](const std::string& override, const std::string& text) {
    LevelLoader loader;
    loader.SetOverrides(Overrides({override}));
    std::vector<std::string> errors;
    EXPECT_EQ(loader.Parse(text, "test.json", errors), nullptr);
    return errors;
  };
  const std::string withFields = R"({"objects": [{"name": "A", "components": [{"type": "Fields"}]}]})";
  // The text itself parses, since 500 breaks no limit set on the field. The class's own check
  // refuses it once the level is read, and the error then shows both the place and the override
  // that caused it.
  EXPECT_THAT(errorsWith("Fields.speed=500", withFields),
              ElementsAre(HasSubstr("test.json: /objects/A/Fields.speed (--set Fields.speed=500): expected at most 100")));
  // An override that meets no component of its class is an error rather than being ignored. With
  // no object to name, the place is given as "/".
  EXPECT_THAT(errorsWith("Fields.speed=1", R"({"objects": [{"name": "A"}]})"),
              ElementsAre("test.json: /: --set Fields.speed=1: no Fields in this level or its templates"));
}

// Aimed at a template (its root and parts) or at one object; an aimed value wins over the class's.
TEST_F(Levels, AnAimedOverrideReachesOnlyItsTemplateOrObject) {
  LevelLoader loader;
  // The value aimed at Shell stands before the one for the whole class, so a rule of "the last one
  // wins" would give 7.5 where 3 is expected. An object's path follows the @ and starts with a
  // slash.
  loader.SetOverrides(Overrides({"Template/Shell:Fields.speed=3", "Fields.speed=7.5", "@/A/B:Fields.count=9"}));
  std::vector<std::string> errors;
  auto scene = loader.Parse(R"({
    "templates": { "Shell": { "components": [ { "type": "Fields" } ],
                              "children": [ { "name": "Part", "components": [ { "type": "Fields" } ] } ] },
                   "Other": { "components": [ { "type": "Fields" } ] } },
    "objects": [ { "name": "A", "components": [ { "type": "Fields", "count": 4 } ],
                   "children": [ { "name": "B", "components": [ { "type": "Fields", "count": 5 } ] } ] } ] })",
                            "test.json", errors);
  ASSERT_NE(scene, nullptr) << ::testing::PrintToString(errors);
  LoadInto(engine, *scene);
  SceneObject* a = engine.FindObject("A");
  EXPECT_EQ(a->GetComponent<Fields>()->count, 4) << "the parent of the object aimed at keeps its value";
  // Child 0 of A is B, the object aimed at: its 5 from the file becomes 9, while A keeps 4.
  EXPECT_EQ(a->GetTransform().Child(0)->GetComponent<Fields>()->count, 9);
  EXPECT_FLOAT_EQ(a->GetComponent<Fields>()->speed, 7.5f);
  SceneObject* shell = engine.Clone(*scene->FindTemplate("Shell"), Vec3(0), kIdentity);
  EXPECT_FLOAT_EQ(shell->GetComponent<Fields>()->speed, 3.0f) << "aimed wins, though given before";
  EXPECT_FLOAT_EQ(shell->GetTransform().Child(0)->GetComponent<Fields>()->speed, 3.0f) << "a template's part is its own";
  // Other is a template that nothing aims at, so the value for the whole class applies.
  EXPECT_FLOAT_EQ(engine.Clone(*scene->FindTemplate("Other"), Vec3(0), kIdentity)->GetComponent<Fields>()->speed, 7.5f);
}

TEST_F(Levels, AnAimedOverrideThatFindsNoTargetSaysWhatIsThere) {
  const std::string text = R"({"templates": {"Shell": {"components": [{"type": "Fields"}]}},
                               "objects": [{"name": "Spawner East", "components": [{"type": "Fields"}]}]})";
  // Each of these texts passes ParseOverride, which knows classes but no level, so the mistake
  // comes out only in Parse. WallHealth is a known class that Shell does not carry. The last row
  // does find its target and is then refused by the class's own check, with the aim kept in the
  // message.
  const std::pair<const char*, const char*> cases[] = {
      {"Template/Shel:Fields.speed=1", "no template \"Shel\" in this level or its libraries (did you mean \"Shell\"?)"},
      {"@/Spawner Eas:Fields.speed=1", "no object at /Spawner Eas in this level (did you mean \"/Spawner East\"?)"},
      {"Template/Shell:WallHealth.healthDecreaseSpeed=1", "template \"Shell\" has no WallHealth"},
      {"@/Spawner East:Fields.speed=500", "/objects/Spawner East/Fields.speed (--set @/Spawner East:Fields.speed=500): expected at most 100"}};
  for (const auto& [given, error] : cases) {
    LevelLoader loader;
    loader.SetOverrides(Overrides({given}));
    std::vector<std::string> errors;
    EXPECT_EQ(loader.Parse(text, "test.json", errors), nullptr) << given;
    // ElementsAre with one matcher also demands that there be exactly one error.
    EXPECT_THAT(errors, ElementsAre(HasSubstr(error))) << given;
  }
}

struct OverrideCase {
  const char* name;
  const char* text;
  const char* error;  // "" when it is good
};

// Taking the registration from Levels matters here, because ParseOverride reports a class that is
// not registered as unknown.
class OverrideTexts : public Levels, public ::testing::WithParamInterface<OverrideCase> {};

TEST_P(OverrideTexts, AreCheckedAgainstTheFieldRegistryBeforeAnyLevelIsRead) {
  const OverrideCase& c = GetParam();
  FieldOverride o;
  std::string error;
  // The two sides must agree: the text is accepted exactly when its row expects no error.
  EXPECT_EQ(ParseOverride(c.text, o, error), std::string(c.error).empty()) << error;
  // The first character of an empty C string is its terminator, so this is true only for rows that
  // expect an error.
  if (*c.error) {
    EXPECT_THAT(error, HasSubstr(c.error));
  }
}

// No level is involved, so these rows cover just what the text and the registry can settle: the
// form of the text, names, kinds, and limits set on a field. A count of 0 is refused here because
// its minimum belongs to the field. A reference is refused whatever its value, since it points
// into a level.
INSTANTIATE_TEST_SUITE_P(
    Table, OverrideTexts,
    ::testing::Values(OverrideCase{"number", "Fields.speed=1.5", ""},
                      OverrideCase{"enumeration", "Fields.mode=wait", ""},
                      OverrideCase{"quoted_text", "Fields.text=\"a, b\"", ""},
                      OverrideCase{"no_equals", "Fields.speed", "expected Class.field=VALUE"},
                      OverrideCase{"no_field", "Fields=1", "expected Class.field=VALUE"},
                      OverrideCase{"unknown_class", "Nope.speed=1", "unknown component class \"Nope\""},
                      OverrideCase{"class_misspelt", "Feilds.speed=1", "unknown component class \"Feilds\" (did you mean \"Fields\"?)"},
                      OverrideCase{"unknown_field", "Fields.colour=1", "no field \"colour\" on Fields"},
                      OverrideCase{"field_misspelt", "Fields.sped=1", "no field \"sped\" on Fields (did you mean \"speed\"?)"},
                      OverrideCase{"aimed_at_a_template", "Template/Shell:Fields.speed=1.5", ""},
                      OverrideCase{"aimed_at_an_object", "@/Spawner East:Fields.speed=1.5", ""},
                      OverrideCase{"template_without_name", "Template/:Fields.speed=1", "expected a template's name"},
                      OverrideCase{"object_without_path", "@Spawner:Fields.speed=1", "expected an object's path after @"},
                      OverrideCase{"scope_without_colon", "Template/Shell.Fields.speed=1", "expected Template/NAME:Class.field=VALUE"},
                      OverrideCase{"wrong_kind", "Fields.speed=fast", "value: expected a number, got \"fast\""},
                      OverrideCase{"below_minimum", "Fields.count=0", "expected an integer \u2265 1, got 0"},
                      OverrideCase{"beyond_a_range_with_its_reason", "WallHealth.healthDecreaseSpeed=-1",
                                   "expected a number \u2265 0, got -1; below 0 the zombies at the wall would heal it"},
                      OverrideCase{"unknown_enum_name", "Fields.mode=run", "expected one of \"wait\", \"move\""},
                      OverrideCase{"reference", "Fields.target=A", "refers to a part of a level"}),
    [](const auto& p) { return std::string(p.param.name); });

class LevelFiles : public Levels {
 protected:
  // The process id keeps test programs that run at the same time out of each other's files. Tests
  // within one process share the folder name and rely on TearDown to empty it between them.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("barricade_levels_" + std::to_string(::getpid()));
  void SetUp() override {
    // This override replaces the base version, so without the explicit call Fields would not be
    // registered for these tests.
    Levels::SetUp();
    // Creates the test's folder and "templates" inside it in one call. Write makes no folders, so
    // a test that writes elsewhere must create the place first.
    std::filesystem::create_directories(dir / "templates");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is returned.
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
};

TEST_F(LevelFiles, TemplatesComeFromIncludedLibrariesRelativeToTheFile) {
  Write("templates/shells.json", R"({ "templates": { "Shell": { "tag": "bomb" } } })");
  // The include is found from the folder of level.json, not from the working directory of the test
  // program.
  const std::string level = Write("level.json", R"({
    "include": ["templates/shells.json"],
    "objects": [ { "name": "A", "components": [ { "type": "Fields", "prefab": "Shell" } ] } ] })");
  std::vector<std::string> errors;
  LevelLoader loader;
  // LoadFile gives a plain pointer, and a second call gives the same one, so the scene stays with
  // the loader, which must outlive its use here.
  const SceneDesc* scene = loader.LoadFile(level, errors);
  ASSERT_NE(scene, nullptr) << ::testing::PrintToString(errors);
  EXPECT_NE(scene->FindTemplate("Shell"), nullptr);
  EXPECT_EQ(loader.LoadFile(level, errors), scene) << "a file is read once";
}

TEST_F(LevelFiles, ADuplicateTemplateNameIsAnErrorNamingBothFiles) {
  Write("templates/a.json", R"({ "templates": { "Shell": {} } })");
  const std::string level = Write("level.json", R"({ "include": ["templates/a.json"],
    "templates": { "Shell": {} }, "objects": [] })");
  std::vector<std::string> errors;
  EXPECT_EQ(LevelLoader().ParseFile(level, errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  // The place is the level's own Shell and the file named as the earlier one is a.json, so
  // included templates count as defined before the level's own.
  EXPECT_THAT(errors[0], HasSubstr("/templates/Shell: a template named \"Shell\" is already defined in"));
  EXPECT_THAT(errors[0], HasSubstr("a.json"));
}

TEST_F(LevelFiles, ATemplateLibraryWithAKeyGivenTwiceIsNamedWithBothPlaces) {
  // Written with escapes so that the line break is plain to see. On the second line the first
  // "Shell" starts at column 3 and the second at column 16, the two places the error must give.
  const std::string library = Write("templates/twice.json", "{ \"templates\": {\n  \"Shell\": {}, \"Shell\": {} } }");
  const std::string level = Write("level.json", R"({ "include": ["templates/twice.json"], "objects": [] })");
  std::vector<std::string> errors;
  EXPECT_EQ(LevelLoader().ParseFile(level, errors), nullptr);
  // The message opens with the library's path rather than the level's, because that is the file to
  // be corrected.
  EXPECT_THAT(errors, ElementsAre(library + ": line 2, column 16: \"Shell\" is given twice in one object (first at "
                                            "line 2, column 3); the last would win unseen"));
}

// A level reads files in its own folder and the levels folder only, named relative to itself.
struct IncludeCase {
  const char* name;
  const char* include;  // as the level at <dir>/mine/level.json names it
  bool withLevelsFolder;  // the loader knows <dir>/levels as the levels folder
  const char* error;      // "" when the include is read
};

class Includes : public LevelFiles, public ::testing::WithParamInterface<IncludeCase> {};

TEST_P(Includes, StayInTheLevelsFolderOrTheLevelsOwn) {
  const IncludeCase& c = GetParam();
  // Lays out two sibling folders, "mine" with the level and "levels", plus one file beside them.
  // The three library files all exist and hold the same valid text, so a refusal of one of them
  // must come from where it lies.
  std::filesystem::create_directories(dir / "mine" / "parts");
  std::filesystem::create_directories(dir / "levels" / "templates");
  const std::string library = R"({ "templates": {} })";
  Write("mine/parts/a.json", library);
  Write("levels/templates/b.json", library);
  Write("outside.json", library);
  // The include is pasted into the JSON as it stands, so a row must not use quotes or backslashes
  // in it.
  const std::string level =
      Write("mine/level.json", std::string(R"({ "include": [")") + c.include + R"("], "objects": [] })");
  LevelLoader loader;
  if (c.withLevelsFolder) loader.SetLevelsDir((dir / "levels").string());
  std::vector<std::string> errors;
  const bool read = loader.ParseFile(level, errors) != nullptr;
  EXPECT_EQ(read, !*c.error) << ::testing::PrintToString(errors);
  if (*c.error) {
    // The error repeats the include as the level wrote it, not as a resolved path.
    EXPECT_THAT(errors, ElementsAre(HasSubstr(level + ": /include[0]: \"" + c.include + "\" " + c.error)));
  }
}

// The row out_and_back shows that ".." is not refused as such: what counts is where the path ends.
// The two rows that name b.json differ only in whether the loader knows the levels folder. An
// absolute path is refused even when it does.
INSTANTIATE_TEST_SUITE_P(
    Table, Includes,
    ::testing::Values(IncludeCase{"below_its_own_folder", "parts/a.json", false, ""},
                      IncludeCase{"out_and_back", "parts/../parts/a.json", false, ""},
                      IncludeCase{"into_the_levels_folder", "../levels/templates/b.json", true, ""},
                      IncludeCase{"levels_folder_unknown", "../levels/templates/b.json", false,
                                  "leads out of the level's own folder ("},
                      IncludeCase{"beside_both", "../outside.json", true,
                                  "leads out of the level's own folder ("},
                      IncludeCase{"absolute", "/etc/passwd", true, "is an absolute path"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LevelFiles, ABadSceneIsNeverHalfLoaded) {
  const std::string good = Write("good.json", R"({ "objects": [ { "name": "Kept", "components": [ { "type": "Fields" } ] } ] })");
  // X is sound and comes before the faulty Y, so a loader that created objects as it read them
  // would leave X behind.
  const std::string bad = Write("bad.json", R"({ "objects": [ { "name": "X", "components": [ { "type": "Fields" } ] },
                                                              { "name": "Y", "components": [ { "type": "Nope" } ] } ] })");
  engine.SetSceneList(SceneList(std::vector<SceneEntry>{{"Good", good}, {"Bad", bad}}));
  std::vector<std::string> errors;
  ASSERT_TRUE(engine.LoadSceneNow(0, errors));
  EXPECT_FALSE(engine.LoadSceneNow(1, errors));
  // The list was also passed to the first load, so a single entry shows that the good scene added
  // no errors.
  EXPECT_THAT(errors, ElementsAre(HasSubstr("unknown component class \"Nope\"")));
  // After the failed load the engine still has the first scene active with its objects in place,
  // so the old scene must not be cleared until the new one has been read without errors.
  EXPECT_EQ(engine.ActiveSceneIndex(), 0);
  EXPECT_NE(engine.FindObject("Kept"), nullptr);
  EXPECT_EQ(engine.FindObject("X"), nullptr);
}

TEST_F(LevelFiles, SceneListGivesNamesAndFilesRelativeToItself) {
  // The second entry has no name, so it takes one from its file without the extension: "two.json"
  // becomes "two".
  const std::string list = Write("scenes.json", R"({ "scenes": [ { "name": "One", "file": "one.json" }, { "file": "two.json" } ] })");
  SceneList scenes;
  std::string error;
  ASSERT_TRUE(SceneList::Read(list, scenes, error)) << error;
  ASSERT_EQ(scenes.Count(), 2);
  EXPECT_EQ(scenes.At(0)->name, "One");
  EXPECT_EQ(scenes.At(1)->name, "two");
  // The list says just "two.json", but the lookup uses the full path, so entries are resolved
  // against the folder of the list.
  EXPECT_EQ(scenes.IndexOfFile((dir / "two.json").string()), 1);
  // The valid indices are 0 and 1; one past the end gives null rather than failing.
  EXPECT_EQ(scenes.At(2), nullptr);
  // The entry has a number for its name and no file, and the error must point to it by its index
  // in the list.
  EXPECT_FALSE(SceneList::Read(Write("broken.json", R"({ "scenes": [ { "name": 3 } ] })"), scenes, error));
  EXPECT_THAT(error, HasSubstr("/scenes[0]"));
}

}  // namespace
}  // namespace test
}  // namespace bc
