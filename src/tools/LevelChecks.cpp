#include "tools/LevelChecks.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "GameClasses.h"
#include "tools/Framing.h"
#include "tools/WallReach.h"
#include "board/Board.h"
#include "board/BoardLines.h"
#include "board/Dot.h"
#include "board/WeaponKinds.h"
#include "horde/WallColliders.h"
#include "horde/ZombieSpawner.h"
#include "level/GameManager.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Template.h"
#include "platform/LevelLoader.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSettings.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/NavigationClasses.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"

namespace bc {

namespace fs = std::filesystem;

namespace {

/// Lines of one level, each starting with the file and the component's place.
class Report {
 public:
  Report(std::string file, LevelFindings& findings) : file_(std::move(file)), findings_(findings) {}
  void Add(const Component& at, const char* cls, const std::string& field, const std::string& what) {
    findings_.errors.push_back(file_ + ": " + Place(at, cls, field) + ": " + what);
  }
  void Warn(const Component& at, const char* cls, const std::string& field, const std::string& what) {
    findings_.warnings.push_back(file_ + ": " + Place(at, cls, field) + ": warning: " + what);
  }
  /// A place of its own: "/navigation.maxAgents", or a template's in the file that defines it.
  void AddAt(const std::string& file, const std::string& place, const std::string& what) {
    findings_.errors.push_back((file.empty() ? file_ : file) + ": " + place + ": " + what);
  }
  void WarnAt(const std::string& file, const std::string& place, const std::string& what) {
    findings_.warnings.push_back((file.empty() ? file_ : file) + ": " + place + ": warning: " + what);
  }

