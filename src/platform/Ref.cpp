#include "platform/Ref.h"

namespace bc {

ObjectTable& ObjectTable::Get() {
  static ObjectTable table;
  return table;
}

ObjectId ObjectTable::Acquire() {
  if (!free_.empty()) {
    const std::uint32_t index = free_.back();
    free_.pop_back();
    return {index, generations_[index]};
  }
  generations_.push_back(1);
  return {static_cast<std::uint32_t>(generations_.size() - 1), 1};
}

void ObjectTable::Release(ObjectId id) {
  if (!IsAlive(id)) return;
  std::uint32_t& gen = generations_[id.index];
  gen = gen == UINT32_MAX ? 1 : gen + 1;
  free_.push_back(id.index);
}

}  // namespace bc
