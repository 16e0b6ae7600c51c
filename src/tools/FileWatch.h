#pragma once
// Notices when files change on disk, by polling their modification time and size: a level and
// its template libraries, for `play --reload`.
#include <filesystem>
#include <string>
#include <vector>

namespace bc {

struct SceneDesc;

class FileWatch {
 public:
  /// Watches these files from their state now (a missing file is a state too).
  void Watch(std::vector<std::string> files);
  /// True once when any watched file was written, made or removed since the last call.
  bool Changed();
  const std::vector<std::string>& Files() const { return files_; }

  /// A level's own file and the template libraries it reads.
  static std::vector<std::string> FilesOf(const SceneDesc& level);

 private:
  struct Seen {
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const Seen&) const = default;
  };
  static Seen Look(const std::string& file);

  std::vector<std::string> files_;
  std::vector<Seen> seen_;
};

}  // namespace bc
