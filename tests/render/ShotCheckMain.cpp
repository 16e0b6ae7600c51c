// Checks the window test's screenshots: each is a drawn frame, the board is detailed, something
// moved between shots and the UI labels stand out; in the last one, text of the given colours
// shows in its rows and keeps clear of the window's left and right edges (not clipped). Exits
// non-zero, saying why, when one fails.
//
// barricade_shot_check DIR MIN_SHOTS [--board L T R B MIN_COLOURS] [--label L T R B R G B]...
//                      [--last-text T B R G B MARGIN]...
// Areas are fractions of the image from its top left; colours are 0 … 255; MARGIN is pixels.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ShotCheck.h"

namespace {

using bc::test::Area;
using bc::test::Image;
using bc::test::Rgb;

struct Label {
  Area area;
  Rgb colour;
};

/// Text in the last shot: rows from the top, as fractions of the height; its colour; how many
/// pixels it keeps from the side edges at least.
struct EdgeText {
  double top = 0.0, bottom = 1.0;
  Rgb colour;
  int margin = 1;
};

struct Checks {
  std::string dir;
  std::size_t minShots = 2;
  Area board;
  std::size_t minBoardColours = 100;
  std::vector<Label> labels;
  std::vector<EdgeText> lastTexts;
};

/// A frame that drew nothing (one colour, or a handful) is blank.
constexpr std::size_t kMinFrameColours = 50;
/// Share of pixels that must change between shots: the horde's poses and the board move.
constexpr double kMinChangedShare = 0.002;
/// Pixels in the label colour a column needs to count as holding letters: lone pixels of the
/// scene in that colour do not.
constexpr int kMinTextPerColumn = 3;
constexpr int kTextTolerance = 24;
/// Share of a label's area in the label's colour (the letters; the rest is outline and scene).
constexpr double kMinLabelShare = 0.02;
constexpr int kLabelTolerance = 48;

bool Parse(int argc, char** argv, Checks& c) {
  if (argc < 3) return false;
  c.dir = argv[1];
  c.minShots = std::stoul(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const std::string flag = argv[i];
    auto num = [&](int k) { return std::stod(argv[i + k]); };
    if (flag == "--board" && i + 5 < argc) {
      c.board = {num(1), num(2), num(3), num(4)};
      c.minBoardColours = static_cast<std::size_t>(num(5));
      i += 5;
    } else if (flag == "--label" && i + 7 < argc) {
      c.labels.push_back({{num(1), num(2), num(3), num(4)},
                          {static_cast<int>(num(5)), static_cast<int>(num(6)), static_cast<int>(num(7))}});
      i += 7;
    } else if (flag == "--last-text" && i + 6 < argc) {
      c.lastTexts.push_back({num(1), num(2), {static_cast<int>(num(3)), static_cast<int>(num(4)), static_cast<int>(num(5))},
                             static_cast<int>(num(6))});
      i += 6;
    } else {
      return false;
    }
  }
  return true;
}

std::vector<std::string> ShotFiles(const std::string& dir) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".png") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

int CheckShot(const std::string& file, const Image& image, const Checks& c) {
  int failures = 0;
  auto fail = [&](const std::string& what) {
    std::cerr << file << ": " << what << "\n";
    ++failures;
  };
  if (const auto n = bc::test::DistinctColours(image, {}); n < kMinFrameColours)
    fail("blank: only " + std::to_string(n) + " colours in the whole frame");
  if (const auto n = bc::test::DistinctColours(image, c.board); n < c.minBoardColours)
    fail("board area has " + std::to_string(n) + " colours, expected at least " + std::to_string(c.minBoardColours));
  for (std::size_t k = 0; k < c.labels.size(); ++k) {
    const double share = bc::test::ColourShare(image, c.labels[k].area, c.labels[k].colour, kLabelTolerance);
    if (share < kMinLabelShare)
      fail("label " + std::to_string(k + 1) + " does not show: " + std::to_string(share * 100) +
           "% of its area in its colour");
  }
  return failures;
}

int CheckEdgeTexts(const std::string& file, const Image& image, const Checks& c) {
  int failures = 0;
  for (std::size_t k = 0; k < c.lastTexts.size(); ++k) {
    const EdgeText& t = c.lastTexts[k];
    const auto span = bc::test::ColourColumns(image, {0.0, t.top, 1.0, t.bottom}, t.colour, kTextTolerance,
                                              kMinTextPerColumn);
    const std::string which = "text " + std::to_string(k + 1) + " (rows " + std::to_string(t.top) + " … " +
                              std::to_string(t.bottom) + ")";
    if (span.first < 0) {
      std::cerr << file << ": " << which << " does not show\n";
      ++failures;
    } else if (span.first < t.margin || image.width - 1 - span.last < t.margin) {
      std::cerr << file << ": " << which << " spans columns " << span.first << " … " << span.last << " of "
                << image.width << ": closer than " << t.margin << " px to an edge\n";
      ++failures;
    }
  }
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  Checks c;
  if (!Parse(argc, argv, c)) {
    std::cerr << "usage: barricade_shot_check DIR MIN_SHOTS [--board L T R B MIN_COLOURS] [--label L T R B R G B]... "
                 "[--last-text T B R G B MARGIN]...\n";
    return 2;
  }
  const auto files = ShotFiles(c.dir);
  if (files.size() < c.minShots) {
    std::cerr << c.dir << ": " << files.size() << " screenshots, expected at least " << c.minShots << "\n";
    return 1;
  }
  int failures = 0;
  Image previous;
  for (const auto& file : files) {
    Image image;
    if (!bc::test::LoadPng(file, image)) {
      std::cerr << file << ": cannot read\n";
      return 1;
    }
    failures += CheckShot(file, image, c);
    if (!previous.rgb.empty()) {
      const double changed = bc::test::ChangedShare(previous, image);
      if (changed < kMinChangedShare) {
        std::cerr << file << ": nothing moved since the shot before (" << changed * 100 << "% of pixels changed)\n";
        ++failures;
      }
    }
    if (file == files.back()) failures += CheckEdgeTexts(file, image, c);
    previous = std::move(image);
  }
  std::cout << files.size() << " screenshots checked, " << failures << " problems\n";
  return failures ? 1 : 0;
}
