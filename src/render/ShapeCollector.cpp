#include "render/ShapeCollector.h"

#include "render/ProceduralArt.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/Shape.h"
#include "render/ProceduralPose.h"

namespace bc {

namespace {

Mat4 LocalMatrix(const Transform& t) {
  return glm::scale(glm::translate(Mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()),
                    t.LocalScale());
}

Mat4 PoseOf(const SceneObject& object) {
  // A disabled animator keeps its state and its time stands still: the model freezes mid-pose.
  const auto* animator = object.GetComponent<Animator>();
  if (!animator || animator->CurrentState().empty()) return Mat4(1.0f);
  return ProceduralPose::For(animator->CurrentState(), animator->StateTime());
}

Mat4 Placed(const Mat4& world, const Vec3& centre, const Vec3& size) {
  return glm::scale(glm::translate(world, centre), size);
}

/// Raised along world up and grown about the object's own origin: the piece leaves its cell.
Mat4 PickedUp(const Mat4& world) {
  const Mat4 lift = glm::translate(Mat4(1.0f), Vec3(0.0f, ShapeCollector::kPickUpLift, 0.0f));
  return lift * world * glm::scale(Mat4(1.0f), Vec3(ShapeCollector::kPickUpScale));
}

}  // namespace

/// How battered the level's wall is, 0 … 1, read by name through the field registry (the window
/// knows no game class): 1 minus the lowest health of any "WallHealth" over its start of 100.
static float WallDamage(const Engine& engine) {
  const ClassInfo* cls = Registry::Get().Find("WallHealth");
  const FieldInfo* field = cls ? cls->FindField("Health") : nullptr;
  if (!field || field->kind != FieldKind::real) return 0.0f;
  float damage = 0.0f;
  engine.VisitType(cls->typeIndex, false, [&](Component& c) {
    damage = std::max(damage, std::clamp(1.0f - field->get(c).f / 100.0f, 0.0f, 1.0f));
    return true;
  });
  return damage;
}

void ShapeCollector::Collect(const Engine& engine, const SceneObject* pickedUp) {
  for (auto& list : byKind_) list.clear();
  for (auto& list : casters_) list.clear();
  wallDamage_ = WallDamage(engine);
  worldCache_.clear();
  pickedUp_ = pickedUp;
  engine.VisitClass<Shape>(false, [&](Shape& shape) {
    if (shape.Enabled()) AddShape(shape, PosedWorld(*shape.Object()));
    return true;
  });
  engine.VisitClass<Animator>(false, [&](Animator& animator) {
    if (!animator.IsActiveAndEnabled()) return true;
    if (const auto direction = ProceduralPose::HandSlideDirection(animator.CurrentState()))
      AddSwipeArrow(*animator.Object(), *direction);
    return true;
  });
}

void ShapeCollector::AddSwipeArrow(const SceneObject& hand, Vec3 direction) {
  // Where the hand rests, before its slide: the arrow stays there while the hand moves along it.
  const SceneObject* parent = hand.GetTransform().Parent();
  const Mat4 rest = (parent ? PosedWorld(*parent) : Mat4(1.0f)) * LocalMatrix(hand.GetTransform());
  // Lying flat above the pieces' tops (the hand floats over the board), starting ahead of the
  // fingertip so that the hand does not hide it, and reaching past the slide's end: about a
  // cell and a half, in the hand's own units.
  const Vec3 base(0.0f, -0.4f, 0.0f);
  const float shaftStart = 0.5f, shaftEnd = 1.5f, headLength = 0.6f;
  const Vec3 side = glm::cross(kUp, direction);
  const Vec3 arrowColour(1.0f, 0.92f, 0.3f);
  const Mat4 flat(glm::vec4(side, 0.0f), glm::vec4(kUp, 0.0f), glm::vec4(direction, 0.0f), glm::vec4(0, 0, 0, 1));
  const Mat4 shaft = glm::translate(rest, base + direction * ((shaftStart + shaftEnd) * 0.5f)) * flat;
  Push(MeshKind::box, glm::scale(shaft, Vec3(0.38f, 0.06f, shaftEnd - shaftStart)), arrowColour);
  // The head: the cone's tip (+y of its mesh) turned to point along the direction, flattened.
  const Mat4 tipAlong(glm::vec4(side, 0.0f), glm::vec4(direction, 0.0f), glm::vec4(-kUp, 0.0f), glm::vec4(0, 0, 0, 1));
  const Mat4 head = glm::translate(rest, base + direction * (shaftEnd + headLength * 0.5f)) * tipAlong;
  Push(MeshKind::cone, glm::scale(head, Vec3(0.88f, headLength, 0.08f)), arrowColour);
}

std::size_t ShapeCollector::Total() const {
  std::size_t n = 0;
  for (const auto& list : byKind_) n += list.size();
  return n;
}

Mat4 ShapeCollector::PosedWorld(const SceneObject& object) {
  if (auto it = worldCache_.find(&object); it != worldCache_.end()) return it->second;
  const SceneObject* parent = object.GetTransform().Parent();
  const Mat4 above = parent ? PosedWorld(*parent) : Mat4(1.0f);
  Mat4 world = above * LocalMatrix(object.GetTransform()) * PoseOf(object);
  if (auto nudge = nudges_.find(&object); nudge != nudges_.end()) world = glm::translate(Mat4(1.0f), nudge->second) * world;
  if (&object == pickedUp_) world = PickedUp(world);
  worldCache_.emplace(&object, world);
  return world;
}

std::vector<std::pair<MeshKind, ShapeInstance>> ShapeCollector::ShapesOf(const SceneObject& root) {
  worldCache_.clear();  // the object may have moved since the last Collect
  std::array<std::vector<ShapeInstance>, kMeshKindCount> frame;
  std::array<std::vector<Mat4>, kMeshKindCount> frameCasters;
  // AddShape fills byKind_ and casters_; keep the frame's own aside meanwhile.
  frame.swap(byKind_);
  frameCasters.swap(casters_);
  for (const Shape* shape : root.GetComponentsInChildren<Shape>())
    if (shape->Enabled()) AddShape(*shape, PosedWorld(*shape->Object()));
  frame.swap(byKind_);
  frameCasters.swap(casters_);
  std::vector<std::pair<MeshKind, ShapeInstance>> out;
  for (std::size_t k = 0; k < kMeshKindCount; ++k)
    for (const ShapeInstance& i : frame[k]) out.emplace_back(static_cast<MeshKind>(k), i);
  return out;
}

/// The state and time of the nearest animator at or above the shape's object: what a model is
/// posed by.
static art::ModelContext ContextOf(const Shape& shape) {
  art::ModelContext c;
  const SceneObject* object = shape.Object();
  c.variety = static_cast<std::uint32_t>(object->CreationNumber());
  for (const SceneObject* o = object; o; o = o->GetTransform().Parent())
    if (const Animator* a = o->GetComponent<Animator>()) {
      c.state = a->CurrentState();
      c.stateTime = a->StateTime();
      break;
    }
  return c;
}

void ShapeCollector::AddShape(const Shape& shape, const Mat4& world) {
  const Vec3& size = shape.size;
  if (!shape.art.empty() && art::KnowsModel(shape.art)) {
    if (shape.art == "hidden") return;
    modelParts_.clear();
    art::ModelContext context = ContextOf(shape);
    context.damage = wallDamage_;
    context.viewerDistance = glm::length(Vec3(world[3]) - eye_);
    const Mat4 box = Placed(world, shape.offset, size);
    art::Model(shape.art, box, shape.color, context, modelParts_);
    modelCasters_.clear();
    art::Casters(shape.art, box, context, modelParts_, modelCasters_);
    for (const auto& [kind, part] : modelParts_) byKind_[static_cast<std::size_t>(kind)].push_back(part);
    for (const auto& [kind, model] : modelCasters_) casters_[static_cast<std::size_t>(kind)].push_back(model);
    return;
  }
  switch (shape.kind) {
    case ShapeKind::box: Push(MeshKind::box, Placed(world, shape.offset, size), shape.color); break;
    case ShapeKind::sphere: Push(MeshKind::sphere, Placed(world, shape.offset, size), shape.color); break;
    case ShapeKind::cylinder: Push(MeshKind::cylinder, Placed(world, shape.offset, size), shape.color); break;
    case ShapeKind::cone: Push(MeshKind::cone, Placed(world, shape.offset, size), shape.color); break;
    case ShapeKind::plane:
      Push(MeshKind::plane, Placed(world, shape.offset, Vec3(size.x, 1.0f, size.z)), shape.color);
      break;
    case ShapeKind::capsule: {
      // Round ends as wide as the capsule, so that stretching it does not squash them.
      const float endHeight = std::min(std::max(size.x, size.z), size.y);
      const float middle = size.y - endHeight;
      const Vec3 end(size.x, endHeight, size.z);
      const Vec3 up(0.0f, middle * 0.5f, 0.0f);
      Push(MeshKind::sphere, Placed(world, shape.offset + up, end), shape.color);
      Push(MeshKind::sphere, Placed(world, shape.offset - up, end), shape.color);
      if (middle > 0.0f) Push(MeshKind::cylinder, Placed(world, shape.offset, Vec3(size.x, middle, size.z)), shape.color);
      break;
    }
  }
}

}  // namespace bc
