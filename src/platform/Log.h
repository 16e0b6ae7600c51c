#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bc {

/// The debug log: the lines the game writes on purpose. Echoed to stderr in play, kept for tests,
/// passed to the trace.
class Log {
 public:
  void Write(std::string_view line);
  void SetEcho(bool toStderr) { echo_ = toStderr; }
  void SetListener(std::function<void(std::string_view)> listener) { listener_ = std::move(listener); }
  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  std::function<void(std::string_view)> listener_;
  bool echo_ = false;
};

}  // namespace bc
