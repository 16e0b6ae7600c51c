/*
 * Loads a screenshot into packed RGB bytes and measures it by counting pixels. Box turns an area's
 * fractions into pixel bounds and Pixel finds the bytes inside them; the colour count, the colour
 * share and the column span are loops over that pair. ChangedShare walks the bytes of two whole
 * images instead. Nothing is kept between calls.
 */
#include "ShotCheck.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include <stb_image.h>

namespace bc::test {

namespace {

struct PixelBox {
  int x0, y0, x1, y1;
};

// The right and bottom bounds are exclusive: 0.25 to 0.5 of 256 columns is 64 up to 127. Fractions
// outside 0 to 1 are clamped to the image.
PixelBox Box(const Image& image, Area a) {
  auto clampTo = [](double v, int n) { return std::clamp(static_cast<int>(v * n), 0, n); };
  return {clampTo(a.left, image.width), clampTo(a.top, image.height), clampTo(a.right, image.width),
          clampTo(a.bottom, image.height)};
}

const std::uint8_t* Pixel(const Image& image, int x, int y) {
  return &image.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 3];
}

}  // namespace

bool LoadPng(const std::string& path, Image& image) {
  int w = 0, h = 0, channels = 0;
  // The final 3 makes stb convert grey or alpha images, so the copy below can count on three bytes
  // a pixel.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
  if (!data) return false;
  image.width = w;
  image.height = h;
  image.rgb.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  stbi_image_free(data);
  return true;
}

std::size_t DistinctColours(const Image& image, Area area) {
  const PixelBox b = Box(image, area);
  std::unordered_set<std::uint32_t> colours;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      const std::uint8_t* p = Pixel(image, x, y);
      colours.insert(static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
    }
  return colours.size();
}

double ChangedShare(const Image& a, const Image& b, int tolerance) {
  // Turning away empty images here also keeps the division below from being by zero.
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 1.0;
  std::size_t changed = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    bool differs = false;
    for (std::size_t c = 0; c < 3; ++c) differs = differs || std::abs(a.rgb[i + c] - b.rgb[i + c]) > tolerance;
    if (differs) ++changed;
  }
  return static_cast<double>(changed) / static_cast<double>(a.rgb.size() / 3);
}

namespace {

bool Near(const std::uint8_t* p, Rgb colour, int tolerance) {
  return std::abs(p[0] - colour.r) <= tolerance && std::abs(p[1] - colour.g) <= tolerance &&
         std::abs(p[2] - colour.b) <= tolerance;
}

}  // namespace

double ColourShare(const Image& image, Area area, Rgb colour, int tolerance) {
  const PixelBox b = Box(image, area);
  std::size_t near = 0, all = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x, ++all)
      if (Near(Pixel(image, x, y), colour, tolerance)) ++near;
  return all ? static_cast<double>(near) / static_cast<double>(all) : 0.0;
}

ColumnSpan ColourColumns(const Image& image, Area area, Rgb colour, int tolerance, int minPerColumn) {
  const PixelBox b = Box(image, area);
  ColumnSpan span;
  for (int x = b.x0; x < b.x1; ++x) {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
      if (Near(Pixel(image, x, y), colour, tolerance)) ++n;
    // A thin column is skipped without ending the span, so gaps between letters stay inside first
    // to last.
    if (n < minPerColumn) continue;
    if (span.first < 0) span.first = x;
    span.last = x;
  }
  return span;
}

}  // namespace bc::test
