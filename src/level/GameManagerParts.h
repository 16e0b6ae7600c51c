#pragma once
// Small helpers that the level controller's files share.
#include "platform/Animator.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace bc::level_parts {

inline void Show(const Ref<SceneObject>& o, bool shown) {
  if (SceneObject* obj = o.Get()) obj->SetActive(shown);
}

inline Animator* AnimatorOf(const Ref<SceneObject>& o) { return o ? o->GetComponent<Animator>() : nullptr; }

}  // namespace bc::level_parts
