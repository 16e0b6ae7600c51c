#include "render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <stb_perlin.h>

#include "render/PrimitiveGeometry.h"
#include "render/SunShadow.h"

namespace bc {

namespace {

// One source for four programs: with PLACED_ROUNDS the round shapes; with PLACED_BOXES the boxes;
// with GROUND the planes that lie on the ground (grained, matte, facing up); with GROUND and DECAL
// the marks blended over them. A software renderer runs the pixel shader for every pixel of the
// screen: each program does only what its pixels need, and what varies slowly (where a point falls
// in the sun's map) comes per vertex. Its drawing thread also runs every instance of an instanced
// draw as a draw of its own, a few microseconds each, which a horde's thousand boxes and hundreds
// of round parts make the longest part of a frame: those come instead as two meshes already placed
// in the world (SceneRenderer::PlaceBoxes, PlaceRound), the boxes as their corners alone with
// their faces' normals found per pixel. The planes, few and large, stay instanced.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
#ifdef PLACED_ROUNDS
layout(location = 1) in vec3 aNormal;
out vec3 vNormal;
#endif
#if !defined(PLACED_ROUNDS) && !defined(PLACED_BOXES)
layout(location = 2) in mat4 iModel;      // locations 2 to 5
#endif
// The colour is the same over an instance (or a placed box): not interpolated.
#ifdef DECAL
layout(location = 6) in vec4 iColor;
flat out vec4 vColor;
#else
layout(location = 6) in vec3 iColor;
flat out vec3 vColor;
#endif
uniform mat4 uViewProjection;
uniform mat4 uShadowLookup;
out vec3 vWorld;
out vec3 vShadow;
void main() {
#if defined(PLACED_ROUNDS) || defined(PLACED_BOXES)
  vec4 world = vec4(aPosition, 1.0);
#else
  vec4 world = iModel * vec4(aPosition, 1.0);
#endif
  vWorld = world.xyz;
  vShadow = (uShadowLookup * world).xyz;
#ifdef PLACED_ROUNDS
  vNormal = aNormal;
#endif
  vColor = iColor;
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kFragment = R"(
in vec3 vWorld;
in vec3 vShadow;
#ifdef DECAL
flat in vec4 vColor;
#else
flat in vec3 vColor;
#endif
#ifdef PLACED_ROUNDS
in vec3 vNormal;
#endif
uniform vec3 uEye;
uniform vec3 uSky;
uniform vec3 uSunDirection;
uniform sampler2D uGround;
uniform sampler2DShadow uShadow;
uniform float uShadowReach;
out vec4 fragColor;
// Powers by multiplying, and the eye's distance taken once: a software renderer's pow() is an
// exp2 of a log2.
void main() {
  vec3 eyeward = uEye - vWorld;
  float distance = length(eyeward);
  // In the sun unless a caster stands between: one filtered look-up in the sun's depth map (four
  // depths compared and blended), fading out toward the map's far edge. A shadow keeps a little
  // of the sun (light from the bright sky around it), which also softens the steps of its edge.
  float shade = mix(texture(uShadow, vShadow), 1.0, smoothstep(uShadowReach * 0.7, uShadowReach, distance));
  float sunlit = 0.3 + 0.7 * shade;
#ifdef GROUND
  // Facing the sky. One look-up of noise that holds four octaves: patches of worn and packed
  // earth with grit in them (no mip level to choose per pixel).
  float sun = uSunDirection.y * sunlit;
  vec3 ambient = (uSky * 0.9 + 0.1) * 0.55;
  vec3 base = vColor.rgb * (0.72 + 0.5 * texture(uGround, vWorld.xz * 0.11).r);
  vec3 lit = base * (ambient + vec3(1.0, 0.95, 0.85) * sun * 0.8);
#else
#ifdef PLACED_BOXES
  // A box's face is flat: its normal is across the way the point moves from pixel to pixel, turned
  // to the eye (only faces turned to the eye are drawn).
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  if (dot(n, eyeward) < 0.0) n = -n;
#else
  vec3 n = normalize(vNormal);
#endif
  float sun = max(dot(n, uSunDirection), 0.0) * sunlit;
  float skyward = 0.5 + 0.5 * n.y;
  vec3 ambient = mix(vec3(0.30, 0.27, 0.24), uSky * 0.9 + 0.1, skyward) * 0.55;
  vec3 toEye = eyeward / max(distance, 1e-6);
  float edge = 1.0 - max(dot(n, toEye), 0.0);
  float rim = edge * edge * edge * 0.25;
  float s = max(dot(reflect(-uSunDirection, n), toEye), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
  float shine = s8 * s8 * s8 * 0.25 * sunlit;  // the 24th power
  vec3 lit = vColor * (ambient + vec3(1.0, 0.95, 0.85) * sun * 0.8) + vec3(rim + shine);
#endif
  float fog = smoothstep(35.0, 110.0, distance);
#ifdef DECAL
  fragColor = vec4(mix(lit, uSky, fog), vColor.a);
#else
  fragColor = vec4(mix(lit, uSky, fog), 1.0);
#endif
}
)";

// The sun's depth map: where each caster stands along the sun's rays, nothing else.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 iModel;
uniform mat4 uSunViewProjection;
void main() { gl_Position = uSunViewProjection * (iModel * vec4(aPosition, 1.0)); }
)";

constexpr const char* kShadowFragment = R"(
void main() {}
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

/// Hands `bytes` over to the buffer bound at `target`, whose storage (`capacity` bytes) is kept
/// while it is large enough: a software renderer would otherwise allocate (and fault in) fresh
/// memory for every buffer of every frame.
void UploadKept(GLenum target, long& capacity, const void* data, long bytes) {
  if (bytes > capacity) {
    capacity = bytes * 2;
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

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
  for (unsigned& target : shadowTargets_)
    if (target) glDeleteFramebuffers(1, &target);
  for (unsigned& map : shadowMaps_)
    if (map) glDeleteTextures(1, &map);
  auto free = [](GpuMesh& m, bool ownsVertices) {
    if (!m.vao) return;
    if (ownsVertices) {
      const GLuint buffers[] = {m.vertices, m.indices};
      glDeleteBuffers(2, buffers);
    }
    glDeleteBuffers(1, &m.instances);
    glDeleteVertexArrays(1, &m.vao);
  };
  for (GpuMesh& m : meshes_) free(m, true);
  for (GpuMesh& m : shadowMeshes_) free(m, false);
  free(decalMesh_, false);
  if (sunBox_.vertices) {
    const GLuint buffers[] = {sunBox_.vertices, sunBox_.indices};
    glDeleteBuffers(2, buffers);
  }
  for (GpuMesh* placed : {&placedBoxes_, &placedRounds_}) {
    if (!placed->vao) continue;
    const GLuint buffers[] = {placed->vertices, placed->indices};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &placed->vao);
  }
}

bool SceneRenderer::Init(std::string& error) {
  auto with = [](const char* defines, const char* body) { return std::string(defines) + body; };
  const std::string groundVertex = with("#define GROUND\n", kVertex), groundFragment = with("#define GROUND\n", kFragment);
  const std::string decalVertex = with("#define GROUND\n#define DECAL\n", kVertex);
  const std::string decalFragment = with("#define GROUND\n#define DECAL\n", kFragment);
  const std::string boxVertex = with("#define PLACED_BOXES\n", kVertex), boxFragment = with("#define PLACED_BOXES\n", kFragment);
  const std::string roundVertex = with("#define PLACED_ROUNDS\n", kVertex), roundFragment = with("#define PLACED_ROUNDS\n", kFragment);
  if (!rounds_.Build(roundVertex.c_str(), roundFragment.c_str(), error) || !boxes_.Build(boxVertex.c_str(), boxFragment.c_str(), error) ||
      !ground_.Build(groundVertex.c_str(), groundFragment.c_str(), error) ||
      !decal_.Build(decalVertex.c_str(), decalFragment.c_str(), error) ||
      !shadow_.Build(kShadowVertex, kShadowFragment, error) || !sky_.Build(kSkyVertex, kSkyFragment, error))
    return false;
  glGenVertexArrays(1, &skyVao_);
  MakeGroundTexture();
  MakeShadowMap();
  MakePlacedBoxes();
  MakePlacedRounds();
  for (std::size_t k = 0; k < kMeshKindCount; ++k) {
    const auto kind = static_cast<MeshKind>(k);
    const std::size_t details = IsRound(kind) ? kDetailCount : 1;
    if (IsRound(kind))  // placed each frame (PlaceRound)
      for (std::size_t d = 0; d < details; ++d) roundMeshes_[k][d] = MeshFor(kind, kTessellations[d]);
    // On the GPU: the planes, and the coarsest round meshes for the sun's map.
    if (kind == MeshKind::plane || IsRound(kind)) meshes_[k] = Upload(MeshFor(kind, kTessellations[details - 1]));
    // The sun sees every caster at its coarsest: a shadow shows no facets.
    if (kind == MeshKind::box) {
      sunBox_ = UploadBuffers(PrimitiveGeometry::BoxCorners());  // depth needs no face of its own
      shadowMeshes_[k] = ShareVertices(sunBox_, InstanceLayout::sunOnly);
    } else if (kind != MeshKind::plane) {
      shadowMeshes_[k] = ShareVertices(meshes_[k], InstanceLayout::sunOnly);
    }
  }
  decalMesh_ = ShareVertices(meshes_[static_cast<std::size_t>(MeshKind::plane)], InstanceLayout::withAlpha);
  return true;
}

void SceneRenderer::MakeShadowMap() {
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  for (std::size_t k = 0; k < shadowMaps_.size(); ++k) {
    glGenTextures(1, &shadowMaps_[k]);
    glBindTexture(GL_TEXTURE_2D, shadowMaps_[k]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapSide, kShadowMapSide, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);  // with the comparison: four depths blended
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowTargets_[k]);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTargets_[k]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMaps_[k], 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  ClearShadowMaps();
}

// Nothing casts a shadow until a frame has drawn a map.
void SceneRenderer::ClearShadowMaps() {
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glDepthMask(GL_TRUE);
  for (const unsigned target : shadowTargets_) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

SceneRenderer::GpuMesh SceneRenderer::Upload(const MeshData& mesh) const {
  return ShareVertices(UploadBuffers(mesh), InstanceLayout::lit);
}

SceneRenderer::GpuMesh SceneRenderer::UploadBuffers(const MeshData& mesh) const {
  GpuMesh m;
  m.indexCount = static_cast<int>(mesh.indices.size());
  glGenBuffers(1, &m.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  return m;
}

SceneRenderer::GpuMesh SceneRenderer::ShareVertices(const GpuMesh& source, InstanceLayout layout) const {
  GpuMesh m;
  m.vertices = source.vertices;
  m.indices = source.indices;
  m.indexCount = source.indexCount;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  if (layout != InstanceLayout::sunOnly) {
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glGenBuffers(1, &m.instances);
  glBindBuffer(GL_ARRAY_BUFFER, m.instances);
  const auto stride = static_cast<GLsizei>(layout == InstanceLayout::sunOnly ? sizeof(Mat4) : sizeof(GpuInstance));
  for (GLuint column = 0; column < 4; ++column)
    InstanceAttribute(2 + column, 4, column * 4 * sizeof(float), stride);
  if (layout != InstanceLayout::sunOnly)
    InstanceAttribute(6, layout == InstanceLayout::withAlpha ? 4 : 3, offsetof(GpuInstance, color), stride);
  glBindVertexArray(0);
  return m;
}

void SceneRenderer::Draw(const ShapeCollector& shapes, const SceneView& view) {
  const Mat4 viewProjection = view.projection * view.view;
  const Vec3 towardSun = Normalize(Vec3(0.35f, 0.85f, -0.4f));
  // Lit by the map drawn last (a frame or two behind: nothing moves that fast); every second frame
  // this frame's casters go into the other one, after the scene.
  const std::size_t lit = latestMap_, next = lit ^ 1;
  const bool drawMap = frames_++ % kShadowMapEvery == 0;
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The camera's view mirrors z, so faces that wind counter-clockwise in the world wind
  // clockwise on the screen.
  glFrontFace(GL_CW);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMaps_[lit]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, groundTexture_);
  for (const GlProgram* program : {&rounds_, &boxes_, &ground_, &decal_}) {
    program->Use();
    program->Set("uViewProjection", viewProjection);
    program->Set("uEye", view.eye);
    program->Set("uSky", view.sky);
    program->Set("uSunDirection", towardSun);
    program->Set("uGround", 0);
    program->Set("uShadow", 1);
    program->Set("uShadowLookup", ShadowLookup(sunMatrices_[lit]));
    program->Set("uShadowReach", kShadowReach);
  }
  if (!staged_) Stage(shapes, view);
  staged_ = false;
  DrawPlacedBoxes();
  DrawPlacedRounds();
  ground_.Use();
  DrawGroup(meshes_[static_cast<std::size_t>(MeshKind::plane)], groundPlanes_);
  DrawDecals();
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_CULL_FACE);
  DrawSky(view);
  // After the scene, which the software renderer then shades while the map is drawn; switching
  // to the map's target first would make it finish the map before starting on the scene.
  if (!drawMap) return;
  sunMatrices_[next] = SunViewProjection(viewProjection, towardSun, kShadowReach, kShadowMapSide);
  DrawShadowMap(shapes, sunMatrices_[next], next);
  latestMap_ = next;
}

// Marks on the ground, blended over it after everything opaque: their depth is not written, so
// two marks overlapping darken each other.
void SceneRenderer::DrawDecals() {
  if (decals_.empty()) return;
  decal_.Use();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawGroup(decalMesh_, decals_);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::DrawShadowMap(const ShapeCollector& shapes, const Mat4& sun, std::size_t map) {
  GLint previousTarget = 0;
  GLint previousViewport[4] = {};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousTarget);
  glGetIntegerv(GL_VIEWPORT, previousViewport);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowTargets_[map]);
  glViewport(0, 0, kShadowMapSide, kShadowMapSide);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // The sides turned away from the sun: the lit sides then never shade themselves, and a small
  // slope-scaled offset keeps the edges clean.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CCW);  // the sun's view does not mirror
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  shadow_.Use();
  shadow_.Set("uSunViewProjection", sun);
  const ViewVolume volume(sun);
  for (std::size_t k = 0; k < kMeshKindCount; ++k) {
    if (static_cast<MeshKind>(k) == MeshKind::plane) continue;
    sunStaging_.clear();
    for (const Mat4& model : shapes.Casters(static_cast<MeshKind>(k)))
      if (volume.Sees(Vec3(model[3]), ExtentOf(model).radius)) sunStaging_.push_back(model);
    DrawGroup(shadowMeshes_[k], sunStaging_);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousTarget));
  glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
}

void SceneRenderer::Stage(const ShapeCollector& shapes, const SceneView& view) {
  roundVertices_.clear();
  roundIndices_.clear();
  for (std::size_t k = 0; k < kMeshKindCount; ++k) {
    const auto kind = static_cast<MeshKind>(k);
    if (kind == MeshKind::box)
      PlaceBoxes(shapes.Instances(kind), view);
    else
      Sort(kind, shapes.Instances(kind), view);
  }
  staged_ = true;
}

void SceneRenderer::MakePlacedRounds() {
  glGenVertexArrays(1, &placedRounds_.vao);
  glBindVertexArray(placedRounds_.vao);
  glGenBuffers(1, &placedRounds_.vertices);
  glGenBuffers(1, &placedRounds_.indices);
  glBindBuffer(GL_ARRAY_BUFFER, placedRounds_.vertices);
  const auto stride = static_cast<GLsizei>(sizeof(PlacedVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(PlacedVertex, normal)));
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(PlacedVertex, color)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, placedRounds_.indices);
  glBindVertexArray(0);
}

