#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>

namespace bc {

/// Closes the holes (null entries) of `list`, keeping the order, and tells each entry that moved
/// its new index through `renumber(entry, index)`. Entries before the first hole keep their
/// index and are not touched: with a horde of thousands, reading every entry each time one
/// weapon is freed would cost a cache miss per entry.
template <class List, class Renumber>
void CloseHoles(List& list, Renumber renumber) {
  auto hole = std::find(list.begin(), list.end(), nullptr);
  if (hole == list.end()) return;
  for (auto it = std::next(hole); it != list.end(); ++it) {
    if (*it == nullptr) continue;
    *hole = std::move(*it);
    renumber(*hole, static_cast<std::size_t>(hole - list.begin()));
    ++hole;
  }
  list.erase(hole, list.end());
}

}  // namespace bc
