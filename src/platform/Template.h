#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Registry.h"

namespace bc {

/// One component of an object description: its class and the designer values that replace the
/// class defaults. Object and component references hold the node number of their target within
/// the description they belong to (FieldValue::i, -1 for none).
struct ComponentDesc {
  const ClassInfo* cls = nullptr;
  bool enabled = true;
  std::vector<std::pair<const FieldInfo*, FieldValue>> values;
};

/// An immutable description of an object and its subtree.
struct ObjectDesc {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
};

/// An object template: what Clone builds. References inside it point at its own parts.
struct Template {
  std::string name;
  std::string file;  ///< where it was defined
  ObjectDesc root;
};

/// A loaded level file: its objects (node numbers run over all roots, depth-first) and templates.
struct SceneDesc {
  std::string name;
  std::string file;
  std::vector<ObjectDesc> roots;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
  /// Service sections of the file ("physics", "navigation", ...) as JSON text, by name.
  std::map<std::string, std::string, std::less<>> sections;

  const Template* FindTemplate(std::string_view templateName) const;
};

}  // namespace bc