void SceneRenderer::PlaceRound(const MeshData& mesh, const Mat4& model, const Vec3& color) {
  // The normal through the inverse transpose of the model's turn and stretch without inverting
  // it: along each column, divided by that column's squared length (exact for a turn and a
  // stretch).
  const glm::mat3 m(model);
  const Vec3 stretch = glm::max(Vec3(glm::dot(m[0], m[0]), glm::dot(m[1], m[1]), glm::dot(m[2], m[2])), Vec3(1e-8f));
  const auto first = static_cast<std::uint32_t>(roundVertices_.size());
  for (const MeshVertex& v : mesh.vertices) {
    const Vec3 p(model * glm::vec4(v.position, 1.0f));
    const Vec3 n = m * (v.normal / stretch);
    roundVertices_.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {color.x, color.y, color.z}});
  }
  for (const std::uint32_t i : mesh.indices) roundIndices_.push_back(first + i);
}

void SceneRenderer::DrawPlacedRounds() {
  if (roundIndices_.empty()) return;
  rounds_.Use();
  glBindVertexArray(placedRounds_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, placedRounds_.vertices);
  UploadKept(GL_ARRAY_BUFFER, placedRounds_.instanceBytes, roundVertices_.data(),
             static_cast<long>(roundVertices_.size() * sizeof(PlacedVertex)));
  UploadKept(GL_ELEMENT_ARRAY_BUFFER, roundIndexBytes_, roundIndices_.data(),
             static_cast<long>(roundIndices_.size() * sizeof(std::uint32_t)));
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(roundIndices_.size()), GL_UNSIGNED_INT, nullptr);
}

