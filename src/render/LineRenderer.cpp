/*
 * Draws a list of coloured line segments in one call, from a buffer that is filled anew each time.
 * Init must succeed before the first Draw that has segments: it builds the program and records the
 * vertex layout in the vertex array, which Draw then only binds. Both need a current GL context.
 */
#include "render/LineRenderer.h"

#include <epoxy/gl.h>

namespace bc {

namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aColor;
uniform mat4 uViewProjection;
out vec3 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

}  // namespace

LineRenderer::~LineRenderer() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool LineRenderer::Init(std::string& error) {
  if (!program_.Build(kVertex, kFragment, error)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // The buffer must be bound before the attribute pointers are set, as each pointer records the
  // buffer bound at that time.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        reinterpret_cast<const void*>(offsetof(LineVertex, color)));
  glBindVertexArray(0);
  return true;
}

void LineRenderer::Draw(const std::vector<LineVertex>& segments, const Mat4& viewProjection) {
  if (segments.empty()) return;
  program_.Use();
  program_.Set("uViewProjection", viewProjection);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(segments.size() * sizeof(LineVertex)), segments.data(),
               GL_STREAM_DRAW);
  // Radii are for reading, so they show through the ground and the models.
  glDisable(GL_DEPTH_TEST);
  // The count is in vertices, not segments: 4 vertices give 2 lines, and GL ignores an odd one at
  // the end.
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(segments.size()));
  // Depth testing is on after every draw, whatever it was before; an empty list leaves it as it
  // was.
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

}  // namespace bc
