/*
 * Builds the text of messages about bad names and unreadable files. A name suggestion goes from
 * DidYouMean through NearestName, which ranks the known names by EditDistance on lower-cased text.
 * UnreadableFile repeats the checks on a path one by one to find the reason to give, and passes
 * paths through ValidUtf8 before quoting them. The functions share no state.
 */
#include "platform/Wording.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/LevelLoader.h"

namespace bc {

std::string Clipped(std::string_view text, std::size_t longest) {
  if (text.size() <= longest) return std::string(text);
  // Leaves room for the three dots: with a limit of 60, a 70-byte ASCII text keeps 57 bytes. The
  // length note comes on top, so the result can exceed the limit.
  std::size_t keep = longest > 3 ? longest - 3 : 0;
  // Do not cut a UTF-8 sequence in two.
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  return std::string(text.substr(0, keep)) + "... (" + std::to_string(text.size()) + " characters)";
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: two letters swapped ("Bleu" for "Blue") count as one slip.
  std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // A swap builds on the row two back: "ab" to "ba" takes before[0] + 1 = 1, where two
      // substitutions would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) row[j] = std::min(row[j], before[j - 2] + 1);
    }
    // Rotates the rows: the finished row becomes last, the old last becomes before, and the oldest
    // is overwritten next.
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string NearestName(std::string_view word, const std::vector<std::string>& known) {
  // Names longer than this are not worth comparing (and a pasted blob would cost time).
  constexpr std::size_t kLongestCompared = 200;
  if (word.empty() || word.size() > kLongestCompared) return {};
  const std::string lowerWord = Lower(word);
  // A slip: at most a third of the word's letters changed (and at least one allowed).
  const std::size_t allowed = std::max<std::size_t>(1, word.size() / 3) + 1;
  std::string best;
  std::size_t bestDistance = SIZE_MAX;
  for (const std::string& name : known) {
    // The length alone rules most names out, cheaply.
    const std::size_t apart = name.size() > word.size() ? name.size() - word.size() : word.size() - name.size();
    if (name.size() > kLongestCompared || apart + 1 > allowed) continue;
    // Case slips ("noOfTroops" for "noOfTRoops") weigh less than any other change.
    const std::size_t d = Lower(name) == lowerWord ? 0 : EditDistance(lowerWord, Lower(name)) + 1;
    // Strictly less, so the first of several equally near names wins.
    if (d < bestDistance) {
      bestDistance = d;
      best = name;
    }
  }
  return bestDistance <= allowed ? best : std::string();
}

std::string DidYouMean(std::string_view word, const std::vector<std::string>& known) {
  const std::string nearest = NearestName(word, known);
  return nearest.empty() ? std::string() : " (did you mean \"" + nearest + "\"?)";
}

// Finds the reason by elimination, so the order matters: each check relies on the earlier ones
// having ruled out their cases. The error_code overloads report failures through ec instead of
// throwing filesystem errors.
std::string UnreadableFile(const std::string& path) {
  std::error_code ec;
  const std::string shown = ValidUtf8(path);
  const bool exists = std::filesystem::exists(path, ec);
  // A loop of links is not a missing file, though the system finds nothing at its end either.
  if (ec.value() == ELOOP) return shown + ": cannot read the file (its symbolic links lead round in a loop)";
  if (ec) return shown + ": cannot read the file (" + ec.message() + ")";
  // exists() follows links and so finds nothing behind a dangling one; symlink_status() looks at
  // the link itself.
  if (!exists && std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
    return shown + ": cannot read the file (it is a symbolic link to " +
           ValidUtf8(std::filesystem::read_symlink(path, ec).string()) + ", which does not exist)";
  if (!exists) return shown + ": no such file";
  if (std::filesystem::is_directory(path, ec)) return shown + ": cannot read the file (it is a folder)";
  if (!std::filesystem::is_regular_file(path, ec)) return shown + ": cannot read the file (it is not a plain file)";
  if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > LevelLimits::kMaxFileBytes)
    return shown + ": cannot read the file (it holds " + std::to_string(size) + " bytes; a file may hold at most " +
           std::to_string(LevelLimits::kMaxFileBytes) + ")";
  std::ifstream probe(path, std::ios::binary);
  if (!probe) return shown + ": cannot read the file (" + std::strerror(errno) + ")";
  return shown + ": cannot read the file";
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = byte(i);
    std::size_t length = 0;
    unsigned int lowest = 0;
    if (c < 0x80) length = 1;
    else if ((c & 0xE0) == 0xC0) length = 2, lowest = 0x80;
    else if ((c & 0xF0) == 0xE0) length = 3, lowest = 0x800;
    else if ((c & 0xF8) == 0xF0 && c <= 0xF4) length = 4, lowest = 0x10000;
    bool ok = length > 0 && i + length <= text.size();
    // The shift masks off the length bits of the lead byte: for length 3, 0x7F >> 3 = 0x0F keeps
    // its four payload bits.
    unsigned int code = length == 1 ? c : c & (0x7F >> length);
    for (std::size_t k = 1; ok && k < length; ++k) {
      ok = (byte(i + k) & 0xC0) == 0x80;
      code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past U+10FFFF: the bytes C0 80 decode to 0,
    // below the 0x80 that two bytes must reach.
    ok = ok && code >= lowest && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    if (ok) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      // Skips one byte only, so valid text after a broken start survives: E2 41 becomes U+FFFD and
      // then "A".
      ++i;
    }
  }
  return out;
}

}  // namespace bc
