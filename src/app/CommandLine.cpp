/*
 * Checks option values strictly and turns the outcome of parsing into the program's exit codes.
 * Each validator parses the whole text itself and returns an empty string to accept it or a
 * message to refuse it, which is how CLI11 expects it. Parse runs them as part of CLI11's own
 * parsing.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "app/Version.h"
#include "platform/Wording.h"

namespace bc::cli {

namespace {

// Stream output keeps range texts short: 0.5 stays "0.5", where std::to_string would give
// "0.500000".
std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

/// The whole text as a finite double, or nullopt ("nan", "inf", "5s", "" are not numbers here).
std::optional<double> StrictDouble(const std::string& text) {
  double v = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // Three separate traps: text that is no number or out of range, leftovers as in "5s", and "nan"
  // or "inf", which from_chars accepts.
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// With `lowestOpen` the bound itself is refused, so a lowest of 0 means above zero.
CLI::Validator Seconds(double lowest, bool lowestOpen) {
  const std::string range = (lowestOpen ? "above " : "from ") + Number(lowest) + (lowestOpen ? " and up to " : " to ") +
                            Number(kLongestSeconds);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        const auto v = StrictDouble(text);
        if (!v || *v < lowest || (lowestOpen && *v == lowest) || *v > kLongestSeconds)
          return "expected seconds " + range + ", got \"" + Clipped(text) + "\"";
        return {};
      },
      "SECONDS " + range);
}

CLI::Validator FrameTime() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const auto v = StrictDouble(text);
        // The limits are spelled out in both texts, so they must be changed together with the
        // constants.
        if (!v || *v < kShortestStep || *v > kLongestStep) return "expected a frame time from 0.0001 to 1 second, got \"" + Clipped(text) + "\"";
        return {};
      },
      "SECONDS 0.0001 to 1");
}

CLI::Validator WholeNumber(long long lowest, long long highest) {
  const std::string range = "from " + std::to_string(lowest) + " to " + std::to_string(highest);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        long long v = 0;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, v);
        // A number too large for long long is reported through `ec`, so it is refused and does not
        // wrap.
        if (ec != std::errc() || ptr != end || v < lowest || v > highest)
          return "expected a whole number " + range + ", got \"" + Clipped(text) + "\"";
        return {};
      },
      "INT " + range);
}

CLI::Validator Seed() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::uint64_t v = 0;
        const char* end = text.data() + text.size();
        // AllDigits refuses signs, blanks and trailing text; from_chars then only has to catch
        // numbers above the 64-bit range.
        if (!AllDigits(text) || std::from_chars(text.data(), end, v).ec != std::errc())
          return "expected a whole number from 0 to 18446744073709551615, got \"" + Clipped(text) + "\"";
        return {};
      },
      "UINT64");
}

std::string VersionText() {
  std::string text = std::string("barricade ") + BARRICADE_VERSION;
  if (std::string(BARRICADE_COMMIT).empty()) return text;
  return text + " (commit " + BARRICADE_COMMIT + ")";
}

std::optional<int> Parse(CLI::App& app, int argc, char** argv) {
  // CLI11 reports a request for help by an exception too, so reaching the return means the program
  // should run.
  try {
    app.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    // Help and version are successes (0); every other code of the library (104 to 109 and the
    // rest) is bad usage.
    const int code = app.exit(e);
    return code == 0 ? kOk : kBadInput;
  }
}

}  // namespace bc::cli
