#pragma once
#include <string>

namespace bc {

/// Writes what has been drawn into the back buffer (call before the swap) as a PNG file.
class Screenshot {
 public:
  static bool WritePng(const std::string& path, int width, int height, std::string& error);
};

}  // namespace bc
