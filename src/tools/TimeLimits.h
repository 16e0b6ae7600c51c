#pragma once
// The bounds of game time that every way of starting a game shares: the options, replays.

namespace bc::cli {

/// The longest time an option may give in seconds of game time: a day.
inline constexpr double kLongestSeconds = 86400.0;
/// The shortest and the longest frame time: 10 000 frames a second to one.
inline constexpr double kShortestStep = 1e-4;
inline constexpr double kLongestStep = 1.0;

}  // namespace bc::cli
