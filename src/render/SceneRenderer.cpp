#include "render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <stb_perlin.h>

#include "render/PrimitiveGeometry.h"

namespace bc {

namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;      // locations 2 to 5
layout(location = 6) in mat3 iNormal;     // locations 6 to 8
layout(location = 9) in vec3 iColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColor;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = iNormal * aNormal;
  vColor = iColor;
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vColor;
uniform vec3 uEye;
uniform vec3 uSky;
uniform vec3 uSunDirection;
uniform sampler2D uGround;
uniform int uTextured;  // 1 while ground planes are drawn
out vec4 fragColor;
// Powers by multiplying, and the eye's distance taken once: a software renderer runs this for
// every pixel, and its pow() is an exp2 of a log2.
void main() {
  vec3 n = normalize(vNormal);
  float sun = max(dot(n, uSunDirection), 0.0);
  float skyward = 0.5 + 0.5 * n.y;
  vec3 ambient = mix(vec3(0.30, 0.27, 0.24), uSky * 0.9 + 0.1, skyward) * 0.55;
  vec3 eyeward = uEye - vWorld;
  float distance = length(eyeward);
  vec3 toEye = eyeward / max(distance, 1e-6);
  float edge = 1.0 - max(dot(n, toEye), 0.0);
  float rim = edge * edge * edge * 0.25;
  float s = max(dot(reflect(-uSunDirection, n), toEye), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
  float shine = s8 * s8 * s8 * 0.25;  // the 24th power
  vec3 base = vColor;
  if (uTextured == 1) {
    // One look-up of noise that holds four octaves: patches of worn and packed earth with grit
    // in them. (A software renderer pays for every texel it filters, on most of the screen.)
    base *= 0.72 + 0.5 * texture(uGround, vWorld.xz * 0.11).r;
  }
  vec3 lit = base * (ambient + vec3(1.0, 0.95, 0.85) * sun * 0.8) + vec3(rim + shine);
  float fog = smoothstep(35.0, 110.0, distance);
  fragColor = vec4(mix(lit, uSky, fog), 1.0);
}
)";

// A triangle that covers the screen, made from the vertex number alone.
constexpr const char* kSkyVertex = R"(
out float vHeight;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vHeight = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in float vHeight;
uniform vec3 uSky;
uniform vec3 uZenith;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uSky, uZenith, smoothstep(0.35, 1.0, vHeight)), 1.0); }
)";

constexpr int kGroundTextureSide = 128;

/// Rings and segments of round meshes at each detail, from the full mesh down.
struct Tessellation {
  int sphereRings;
  int roundSegments;
};
constexpr std::array<Tessellation, kDetailCount> kTessellations{{{14, 24}, {8, 14}, {5, 9}, {3, 6}}};

MeshData MeshFor(MeshKind kind, Tessellation t) {
  switch (kind) {
    case MeshKind::box: return PrimitiveGeometry::Box();
    case MeshKind::sphere: return PrimitiveGeometry::Sphere(t.sphereRings, t.roundSegments);
    case MeshKind::cylinder: return PrimitiveGeometry::Cylinder(t.roundSegments);
    case MeshKind::cone: return PrimitiveGeometry::Cone(t.roundSegments);
    case MeshKind::plane: return PrimitiveGeometry::Plane();
  }
  return {};
}

bool IsRound(MeshKind kind) { return kind == MeshKind::sphere || kind == MeshKind::cylinder || kind == MeshKind::cone; }

void InstanceAttribute(GLuint location, GLint components, std::size_t offset, GLsizei stride) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(location, 1);
}

}  // namespace

void SceneRenderer::MakeGroundTexture() {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kGroundTextureSide * kGroundTextureSide));
  for (int y = 0; y < kGroundTextureSide; ++y)
    for (int x = 0; x < kGroundTextureSide; ++x) {
      float n = 0.0f, weight = 0.5f;
      for (int octave = 4; octave <= 32; octave *= 2, weight *= 0.5f) {
        const float u = static_cast<float>(x) / kGroundTextureSide * static_cast<float>(octave);
        const float v = static_cast<float>(y) / kGroundTextureSide * static_cast<float>(octave);
        n += weight * stb_perlin_noise3(u, v, 0.5f, octave, octave, 0);  // wraps: the texture tiles
      }
      pixels[static_cast<std::size_t>(y * kGroundTextureSide + x)] =
          static_cast<std::uint8_t>(std::clamp(0.5f + n, 0.0f, 1.0f) * 255.0f);
    }
  glGenTextures(1, &groundTexture_);
  glBindTexture(GL_TEXTURE_2D, groundTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kGroundTextureSide, kGroundTextureSide, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());

  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);  // no mip level to choose per pixel: low-contrast noise barely shimmers
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Drawn after the scene at the far plane, with the depth test: only the pixels nothing else
// covered are shaded.
void SceneRenderer::DrawSky(const SceneView& view) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  sky_.Use();
  sky_.Set("uSky", view.sky);
  sky_.Set("uZenith", view.sky * Vec3(0.45f, 0.6f, 0.95f) + Vec3(0.0f, 0.02f, 0.08f));
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

SceneRenderer::~SceneRenderer() {
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  if (groundTexture_) glDeleteTextures(1, &groundTexture_);
  for (auto& kind : meshes_)
    for (GpuMesh& m : kind) {
      if (!m.vao) continue;
      const GLuint buffers[] = {m.vertices, m.indices, m.instances};
      glDeleteBuffers(3, buffers);
      glDeleteVertexArrays(1, &m.vao);
    }
}