void SceneRenderer::MakePlacedBoxes() {
  const MeshData corners = PrimitiveGeometry::BoxCorners();
  for (std::size_t c = 0; c < kBoxCorners; ++c) boxCorners_[c] = corners.vertices[c].position;
  for (std::size_t i = 0; i < kBoxIndices; ++i) boxIndices_[i] = corners.indices[i];
  glGenVertexArrays(1, &placedBoxes_.vao);
  glBindVertexArray(placedBoxes_.vao);
  glGenBuffers(1, &placedBoxes_.vertices);
  glGenBuffers(1, &placedBoxes_.indices);
  glBindBuffer(GL_ARRAY_BUFFER, placedBoxes_.vertices);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PlacedCorner), nullptr);
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, sizeof(PlacedCorner), reinterpret_cast<const void*>(offsetof(PlacedCorner, color)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, placedBoxes_.indices);
  glBindVertexArray(0);
}

void SceneRenderer::PlaceBoxes(const std::vector<ShapeInstance>& instances, const SceneView& view) {
  placedCorners_.clear();
  const ViewVolume volume(view.projection * view.view);
  for (const ShapeInstance& i : instances) {
    if (!volume.Sees(Vec3(i.model[3]), ExtentOf(i.model).radius)) continue;
    for (const Vec3& corner : boxCorners_) {
      const Vec3 p(i.model * glm::vec4(corner, 1.0f));
      placedCorners_.push_back({{p.x, p.y, p.z}, {i.color.x, i.color.y, i.color.z}});
    }
  }
}

