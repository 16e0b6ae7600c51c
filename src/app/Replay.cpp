/*
 * Stores a game session as text, one JSON object per line, and plays it back. ReplayWriter writes
 * a header first, then a line whenever the pointer or the screen size changes, and last an end
 * line with the frame count. Replay::Load sends the first non-empty line through ReadHeader and
 * the others through ReadEvent, and stops at the first bad one. ReplayPlayer then applies the
 * loaded events just before the frame they are numbered with, so writer and player must count
 * frames alike.
 */
#include "app/Replay.h"

#include <cstdio>
#include <iterator>

#include <nlohmann/json.hpp>

#ifndef BARRICADE_VERSION
#define BARRICADE_VERSION "dev"
#endif

namespace bc {

using nlohmann::json;

std::string ProgramVersion() { return BARRICADE_VERSION; }

// Hashes the file's raw bytes into "fnv1a64:" plus 16 hex digits. An unreadable file gives an
// empty string and sets `error`; an empty file still gets a valid hash, the starting value.
std::string ContentHash(const std::string& path, std::string& error) {
  // Binary mode keeps line endings untranslated, so the same bytes give the same hash on every
  // platform.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the level file";
    return {};
  }
  // FNV-1a: enough to tell one version of a level from another, and needs no library.
  std::uint64_t hash = 14695981039346656037ull;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
    // Where char is signed, a byte of 0x80 or more would sign-extend and flip the upper 56 bits
    // too; the cast prevents that.
    hash ^= static_cast<unsigned char>(*it);
    hash *= 1099511628211ull;
  }
  // The text needs 8 + 16 characters and the terminator, 25 in all.
  char text[32];
  std::snprintf(text, sizeof text, "fnv1a64:%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// ---- Writing ---------------------------------------------------------------------------------

namespace {

json PointerJson(long long frame, const PointerState& p) {
  return {{"f", frame}, {"x", p.position.x}, {"y", p.position.y}, {"primary", p.primary}, {"secondary", p.secondary}};
}

// Compares positions exactly, so even the smallest move counts as a change.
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
  // A negative level means none: the key is left out, and ReadHeader then leaves Replay::level as
  // it was.
  if (h.level >= 0) header["level"] = h.level;
  // std::endl flushes each line, so a run that breaks off still leaves its earlier lines on disk.
  // Load accepts a file without an end line.
  out_ << header.dump() << std::endl;
  // The header already holds this size, so Screen() writes nothing until it differs.
  screen_ = h.screen;
  return out_.good();
}

void ReplayWriter::Pointer(long long frame, const PointerState& pointer) {
  // A pointer held still for 100 frames adds no lines; the player keeps the last state in the
  // meantime.
  if (SamePointer(pointer, last_)) return;
  last_ = pointer;
  out_ << PointerJson(frame, pointer).dump() << std::endl;
}

void ReplayWriter::Screen(long long frame, ScreenSize screen) {
  if (screen == screen_) return;
  screen_ = screen;
  out_ << json{{"f", frame}, {"screen", {screen.width, screen.height}}}.dump() << std::endl;
}

void ReplayWriter::Finish(long long frames) { out_ << json{{"end", frames}}.dump() << std::endl; }

// ---- Reading ---------------------------------------------------------------------------------

namespace {

/// Reads a [width, height] pair of positive sizes.
bool ReadScreen(const json& j, ScreenSize& screen) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer()) return false;
  screen = {j[0].get<int>(), j[1].get<int>()};
  return screen.width > 0 && screen.height > 0;
}

