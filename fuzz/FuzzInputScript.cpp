// libFuzzer target: an input script (`barricade run --input FILE`, docs/input.md).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  bc::InputScript::Parse(text, "fuzzed.input", 720, 1280, errors);
  return 0;
}
