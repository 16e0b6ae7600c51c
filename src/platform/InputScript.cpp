/*
 * Turns text holding one timed pointer event per line into a list in time order, or into error
 * lines naming file and line. Parse cuts the text into lines, splits each into words and gives
 * them to a fresh LineReader, which picks a reading method by the second word. These readers share
 * one pair of held flags owned by Parse, so lines must be read top to bottom. One bad line makes
 * the result nullopt, yet reading goes on so that later problems are reported too. Checking swipes
 * against a board is a separate step on the finished script.
 */
#include "platform/InputScript.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/CharConv.h"
#include "platform/LevelLoader.h"
#include "platform/Wording.h"

namespace bc {

namespace {

// A '#' starts a comment wherever it stands, even inside a word: "1.5 tap#x" gives "1.5" and
// "tap". A blank or comment-only line gives no words, which Parse skips.
std::vector<std::string> Words(std::string_view line) {
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The whole word must be used up, so "1.5s" is refused because reading stops at the "s". Infinity
// and NaN are refused too; the range checks of the callers rely on that, since every comparison
// with NaN is false.
bool ToNumber(const std::string& word, double& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = FromChars(word.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ToInt(const std::string& word, int& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = FromChars(word.data(), end, out);
  return ec == std::errc() && ptr == end;
}

/// Reads one line's words into an event, checking them against what the pointer holds so far.
class LineReader {
 public:
  // Keeps references to the words and the held flags, so both must outlive the reader. The flags
  // belong to the caller and carry the button state from one line to the next.
  LineReader(const std::vector<std::string>& words, int screenWidth, int screenHeight, bool (&held)[2])
      : words_(words), width_(screenWidth), height_(screenHeight), held_(held) {}

  // Needs at least one word, since words_[0] is read unchecked; Parse skips empty lines before
  // calling this.
  bool Read(InputEvent& e, std::string& problem) {
    if (!ToNumber(words_[0], e.time) || e.time < 0.0) return Fail(problem, "expected a time in seconds (0 or more) first, got \"" + Clipped(words_[0]) + "\"");
    if (words_.size() < 2) return Fail(problem, "expected an event after the time: press, move, release, tap or swipe");
    const std::string& kind = words_[1];
    at_ = 2;
    bool ok = false;
    if (kind == "press") ok = ReadPress(e, problem);
    else if (kind == "move") ok = ReadMove(e, problem);
    else if (kind == "release") ok = ReadRelease(e, problem);
    else if (kind == "tap") ok = ReadTap(e, problem);
    else if (kind == "swipe") ok = ReadSwipe(e, problem);
    else return Fail(problem, "unknown event \"" + Clipped(kind) + "\"; the events are press, move, release, tap and swipe");
    // Each reading method leaves at_ just past the words it used, so anything left over is an
    // error. A move takes no button, so "2 move 10 20 primary" is refused at "primary".
    if (ok && at_ < words_.size()) return Fail(problem, "unexpected \"" + Clipped(words_[at_]) + "\" after the " + kind + " event");
    return ok;
  }

 private:
  static bool Fail(std::string& problem, std::string text) {
    problem = std::move(text);
    return false;
  }

  bool ReadPoint(InputEvent& e, const char* what, std::string& problem) {
    double x = 0.0, y = 0.0;
    // The count is tested first so that the two lookups stay in range.
    if (at_ + 2 > words_.size() || !ToNumber(words_[at_], x) || !ToNumber(words_[at_ + 1], y))
      return Fail(problem, std::string(what) + " needs a screen point: X Y in pixels");
    // The far edges count as on the screen: on a width of 800, x = 800 is accepted and 800.5 is
    // refused.
    if (x < 0.0 || y < 0.0 || x > width_ || y > height_)
      return Fail(problem, "screen point (" + Clipped(words_[at_]) + ", " + Clipped(words_[at_ + 1]) + ") is off the " +
                               std::to_string(width_) + " x " + std::to_string(height_) + " screen");
    e.point = Vec2(static_cast<float>(x), static_cast<float>(y));
    at_ += 2;
    return true;
  }

  // The button is optional: any other word is left in place for the leftover check in Read, and
  // e.button keeps its default of 0, the primary one.
  void ReadButton(InputEvent& e) {
    if (at_ < words_.size() && (words_[at_] == "primary" || words_[at_] == "secondary")) {
      e.button = words_[at_] == "secondary" ? 1 : 0;
      ++at_;
    }
  }

  static const char* ButtonName(int button) { return button ? "secondary" : "primary"; }

  bool ReadPress(InputEvent& e, std::string& problem) {
    e.kind = InputEventKind::press;
    if (!ReadPoint(e, "press", problem)) return false;
    ReadButton(e);
    if (held_[e.button]) return Fail(problem, std::string("the ") + ButtonName(e.button) + " button is already held");
    held_[e.button] = true;
    return true;
  }

  bool ReadMove(InputEvent& e, std::string& problem) {
    e.kind = InputEventKind::move;
    return ReadPoint(e, "move", problem);
  }

  bool ReadRelease(InputEvent& e, std::string& problem) {
    e.kind = InputEventKind::release;
    // The point is optional here, so a next word that is not a button name must begin one.
    // "release", "release secondary" and "release 10 20 secondary" are all accepted forms.
    if (at_ < words_.size() && words_[at_] != "primary" && words_[at_] != "secondary" &&
        !ReadPoint(e, "release", problem))
      return false;
    ReadButton(e);
    if (!held_[e.button]) return Fail(problem, std::string("the ") + ButtonName(e.button) + " button is not held");
    held_[e.button] = false;
    return true;
  }

  bool ReadTap(InputEvent& e, std::string& problem) {
    e.kind = InputEventKind::tap;
    if (!ReadPoint(e, "tap", problem)) return false;
    ReadButton(e);
    // A tap needs the button to be up but leaves the flag as it is, so a press may follow it
    // directly.
    if (held_[e.button]) return Fail(problem, std::string("tap while the ") + ButtonName(e.button) + " button is held");
    return true;
  }

  bool ReadSwipe(InputEvent& e, std::string& problem) {
    e.kind = InputEventKind::swipe;
    if (at_ + 3 > words_.size() || !ToInt(words_[at_], e.column) || !ToInt(words_[at_ + 1], e.row) ||
        e.column < 0 || e.row < 0)
      return Fail(problem, "swipe needs COLUMN ROW DIRECTION [LENGTH], the cell as two whole numbers (0 or more)");
    const std::string& d = words_[at_ + 2];
    if (d == "up") e.direction = SwipeDirection::up;
    else if (d == "down") e.direction = SwipeDirection::down;
    else if (d == "left") e.direction = SwipeDirection::left;
    else if (d == "right") e.direction = SwipeDirection::right;
    else return Fail(problem, "unknown swipe direction \"" + Clipped(d) + "\"; the directions are up, down, left and right");
    at_ += 3;
    // Without a fourth value the event keeps its default length of 1 world unit.
    if (at_ < words_.size()) {
      double length = 0.0;
      if (!ToNumber(words_[at_], length) || length <= 0.0)
        return Fail(problem, "swipe length must be a number of world units above 0, got \"" + Clipped(words_[at_]) + "\"");
      e.length = static_cast<float>(length);
      ++at_;
    }
    // A swipe names no button; it is checked against the primary one, while a held secondary
    // button does not prevent it.
    if (held_[0]) return Fail(problem, "swipe while the primary button is held (release it first)");
    return true;
  }

  const std::vector<std::string>& words_;
  int width_, height_;
  bool (&held_)[2];
  std::size_t at_ = 0;
};

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& file, int screenWidth,
                                              int screenHeight, std::vector<std::string>& errors) {
  // Past this many problems the rest are counted, not listed: a wrong file would bury the first ones.
  constexpr int kMostListed = 50;
  int problems = 0;
  // Counts every problem but stores only the first kMostListed, so the count, not the list, tells
  // whether parsing failed.
  const auto problem = [&](std::string line) {
    if (++problems <= kMostListed) errors.push_back(std::move(line));
  };
  InputScript script;
  const std::size_t before = errors.size();
  bool held[2] = {false, false};
  int lineNumber = 0;
  std::size_t start = 0;
  // The test is <= so that a last line without a newline, or an empty text, still ends cleanly:
  // find then gives npos, end becomes text.size(), and start moves one past it. For "a\nb" the
  // lines are [0, 1) and [2, 3).
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    InputEvent e;
    e.line = lineNumber;
    if (std::string what; !LineReader(words, screenWidth, screenHeight, held).Read(e, what)) {
      problem(file + ":" + std::to_string(lineNumber) + ": " + what);
      continue;
    }
    // Equal times are allowed and keep their file order. The comparison is with the last accepted
    // event, so a refused line does not affect it.
    if (!script.events_.empty() && e.time < script.events_.back().time) {
      problem(file + ":" + std::to_string(lineNumber) + ": time " + Clipped(words[0]) +
              " is earlier than the event before it; events must be in time order");
      continue;
    }
    script.events_.push_back(e);
  }
  // With 53 problems, 50 are listed and this line reports the other 3.
  if (problems > kMostListed)
    errors.push_back(file + ": " + std::to_string(problems - kMostListed) + " more problems not listed");
  // Errors that the caller's list already held do not count against this script.
  if (problems || errors.size() != before) return std::nullopt;
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, int screenWidth, int screenHeight,
                                             std::vector<std::string>& errors) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    errors.push_back(UnreadableFile(path));
    return std::nullopt;
  }
  return Parse(text, path, screenWidth, screenHeight, errors);
}

std::vector<std::string> InputScript::SwipesOffBoard(int columns, int rows, const std::string& file) const {
  std::vector<std::string> off;
  for (const InputEvent& e : events_) {
    // Only the upper bounds need testing, since ReadSwipe has refused negative cells. On a board
    // of 5 columns, column 4 is the last one on it and column 5 is reported.
    if (e.kind != InputEventKind::swipe || (e.column < columns && e.row < rows)) continue;
    off.push_back(file + ":" + std::to_string(e.line) + ": swipe from cell (" + std::to_string(e.column) + ", " +
                  std::to_string(e.row) + "), off the board of " + std::to_string(columns) + " x " +
                  std::to_string(rows) + " cells (columns 0 to " + std::to_string(columns - 1) + ", rows 0 to " +
                  std::to_string(rows - 1) + ")");
  }
  return off;
}

Vec3 InputScript::DirectionVector(SwipeDirection direction) {
  switch (direction) {
    case SwipeDirection::up: return {0.0f, 0.0f, 1.0f};
    case SwipeDirection::down: return {0.0f, 0.0f, -1.0f};
    case SwipeDirection::left: return {-1.0f, 0.0f, 0.0f};
    case SwipeDirection::right: return {1.0f, 0.0f, 0.0f};
  }
  // Reached only by a value outside the enumerators; it gives no movement.
  return {0.0f, 0.0f, 0.0f};
}

}  // namespace bc
