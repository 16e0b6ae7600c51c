// The checker's measures on made-up images, so that the window test can only pass on real frames.
#include <gtest/gtest.h>

#include "ShotCheck.h"

namespace bc::test {
namespace {

// Appends three bytes per pixel with no padding between rows, the layout that Paint indexes into.
// The channels are cut to a byte, so a colour must lie within 0 to 255 to come out as given.
Image Filled(int w, int h, Rgb c) {
  Image image{w, h, {}};
  for (int i = 0; i < w * h; ++i)
    image.rgb.insert(image.rgb.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                       static_cast<std::uint8_t>(c.b)});
  return image;
}

void Paint(Image& image, int x, int y, Rgb c) {
  // Pixel (x, y) starts at byte (y * width + x) * 3: in a ten-wide image (2, 1) is at 36. Nothing
  // checks the bounds, so the point must lie inside the image.
  auto* p = &image.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 3];
  p[0] = static_cast<std::uint8_t>(c.r);
  p[1] = static_cast<std::uint8_t>(c.g);
  p[2] = static_cast<std::uint8_t>(c.b);
}

TEST(ShotCheck, ABlankImageHasOneColourAndAGradientMany) {
  EXPECT_EQ(DistinctColours(Filled(10, 10, {40, 90, 200}), {}), 1u);
  Image ramp = Filled(16, 16, {0, 0, 0});
  // Steps of 16 run from 0 to 240 both ways, so no two of the 256 pixels share a colour.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) Paint(ramp, x, y, {x * 16, y * 16, 0});
  EXPECT_EQ(DistinctColours(ramp, {}), 256u);
  EXPECT_EQ(DistinctColours(ramp, {0.0, 0.0, 0.5, 0.5}), 64u);  // only the top left quarter
}

TEST(ShotCheck, ChangedShareCountsPixelsBeyondTheTolerance) {
  const Image a = Filled(10, 10, {100, 100, 100});
  Image b = a;
  EXPECT_EQ(ChangedShare(a, b), 0.0);
  Paint(b, 0, 0, {105, 100, 100});  // within the tolerance: noise, not motion
  Paint(b, 1, 0, {100, 100, 160});
  Paint(b, 2, 0, {0, 100, 100});
  // Two of the 100 pixels count, off by 60 in blue and by 100 in red.
  EXPECT_DOUBLE_EQ(ChangedShare(a, b), 0.02);
  // Images of different sizes count as wholly changed, even in one colour.
  EXPECT_EQ(ChangedShare(a, Filled(5, 10, {100, 100, 100})), 1.0);
}

TEST(ShotCheck, ColourShareLooksOnlyInsideTheArea) {
  Image image = Filled(10, 10, {0, 0, 0});
  for (int x = 0; x < 5; ++x) Paint(image, x, 0, {250, 210, 80});
  // The area is the top row, five of its ten pixels painted; the paint is off by 5, 7 and 4,
  // within the tolerance of 10.
  EXPECT_DOUBLE_EQ(ColourShare(image, {0.0, 0.0, 1.0, 0.1}, {255, 217, 76}, 10), 0.5);
  EXPECT_DOUBLE_EQ(ColourShare(image, {0.0, 0.5, 1.0, 1.0}, {255, 217, 76}, 10), 0.0);
  EXPECT_DOUBLE_EQ(ColourShare(image, {0.0, 0.0, 1.0, 0.1}, {255, 255, 255}, 10), 0.0);
}

TEST(ShotCheck, ColourColumnsFindsTheSpanOfColumnsDenseInTheColour) {
  Image image = Filled(20, 10, {0, 0, 0});
  for (int y = 2; y < 5; ++y)
    for (int x = 4; x < 15; ++x) Paint(image, x, y, {255, 90, 76});
  Paint(image, 0, 3, {255, 90, 76});   // a lone pixel: too few in its column to be text
  Paint(image, 19, 8, {255, 90, 76});  // outside the rows looked at
  const ColumnSpan span = ColourColumns(image, {0.0, 0.0, 1.0, 0.6}, {255, 89, 76}, 8, 2);
  // Columns 4 to 14 hold three painted pixels each; both ends of the span are inclusive.
  EXPECT_EQ(span.first, 4);
  EXPECT_EQ(span.last, 14);
  const ColumnSpan none = ColourColumns(image, {0.0, 0.0, 1.0, 0.6}, {255, 255, 255}, 8, 2);
  EXPECT_EQ(none.first, -1);
  EXPECT_EQ(none.last, -1);
}

}  // namespace
}  // namespace bc::test
