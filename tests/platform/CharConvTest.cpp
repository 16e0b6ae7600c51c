// The browser build writes and reads reals with our own code (its C++ library has no floating
// point to_chars or from_chars); a trace must read the same from either build, so ours is held to
// the standard library's text here, where both exist.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/CharConv.h"

namespace bc {
namespace {

// The reference text. to_chars writes no terminating zero, so the string is cut at the returned
// end pointer. 64 characters are ample for the shortest form of a float or a double.
template <class T>
std::string Standard(T v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// The same for our writer, with its error code checked as well, since the end pointer marks a
// finished text only on success.
template <class T>
std::string Ours(T v) {
  char buf[64];
  const auto r = ShortestText(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

// The list gathers edges: both zeros, powers of ten around the switch to exponent form, the
// smallest and largest values, and infinities. 9007199254740993.0 is one above 2^53 and has no
// double of its own, so it is stored as 9007199254740992.
TEST(CharConv, ShortestTextOfChosenValuesIsTheStandardOne) {
  const double doubles[] = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1.0 / 3.0, 2.0 / 3.0, 100000.0, 1e5, 123456789.0, 1e15,
                            1e16, 1e17, 1e21, 1e22, 1.5e300, 1e-5, 1e-4, 0.001, 1.25e-7, 60.0, 1.0 / 60.0,
                            0.016666666666666666, 9007199254740993.0, 4.35, 5e-324, 2.2250738585072014e-308,
                            std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (double v : doubles) EXPECT_EQ(Ours(v), Standard(v)) << "double " << Standard(v);
  const float floats[] = {0.0f, -0.0f, 1.0f, 0.1f, 0.2f, 0.3f, 1.0f / 3.0f, 100000.0f, 1e7f, 16777216.0f, 1e-5f,
                          3.4028235e38f, 1e-45f, 1.17549435e-38f, 12.5f, 0.75f, 7.0e-3f, 1234.5678f};
  for (float v : floats) EXPECT_EQ(Ours(v), Standard(v)) << "float " << Standard(v);
}

TEST(CharConv, ShortestTextOfRandomBitsIsTheStandardOne) {
  // The seed is fixed and this generator's sequence is set by the standard, so a failure comes
  // back on every run and platform.
  std::mt19937_64 random(20261226);
  int mismatches = 0;
  // Stops after a handful of mismatches, so one systematic error does not print thousands of
  // lines.
  for (int i = 0; i < 60000 && mismatches < 5; ++i) {
    const std::uint64_t bits = random();
    // Raw bits reach every kind of double, subnormals, infinities and NaN included; NaN is left
    // out of the comparison below.
    const double d = std::bit_cast<double>(bits);
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32));
    // Game-sized numbers too: a random mantissa at small exponents, as positions and times are.
    const double game = std::ldexp(static_cast<double>(bits >> 11) / 9007199254740992.0, static_cast<int>(bits % 40) - 20);
    // The game value is a 53-bit fraction from 0 up to 1, scaled by 2^-20 to 2^19, so it stays
    // below 524288. Both doubles are tried first, then both floats.
    for (double v : {d, game})
      if (!std::isnan(v) && Ours(v) != Standard(v)) ++mismatches, ADD_FAILURE() << Ours(v) << " != " << Standard(v);
    for (float v : {f, static_cast<float>(game)})
      if (!std::isnan(v) && Ours(v) != Standard(v)) ++mismatches, ADD_FAILURE() << Ours(v) << " != " << Standard(v);
  }
}

TEST(CharConv, ShortestTextRefusesTooSmallABuffer) {
  char buf[4];
  // "0.125" takes five characters and the buffer holds four.
  EXPECT_EQ(ShortestText(buf, buf + sizeof buf, 0.125).ec, std::errc::value_too_large);
}

TEST(CharConv, ReadRealReadsAsTheStandardDoes) {
  const char* texts[] = {"0", "1", "-1", "1.5", ".5", "-.5", "1e3", "1E-3", "2.5e+2", "12abc", "1e", "1e+", "  1", "+1",
                         "-", ".", "", "abc", "0x10", "inf", "-inf", "nan", "infinity", "1e400", "-1e400", "1e-400",
                         "0.1.2", "5e-324", "123456789012345678901234567890"};
  for (const char* t : texts) {
    const std::string s(t);
    // Both start from the same value, which none of the texts spells.
    double ours = -7.0, standard = -7.0;
    const auto a = ReadReal(s.data(), s.data() + s.size(), ours);
    const auto b = std::from_chars(s.data(), s.data() + s.size(), standard);
    EXPECT_EQ(a.ec, b.ec) << '"' << s << '"';
    // How far the reader got counts as much as the error: "12abc" stops after 2 characters and
    // "1e+" after 1, because an exponent without digits is not part of the number. Leading spaces
    // and a plus sign are refused outright.
    EXPECT_EQ(a.ptr - s.data(), b.ptr - s.data()) << '"' << s << '"';
    // On an error from_chars leaves its target alone, so there is no value to compare, and NaN
    // would not equal itself.
    if (b.ec == std::errc() && !std::isnan(standard)) {
      EXPECT_EQ(ours, standard) << '"' << s << '"';
    }
  }
}

}  // namespace
}  // namespace bc