 private:
  static std::string Place(const Component& at, const char* cls, const std::string& field) {
    return "/objects" + at.Object()->Path() + "/" + cls + (field.empty() ? "" : "." + field);
  }
  std::string file_;
  LevelFindings& findings_;
};

std::string Point(const Vec3& p, bool withY = true, int decimals = 1) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(decimals);
  s << "(" << p.x << ", ";
  if (withY) s << p.y << ", ";
  s << p.z << ")";
  return s.str();
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// ---- The board -----------------------------------------------------------------------------

std::set<std::string> KindsOf(const Board& board) {
  std::set<std::string> kinds;
  for (TemplateRef t : board.dots)
    if (t) kinds.insert(t->root.tag);
  return kinds;
}

/// The smallest board side: with fewer cells a line of three can hardly (or never) be made, and
/// the board shuffles for want of a move.
constexpr int kSmallestBoardSide = board_lines::kShortestLine;

void CheckBoard(const Board& board, Report& report) {
  if (board.width < kSmallestBoardSide || board.height < kSmallestBoardSide)
    report.Add(board, "Board", board.width < kSmallestBoardSide ? "width" : "height",
               "a board of " + std::to_string(board.width) + " \u00d7 " + std::to_string(board.height) +
                   " cells; a board needs at least 3 \u00d7 3, or it can never (or hardly ever) hold a move");
  const std::set<std::string> kinds = KindsOf(board);
  if (kinds.size() < 3) {
    std::string names;
    for (const auto& k : kinds) names += (names.empty() ? "" : ", ") + Quoted(k);
    report.Add(board, "Board", "dots",
               "the pieces are of " + std::to_string(kinds.size()) + " kind" + (kinds.size() == 1 ? "" : "s") +
                   (names.empty() ? "" : " (" + names + ")") +
                   "; a board needs at least three kinds (tags) or it is all lines and shuffles");
  }
  for (const WeaponKind& k : kWeaponKinds) {
    if (!kinds.count(k.tag)) continue;
    if (!(board.*k.weapon))
      report.Add(board, "Board", k.weaponField,
                 std::string("the board has ") + k.tag + " pieces but no weapon template for them to become");
    if (!(board.*k.effect))
      report.Add(board, "Board", k.effectField,
                 std::string("the board has ") + k.tag + " pieces but no clearing effect for them");
  }
}

// ---- The controller's icons ----------------------------------------------------------------

bool HasBool(const SceneObject& icon, const std::string& name) {
  for (const Animator* a : icon.GetComponents<Animator>())
    if (std::find(a->bools.begin(), a->bools.end(), name) != a->bools.end()) return true;
  return false;
}

// How many icons the lists hold is the controller's own field check (at least one per wave; more
// are never shown); here each icon is looked at.
void CheckIconList(const GameManager& gm, const std::vector<Ref<SceneObject>>& icons, const char* field,
                   bool glow, Report& report) {
  for (std::size_t k = 0; k < icons.size(); ++k) {
    const std::string place = std::string(field) + "[" + std::to_string(k) + "]";
    if (!icons[k]) {
      report.Add(gm, "GameManager", place, "no icon for wave " + std::to_string(k + 1));
    } else if (glow && !HasBool(*icons[k], "default")) {
      report.Add(gm, "GameManager", place,
                 icons[k]->Path() + " has no Animator with the bool \"default\" that lights it when the wave is beaten");
    }
  }
}

// ---- Buttons --------------------------------------------------------------------------------

std::string OperationsOf(const SceneObject& target) {
  std::string names;
  for (const auto& c : target.Components())
    if (const ClassInfo* cls = c->Class())
      for (const auto& op : cls->operations) names += (names.empty() ? "" : ", ") + op.first;
  return names.empty() ? "none" : names;
}

bool Offers(const SceneObject& target, const std::string& operation) {
  for (const auto& c : target.Components())
    if (const ClassInfo* cls = c->Class(); cls && cls->FindOperation(operation)) return true;
  return false;
}

void CheckButton(const Button& button, Report& report) {
  const SceneObject* target = button.target.Get();
  if (!target) {
    report.Add(button, "Button", "target", "the button calls " + Quoted(button.operation) + " on no object");
    return;
  }
  if (!Offers(*target, button.operation))
    report.Add(button, "Button", "operation",
               target->Path() + " has no component with the operation " + Quoted(button.operation) +
                   " (its components offer: " + OperationsOf(*target) + ")");
}

// ---- Spawners: can the horde walk to the wall? ---------------------------------------------

/// A walker sent from a point to a wall point; it tells how close to the wall point it came.
class ReachProbe {
 public:
  static constexpr double kStep = 1.0 / 30.0;
  static constexpr int kMaxFrames = 300;   // 10 s at 12 m/s: further than any field
  static constexpr float kArrived = 0.75f;  // from the nearest walkable point of the wall point

  explicit ReachProbe(Engine& engine) : engine_(engine) {}

  /// The walkable ground nearest `point` (across, ignoring height); false when there is none.
  bool NearestGround(const Vec3& point, Vec3& ground) const {
    const auto* nav = engine_.FindSystem<Navigation>();
    return nav && nav->NearestPoint(point, ground);
  }

  /// False when the start is not on walkable ground.
  bool Walk(const Vec3& from, const Vec3& to, float& shortBy) {
    SceneObject* o = engine_.CreateObject("Reach Probe");
    o->SetActive(false);
    o->GetTransform().SetPosition(from);
    auto* agent = o->AddComponent<NavAgent>();
    agent->speed = 12.0f;
    agent->acceleration = 200.0f;
    agent->radius = 0.3f;
    o->SetActive(true);
    agent->SetDestination(to);
    bool onMesh = false;
    for (int f = 0; f < kMaxFrames; ++f) {
      engine_.Frame(kStep);
      onMesh = onMesh || agent->IsOnNavMesh();
      if (f > 2 && !agent->PathPending() && !agent->HasPath()) break;
    }
    shortBy = Gap(o->GetTransform().Position(), to);
    engine_.Destroy(o);
    engine_.Frame(kStep);
    return onMesh;
  }

