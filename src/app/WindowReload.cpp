// play --reload: the level's files watched, the scene loaded anew when one changes.
#include "app/WindowRun.h"

#include <string>
#include <vector>

namespace bc {

// An unknown index or a level that does not load leaves the earlier watch as it was.
void WindowRun::WatchLevel(int index) {
  const SceneEntry* entry = scenes_.At(index);
  std::vector<std::string> errors;
  const SceneDesc* level = entry ? engine_.Loader().LoadFile(entry->file, errors) : nullptr;
  if (o_.reload && level) levelFiles_.Watch(FileWatch::FilesOf(*level));
}

void WindowRun::ReloadIfChanged() {
  if (!o_.reload || realTime_ < nextReloadCheck_) return;
  // Set before looking for changes, so a quiet check also waits: one at 3.10 s puts the next at
  // 3.35 s or later.
  nextReloadCheck_ = realTime_ + 0.25;
  if (!levelFiles_.Changed()) return;
  const SceneEntry* entry = scenes_.At(engine_.ActiveSceneIndex());
  if (!entry) return;
  std::vector<std::string> errors;
  const SceneDesc* fresh = engine_.Loader().Reload(entry->file, errors);
  if (!fresh) {
    reloadError_.clear();
    // The window shows four errors at most, the error stream all of them. Six errors give four
    // lines and "and 2 more".
    for (std::size_t k = 0; k < errors.size() && k < 4; ++k) reloadError_ += errors[k] + "\n";
    if (errors.size() > 4) reloadError_ += "and " + std::to_string(errors.size() - 4) + " more\n";
    err_ << "barricade: " << entry->file << " changed but cannot be read; the scene read before plays on:\n";
    for (const auto& e : errors) err_ << e << "\n";
    return;
  }
  reloadError_.clear();
  err_ << "barricade: " << entry->file << " changed; reloaded\n";
  // Takes the same way as a restart from the menu, so a running recording is ended, the bot starts
  // over and the files are watched anew.
  Do(ShellAction{ShellAction::Kind::loadLevel, engine_.ActiveSceneIndex()});
}

}  // namespace bc
