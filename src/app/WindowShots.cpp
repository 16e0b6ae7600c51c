// Screenshots of the window: at a fixed game-time interval, and one of each shell screen.
#include "app/WindowRun.h"

#include <filesystem>
#include <string>

namespace bc {

void WindowRun::TakeScreenShot() {
  const Screen s = shell_->Screens().Current();
  if (s != lastScreen_) {
    lastScreen_ = s;
    framesOnScreen_ = 0;
  }
  ++framesOnScreen_;
  const bool ready = s == Screen::levelEnd ? endShown_ && realTime_ - *endShown_ > 1.5
                                           : s != Screen::playing && framesOnScreen_ >= 3;
  const std::string name = ScreenName(s);
  if (!ready || !screensShot_.insert(name).second) return;
  std::string error;
  const auto path = (std::filesystem::path(o_.shotsDir) / (name + ".png")).string();
  if (!Screenshot::WritePng(path, window_->DrawableWidth(), window_->DrawableHeight(), error)) {
    err_ << error << "\n";
    failed_ = true;
  }
}

void WindowRun::TakeShot() {
  char name[32];
  std::snprintf(name, sizeof name, "shot_%03d.png", shots_.Count());
  std::string error;
  const auto path = (std::filesystem::path(o_.shotsDir) / name).string();
  if (!Screenshot::WritePng(path, window_->DrawableWidth(), window_->DrawableHeight(), error)) {
    err_ << error << "\n";
    failed_ = true;
  }
  shots_.Taken(engine_.Now());
}

}  // namespace bc