 private:
  float Gap(const Vec3& at, const Vec3& to) const {
    Vec3 goal = to;
    if (const auto* nav = engine_.FindSystem<Navigation>()) nav->NearestPoint(to, goal);
    return std::hypot(at.x - goal.x, at.z - goal.z);
  }
  Engine& engine_;
};

std::vector<Vec3> SpawnDisc(const ZombieSpawner& s) {
  const Vec3 c = s.GetTransform().Position();
  const float r = s.randomAimCircle * 0.98f;
  return {c, c + Vec3(r, 0, 0), c - Vec3(r, 0, 0), c + Vec3(0, 0, r), c - Vec3(0, 0, r)};
}

void CheckSpawner(const ZombieSpawner& s, ReachProbe& probe, Report& report) {
  std::set<std::size_t> offMesh;
  std::string offPoints;
  const std::vector<Vec3> disc = SpawnDisc(s);
  for (std::size_t k = 0; k < s.randomTargets.size(); ++k) {
    const SceneObject* point = s.randomTargets[k].Get();
    if (!point) continue;  // the loader reports empty entries
    const Vec3 to = point->GetTransform().Position();
    // A point off the navigation mesh is no walk's end: say that, not how far short a walk ends.
    Vec3 ground;
    const bool hasGround = probe.NearestGround(to, ground);
    const float off = hasGround ? std::hypot(to.x - ground.x, to.z - ground.z) : 0.0f;
    if (!hasGround || off > ReachProbe::kArrived) {
      std::ostringstream where;
      where.setf(std::ios::fixed);
      where.precision(1);
      if (hasGround) where << ": the nearest walkable ground is at " << Point(ground) << ", " << off << " m away";
      else where << ": there is no walkable ground within " << NavSettings{}.searchExtent.x << " m of it";
      report.Add(s, "ZombieSpawner", "randomTargets[" + std::to_string(k) + "]",
                 "wall point " + point->Path() + " at " + Point(to) + " is off the navigation mesh" + where.str() +
                     ", so no zombie can walk to it; a wall point stands on the walkable ground just in front of "
                     "the wall (docs/levels.md)");
      continue;
    }
    for (std::size_t d = 0; d < disc.size(); ++d) {
      if (offMesh.count(d)) continue;
      float shortBy = 0.0f;
      if (!probe.Walk(disc[d], to, shortBy)) {
        offMesh.insert(d);
        offPoints += (offPoints.empty() ? "" : ", ") + Point(disc[d], false);
        continue;
      }
      if (shortBy > ReachProbe::kArrived) {
        std::ostringstream gap;
        gap.setf(std::ios::fixed);
        gap.precision(1);
        gap << shortBy;
        report.Add(s, "ZombieSpawner", "randomTargets[" + std::to_string(k) + "]",
                   "wall point " + point->Path() + " at " + Point(to) + " cannot be reached from the spawn disc at " +
                       Point(disc[d], false) + " (the walk ends " + gap.str() + " m short)");
        break;
      }
    }
  }
  // One line for the whole disc, however many of its probe points are off the ground.
  if (!offMesh.empty())
    report.Add(s, "ZombieSpawner", "randomAimCircle",
               "the spawn disc reaches " +
                   (offMesh.size() == 1 ? std::string("a point") : std::to_string(offMesh.size()) + " of its " +
                                                                        std::to_string(disc.size()) + " probe points") +
                   " not on walkable ground: " + offPoints + " (move the spawner or shrink the disc)");
}

const ComponentDesc* FindComponent(const ObjectDesc& d, const char* cls) {
  for (const ComponentDesc& c : d.components)
    if (c.cls && c.cls->name == cls) return &c;
  return nullptr;
}

// ---- Spawners: can the horde touch the wall from its wall points? ---------------------------

std::string Metres(float m) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(2);
  s << m << " m";
  return s.str();
}

/// Wall points stand where a zombie that has come to rest by them touches the wall with its reach
/// trigger: not out on open ground, where it can stand beside or past its point and turn to face
/// it, and near enough that its reach spans the gap the ground and its stopping distance leave.
class WallPointReview {
 public:
  WallPointReview(const Engine& engine, const PhysicsSettings& layers, Report& report)
      : walls_(WallColliders(engine)), layers_(layers), navigation_(engine.FindSystem<Navigation>()),
        report_(report) {}

