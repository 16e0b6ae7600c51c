#pragma once
#include <string>

#include "platform/Math.h"

namespace bc {

/// A linked OpenGL shader program. Needs a current GL context for its whole life.
/// What goes before every shader of ours for a context whose GL_VERSION string is `glVersion`:
/// GLSL ES 3.00 with high float precision on OpenGL ES (and WebGL 2), GLSL 3.30 core otherwise.
/// One source serves both: the shaders keep to what the two have in common.
std::string ShaderPreamble(const char* glVersion);

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links sources written without a version line: the line that fits the current
  /// context (ShaderPreamble) goes before each. False with the driver's message in `error`.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
  void Use() const;
  void Set(const char* name, const Mat4& value) const;
  void Set(const char* name, const Vec3& value) const;
  void Set(const char* name, float value) const;
  void Set(const char* name, int value) const;

 private:
  int Location(const char* name) const;
  unsigned id_ = 0;
};

}  // namespace bc
