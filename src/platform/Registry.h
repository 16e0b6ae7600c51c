#pragma once
// The field registry: every component class describes its designer fields and named operations
// once. The level loader, validation, the trace and any inspector read this one description.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace bc {

class Component;
class SceneObject;
struct Template;

/// Reference to an object template; templates live as long as the engine that loaded them.
using TemplateRef = const Template*;

enum class FieldKind { boolean, integer, real, text, vector3, rotation, enumeration, object, component, templ };

/// Names of an enumeration's values, in the order of their numbers (0, 1, ...).
template <class E>
struct EnumNames;  // specialise: static constexpr std::string_view names[] = {...};

/// One designer value, or a list of them, on its way into or out of a component.
struct FieldValue {
  FieldKind kind = FieldKind::integer;
  bool isList = false;
  bool b = false;
  std::int32_t i = 0;  // integers and enumeration values
  float f = 0.0f;
  std::string s;
  Vec3 v{0.0f};
  Quat q{1.0f, 0.0f, 0.0f, 0.0f};
  SceneObject* object = nullptr;    // object and component references
  Component* component = nullptr;   // component references
  TemplateRef templ = nullptr;
  std::vector<FieldValue> list;
};

struct EnumInfo {
  std::vector<std::string> names;
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::integer;
  bool isList = false;
  const EnumInfo* enumInfo = nullptr;
  std::size_t refType = 0;                        ///< component reference: type index of its class
  std::function<Component*(SceneObject&)> findRefTarget;  ///< component reference: the target on an object
  std::function<bool(const Component&)> accepts;          ///< component reference: a fitting target
  std::optional<double> min, max;                 ///< numeric limits: of list elements, of each number of a vector
  std::string rangeReason;                        ///< what a value beyond the limits would do; told with the refusal
  std::function<void(Component&, const FieldValue&)> set;
  std::function<FieldValue(const Component&)> get;

  bool required = false;                          ///< a level must give it (a reference: not null)
  bool anyNumber = false;                         ///< enumeration: whole numbers beyond its names are kept too
};

struct ObjectDesc;
struct ComponentDesc;

struct ClassInfo {
  std::string name;
  std::size_t typeIndex = 0;
  std::uint16_t hooks = 0;  ///< the steps and notices the class has (HookBits)
  std::function<std::unique_ptr<Component>()> create;
  /// One instance as `create` makes it, made when the class is registered: its designer values
  /// are the class defaults, and reference fields test it to see what a target carries.
  std::unique_ptr<Component> defaults;
  /// Checks of designer values beyond one field's kind: gets the component as the file sets it
  /// up (references left empty), its own description (where references and lists stand as the
  /// file gives them) and the description of its object; adds "field: problem" lines.
  std::function<void(const Component&, const ComponentDesc&, const ObjectDesc&, std::vector<std::string>&)> validate;
  std::vector<FieldInfo> fields;
  /// State the game keeps at run time that the trace and inspectors may read but level files
  /// never set (the board's grid of pieces, the current matches).
  std::vector<FieldInfo> observed;
  std::vector<std::pair<std::string, std::function<void(Component&)>>> operations;

  const FieldInfo* FindField(std::string_view fieldName) const;
  /// A designer field, else an observed one.
  const FieldInfo* FindReadable(std::string_view fieldName) const;
  const std::function<void(Component&)>* FindOperation(std::string_view opName) const;
};

template <class T>
class ClassBuilder;

/// A designer field while its class is being described. It names the field by its place in the
/// class's list, so it stays good while later fields are added (and the list moves in memory).
class FieldHandle {
 public:
  FieldHandle(ClassInfo& cls, std::size_t index) : cls_(&cls), index_(index) {}

  FieldHandle& Min(double m) { Info().min = m; return *this; }
  FieldHandle& Max(double m) { Info().max = m; return *this; }
  /// Why the limits stand, as the level's author should read it beside a refused value: what a
  /// value beyond them would do ("below 0 the zombies at the wall would heal it").
  FieldHandle& Because(std::string reason) { Info().rangeReason = std::move(reason); return *this; }
  /// The game uses this value without a check, so a level file must set it (lists: not empty).
  FieldHandle& Required() { Info().required = true; return *this; }
  /// An enumeration whose behaviour defines what a number without a name does.
  FieldHandle& AnyNumber() { Info().anyNumber = true; return *this; }

