#include "platform/Log.h"

#include <cstdio>

namespace bc {

void Log::Write(std::string_view line) {
  // Keep a bounded tail so a long headless run does not grow without end.
  constexpr std::size_t kKeep = 10000;
  if (lines_.size() >= kKeep) lines_.erase(lines_.begin(), lines_.begin() + kKeep / 2);
  lines_.emplace_back(line);
  if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  if (listener_) listener_(line);
}

}  // namespace bc