  void Check(const ZombieSpawner& s) {
    const Template* zombie = s.zombies_1;
    if (walls_.empty() || !zombie || !FindComponent(zombie->root, "Zombies")) return;
    for (std::size_t k = 0; k < s.randomTargets.size(); ++k)
      if (const SceneObject* point = s.randomTargets[k].Get()) CheckPoint(s, *zombie, k, *point);
  }

 private:
  void CheckPoint(const ZombieSpawner& s, const Template& zombie, std::size_t k, const SceneObject& point) {
    const Vec3 at = point.GetTransform().Position();
    const Collider* wall = NearestWall(walls_, at);
    const std::optional<ZombieReach> reach = ReachOf(zombie, s.GetTransform().LossyScale(), *wall, layers_);
    if (!reach) {
      ReportNoReach(zombie, *wall);
      return;
    }
    const WallPointPlace place = MeasurePlace(*wall, at, [this](const Vec3& p, Vec3& out) {
      return navigation_ && navigation_->NearestPoint(p, out);
    });
    const WallPointFault fault = JudgePlace(place, *reach, EdgeTolerance());
    const std::string field = "randomTargets[" + std::to_string(k) + "]";
    const std::string which = "wall point " + point.Path() + " at " + Point(at);
    if (fault.outOnGround > 0.0f)
      report_.Add(s, "ZombieSpawner", field,
                  which + " stands " + Metres(fault.outOnGround) + " out on open ground before the wall " +
                      wall->Object()->Path() + ", where a " + zombie.name +
                      " may come to rest beside or past it and face away from the wall; move it " +
                      Metres(fault.outOnGround) + " towards the wall, to " +
                      Point(at + place.towardsWall * fault.outOnGround, true, 2));
    if (fault.reachShortBy > 0.0f)
      report_.Add(s, "ZombieSpawner", field,
                  which + ": the walkable ground ends " + Metres(place.closestApproach) + " off the wall " +
                      wall->Object()->Path() + " and a " + zombie.name + " stops up to " +
                      Metres(reach->stoppingDistance) + " short of that: its reach trigger ends " +
                      Metres(reach->ahead) + " ahead of it, " + Metres(fault.reachShortBy) +
                      " short of the wall; lengthen the trigger or shorten the stopping distance");
  }

  /// Half a cell of the navigation mesh: its edges are drawn on that grid.
  float EdgeTolerance() const { return navigation_ ? navigation_->Settings().cellSize * 0.5f : 0.0f; }

  /// Once per template: no wall point helps a zombie that has nothing to touch the wall with. One
  /// without an agent stands where it is cloned, which is no matter of its wall points.
  void ReportNoReach(const Template& zombie, const Collider& wall) {
    const ComponentDesc* agent = FindComponent(zombie.root, "NavAgent");
    if (!agent || !agent->enabled || !noReach_.insert(&zombie).second) return;
    report_.AddAt(zombie.file, "/templates/" + zombie.name,
                  "no trigger collider on the zombie's root meets the wall's layer " + Quoted(wall.Layer()) +
                      ", so it never touches the wall " + wall.Object()->Path() + " and its wave is never beaten");
  }