  FieldInfo& Info() const { return cls_->fields[index_]; }

 private:
  ClassInfo* cls_;
  std::size_t index_;
};

/// Every registered component class by name: a catalogue for the whole program, filled before
/// any engine runs and only read from then on, by every engine on every thread.
class Registry {
 public:
  static Registry& Get();

  /// Ends registration: from now on a class not yet here is refused (a broken contract). The
  /// program freezes the catalogue before it makes its first engine.
  void Freeze() { frozen_ = true; }
  bool Frozen() const { return frozen_; }

  /// Registers T under `name`; T::Describe(ClassBuilder<T>&) lists its fields and operations.
  template <class T>
  void Add(std::string name);

  const ClassInfo* Find(std::string_view name) const;
  /// The class a live component was made from, or nullptr for an unregistered one.
  const ClassInfo* Find(const Component& component) const;
  const ClassInfo* FindByType(std::size_t typeIndex) const;
  const std::vector<std::unique_ptr<ClassInfo>>& Classes() const { return classes_; }

 private:
  ClassInfo& Insert(std::string name, std::size_t typeIndex);
  bool frozen_ = false;
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::vector<const ClassInfo*> byTypeIndex_;
};

// ---- How member types map onto field kinds -------------------------------------------------

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

template <class E>
const EnumInfo* EnumInfoOf() {
  static const EnumInfo info = [] {
    EnumInfo e;
    for (std::string_view n : EnumNames<E>::names) e.names.emplace_back(n);
    return e;
  }();
  return &info;
}

