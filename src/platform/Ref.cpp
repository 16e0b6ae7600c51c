#include "platform/Ref.h"

#include <mutex>

namespace bc {

namespace {

/// Tables no engine uses now. Only engines being made or ended touch it.
struct IdleTables {
  std::mutex lock;
  std::vector<ObjectTable*> tables;
};

IdleTables& Idle() {
  static auto* idle = new IdleTables;  // never freed: handles may outlive every engine
  return *idle;
}

}  // namespace

ObjectTable& ObjectTable::Lease() {
  IdleTables& idle = Idle();
  const std::lock_guard<std::mutex> hold(idle.lock);
  if (idle.tables.empty()) return *new ObjectTable;
  ObjectTable* table = idle.tables.back();
  idle.tables.pop_back();
  return *table;
}

void ObjectTable::Return(ObjectTable& table) {
  IdleTables& idle = Idle();
  const std::lock_guard<std::mutex> hold(idle.lock);
  idle.tables.push_back(&table);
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
