#pragma once
#include <cstdint>
#include <string_view>

#include "platform/Registry.h"

namespace bc {

/// The four swipe directions the tutorial hand can show.
enum class AnimDirection : std::int32_t { up = 0, down = 1, left = 2, right = 3 };

template <>
struct EnumNames<AnimDirection> {
  static constexpr std::string_view names[] = {"up", "down", "left", "right"};
};

}  // namespace bc
