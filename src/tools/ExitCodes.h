#pragma once

namespace bc::cli {

/// Exit codes, the same for every command (README, "Exit codes").
enum Exit : int {
  kOk = 0,           ///< done as asked
  kCheckFailed = 1,  ///< validate found problems in the files it checked
  kBadInput = 2,     ///< bad usage, or an input the command refused (option, level, script, path)
  kIncomplete = 3,   ///< the command started but could not complete (no display, a write failed)
};

}  // namespace bc::cli
