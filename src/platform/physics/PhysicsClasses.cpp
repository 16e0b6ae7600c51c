/*
 * Connects physics to the class registry, the level loader and the engine. Registration adds the
 * component classes, a check of the "physics" section's text and a check across the scene that
 * compares each collider's layer with the layers that section defines. Installation creates the
 * world, brings in bodies and colliders that are already active, and points picking at it.
 */
#include "platform/physics/PhysicsClasses.h"

#include "platform/Engine.h"
#include "platform/LevelLoader.h"
#include "platform/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace bc {

namespace {

// Parses the section only for its problems and drops the resulting settings.
void CheckSection(const std::string& sectionJson, std::vector<std::string>& problems) {
  PhysicsSettings::FromSection(sectionJson, problems);
}

/// Every collider of the level and its templates must name a layer the level defines.
class LayerCheck {
 public:
  LayerCheck(const SceneDesc& scene, std::vector<std::string>& errors) : errors_(errors) {
    auto section = scene.sections.find("physics");
    std::vector<std::string> ignored;  // the section's own check reports these
    // Without a section layers_ keeps its default state, in which "Default" is the only valid
    // name.
    if (section != scene.sections.end()) layers_ = PhysicsSettings::FromSection(section->second, ignored);
    for (const ObjectDesc& root : scene.roots) Visit(root, scene.file, "/objects/" + root.name);
    for (const auto& [name, templ] : scene.templates) Visit(templ->root, templ->file, "/templates/" + name);
  }

 private:
  // Walks the object and its children depth first, extending the path on the way down, so an error
  // names the exact object.
  void Visit(const ObjectDesc& d, const std::string& file, const std::string& where) {
    int colliders = 0;
    for (const ComponentDesc& c : d.components) {
      if (c.cls->name != "Collider") continue;
      // The first collider of an object is labelled "Collider", the second "Collider[1]". The
      // count covers colliders only, so other components between them do not shift the index.
      const std::string label = colliders == 0 ? "Collider" : "Collider[" + std::to_string(colliders) + "]";
      ++colliders;
      // Checks the effective value of the field rather than looking for a written one.
      const std::string layer = EffectiveValue(c, "layer").s;
      if (layers_.FindLayer(layer) < 0)
        errors_.push_back(file + ": " + where + "/" + label + ".layer: no layer named \"" + layer +
                          "\"; the level's layers are " + layers_.QuotedNames() +
                          " (name more in the \"physics\" section's \"layers\")");
    }
    for (const ObjectDesc& child : d.children) Visit(child, file, where + "/" + child.name);
  }

  std::vector<std::string>& errors_;
  PhysicsSettings layers_;
};

}  // namespace

void RegisterPhysicsClasses() {
  Registry& r = Registry::Get();
  r.Add<Collider>("Collider");
  r.Add<RigidBody>("RigidBody");
  LevelLoader::RegisterSection("physics", CheckSection);
  // The check does all its work in the LayerCheck constructor, so the temporary is dropped at
  // once.
  LevelLoader::RegisterSceneCheck("physics layers",
                                  [](const SceneDesc& scene, std::vector<std::string>& errors) { LayerCheck(scene, errors); });
}

PhysicsWorld* InstallPhysics(Engine& engine) {
  // A second call returns the world already installed, so nothing is added to it twice.
  if (PhysicsWorld* existing = engine.FindSystem<PhysicsWorld>()) return existing;
  PhysicsWorld* world = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
  // Components enabled before the world existed have to be handed over here. Inactive ones are
  // passed over.
  engine.VisitClass<RigidBody>(false, [&](RigidBody& b) {
    if (b.IsActiveAndEnabled()) world->AddBody(b);
    return true;
  });
  engine.VisitClass<Collider>(false, [&](Collider& c) {
    if (c.IsActiveAndEnabled()) world->AddCollider(c);
    return true;
  });
  // The picker holds a plain pointer to the world, so it must not be called once the engine has
  // destroyed that system.
  engine.SetPicker([world](Vec2 screen) { return world->Pick(screen); });
  return world;
}

}  // namespace bc
