#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Engine.h"
#include "platform/Ref.h"

namespace bc {

/// Every live T on active objects, as handles in creation order, the way `Engine::FindAll`
/// finds them; taken anew only when the engine's list of them may have changed. A horde's
/// spawners and its game manager each take the zombies' census every frame: reading a thousand
/// zombies scattered over memory, four times a frame, for a list that rarely changes.
template <class T>
class Census {
 public:
  /// Fills `out`, unless it still holds what the last fill left and nothing since could change it.
  void Take(const Engine& engine, std::vector<Ref<T>>& out) {
    const std::uint64_t version = engine.ClassVersion(TypeIndexOf<T>());
    if (version == version_ && SameHandles(out, taken_)) return;
    out.clear();
    engine.VisitClass<T>(false, [&](T& t) {
      out.emplace_back(&t);
      return true;
    });
    taken_ = out;
    version_ = version;
  }

 private:
  // By id and address, without following them: a handle that went empty since is a removal,
  // which moved the version on.
  static bool SameHandles(const std::vector<Ref<T>>& a, const std::vector<Ref<T>>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Ref<T>& x, const Ref<T>& y) { return x.Id() == y.Id() && x.Raw() == y.Raw(); });
  }

  std::uint64_t version_ = ~std::uint64_t{0};
  std::vector<Ref<T>> taken_;
};

}  // namespace bc
