#include "render/GameScreen.h"

#include <cmath>

namespace bc {

GameScreen GameScreen::For(int drawableWidth, int drawableHeight) {
  if (drawableWidth <= 0 || drawableHeight <= 0) return {kReferenceWidth, kReferenceHeight};
  const double w = drawableWidth, h = drawableHeight;
  // Compared as products, so a window of exactly the reference aspect keeps the reference size.
  if (w * kReferenceHeight <= h * kReferenceWidth)
    return {kReferenceWidth, static_cast<int>(std::lround(kReferenceWidth * h / w))};
  return {static_cast<int>(std::lround(kReferenceHeight * w / h)), kReferenceHeight};
}

}  // namespace bc
