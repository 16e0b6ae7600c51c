#pragma once
#include <cstdint>
#include <string_view>

#include "platform/Registry.h"

namespace bc {

/// The board's input gate: pieces accept presses and drags only while it is `move`.
enum class GameState : std::int32_t { wait = 0, move = 1 };

template <>
struct EnumNames<GameState> {
  static constexpr std::string_view names[] = {"wait", "move"};
};

}  // namespace bc
