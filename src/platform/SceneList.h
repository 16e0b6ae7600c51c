#pragma once
#include <string>
#include <vector>

namespace bc {

struct SceneEntry {
  std::string name;  ///< the scene's name, as reports give it
  std::string file;  ///< path of its level file
};

/// The scenes of the game in build order; a scene's build index is its position here.
class SceneList {
 public:
  SceneList() = default;
  explicit SceneList(std::vector<SceneEntry> entries) : entries_(std::move(entries)) {}

  /// Reads a scene list file ({"scenes": [{"name": ..., "file": ...}, ...]}); files are relative
  /// to the list's own folder. Returns false and fills `error` on a bad file.
  static bool Read(const std::string& path, SceneList& out, std::string& error);

  const std::vector<SceneEntry>& Entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  const SceneEntry* At(int index) const;
  /// Build index of the scene whose file is `file` (compared as canonical paths), or -1.
  int IndexOfFile(const std::string& file) const;

 private:
  std::vector<SceneEntry> entries_;
};

}  // namespace bc
