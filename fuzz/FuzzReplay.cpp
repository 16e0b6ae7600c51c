// libFuzzer target: a replay file (`barricade run --replay FILE`, docs/replays.md).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  bc::Replay::Parse(text, "fuzzed.replay", error);
  return 0;
}