  std::vector<const Collider*> walls_;
  PhysicsSettings layers_;  // read from the level file for this review
  const Navigation* navigation_;
  Report& report_;
  std::set<const Template*> noReach_;
};

// ---- The level as a whole ----------------------------------------------------------------

/// A level (a scene with a controller or a horde) needs one board, and one controller at most.
void CheckLevelParts(const Engine& engine, Report& report) {
  const auto managers = engine.FindAll<GameManager>(true);
  const auto spawners = engine.FindAll<ZombieSpawner>(true);
  const auto boards = engine.FindAll<Board>(true);
  if ((!managers.empty() || !spawners.empty()) && boards.empty())
    report.AddAt("", "/objects",
                 "the level has no Board: a level controller or a spawner needs a board to play (add an object "
                 "with a Board component)");
  for (std::size_t k = 1; k < boards.size(); ++k)
    report.Add(*boards[k], "Board", "",
               "a second board (the first is /objects" + boards[0]->Object()->Path() + "); a level has one");
  for (std::size_t k = 1; k < managers.size(); ++k)
    report.Add(*managers[k], "GameManager", "",
               "a second level controller (the first is /objects" + managers[0]->Object()->Path() +
                   "); a level has one, or both would run the waves and report the level's start");
  for (const GameManager* gm : managers)
    if (!(gm->finishLineSpeed > 0.0f))
      report.Add(*gm, "GameManager", "finishLineSpeed",
                 "must be above 0: the finish line never reaches its mark, so the level never ends");
}

/// Attack clips 1 ... totalNoAnimations: each needs its state "Attack<k>" on the Animator of the
/// zombie's first child, or the zombie beats on the wall without moving.
void CheckAttackClips(const Template& t, const ComponentDesc& zombie, Report& report) {
  const int clips = EffectiveValue(zombie, "totalNoAnimations").i;
  const std::string place = "/templates/" + t.name + "/Zombies.totalNoAnimations";
  const ComponentDesc* animator = t.root.children.empty() ? nullptr : FindComponent(t.root.children[0], "Animator");
  if (clips == 0) return;
  if (!animator) {
    report.WarnAt(t.file, place,
                  std::to_string(clips) + " attack clips, but the first child of the zombie has no Animator to play them");
    return;
  }
  const FieldValue states = EffectiveValue(*animator, "states");
  std::string missing;
  int missingCount = 0;
  for (int k = 1; k <= clips; ++k) {
    const std::string name = "Attack" + std::to_string(k);
    const bool found = std::any_of(states.list.begin(), states.list.end(), [&](const FieldValue& v) { return v.s == name; });
    if (found) continue;
    if (++missingCount <= 3) missing += (missing.empty() ? "" : ", ") + Quoted(name);
  }
  if (missingCount > 3) missing += " and " + std::to_string(missingCount - 3) + " more";
  if (missingCount)
    report.WarnAt(t.file, place,
                  std::to_string(clips) + " attack clips, but the Animator of " + t.root.children[0].name +
                      " has no state " + missing + "; those attacks play no animation");
}

/// A spawner needs a zombie template that is a zombie and walks.
void CheckZombieTemplate(const ZombieSpawner& s, std::set<const Template*>& checked, Report& report) {
  const Template* t = s.zombies_1;
  if (!t) {
    report.Add(s, "ZombieSpawner", "zombies_1", "must be set: a spawner without a zombie template has nothing to spawn");
    return;
  }
  const ComponentDesc* zombie = FindComponent(t->root, "Zombies");
  if (!zombie) {
    report.Add(s, "ZombieSpawner", "zombies_1",
               "template " + Quoted(t->name) + " is not a zombie: its root carries no Zombies component");
    return;
  }
  if (s.noOfTRoops == 0)
    report.Warn(s, "ZombieSpawner", "noOfTRoops", "0 zombies per wave: this spawner never spawns");
  if (!checked.insert(t).second) return;
  if (const ComponentDesc* agent = FindComponent(t->root, "NavAgent"); agent && !(EffectiveValue(*agent, "speed").f > 0.0f))
    report.AddAt(t->file, "/templates/" + t->name + "/NavAgent.speed",
                 "must be above 0: a zombie of speed 0 never reaches the wall, so its wave is never beaten");
  CheckAttackClips(*t, *zombie, report);
}

/// The crowd must hold every zombie that can walk at once: a whole wave of every spawner, and
/// the scene's own agents.
void CheckCrowdSize(const Engine& engine, const SceneDesc& scene, Report& report) {
  long long walkers = 0;
  for (const ZombieSpawner* s : engine.FindAll<ZombieSpawner>(true)) walkers += std::max(0, s->noOfTRoops);
  walkers += static_cast<long long>(engine.FindAll<NavAgent>(true).size());
  if (walkers == 0) return;
  const auto section = scene.sections.find("navigation");
  std::vector<std::string> ignored;  // the loader has reported them
  const NavSettings settings = NavSettings::FromJson(section == scene.sections.end() ? "{}" : section->second, ignored);
  if (walkers > settings.maxAgents)
    report.AddAt("", "/navigation.maxAgents",
                 "the crowd holds " + std::to_string(settings.maxAgents) + " agents, but " + std::to_string(walkers) +
                     " can walk at once (every spawner's noOfTRoops and the scene's agents); raise maxAgents or "
                     "send fewer zombies");
}

void CheckAgents(const Engine& engine, Report& report) {
  for (const NavAgent* a : engine.FindAll<NavAgent>(true))
    if (!(a->speed > 0.0f))
      report.Add(*a, "NavAgent", "speed", "must be above 0: an agent of speed 0 never moves");
}

/// The mesh stays as the load built it; hiding the scene keeps its behaviours from starting, so
/// the probes walk alone.
void HideScene(const std::vector<SceneObject*>& roots) {
  for (SceneObject* o : roots) o->SetActive(false);
}

}  // namespace

