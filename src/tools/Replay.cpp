/*
 * Turns a run's input into lines of JSON and such lines back into input. The writer puts down a
 * header and then a line for each change; the reader takes the text line by line and stops at the
 * first bad one, naming its place; the player then hands the parsed events to the engine as their
 * frames come up. The header has to come first on both sides, because its step decides how high a
 * frame number may go. Writer and player both start from a default pointer, so a pointer that
 * never changes needs no line.
 */
#include "tools/Replay.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/TimeLimits.h"
#include "platform/JsonKeys.h"
#include "platform/LevelLoader.h"
#include "platform/Wording.h"

#ifndef BARRICADE_VERSION
#define BARRICADE_VERSION "dev"
#endif

namespace bc {

using nlohmann::json;

std::string ProgramVersion() { return BARRICADE_VERSION; }

std::string ContentHash(const std::string& path, std::string& error) {
  std::string bytes;
  if (!ReadTextFile(path, bytes)) {
    error = "cannot read the level file: " + UnreadableFile(path);
    return {};
  }
  // FNV-1a: enough to tell one version of a level from another, and needs no library.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    // The cast keeps bytes of 0x80 and above in the range 128 to 255. Where char is signed they
    // would otherwise widen to negative values and flip the upper bits of the hash, giving another
    // digest for the same file.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char text[32];
  // Padding with zeros keeps the digest at a fixed 24 characters, 8 of prefix and 16 of digits,
  // which fits the buffer with its terminator.
  std::snprintf(text, sizeof text, "fnv1a64:%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// ---- Writing ---------------------------------------------------------------------------------

namespace {

json PointerJson(long long frame, const PointerState& p) {
  return {{"f", frame}, {"x", p.position.x}, {"y", p.position.y}, {"primary", p.primary}, {"secondary", p.secondary}};
}

// Compares the same values that PointerJson writes. A field added to one has to be added to the
// other, or its changes would go unrecorded.
bool SamePointer(const PointerState& a, const PointerState& b) {
  return a.position == b.position && a.primary == b.primary && a.secondary == b.secondary;
}

}  // namespace

bool ReplayWriter::Open(const std::string& path, const Replay& h, std::string& error) {
  out_.open(path);
  if (!out_) {
    error = path + ": cannot write the replay";
    return false;
  }
  json header = {{"replay", Replay::kFormat}, {"version", h.version},  {"scene", h.scene},
                 {"hash", h.contentHash},     {"seed", h.seed},        {"step", h.step},
                 {"screen", {h.screen.width, h.screen.height}}};
  // A negative level means none was given. The key is then left out, and reading the file back
  // leaves Replay::level at its default of -1.
  if (h.level >= 0) header["level"] = h.level;
  if (!h.overrides.empty()) header["set"] = h.overrides;
  Write(header.dump());
  // The header already holds this size, so the first call of Screen writes a line only if the
  // engine's screen differs from it.
  screen_ = h.screen;
  if (writeError_.empty()) return true;
  error = path + ": cannot write the replay: " + writeError_;
  return false;
}

void ReplayWriter::Write(const std::string& line) {
  // After one failure the remaining lines are dropped, which keeps the first reason and leaves no
  // gap in the middle of the recording.
  if (!writeError_.empty()) return;
  // Cleared first, so that an error left by some earlier call is not reported as the reason for
  // this write.
  errno = 0;
  out_ << line << std::endl;  // flushed line by line, so a cut recording replays to its cut
  if (!out_) writeError_ = errno ? std::strerror(errno) : "the stream refused the write";
}

void ReplayWriter::Pointer(long long frame, const PointerState& pointer) {
  if (SamePointer(pointer, last_)) return;
  last_ = pointer;
  Write(PointerJson(frame, pointer).dump());
}

void ReplayWriter::Screen(long long frame, ScreenSize screen) {
  if (screen == screen_) return;
  screen_ = screen;
  Write(json{{"f", frame}, {"screen", {screen.width, screen.height}}}.dump());
}

void ReplayWriter::Finish(long long frames) { Write(json{{"end", frames}}.dump()); }

// ---- Reading ---------------------------------------------------------------------------------

namespace {

/// Reads a [width, height] pair of positive sizes.
bool ReadScreen(const json& j, ScreenSize& screen) {
  constexpr long long kLargest = 1 << 16;  // pixels a side, far beyond any screen
  // The type checks come before the conversions below, and the range is tested on the wide values
  // before they are narrowed to int.
  if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer()) return false;
  const long long w = j[0].get<long long>(), h = j[1].get<long long>();
  if (w <= 0 || h <= 0 || w > kLargest || h > kLargest) return false;
  screen = {static_cast<int>(w), static_cast<int>(h)};
  return true;
}

/// A pointer coordinate: a finite number of pixels, well within any screen's reach.
bool ReadCoordinate(const json& j, float& out) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  // Written as a negated test so that a NaN, which fails every comparison, is refused as well.
  if (!(std::abs(v) <= 1e6)) return false;
  out = static_cast<float>(v);
  return true;
}

/// The frames a replay at this step may run: as many as --duration's longest run, a day.
long long LongestReplay(double step) {
  // The small addition makes up for a quotient that rounding leaves just under a whole number:
  // 5183999.9999999 counts as 5184000 frames instead of losing one. The step must be above zero,
  // which ReadHeader ensures before an event gets here.
  return static_cast<long long>(std::floor(cli::kLongestSeconds / step + 1e-6));
}

/// Why the frame `frame` is beyond what a replay may run (`what` names it), or empty.
std::string BeyondTheLongest(long long frame, double step, const std::string& what) {
  const long long longest = LongestReplay(step);
  if (frame <= longest) return {};
  std::ostringstream text;
  text << what << " is frame " << frame << ", past the longest replay: " << cli::kLongestSeconds
       << " s of game time, as --duration allows, which is " << longest << " frames at the step of " << step << " s";
  return text.str();
}

/// The header line; false with the reason in `what`.
bool ReadHeader(const json& j, Replay& r, std::string& what) {
  if (!j.is_object() || !j.contains("replay")) {
    what = "not a replay: the first line must be its header ({\"replay\": 1, ...})";
    return false;
  }
  if (j["replay"] != Replay::kFormat) {
    // A number is named; anything else is not echoed, since it may be of any size.
    const json& format = j["replay"];
    what = "replay format " + (format.is_number() ? format.dump() : std::string("of that kind")) +
           " is not one this program reads (it reads " + std::to_string(Replay::kFormat) + ")";
    return false;
  }
  for (const char* key : {"version", "scene", "hash"})
    if (!j.contains(key) || !j[key].is_string()) {
      what = std::string("the header needs \"") + key + "\" as a text";
      return false;
    }
  // The parser stores whole numbers without a minus sign as unsigned, so this one test refuses -1,
  // 1.5 and "7" alike.
  if (!j.contains("seed") || !j["seed"].is_number_unsigned()) {
    what = "the header needs \"seed\" as a whole number of at least 0";
    return false;
  }
  if (!j.contains("step") || !j["step"].is_number() || !(j["step"].get<double>() >= cli::kShortestStep) ||
      !(j["step"].get<double>() <= cli::kLongestStep)) {
    what = "the header needs \"step\" as seconds per frame from 0.0001 to 1" +
           (j.contains("step") && j["step"].is_number() ? ", got " + j["step"].dump() : std::string());
    return false;
  }
  if (!j.contains("screen") || !ReadScreen(j["screen"], r.screen)) {
    what = "the header needs \"screen\" as [width, height] in pixels";
    return false;
  }
  if (j.contains("level")) {
    if (!j["level"].is_number_integer() || j["level"].get<int>() < 0) {
      what = "\"level\" must be a build index of at least 0";
      return false;
    }
    r.level = j["level"].get<int>();
  }
  if (j.contains("set")) {
    const json& set = j["set"];
    // An empty list passes, since all_of holds for no elements; a single entry that is not a text
    // refuses the whole list.
    const bool texts = set.is_array() && std::all_of(set.begin(), set.end(), [](const json& v) { return v.is_string(); });
    if (!texts) {
      what = "\"set\" must be a list of texts, each Class.field=VALUE";
      return false;
    }
    r.overrides = set.get<std::vector<std::string>>();
    if (const std::string twice = FieldSetTwice(r.overrides); !twice.empty()) {
      what = "\"set\" " + twice;
      return false;
    }
  }
  // These conversions throw on a value of the wrong type, so they wait until the checks above have
  // passed for each key.
  r.version = j["version"];
  r.scene = j["scene"];
  r.contentHash = j["hash"];
  r.seed = j["seed"];
  r.step = j["step"];
  return true;
}

/// An event or the end line; false with the reason in `what`.
bool ReadEvent(const json& j, Replay& r, std::string& what) {
  if (j.is_object() && j.contains("end")) {
    if (!j["end"].is_number_integer() || j["end"].get<long long>() < 0) {
      what = "\"end\" must be a frame count";
      return false;
    }
    // Uses the step taken from the header, so the header must have been read into `r` before this
    // runs.
    what = BeyondTheLongest(j["end"].get<long long>(), r.step, "\"end\"");
    if (!what.empty()) return false;
    // A count of 0 or more is also how Parse learns that the end line has been reached; until then
    // the value is -1.
    r.frames = j["end"];
    return true;
  }
  if (!j.is_object() || !j.contains("f") || !j["f"].is_number_integer() || j["f"].get<long long>() < 0) {
    what = "an event needs its frame number \"f\"";
    return false;
  }
  what = BeyondTheLongest(j["f"].get<long long>(), r.step, "\"f\"");
  if (!what.empty()) return false;
  ReplayEvent e;
  e.frame = j["f"];
  // Equal frames are allowed, because the writer may put a screen line and a pointer line under
  // one frame: 12, 12, 15 passes, while 12, 15, 14 is refused. ReplayPlayer::BeforeFrame walks the
  // events once from front to back and relies on this order.
  if (!r.events.empty() && e.frame < r.events.back().frame) {
    what = "frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(r.events.back().frame);
    return false;
  }
  // An event carries either a screen or a pointer. When "screen" is there, pointer keys on the
  // same line are not looked at.
  if (j.contains("screen")) {
    ScreenSize s;
    if (!ReadScreen(j["screen"], s)) {
      what = "\"screen\" must be [width, height] in pixels";
      return false;
    }
    e.screen = s;
  } else {
    float x = 0.0f, y = 0.0f;
    if (!j.contains("x") || !ReadCoordinate(j["x"], x) || !j.contains("y") || !ReadCoordinate(j["y"], y) ||
        !j.contains("primary") || !j["primary"].is_boolean() || !j.contains("secondary") ||
        !j["secondary"].is_boolean()) {
      what = "a pointer event needs \"x\", \"y\" (pixels) and \"primary\", \"secondary\" (true or false)";
      return false;
    }
    PointerState p;
    p.position = Vec2(x, y);
    p.primary = j["primary"];
    p.secondary = j["secondary"];
    e.pointer = p;
  }
  r.events.push_back(e);
  return true;
}

}  // namespace

std::optional<Replay> Replay::Load(const std::string& path, std::string& error) {
  // A plain file of bounded size: a device or a pipe (/dev/zero) would otherwise be read for ever.
  std::string text;
  if (!ReadTextFile(path, text)) {
    error = UnreadableFile(path);
    return std::nullopt;
  }
  return Parse(text, path, error);
}

// Each line that isn't blank is parsed, checked for repeated keys and given to ReadHeader or
// ReadEvent. Text without an end line is accepted and keeps `frames` at -1, which is how a
// recording that was cut short can still be played.
std::optional<Replay> Replay::Parse(std::string_view text, const std::string& path, std::string& error) {
  Replay r;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  bool ended = false, haveHeader = false;
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the carriage return of a CRLF ending in place; without this a blank line in
    // such a file would not count as empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string place = path + ":" + std::to_string(number) + ": ";
    if (ended) {
      error = place + "nothing may follow the end line";
      return std::nullopt;
    }
    // With exceptions turned off, bad syntax comes back as a discarded value, for instance from a
    // last line cut off halfway.
    json j = json::parse(line, nullptr, false);
    if (j.is_discarded()) {
      error = place + "not a JSON object";
      return std::nullopt;
    }
    // The parser accepts an object that names a key twice and keeps just one of the values, so the
    // raw text is searched instead.
    if (auto repeated = RepeatedKeys(line); !repeated.empty()) {
      // The search is given one line at a time and can't know where that line stands in the file,
      // so the file's own number is put in.
      repeated.front().first.line = static_cast<std::size_t>(number);
      error = place + RepeatedKeyProblem(repeated.front());
      return std::nullopt;
    }
    std::string what;
    if (!(haveHeader ? ReadEvent(j, r, what) : ReadHeader(j, r, what))) {
      error = place + what;
      return std::nullopt;
    }
    if (!haveHeader) r.headerLine = number;
    haveHeader = true;
    ended = r.frames >= 0;
  }
  if (!haveHeader) {
    error = path + ": empty: a replay starts with its header";
    return std::nullopt;
  }
  return r;
}

// ---- Playing ---------------------------------------------------------------------------------

void ReplayPlayer::BeforeFrame(Engine& engine) {
  const auto& events = replay_.events;
  const long long frame = engine.FrameCount() + 1;  // the frame about to run
  // Takes several events of one frame in a single call, and also any from frames already past.
  // With events at 3, 3 and 7, a call for frame 5 applies both of the 3s if they are still waiting
  // and leaves the 7.
  while (next_ < events.size() && events[next_].frame <= frame) {
    const ReplayEvent& e = events[next_++];
    if (e.screen) engine.SetScreenSize(e.screen->width, e.screen->height);
    // Kept until a later event replaces it, so frames without an event repeat the last pointer; if
    // one frame has several, the last one counts.
    if (e.pointer) pointer_ = *e.pointer;
  }
}

}  // namespace bc
