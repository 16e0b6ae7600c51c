// The small scenes the tests share pass `barricade validate` as a designer's level would.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "tools/Runner.h"

namespace bc::test {
namespace {

TEST(SceneFiles, ThePlacedBoardSceneValidates) {
  RegisterAllClasses();
  std::ostringstream out, err;
  const std::string file = std::string(BARRICADE_SOURCE_DIR) + "/tests/scenes/board_placed.json";
  EXPECT_EQ(ValidateLevels({file}, "", out, err), 0) << err.str();
}

}  // namespace
}  // namespace bc::test
