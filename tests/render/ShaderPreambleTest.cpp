/*
 * Feeds ShaderPreamble version strings of the kind GL drivers report, and a null one, and checks
 * how the returned text starts and whether it sets a default float precision.
 */
#include "render/GlProgram.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

TEST(ShaderPreamble, ChoosesGlslEsOnOpenGlEsAndCoreOtherwise) {
  const struct {
    const char* glVersion;
    const char* firstLine;
  } cases[] = {
      {"OpenGL ES 3.2 Mesa 22.3.6", "#version 300 es\n"},
      {"OpenGL ES 3.0 (WebGL 2.0)", "#version 300 es\n"},
      {"4.5 (Core Profile) Mesa 22.3.6", "#version 330 core\n"},
      {"3.3.0 NVIDIA 535.0", "#version 330 core\n"},
      {nullptr, "#version 330 core\n"},
  };
  for (const auto& c : cases) {
    const std::string preamble = ShaderPreamble(c.glVersion);
    // Only the leading characters are compared, so more may follow the version line; GLSL wants
    // #version ahead of other statements.
    EXPECT_EQ(preamble.substr(0, std::string(c.firstLine).size()), c.firstLine) << (c.glVersion ? c.glVersion : "null");
    const bool es = std::string(c.firstLine).find(" es") != std::string::npos;
    EXPECT_EQ(preamble.find("precision highp float;") != std::string::npos, es) << "ES needs a default float precision";
  }
}

}  // namespace
}  // namespace bc
