#include "platform/CharConv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bc {

namespace {

/// The fewest significant digits that read back as the value, and the decimal exponent of the
/// first: 0.0125 is {"125", -2}. The closest decimal of each length is tried, shortest first.
template <class T>
std::pair<std::string, int> ShortestDigits(T value, int maxDigits) {
  char text[64];
  for (int digits = 1;; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
    const bool back = std::is_same_v<T, float> ? std::strtof(text, nullptr) == value : std::strtod(text, nullptr) == value;
    if (back || digits >= maxDigits) break;
  }
  std::string mantissa;
  const char* p = text;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') mantissa += *p;
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  return {mantissa, std::atoi(p + 1)};
}

std::string Scientific(const std::string& digits, int exponent) {
  std::string out(1, digits[0]);
  if (digits.size() > 1) out += "." + digits.substr(1);
  char e[16];
  std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + e;
}

/// The fixed form: as printf's %f writes it, every digit of a whole number is the value's own
/// (6.79001e10f is "67900116992"), and a fraction has the shortest digits.
template <class T>
std::string Fixed(const std::string& digits, int exponent, T magnitude) {
  const int n = static_cast<int>(digits.size());
  if (exponent < 0) return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  if (n <= exponent + 1) {
    std::string whole(static_cast<std::size_t>(exponent) + 32, '\0');
    whole.resize(static_cast<std::size_t>(std::snprintf(whole.data(), whole.size(), "%.0f", static_cast<double>(magnitude))));
    return whole;
  }
  return digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." + digits.substr(static_cast<std::size_t>(exponent + 1));
}

template <class T>
std::to_chars_result Shortest(char* first, char* last, T value, int maxDigits) {
  std::string text;
  if (std::isnan(value)) text = std::signbit(value) ? "-nan" : "nan";
  else if (std::isinf(value)) text = value < 0 ? "-inf" : "inf";
  else {
    if (std::signbit(value)) text = "-";
    if (value == 0) text += "0";
    else {
      const auto [digits, exponent] = ShortestDigits(std::fabs(value), maxDigits);
      const std::string fixed = Fixed(digits, exponent, std::fabs(value)), scientific = Scientific(digits, exponent);
      text += fixed.size() <= scientific.size() ? fixed : scientific;
    }
  }
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::to_chars_result ShortestText(char* first, char* last, double value) { return Shortest(first, last, value, 17); }
std::to_chars_result ShortestText(char* first, char* last, float value) { return Shortest(first, last, value, 9); }

std::from_chars_result ReadReal(const char* first, const char* last, double& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  // The standard's form: digits with an optional point and exponent, or inf / nan; never hex,
  // whose "0x" reads as the number 0 and stops at the x.
  const bool number = p != last && (Digit(*p) || (*p == '.' && p + 1 != last && Digit(p[1])));
  const bool word = p != last && (std::tolower(*p) == 'i' || std::tolower(*p) == 'n');
  if (!number && !word) return {first, std::errc::invalid_argument};
  std::string text(first, last);
  if (number && p + 1 != last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) text.resize(static_cast<std::size_t>(p + 1 - first));
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE && (std::isinf(v) || v == 0.0)) return {stop, std::errc::result_out_of_range};
  value = v;
  return {stop, std::errc()};
}

}  // namespace bc
