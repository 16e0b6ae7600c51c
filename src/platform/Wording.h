#pragma once
// Shared wording of problems with files and names, so that every command says the same thing the
// same way: cut long values, suggest the nearest known name, one sentence for a file that cannot
// be read.
#include <string>
#include <string_view>
#include <vector>

namespace bc {

/// The longest value a message quotes whole; longer ones are cut with the full length noted.
inline constexpr std::size_t kLongestQuoted = 60;

/// `text` as it is when short, else its start, "..." and how long it was.
std::string Clipped(std::string_view text, std::size_t longest = kLongestQuoted);

/// The number of single-character insertions, deletions, substitutions and swaps of two
/// neighbours from a to b.
std::size_t EditDistance(std::string_view a, std::string_view b);

/// The known name nearest to `word` when it is close enough to be a slip (case differences
/// count as near), else empty.
std::string NearestName(std::string_view word, const std::vector<std::string>& known);

/// " (did you mean \"x\"?)" for the nearest known name, or nothing.
std::string DidYouMean(std::string_view word, const std::vector<std::string>& known);

/// "path: no such file" or "path: cannot read the file (...)": the one wording for a file that
/// every command needs and cannot read.
std::string UnreadableFile(const std::string& path);

/// Text that is valid UTF-8: bytes that are not are replaced with U+FFFD, so file names from any
/// file system can go into JSON lines and messages.
std::string ValidUtf8(std::string_view text);

}  // namespace bc
