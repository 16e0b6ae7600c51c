#pragma once
#include <string>
#include <vector>

#include "platform/Math.h"
#include "render/GlProgram.h"

namespace bc {

struct LineVertex {
  Vec3 position{0.0f};
  Vec3 color{1.0f};
};

/// Draws coloured line segments in world space (the designer overlay), over the scene.
class LineRenderer {
 public:
  LineRenderer() = default;
  ~LineRenderer();
  LineRenderer(const LineRenderer&) = delete;
  LineRenderer& operator=(const LineRenderer&) = delete;

  bool Init(std::string& error);
  /// Pairs of vertices, one segment each.
  void Draw(const std::vector<LineVertex>& segments, const Mat4& viewProjection);

 private:
  GlProgram program_;
  unsigned vao_ = 0;
  unsigned vbo_ = 0;
};

}  // namespace bc
