#pragma once
#include <cstdint>
#include <vector>

#include "platform/Engine.h"
#include "platform/Ref.h"

namespace bc {

/// Every live T on active objects, as handles in creation order, the way `Engine::FindAll`
/// finds them; taken anew only when the engine's list of them may have changed. A horde's
/// spawners and its game manager each take the zombies' census every frame: reading a thousand
/// zombies scattered over memory, four times a frame, for a list that rarely changes.
///
/// The list filled is the holder's, and only Take writes it; anything else that writes it (the
/// registry setting the field by name) must call Forget, so that the next Take fills it again.
template <class T>
class Census {
 public:
  void Take(const Engine& engine, std::vector<Ref<T>>& out) {
    const std::uint64_t version = engine.ClassVersion(TypeIndexOf<T>());
    if (version == version_) return;
    out.clear();
    engine.VisitClass<T>(false, [&](T& t) {
      out.emplace_back(&t);
      return true;
    });
    version_ = version;
  }
  void Forget() { version_ = kNever; }

 private:
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  std::uint64_t version_ = kNever;
};

}  // namespace bc