/// The header line; false with the reason in `what`.
bool ReadHeader(const json& j, Replay& r, std::string& what) {
  if (!j.is_object() || !j.contains("replay")) {
    what = "not a replay: the first line must be its header ({\"replay\": 1, ...})";
    return false;
  }
  // Checked before the other keys, so a replay in another format is reported as such and not as
  // one with a missing key.
  if (j["replay"] != Replay::kFormat) {
    what = "replay format " + j["replay"].dump() + " is not one this program reads (it reads " +
           std::to_string(Replay::kFormat) + ")";
    return false;
  }
  for (const char* key : {"version", "scene", "hash"})
    if (!j.contains(key) || !j[key].is_string()) {
      what = std::string("the header needs \"") + key + "\" as a text";
      return false;
    }
  // The parser stores 5 as unsigned, but -1 as signed and 5.0 as floating point, so only the first
  // passes.
  if (!j.contains("seed") || !j["seed"].is_number_unsigned()) {
    what = "the header needs \"seed\" as a whole number of at least 0";
    return false;
  }
  if (!j.contains("step") || !j["step"].is_number() || !(j["step"].get<double>() > 0.0)) {
    what = "the header needs \"step\" as seconds above 0";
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
  // These conversions throw on a wrong type, so they must stay below the checks.
  r.version = j["version"];
  r.scene = j["scene"];
  r.contentHash = j["hash"];
  r.seed = j["seed"];
  r.step = j["step"];
  return true;
}

/// An event or the end line; false with the reason in `what`.
bool ReadEvent(const json& j, Replay& r, std::string& what) {
  // Tested first because the end line has no "f".
  if (j.is_object() && j.contains("end")) {
    if (!j["end"].is_number_integer() || j["end"].get<long long>() < 0) {
      what = "\"end\" must be a frame count";
      return false;
    }
    r.frames = j["end"];
    return true;
  }
  if (!j.is_object() || !j.contains("f") || !j["f"].is_number_integer()) {
    what = "an event needs its frame number \"f\"";
    return false;
  }
  ReplayEvent e;
  e.frame = j["f"];
  // Equal frames are fine, as one frame can change both screen and pointer: 12 may follow 12, but
  // 11 may not. BeforeFrame relies on this order.
  if (!r.events.empty() && e.frame < r.events.back().frame) {
    what = "frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(r.events.back().frame);
    return false;
  }
  if (j.contains("screen")) {
    ScreenSize s;
    if (!ReadScreen(j["screen"], s)) {
      what = "\"screen\" must be [width, height] in pixels";
      return false;
    }
    e.screen = s;
  } else {
    if (!j.contains("x") || !j["x"].is_number() || !j.contains("y") || !j["y"].is_number() ||
        !j.contains("primary") || !j["primary"].is_boolean() || !j.contains("secondary") ||
        !j["secondary"].is_boolean()) {
      what = "a pointer event needs \"x\", \"y\" (pixels) and \"primary\", \"secondary\" (true or false)";
      return false;
    }
    PointerState p;
    p.position = Vec2(j["x"].get<float>(), j["y"].get<float>());
    p.primary = j["primary"];
    p.secondary = j["secondary"];
    e.pointer = p;
  }
  r.events.push_back(e);
  return true;
}

}  // namespace

std::optional<Replay> Replay::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot read the replay";
    return std::nullopt;
  }
  Replay r;
  std::string line;
  int number = 0;
  bool ended = false, haveHeader = false;
  while (std::getline(in, line)) {
    ++number;
    // Blank lines are skipped but still counted, so the reported line number matches the file.
    if (line.empty()) continue;
    const std::string place = path + ":" + std::to_string(number) + ": ";
    if (ended) {
      error = place + "nothing may follow the end line";
      return std::nullopt;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value.
    json j = json::parse(line, nullptr, false);
    if (j.is_discarded()) {
      error = place + "not a JSON object";
      return std::nullopt;
    }
    std::string what;
    if (!(haveHeader ? ReadEvent(j, r, what) : ReadHeader(j, r, what))) {
      error = place + what;
      return std::nullopt;
    }
    haveHeader = true;
    // Relies on `frames` being negative until the end line sets it; {"end": 0} ends the replay
    // too.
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
  // With events at frames 3, 3 and 7, the call before frame 3 applies the first two in file order,
  // and the third waits until frame 7.
  while (next_ < events.size() && events[next_].frame <= frame) {
    const ReplayEvent& e = events[next_++];
    if (e.screen) engine.SetScreenSize(e.screen->width, e.screen->height);
    if (e.pointer) pointer_ = *e.pointer;
  }
}

}  // namespace bc