void SceneRenderer::DrawPlacedBoxes() {
  const std::size_t boxes = placedCorners_.size() / kBoxCorners;
  if (boxes == 0) return;
  boxes_.Use();
  glBindVertexArray(placedBoxes_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, placedBoxes_.vertices);
  UploadKept(GL_ARRAY_BUFFER, placedBoxes_.instanceBytes, placedCorners_.data(),
             static_cast<long>(placedCorners_.size() * sizeof(PlacedCorner)));
  if (boxes > indexedBoxes_) {  // the same twelve triangles for every box, each over its own corners
    indexedBoxes_ = boxes * 2;
    std::vector<std::uint32_t> indices(indexedBoxes_ * kBoxIndices);
    for (std::size_t b = 0; b < indexedBoxes_; ++b)
      for (std::size_t i = 0; i < kBoxIndices; ++i)
        indices[b * kBoxIndices + i] = static_cast<std::uint32_t>(b * kBoxCorners) + boxIndices_[i];
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  }
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(boxes * kBoxIndices), GL_UNSIGNED_INT, nullptr);
}

void SceneRenderer::Sort(MeshKind kind, const std::vector<ShapeInstance>& instances, const SceneView& view) {
  if (kind == MeshKind::plane) {
    groundPlanes_.clear();
    decals_.clear();
  }
  const ViewVolume volume(view.projection * view.view);
  // A shape's width over its distance, times this, is about its width in pixels.
  const float pixelsPerSlope = view.projection[1][1] * view.pixelsHigh * 0.5f;
  const bool round = IsRound(kind);
  for (const ShapeInstance& i : instances) {
    const Vec3 centre(i.model[3]);
    const ModelExtent extent = ExtentOf(i.model);
    if (!volume.Sees(centre, extent.radius)) continue;
    const float distance = std::max(Distance(centre, view.eye), 1e-3f);
    if (round) {
      const Detail detail = DetailFor(extent.width / distance * pixelsPerSlope);
      PlaceRound(roundMeshes_[static_cast<std::size_t>(kind)][static_cast<std::size_t>(detail)], i.model, i.color);
      continue;
    }
    GpuInstance& g = i.alpha < 1.0f ? decals_.emplace_back() : groundPlanes_.emplace_back();
    std::memcpy(g.model, glm::value_ptr(i.model), sizeof g.model);
    std::memcpy(g.color, glm::value_ptr(i.color), sizeof(float) * 3);
    g.color[3] = i.alpha;
  }
  if (kind == MeshKind::plane) HighestFirst(groundPlanes_);
}

void SceneRenderer::HighestFirst(std::vector<GpuInstance>& planes) {
  // Ground planes lie one over another (a path on the field, the board's bed on the path). Seen
  // from above, the highest hides the others: drawn first, it lets the depth test skip the
  // pixels of those under it before they are shaded, instead of shading the ground three times.
  constexpr int kHeight = 13;  // the model matrix's translation y, column-major
  std::stable_sort(planes.begin(), planes.end(),
                   [](const GpuInstance& a, const GpuInstance& b) { return a.model[kHeight] > b.model[kHeight]; });
}

template <typename Instance>
void SceneRenderer::DrawGroup(GpuMesh& mesh, const std::vector<Instance>& instances) {
  if (instances.empty()) return;
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
  UploadKept(GL_ARRAY_BUFFER, mesh.instanceBytes, instances.data(), static_cast<long>(instances.size() * sizeof(Instance)));
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(instances.size()));
}

}  // namespace bc
