/*
 * Decides once, on the frame a press starts, whether a button owns it, then masks the primary
 * button until the release.
 */
#include "platform/UiPressFilter.h"

namespace bc {

PointerState UiPressFilter::Filter(const Engine& engine, const PointerState& raw) {
  const bool pressStarts = raw.primary && !wasDown_;
  const bool pressEnds = !raw.primary && wasDown_;
  wasDown_ = raw.primary;
  if (pressStarts) {
    Button* hit = Button::FindAt(engine, raw.position);
    capturing_ = hit != nullptr;
    pressed_ = hit;
  }
  if (!capturing_) return raw;
  if (pressEnds) {
    capturing_ = false;
    Button* button = pressed_.Get();
    // Cleared before Click(), so no press is held while it runs.
    pressed_.Reset();
    if (button && Button::FindAt(engine, raw.position) == button) button->Click();
  }
  PointerState seen = raw;
  seen.primary = false;
  return seen;
}

}  // namespace bc
