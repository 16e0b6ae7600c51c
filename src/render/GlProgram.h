#pragma once
#include <string>

#include "platform/Math.h"

namespace bc {

/// A linked OpenGL shader program. Needs a current GL context for its whole life.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false with the driver's message in `error`.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
  void Use() const;
  void Set(const char* name, const Mat4& value) const;
  void Set(const char* name, const Vec3& value) const;
  void Set(const char* name, float value) const;

 private:
  int Location(const char* name) const;
  unsigned id_ = 0;
};

}  // namespace bc
