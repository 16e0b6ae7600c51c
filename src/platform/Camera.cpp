/*
 * Describes the camera's fields and converts between screen pixels, camera space and world space.
 * ViewDirection turns a pixel into a direction at depth 1, which ScreenToWorldPoint scales by a
 * depth and ScreenPointToRay normalizes; WorldToScreenPoint does the same sum backwards. The
 * conversions use the object's position and rotation, not its scale.
 */
#include "platform/Camera.h"

#include <cmath>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"

namespace bc {

void Camera::Describe(ClassBuilder<Camera>& c) {
  c.Field("fieldOfView", &Camera::fieldOfView).Min(1).Max(179)
      .Because("a perspective view is wider than 0\u00b0 and narrower than 180\u00b0");
  c.Field("nearClip", &Camera::nearClip).Min(0.001).Because("the near clip plane lies in front of the camera");
  c.Field("farClip", &Camera::farClip).Min(0.01).Because("the far clip plane lies in front of the camera");
  c.Field("backgroundColor", &Camera::backgroundColor).Min(0).Max(1)
      .Because("a colour's red, green and blue run from 0 to 1");
  c.Validate([](const Camera& camera, const ComponentDesc&, const ObjectDesc&, std::vector<std::string>& problems) {
    // The limits on each field cannot catch a bad pair: near 5 and far 2 both pass above, yet
    // enclose no depth. Equal planes are reported too.
    if (camera.nearClip < camera.farClip) return;
    std::ostringstream line;
    line << "nearClip: the near clip plane at " << camera.nearClip << " is not nearer than the far one at "
         << camera.farClip << " (farClip); the camera would show nothing";
    problems.push_back(line.str());
  });
}

Camera* Camera::Main(const Engine& engine) {
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  engine.VisitClass<Camera>(false, [&](Camera& c) {
    if (!c.Enabled()) return true;
    if (!first) first = &c;
    if (c.Object()->CompareTag("MainCamera")) {
      tagged = &c;
      // A tagged camera ends the search; until one turns up the visit goes on, with the first
      // enabled camera as the fallback.
      return false;
    }
    return true;
  });
  return tagged ? tagged : first;
}

float Camera::Aspect() const {
  const Engine& e = GetEngine();
  // A screen without height gives 1, which avoids a division by zero.
  return e.ScreenHeight() > 0 ? static_cast<float>(e.ScreenWidth()) / static_cast<float>(e.ScreenHeight()) : 1.0f;
}

// Pixels are mapped to -1..1 and widened by the field of view. On a 200 by 100 screen with a 90
// degree view, tanHalf is 1 and the aspect 2, so (200, 50) gives (2, 0, 1).
Vec3 Camera::ViewDirection(const Vec2& screen) const {
  const Engine& e = GetEngine();
  const float ndcX = 2.0f * screen.x / static_cast<float>(e.ScreenWidth()) - 1.0f;
  const float ndcY = 2.0f * screen.y / static_cast<float>(e.ScreenHeight()) - 1.0f;
  const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  return Vec3(ndcX * tanHalf * Aspect(), ndcY * tanHalf, 1.0f);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * (ViewDirection(Vec2(screen.x, screen.y)) * screen.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Transform& t = GetTransform();
  const Vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
  const Engine& e = GetEngine();
  const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  // In the camera's own plane the divisions below would blow up, so x and y are given as 0. A
  // point behind the camera is still projected; its negative z tells it apart.
  if (std::fabs(local.z) < 1e-6f) return Vec3(0.0f, 0.0f, local.z);
  const float ndcX = local.x / (local.z * tanHalf * Aspect());
  const float ndcY = local.y / (local.z * tanHalf);
  return Vec3((ndcX + 1.0f) * 0.5f * static_cast<float>(e.ScreenWidth()),
              (ndcY + 1.0f) * 0.5f * static_cast<float>(e.ScreenHeight()), local.z);
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  const Transform& t = GetTransform();
  return {t.Position(), Normalize(t.Rotation() * ViewDirection(screen))};
}

Mat4 Camera::ViewMatrix() const {
  // Camera space keeps +x right and +y up; GL looks down -z, so z is mirrored (which also
  // mirrors triangle winding: a renderer culls with that in mind).
  const Transform& t = GetTransform();
  const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::ProjectionMatrix() const {
  return glm::perspective(fieldOfView * kDeg2Rad, Aspect(), nearClip, farClip);
}

}  // namespace bc