namespace detail {

template <class V>
void Describe(FieldInfo& f) {
  if constexpr (std::is_same_v<V, bool>) f.kind = FieldKind::boolean;
  else if constexpr (std::is_enum_v<V>) { f.kind = FieldKind::enumeration; f.enumInfo = EnumInfoOf<V>(); }
  else if constexpr (std::is_integral_v<V>) f.kind = FieldKind::integer;
  else if constexpr (std::is_floating_point_v<V>) f.kind = FieldKind::real;
  else if constexpr (std::is_same_v<V, std::string>) f.kind = FieldKind::text;
  else if constexpr (std::is_same_v<V, Vec3>) f.kind = FieldKind::vector3;
  else if constexpr (std::is_same_v<V, Quat>) f.kind = FieldKind::rotation;
  else if constexpr (std::is_same_v<V, TemplateRef>) f.kind = FieldKind::templ;
  else if constexpr (IsRef<V>::value) {
    using Target = typename IsRef<V>::Target;
    if constexpr (std::is_same_v<Target, SceneObject>) f.kind = FieldKind::object;
    else {
      f.kind = FieldKind::component;
      f.refType = TypeIndexOf<Target>();
      f.findRefTarget = [](SceneObject& o) -> Component* { return o.template GetComponent<Target>(); };
      f.accepts = [](const Component& c) { return dynamic_cast<const Target*>(&c) != nullptr; };
    }
  } else static_assert(sizeof(V) == 0, "no field kind for this member type");
}

template <class V>
void Store(V& member, const FieldValue& v) {
  if constexpr (std::is_same_v<V, bool>) member = v.b;
  else if constexpr (std::is_enum_v<V>) member = static_cast<V>(v.i);
  else if constexpr (std::is_integral_v<V>) member = static_cast<V>(v.i);
  else if constexpr (std::is_floating_point_v<V>) member = static_cast<V>(v.f);
  else if constexpr (std::is_same_v<V, std::string>) member = v.s;
  else if constexpr (std::is_same_v<V, Vec3>) member = v.v;
  else if constexpr (std::is_same_v<V, Quat>) member = v.q;
  else if constexpr (std::is_same_v<V, TemplateRef>) member = v.templ;
  else if constexpr (IsRef<V>::value) {
    using Target = typename IsRef<V>::Target;
    if constexpr (std::is_same_v<Target, SceneObject>) member = V(v.object);
    else member = V(dynamic_cast<Target*>(v.component));
  }
}

template <class V>
FieldValue Load(const V& member, const FieldInfo& info) {
  FieldValue out;
  out.kind = info.kind;
  if constexpr (std::is_same_v<V, bool>) out.b = member;
  else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>) out.i = static_cast<std::int32_t>(member);
  else if constexpr (std::is_floating_point_v<V>) out.f = static_cast<float>(member);
  else if constexpr (std::is_same_v<V, std::string>) out.s = member;
  else if constexpr (std::is_same_v<V, Vec3>) out.v = member;
  else if constexpr (std::is_same_v<V, Quat>) out.q = member;
  else if constexpr (std::is_same_v<V, TemplateRef>) out.templ = member;
  else if constexpr (IsRef<V>::value) {
    out.object = nullptr;
    if (auto* target = member.Get()) {
      if constexpr (std::is_same_v<typename IsRef<V>::Target, SceneObject>) out.object = target;
      else { out.component = target; out.object = target->Object(); }
    }
  }
  return out;
}

}  // namespace detail

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  /// A designer field: a member of T of a kind the loader knows, or a list of them.
  template <class M>
  FieldHandle Field(std::string name, M T::*member) {
    info_.fields.push_back(Describe(std::move(name), member));
    return FieldHandle(info_, info_.fields.size() - 1);
  }

  /// Run-time state that can be read by name (traced, inspected) but not set by a level file.
  template <class M>
  void Observed(std::string name, M T::*member) {
    info_.observed.push_back(Describe(std::move(name), member));
  }

  /// Checks across fields (or against the object's subtree) when a level file is loaded.
  void Validate(
      std::function<void(const T&, const ComponentDesc&, const ObjectDesc&, std::vector<std::string>&)> check) {
    info_.validate = [check = std::move(check)](const Component& c, const ComponentDesc& self, const ObjectDesc& d,
                                                 std::vector<std::string>& problems) {
      check(static_cast<const T&>(c), self, d, problems);
    };
  }

  /// An operation that delayed calls and buttons can reach by name.
  void Operation(std::string name, void (T::*op)()) {
    info_.operations.emplace_back(std::move(name), [op](Component& c) { (static_cast<T&>(c).*op)(); });
  }

 private:
  template <class M>
  static FieldInfo Describe(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    if constexpr (IsVector<M>::value) {
      using E = typename IsVector<M>::Element;
      f.isList = true;
      detail::Describe<E>(f);
      f.set = [member](Component& c, const FieldValue& v) {
        auto& vec = static_cast<T&>(c).*member;
        vec.clear();
        vec.resize(v.list.size());
        for (std::size_t k = 0; k < v.list.size(); ++k) detail::Store(vec[k], v.list[k]);
        if constexpr (requires(T& t) { t.OnFieldSet(); }) static_cast<T&>(c).OnFieldSet();
      };
      f.get = [member, kind = f.kind](const Component& c) {
        FieldValue out;
        out.kind = kind;
        out.isList = true;
        FieldInfo elem;
        elem.kind = kind;
        for (const E& e : static_cast<const T&>(c).*member) out.list.push_back(detail::Load(e, elem));
        return out;
      };
    } else {
      detail::Describe<M>(f);
      f.set = [member](Component& c, const FieldValue& v) {
        detail::Store(static_cast<T&>(c).*member, v);
        // A class that keeps count of writes to its fields hears of this one too.
        if constexpr (requires(T& t) { t.OnFieldSet(); }) static_cast<T&>(c).OnFieldSet();
      };
      f.get = [member, kind = f.kind](const Component& c) {
        FieldInfo elem;
        elem.kind = kind;
        return detail::Load(static_cast<const T&>(c).*member, elem);
      };
    }
    return f;
  }

  ClassInfo& info_;
};

template <class T>
void Registry::Add(std::string name) {
  ClassInfo& info = Insert(std::move(name), TypeIndexOf<T>());
  if (info.create) return;  // already described
  info.create = [] { return std::make_unique<T>(); };
  info.hooks = HooksOf<T>();
  info.defaults = info.create();
  ClassBuilder<T> builder(info);
  T::Describe(builder);
}

}  // namespace bc
