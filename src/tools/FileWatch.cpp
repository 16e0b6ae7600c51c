/*
 * Polls files by comparing a stored snapshot of each with a fresh one; Watch takes the first
 * snapshots, paired with the paths by index.
 */
#include "tools/FileWatch.h"

#include <algorithm>

#include "platform/Template.h"

namespace bc {

void FileWatch::Watch(std::vector<std::string> files) {
  files_ = std::move(files);
  seen_.clear();
  for (const std::string& f : files_) seen_.push_back(Look(f));
}

bool FileWatch::Changed() {
  bool changed = false;
  for (std::size_t k = 0; k < files_.size(); ++k) {
    const Seen now = Look(files_[k]);
    if (now == seen_[k]) continue;
    // The loop goes on after a change, so two files saved together give one true, not one on each
    // of two calls.
    seen_[k] = now;
    changed = true;
  }
  return changed;
}

std::vector<std::string> FileWatch::FilesOf(const SceneDesc& level) {
  std::vector<std::string> files = {level.file};
  // Templates can share a file, so a path already listed is skipped.
  for (const auto& [name, templ] : level.templates)
    if (std::find(files.begin(), files.end(), templ->file) == files.end()) files.push_back(templ->file);
  return files;
}

FileWatch::Seen FileWatch::Look(const std::string& file) {
  std::error_code ec;
  Seen s;
  s.exists = std::filesystem::exists(file, ec);
  // Time and size keep their defaults, so a file that stays missing compares equal.
  if (!s.exists) return s;
  // With the error code, a file removed since the check above does not throw.
  s.time = std::filesystem::last_write_time(file, ec);
  s.size = std::filesystem::file_size(file, ec);
  return s;
}

}  // namespace bc
