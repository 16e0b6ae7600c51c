/*
 * Copies the back buffer's pixels from the current GL context into memory and encodes them as PNG.
 */
#include "render/Screenshot.h"

#include <vector>

#include <epoxy/gl.h>
#include <stb_image_write.h>

namespace bc {

bool Screenshot::WritePng(const std::string& path, int width, int height, std::string& error) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  // Keeps rows unpadded: at width 5, the default alignment of 4 would stretch 15 bytes to 16,
  // overrunning `pixels`.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  // This stb setting is global and stays on afterwards.
  stbi_flip_vertically_on_write(1);  // GL's rows run bottom up
  if (!stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3)) {
    error = path + ": cannot write the screenshot";
    return false;
  }
  return true;
}

}  // namespace bc
