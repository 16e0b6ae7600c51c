// The unit meshes: closed where they should be, facing outwards, and exactly the unit size that
// a shape's size scales.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "render/PrimitiveGeometry.h"

namespace bc::test {
namespace {

// A mesh to build and the box it should fill. The builder is a function, so each test makes its
// own mesh when it runs.
struct MeshCase {
  std::string name;
  std::function<MeshData()> build;
  Vec3 low, high;  // expected bounds
};

// GoogleTest finds this by argument lookup and uses it to show a failing case by name instead of
// dumping the bytes of the struct.
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class UnitMesh : public ::testing::TestWithParam<MeshCase> {};

TEST_P(UnitMesh, FillsTheUnitBoundsExactly) {
  const MeshData mesh = GetParam().build();
  ASSERT_FALSE(mesh.vertices.empty());
  // The bounds start inside out, so the first vertex replaces both of them. The mesh must not be
  // empty, which the assertion above ensures.
  Vec3 low(1e9f), high(-1e9f);
  for (const MeshVertex& v : mesh.vertices) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
  }
  // Both ends are compared on every axis. A mesh that is merely too small fails as surely as one
  // that sticks out, and one shifted off centre fails as well.
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(low[axis], GetParam().low[axis], 1e-5f) << "axis " << axis;
    EXPECT_NEAR(high[axis], GetParam().high[axis], 1e-5f) << "axis " << axis;
  }
}

TEST_P(UnitMesh, EveryTriangleWindsCounterClockwiseSeenFromItsNormalsAndFacesOutwards) {
  const MeshData mesh = GetParam().build();
  // The loop below reads three indices at a time, so a leftover index would run past the end of
  // the list.
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    // The bounds-checked at() turns an index beyond the vertex list into an exception, and so a
    // failed test, instead of a read of stray memory.
    const MeshVertex& a = mesh.vertices.at(mesh.indices[t]);
    const MeshVertex& b = mesh.vertices.at(mesh.indices[t + 1]);
    const MeshVertex& c = mesh.vertices.at(mesh.indices[t + 2]);
    // The cross product points to the side from which a, b, c run counter-clockwise, and its
    // length is twice the triangle's area. A length near zero therefore means that corners
    // coincide or lie on one line.
    const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
    // The sum needs no normalising since only the sign of the dot product matters. Summing also
    // suits curved shapes, where the three normals differ from one another.
    const Vec3 normals = a.normal + b.normal + c.normal;
    EXPECT_GT(glm::dot(face, normals), 0.0f) << "triangle " << t / 3 << " winds against its normals";
    // Convex shapes around the origin: the face points away from the centre (the plane: up).
    const Vec3 centre = (a.position + b.position + c.position) / 3.0f;
    // The plane passes through the origin, so the centre of its triangles lies within it and the
    // dot product with the face would be zero. It needs a fixed direction instead.
    const Vec3 outwards = GetParam().name == "plane" ? Vec3(0, 1, 0) : centre;
    EXPECT_GT(glm::dot(face, outwards), 0.0f) << "triangle " << t / 3 << " faces inwards";
  }
}

TEST_P(UnitMesh, NormalsAreUnitLength) {
  for (const MeshVertex& v : GetParam().build().vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, UnitMesh,
    ::testing::Values(MeshCase{"box", [] { return PrimitiveGeometry::Box(); }, Vec3(-0.5f), Vec3(0.5f)},
                      MeshCase{"boxCorners", [] { return PrimitiveGeometry::BoxCorners(); }, Vec3(-0.5f), Vec3(0.5f)},
                      MeshCase{"sphere", [] { return PrimitiveGeometry::Sphere(8, 16); }, Vec3(-0.5f), Vec3(0.5f)},
                      MeshCase{"cylinder", [] { return PrimitiveGeometry::Cylinder(16); }, Vec3(-0.5f), Vec3(0.5f)},
                      MeshCase{"cone", [] { return PrimitiveGeometry::Cone(16); }, Vec3(-0.5f), Vec3(0.5f)},
                      MeshCase{"plane", [] { return PrimitiveGeometry::Plane(); }, Vec3(-0.5f, 0, -0.5f),
                               Vec3(0.5f, 0, 0.5f)}),
    [](const ::testing::TestParamInfo<MeshCase>& p) { return p.param.name; });

// The renderer culls with glFrontFace(GL_CW): a face turned to the camera must wind clockwise
// once the camera's view (which mirrors z) and projection have placed it on the screen.
TEST(UnitMeshes, TheBoxOfSharedCornersIsTheBoxWithEightVertices) {
  const MeshData corners = PrimitiveGeometry::BoxCorners(), box = PrimitiveGeometry::Box();
  EXPECT_EQ(corners.vertices.size(), 8u);
  // Equal lengths make it valid to walk both index lists with one counter below. Comparing
  // position by position then proves the same triangles in the same order with the same winding,
  // not just the same set of corners.
  ASSERT_EQ(corners.indices.size(), box.indices.size());
  for (std::size_t i = 0; i < box.indices.size(); ++i)
    EXPECT_EQ(corners.vertices[corners.indices[i]].position, box.vertices[box.indices[i]].position) << "index " << i;
}

// Projects the box by hand through a real camera and checks which way its triangles turn on the
// screen, both for those facing the camera and for those facing away.
TEST(ScreenWinding, AFaceTurnedToTheCameraWindsClockwiseOnTheScreen) {
  Engine engine;
  SceneObject* eye = engine.CreateObject("Camera");
  eye->GetTransform().SetPosition(Vec3(1, 6, -4));
  eye->GetTransform().SetRotation(EulerDegrees(50, 10, 0));
  Camera* camera = eye->AddComponent<Camera>();
  // Matrices apply from right to left: world to view first, then view to clip space.
  const Mat4 toClip = camera->ProjectionMatrix() * camera->ViewMatrix();
  const MeshData box = PrimitiveGeometry::Box();
  int seen = 0;
  for (std::size_t t = 0; t < box.indices.size(); t += 3) {
    const MeshVertex* v[3] = {&box.vertices[box.indices[t]], &box.vertices[box.indices[t + 1]],
                              &box.vertices[box.indices[t + 2]]};
    // A face is turned to the camera when its normal points to the camera's side of the face's
    // plane. Any corner of the triangle will do, as all three lie in that plane.
    const bool facesCamera = glm::dot(v[0]->normal, eye->GetTransform().Position() - v[0]->position) > 0.0f;
    Vec2 p[3];
    for (int k = 0; k < 3; ++k) {
      const glm::vec4 clip = toClip * glm::vec4(v[k]->position, 1.0f);
      // Dividing by w gives the position on the screen. Without it the perspective would be lost
      // and the winding could come out differently.
      p[k] = Vec2(clip.x, clip.y) / clip.w;
    }
    // Twice the signed area with y pointing up, negative when clockwise. For (0,0), (0,1), (1,0)
    // it is 0 * 0 - 1 * 1 = -1.
    const float signedArea = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (facesCamera) {
      ++seen;
      EXPECT_LT(signedArea, 0.0f) << "triangle " << t / 3;
    } else {
      EXPECT_GT(signedArea, 0.0f) << "triangle " << t / 3;
    }
  }
  // Guards against a camera that sees nothing, in which case the clockwise check above would never
  // have run.
  EXPECT_GE(seen, 4);  // at least two faces of the box are in view
}

}  // namespace
}  // namespace bc::test
