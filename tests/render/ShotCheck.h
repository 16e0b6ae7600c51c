#pragma once
// Measures on screenshots, for the window test's checker.
#include <cstdint>
#include <string>
#include <vector>

namespace bc::test {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  ///< rows top down, three bytes a pixel
};

/// A part of an image as fractions of its width and height, from the top left.
struct Area {
  double left = 0.0, top = 0.0, right = 1.0, bottom = 1.0;
};

struct Rgb {
  int r = 0, g = 0, b = 0;
};

/// Reads a PNG; false when it cannot.
bool LoadPng(const std::string& path, Image& image);
/// Number of different colours among the area's pixels.
std::size_t DistinctColours(const Image& image, Area area);
/// Share of pixels (0 … 1) that differ between two images of one size by more than `tolerance`
/// in some channel; 1 for images of different sizes.
double ChangedShare(const Image& a, const Image& b, int tolerance = 8);
/// Share of the area's pixels within `tolerance` of the colour in every channel.
double ColourShare(const Image& image, Area area, Rgb colour, int tolerance);

/// The first and last image columns, within the area, holding at least `minPerColumn` pixels
/// within `tolerance` of the colour; both -1 when there is none.
struct ColumnSpan {
  int first = -1;
  int last = -1;
};
ColumnSpan ColourColumns(const Image& image, Area area, Rgb colour, int tolerance, int minPerColumn);

}  // namespace bc::test
