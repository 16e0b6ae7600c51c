#pragma once
// The command line's shared rules: exit codes, strict checks of option values, --version.
#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/ExitCodes.h"
#include "tools/TimeLimits.h"

namespace bc::cli {

/// A finite number of seconds within [lowest, kLongestSeconds] (above `lowest` when open).
CLI::Validator Seconds(double lowest, bool lowestOpen);
/// A frame time: 0.0001 s (10 000 frames a second) to 1 s.
CLI::Validator FrameTime();
/// A whole number from `lowest` to `highest`, written in digits (no sign for 0 and up).
CLI::Validator WholeNumber(long long lowest, long long highest);
/// A seed: a whole number from 0 to 2^64 - 1.
CLI::Validator Seed();

/// "barricade 0.1.0 (commit 1234abcd)" or without the commit when it is not known.
std::string VersionText();

/// Parses the command line. When the program should stop here (--help, --version, or a bad
/// option, which is printed), the exit code: CLI11's own codes are mapped onto kBadInput.
std::optional<int> Parse(CLI::App& app, int argc, char** argv);

}  // namespace bc::cli