bool SceneRenderer::Init(std::string& error) {
  if (!program_.Build(kVertex, kFragment, error) || !sky_.Build(kSkyVertex, kSkyFragment, error)) return false;
  glGenVertexArrays(1, &skyVao_);
  MakeGroundTexture();
  for (std::size_t k = 0; k < kMeshKindCount; ++k) {
    const auto kind = static_cast<MeshKind>(k);
    const std::size_t details = IsRound(kind) ? kDetailCount : 1;
    for (std::size_t d = 0; d < details; ++d) meshes_[k][d] = Upload(MeshFor(kind, kTessellations[d]));
  }
  return true;
}

SceneRenderer::GpuMesh SceneRenderer::Upload(const MeshData& mesh) const {
  GpuMesh m;
  m.indexCount = static_cast<int>(mesh.indices.size());
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glGenBuffers(1, &m.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.instances);
  glBindBuffer(GL_ARRAY_BUFFER, m.instances);
  constexpr auto stride = static_cast<GLsizei>(sizeof(GpuInstance));
  for (GLuint column = 0; column < 4; ++column)
    InstanceAttribute(2 + column, 4, offsetof(GpuInstance, model) + column * 4 * sizeof(float), stride);
  for (GLuint column = 0; column < 3; ++column)
    InstanceAttribute(6 + column, 3, offsetof(GpuInstance, normal) + column * 3 * sizeof(float), stride);
  InstanceAttribute(9, 3, offsetof(GpuInstance, color), stride);
  glBindVertexArray(0);
  return m;
}

void SceneRenderer::Draw(const ShapeCollector& shapes, const SceneView& view) {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The camera's view mirrors z, so faces that wind counter-clockwise in the world wind
  // clockwise on the screen.
  glFrontFace(GL_CW);
  program_.Use();
  program_.Set("uViewProjection", view.projection * view.view);
  program_.Set("uEye", view.eye);
  program_.Set("uSky", view.sky);
  program_.Set("uSunDirection", Normalize(Vec3(0.35f, 0.85f, -0.4f)));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, groundTexture_);
  program_.Set("uGround", 0);
  for (std::size_t k = 0; k < kMeshKindCount; ++k) {
    const auto kind = static_cast<MeshKind>(k);
    program_.Set("uTextured", kind == MeshKind::plane ? 1 : 0);
    Sort(kind, shapes.Instances(kind), view);
    for (std::size_t d = 0; d < kDetailCount; ++d) DrawGroup(meshes_[k][d], staging_[d]);
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_CULL_FACE);
  DrawSky(view);
}

void SceneRenderer::Sort(MeshKind kind, const std::vector<ShapeInstance>& instances, const SceneView& view) {
  for (auto& group : staging_) group.clear();
  const ViewVolume volume(view.projection * view.view);
  // A shape's width over its distance, times this, is about its width in pixels.
  const float pixelsPerSlope = view.projection[1][1] * view.pixelsHigh * 0.5f;
  const bool round = IsRound(kind);
  for (const ShapeInstance& i : instances) {
    const Vec3 centre(i.model[3]);
    const ModelExtent extent = ExtentOf(i.model);
    if (!volume.Sees(centre, extent.radius)) continue;
    const float distance = std::max(Distance(centre, view.eye), 1e-3f);
    const Detail detail = round ? DetailFor(extent.width / distance * pixelsPerSlope) : Detail::full;
    const glm::mat3 linear(i.model);
    // A model squashed flat along an axis has no inverse; its own matrix still turns normals.
    const glm::mat3 normal = std::fabs(glm::determinant(linear)) > 1e-12f ? glm::inverseTranspose(linear) : linear;
    GpuInstance& g = staging_[static_cast<std::size_t>(detail)].emplace_back();
    std::memcpy(g.model, glm::value_ptr(i.model), sizeof g.model);
    std::memcpy(g.normal, glm::value_ptr(normal), sizeof g.normal);
    std::memcpy(g.color, glm::value_ptr(i.color), sizeof g.color);
  }
  if (kind == MeshKind::plane) HighestFirst(staging_[static_cast<std::size_t>(Detail::full)]);
}

void SceneRenderer::HighestFirst(std::vector<GpuInstance>& planes) {
  // Ground planes lie one over another (a path on the field, the board's bed on the path). Seen
  // from above, the highest hides the others: drawn first, it lets the depth test skip the
  // pixels of those under it before they are shaded, instead of shading the ground three times.
  constexpr int kHeight = 13;  // the model matrix's translation y, column-major
  std::stable_sort(planes.begin(), planes.end(),
                   [](const GpuInstance& a, const GpuInstance& b) { return a.model[kHeight] > b.model[kHeight]; });
}

void SceneRenderer::DrawGroup(GpuMesh& mesh, const std::vector<GpuInstance>& instances) {
  if (instances.empty()) return;
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
  // The buffer keeps its storage while it is large enough: a software renderer would otherwise
  // allocate (and fault in) fresh memory for every group of every frame.
  const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(GpuInstance));
  if (bytes > mesh.instanceBytes) {
    mesh.instanceBytes = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, mesh.instanceBytes, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(instances.size()));
}

}  // namespace bc
