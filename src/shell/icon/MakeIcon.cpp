// Draws the program's 128 × 128 icon: a brick wall under a night sky with a bomb before it.
// Plain arithmetic on pixels, so the same program always writes the same picture.
#include <cmath>
#include <cstdio>
#include <vector>

#include <stb_image_write.h>

namespace {

constexpr int kSize = 128;

struct Rgba {
  unsigned char r, g, b, a;
};

Rgba Mix(Rgba a, Rgba b, double t) {
  auto m = [t](unsigned char x, unsigned char y) {
    return static_cast<unsigned char>(std::lround(x + (y - x) * t));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Rgba Pixel(int x, int y) {
  const double fx = x + 0.5;
  const double fy = y + 0.5;
  // Rounded square: transparent outside a corner radius of 20.
  const double cx = std::fmax(std::fabs(fx - 64.0) - 44.0, 0.0);
  const double cy = std::fmax(std::fabs(fy - 64.0) - 44.0, 0.0);
  const double edge = std::hypot(cx, cy) - 20.0;
  if (edge > 1.0) return {0, 0, 0, 0};
  Rgba c = Mix(Rgba{20, 24, 60, 255}, Rgba{70, 40, 90, 255}, fy / kSize);  // night sky
  if (std::hypot(fx - 96.0, fy - 28.0) < 12.0) c = {235, 230, 190, 255};  // moon
  if (fy > 78.0) {  // the wall: bricks 24 × 12 with mortar, every other row shifted by half
    const int row = static_cast<int>((fy - 78.0) / 12.0);
    const double bx = std::fmod(fx + (row % 2) * 12.0, 24.0);
    const double by = std::fmod(fy - 78.0, 12.0);
    const bool mortar = bx < 2.0 || by < 2.0;
    c = mortar ? Rgba{60, 50, 45, 255} : Rgba{170, 70, 50, 255};
  }
  const double bomb = std::hypot(fx - 52.0, fy - 62.0);  // the bomb, its fuse and spark
  if (bomb < 18.0) c = Mix(Rgba{30, 30, 35, 255}, Rgba{90, 90, 100, 255}, std::fmax(0.0, (52.0 - fx + 62.0 - fy) / 40.0));
  if (std::fabs(fx - fy * 0.6 - 31.0) < 2.0 && fy > 30.0 && fy < 46.0) c = {200, 180, 120, 255};
  if (std::hypot(fx - 50.0, fy - 28.0) < 5.0) c = {255, 200, 60, 255};
  if (edge > 0.0) c.a = static_cast<unsigned char>(std::lround(255.0 * (1.0 - edge)));
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  std::vector<Rgba> pixels;
  pixels.reserve(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) pixels.push_back(Pixel(x, y));
  if (!stbi_write_png(argv[1], kSize, kSize, 4, pixels.data(), kSize * 4)) {
    std::fprintf(stderr, "%s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