/// The level's collision layers, read from its file: the check's light copy has no physics world.
PhysicsSettings LayersOf(const SceneDesc& scene) {
  std::vector<std::string> ignored;  // the loader reports a bad section
  const auto section = scene.sections.find("physics");
  return section == scene.sections.end() ? PhysicsSettings() : PhysicsSettings::FromSection(section->second, ignored);
}

LevelFindings ReviewLevel(const SceneDesc& scene) {
  RegisterAllClasses();
  LevelFindings findings;
  Report report(scene.file, findings);
  // A light copy of the level: the probes walk the navigation mesh and nothing here touches
  // physics, so no second Bullet world stands beside the game's.
  Engine engine;
  InstallNavigation(engine)->LimitCrowd(1);
  engine.LoadSceneDesc(scene, 0, scene.name);
  CheckLevelParts(engine, report);
  CheckAgents(engine, report);
  CheckCrowdSize(engine, scene, report);
  std::set<const Template*> zombieTemplates;
  for (const ZombieSpawner* s : engine.FindAll<ZombieSpawner>(true)) CheckZombieTemplate(*s, zombieTemplates, report);
  for (const Board* b : engine.FindAll<Board>(true)) CheckBoard(*b, report);
  for (const GameManager* gm : engine.FindAll<GameManager>(true)) {
    CheckIconList(*gm, gm->tickIcons, "tickIcons", false, report);
    CheckIconList(*gm, gm->glowIcons, "glowIcons", true, report);
  }
  for (const Button* b : engine.FindAll<Button>(true)) CheckButton(*b, report);

  const std::vector<ZombieSpawner*> spawners = engine.FindAll<ZombieSpawner>(true);
  WallPointReview wallPoints(engine, LayersOf(scene), report);
  for (const ZombieSpawner* s : spawners) wallPoints.Check(*s);
  if (!spawners.empty()) {
    HideScene(engine.Roots());
    ReachProbe probe(engine);
    for (const ZombieSpawner* s : spawners) CheckSpawner(*s, probe, report);
  }
  return findings;
}

std::vector<std::string> CheckLevel(const SceneDesc& scene) { return ReviewLevel(scene).errors; }

SceneCheck LevelLoadCheck(std::ostream& warnings) {
  return [&warnings](const SceneDesc& scene, std::vector<std::string>& errors) {
    LevelFindings findings = ReviewLevel(scene);
    for (const std::string& w : findings.warnings) warnings << w << "\n";
    errors.insert(errors.end(), findings.errors.begin(), findings.errors.end());
  };
}

