/*
 * Keeps the catalogue of component classes and looks entries up by name or by type index.
 * Registry::Add obtains its entry from Insert and describes the class only while that entry has no
 * create function. classes_ owns the entries and byTypeIndex_ points at them.
 */
#include "platform/Registry.h"

#include "platform/Contract.h"

namespace bc {

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

// A name already listed returns its existing entry, even after Freeze; only a new name meets the
// frozen check.
ClassInfo& Registry::Insert(std::string name, std::size_t typeIndex) {
  for (auto& c : classes_)
    if (c->name == name) return *c;
  BC_EXPECT(!frozen_, "the class \"" + name +
                          "\" was registered after the catalogue of classes was frozen; register every "
                          "class before the first engine is made");
  auto info = std::make_unique<ClassInfo>();
  info->name = std::move(name);
  info->typeIndex = typeIndex;
  // With two slots and typeIndex 4 the table grows to five; slots 2 and 3 stay null, so FindByType
  // gives nullptr for them.
  if (byTypeIndex_.size() <= typeIndex) byTypeIndex_.resize(typeIndex + 1, nullptr);
  byTypeIndex_[typeIndex] = info.get();
  classes_.push_back(std::move(info));
  return *classes_.back();
}

const ClassInfo* Registry::Find(std::string_view name) const {
  for (const auto& c : classes_)
    if (c->name == name) return c.get();
  return nullptr;
}

const ClassInfo* Registry::FindByType(std::size_t typeIndex) const {
  return typeIndex < byTypeIndex_.size() ? byTypeIndex_[typeIndex] : nullptr;
}

const ClassInfo* Registry::Find(const Component& component) const {
  return FindByType(component.typeIndex_);
}

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
  for (const auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const FieldInfo* ClassInfo::FindReadable(std::string_view fieldName) const {
  // A designer field hides an observed one of the same name.
  if (const FieldInfo* f = FindField(fieldName)) return f;
  for (const auto& f : observed)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const std::function<void(Component&)>* ClassInfo::FindOperation(std::string_view opName) const {
  for (const auto& [opNameHere, op] : operations)
    if (opNameHere == opName) return &op;
  return nullptr;
}

}  // namespace bc
