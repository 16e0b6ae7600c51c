/*
 * Turns scripted events into pointer states, one step for each BeforeFrame call. A swipe in
 * progress goes first, then the release owed by a tap, and only then the next script event, so
 * gestures never overlap and an event that falls due meanwhile waits its turn. Apply starts a
 * gesture, StepSwipe carries a swipe on, and state_ keeps position and buttons between frames.
 */
#include "platform/ScriptedInput.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"

namespace bc {

void ScriptedInput::BeforeFrame(Engine& engine, double dt) {
  if (swipe_) {
    StepSwipe();
  } else if (tapRelease_) {
    (*tapRelease_ ? state_.secondary : state_.primary) = false;
    tapRelease_.reset();
  } else if (next_ < script_.Events().size()) {
    const InputEvent& e = script_.Events()[next_];
    // The time compared is that of the coming frame: at 0.49 s with dt 0.02, an event at 0.50 is
    // played now.
    if (e.time <= engine.Now() + dt + Scheduler::kTolerance) {
      ++next_;
      Apply(engine, e);
    }
  }
  engine.SetPointer(state_);
}

void ScriptedInput::Apply(Engine& engine, const InputEvent& e) {
  if (e.point) state_.position = *e.point;
  // Button 0 drives the primary state, any other number the secondary.
  bool& button = e.button ? state_.secondary : state_.primary;
  switch (e.kind) {
    case InputEventKind::press: button = true; break;
    case InputEventKind::release: button = false; break;
    case InputEventKind::move: break;
    case InputEventKind::tap:
      button = true;
      tapRelease_ = e.button;
      break;
    case InputEventKind::swipe:
      if (auto path = PlanSwipe(engine, e)) {
        swipe_ = ActiveSwipe{*path, 0};
        // The press has to go out in this same frame, since BeforeFrame is already past its own
        // swipe branch.
        StepSwipe();
      } else {
        engine.GetLog().Write("warning: input line " + std::to_string(e.line) +
                              ": swipe skipped: no main camera sees cell (" + std::to_string(e.column) + ", " +
                              std::to_string(e.row) + ")");
      }
      break;
  }
}

void ScriptedInput::StepSwipe() {
  // With four drag frames, counts 0 to 5 give the press, drags at 0.25, 0.5, 0.75 and 1 of the
  // way, then the release at the end point.
  const int frame = swipe_->frame++;
  const SwipePath& p = swipe_->path;
  if (frame == 0) {
    state_.position = p.from;
    state_.primary = true;
  } else if (frame <= kSwipeDragFrames) {
    const float along = static_cast<float>(frame) / static_cast<float>(kSwipeDragFrames);
    state_.position = p.from + (p.to - p.from) * along;
  } else {
    state_.position = p.to;
    state_.primary = false;
    swipe_.reset();
  }
}

std::optional<ScriptedInput::SwipePath> ScriptedInput::PlanSwipe(const Engine& engine, const InputEvent& e) {
  const Camera* camera = Camera::Main(engine);
  if (!camera) return std::nullopt;
  const Vec3 start(static_cast<float>(e.column), 0.0f, static_cast<float>(e.row));
  const Vec3 end = start + InputScript::DirectionVector(e.direction) * e.length;
  const Vec3 a = camera->WorldToScreenPoint(start);
  const Vec3 b = camera->WorldToScreenPoint(end);
  // Both ends must lie beyond the near plane, as a point at or behind it has no usable screen
  // position.
  if (a.z <= camera->nearClip || b.z <= camera->nearClip) return std::nullopt;
  SwipePath path{Vec2(a.x, a.y), Vec2(b.x, b.y)};
  // The pieces measure a swipe at depth 1 in front of the camera, where a board-sized swipe far
  // from the camera shrinks below their threshold: lengthen it along the same screen line.
  const Vec3 near0 = camera->ScreenToWorldPoint(Vec3(path.from, 1.0f));
  const Vec3 near1 = camera->ScreenToWorldPoint(Vec3(path.to, 1.0f));
  const float travel = std::max(std::fabs(near1.x - near0.x), std::fabs(near1.z - near0.z));
  // A travel of 0.05 doubles the screen distance to reach 0.1. A travel of nearly zero has no
  // direction to stretch and would make the factor huge, so it stays as it is.
  if (travel > 1e-6f && travel < kMinSwipeTravel)
    path.to = path.from + (path.to - path.from) * (kMinSwipeTravel / travel);
  return path;
}

}  // namespace bc
