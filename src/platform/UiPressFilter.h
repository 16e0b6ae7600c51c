#pragma once
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Ref.h"

namespace bc {

/// Gives presses that start on a UI button to the button, not to the game: from such a press
/// until its release the game sees the primary button up, so the piece under the button is not
/// pressed too. Releasing over the same button clicks it; sliding off first cancels the click.
class UiPressFilter {
 public:
  /// The pointer the game should see this frame; clicks a button on the release that ends a
  /// press on it.
  PointerState Filter(const Engine& engine, const PointerState& raw);
  /// A button press is in progress.
  bool Captured() const { return capturing_; }

 private:
  bool wasDown_ = false;
  bool capturing_ = false;
  Ref<Button> pressed_;
};

}  // namespace bc