void CheckEveryLoad(Engine& engine, std::ostream& warnings) { engine.Loader().SetLoadCheck(LevelLoadCheck(warnings)); }

namespace {

/// "pitch 66° at 7.2 from the point it looks at (position [3.0, 6.6, 2.4], rotation [66, 0, 0])":
/// what the camera would need, in the level file's terms.
std::string PoseAdvice(const Camera& camera, Camera* movable, const Board& board) {
  const auto now = CurrentPose(camera);
  const auto pose = movable ? PassingPose(*movable, board, Dot::kSwipeThreshold) : std::nullopt;
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(1);
  if (!now) return "; the camera looks above the horizon, so no pitch and distance to aim at can be worked out";
  if (!pose)
    return "; no pitch from 20° to 89° frames every cell with a one-cell drag that swaps: make the board smaller";
  text << "; it passes at pitch " << pose->pitch << "° and distance " << pose->distance
       << " to the point it looks at (now " << now->pitch << "° and " << now->distance << "): position ["
       << pose->position.x << ", " << pose->position.y << ", " << pose->position.z << "], rotation ["
       << pose->pitch << ", " << pose->heading + 0.0f << ", 0]";
  return text.str();
}

}  // namespace

std::vector<std::string> FramingWarnings(const SceneDesc& scene) {
  RegisterAllClasses();
  LevelFindings findings;
  Report report(scene.file, findings);
  Engine engine;  // the camera and the board's size are all it reads: no physics, no navigation
  engine.SetScreenSize(Engine::kDefaultScreenWidth, Engine::kDefaultScreenHeight);
  engine.LoadSceneDesc(scene, 0, scene.name);
  Camera* camera = Camera::Main(engine);
  if (!camera) return {};
  for (const Board* b : engine.FindAll<Board>(true)) {
    const std::vector<std::string> hidden = CellsOutOfView(*camera, *b);
    if (!hidden.empty()) {
      std::ostringstream what;
      what << "at " << Engine::kDefaultScreenWidth << " x " << Engine::kDefaultScreenHeight << " the main camera "
           << camera->Object()->Path() << " leaves " << hidden.size() << " of the board's " << b->width * b->height
           << " cells with their centre off the screen or within " << std::lround(kFramingMargin * 100)
           << " % of its edge (" << hidden.front() << (hidden.size() > 1 ? " to " + hidden.back() : std::string())
           << "): a finger cannot press them, nor can the bot" << PoseAdvice(*camera, camera, *b);
      report.Warn(*b, "Board", "width", what.str());
    }
    const CellReach reach = MeasureCellReach(*camera, *b, Dot::kSwipeThreshold);
    if (reach.Shortest() >= kComfortableCellReach) continue;
    std::ostringstream what;
    what.setf(std::ios::fixed);
    what.precision(2);
    what << "at " << Engine::kDefaultScreenWidth << " x " << Engine::kDefaultScreenHeight << " the main camera "
         << camera->Object()->Path() << " shows a cell " << std::min(reach.across, reach.along)
         << " swipe thresholds long " << (reach.across < reach.along ? "across" : "along")
         << " the board (at least " << kComfortableCellReach
         << " lets a drag to the neighbour's centre swap): bring the camera closer or look down more steeply"
         << PoseAdvice(*camera, camera, *b);
    report.Warn(*b, "Board", "width", what.str());
  }
  return findings.warnings;
}

std::vector<std::string> CheckTemplateLibraries(const std::string& dir, const std::vector<const SceneDesc*>& levels) {
  std::vector<std::string> lines;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return lines;
  std::set<fs::path> used;
  for (const SceneDesc* level : levels)
    for (const auto& [name, t] : level->templates) used.insert(fs::weakly_canonical(t->file, ec));
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files)
    if (!used.count(fs::weakly_canonical(f, ec)))
      lines.push_back(f.string() + ": no level includes this template library, so nothing checks it");
  return lines;
}

}  // namespace bc
