// libFuzzer target: a level file as `barricade validate` reads it, the loader and then the level
// checks. Any crash, sanitizer report, leak or hang is a finding; errors are the expected answer.
// The text is read as if it stood in levels/, so the shipped template libraries can be included.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "GameClasses.h"
#include "tools/LevelChecks.h"
#include "platform/LevelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (bc::RegisterAllClasses(), true);
  (void)registered;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  bc::LevelLoader loader;
  loader.SetLevelsDir(BARRICADE_SOURCE_DIR "/levels");
  if (auto scene = loader.Parse(text, BARRICADE_SOURCE_DIR "/levels/fuzzed.json", errors)) bc::ReviewLevel(*scene);
  return 0;
}
