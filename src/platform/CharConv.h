#pragma once
// std::to_chars and std::from_chars for every number type the game writes and reads. The browser
// build's C++ library (emscripten 3.1.6's libc++) has them for integers only; there the floating
// point ones are ours (ShortestText, ReadReal), which give the same text as the standard's
// shortest round-trip form, so that a trace reads the same from either build.
#include <charconv>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace bc {

/// The shortest text that reads back as `value` exactly, fixed or scientific by which is shorter
/// (fixed on a tie), as std::to_chars(first, last, value) writes it.
std::to_chars_result ShortestText(char* first, char* last, double value);
std::to_chars_result ShortestText(char* first, char* last, float value);
/// A real number as std::from_chars(first, last, value) reads it (no leading space or '+').
std::from_chars_result ReadReal(const char* first, const char* last, double& value);

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
#if defined(__EMSCRIPTEN__)
  if constexpr (std::is_floating_point_v<T>) return ShortestText(first, last, value);
  else
#endif
    return std::to_chars(first, last, value);
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(__EMSCRIPTEN__)
  if constexpr (std::is_same_v<T, double>) return ReadReal(first, last, value);
  else
#endif
    return std::from_chars(first, last, value);
}

}  // namespace bc
