/*
 * Reads the navigation section of a level into NavSettings and explains what it refuses. FromJson
 * starts from the defaults and hands each entry to ReadKnown, which picks a reader by key. A
 * reader either stores the value or adds a line to the shared problem list and leaves the default
 * alone, so one bad entry does not cost the others.
 */
#include "platform/navigation/NavSettings.h"

#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace bc {

namespace {

using json = nlohmann::json;

// One float setting as data: its key, the field it fills and its limits. ReadReal, Range and
// KnownKeys work from this table, so a new float setting needs just a row.
struct RealSetting {
  const char* name;
  float NavSettings::*member;
  float min;  // exclusive when `open`
  bool open;
  float max;
};

constexpr std::array<RealSetting, 6> kRealSettings{{
    {"cellSize", &NavSettings::cellSize, 0.0f, true, 10.0f},
    {"cellHeight", &NavSettings::cellHeight, 0.0f, true, 10.0f},
    {"agentHeight", &NavSettings::agentHeight, 0.0f, true, 100.0f},
    {"agentRadius", &NavSettings::agentRadius, 0.0f, false, 20.0f},
    {"agentMaxClimb", &NavSettings::agentMaxClimb, 0.0f, false, 100.0f},
    {"agentMaxSlope", &NavSettings::agentMaxSlope, 0.0f, false, 90.0f},
}};

// The most agents a crowd may hold: 1000 walkers cost about 2 ms a frame, 4000 over 35 ms
// (the crowd's neighbour search grows faster than the count).
constexpr int kMaxAgentsLimit = 2048;

std::string KnownKeys() {
  std::string known;
  for (const RealSetting& s : kRealSettings) known.append("\"").append(s.name).append("\", ");
  return known.append("\"maxAgents\", \"searchExtent\"");
}

/// "/key: expected ..., got ..." (built by appending: GCC 12 misreads chained string sums at -O3).
std::string Problem(const char* key, const std::string& expected, const json& got) {
  std::string line = "/";
  line.append(key).append(": expected ").append(expected).append(", got ").append(got.dump());
  return line;
}

// Words the limits for a problem line; cellSize gives "a number > 0.0 and <= 10.0", agentRadius "a
// number >= 0.0 and <= 20.0".
std::string Range(const RealSetting& s) {
  std::string text = "a number ";
  text.append(s.open ? "> " : ">= ").append(json(s.min).dump()).append(" and <= ").append(json(s.max).dump());
  return text;
}

void ReadReal(const RealSetting& s, const json& value, NavSettings& out, std::vector<std::string>& problems) {
  // The type test comes first because get<double>() throws on a value that is not a number.
  const bool inRange = value.is_number() && (s.open ? value.get<double>() > s.min : value.get<double>() >= s.min) &&
                       value.get<double>() <= s.max;
  if (!inRange) {
    problems.push_back(Problem(s.name, Range(s), value));
    return;
  }
  out.*s.member = value.get<float>();
}

void ReadMaxAgents(const json& value, NavSettings& out, std::vector<std::string>& problems) {
  // A whole number written as 3.0 is refused too, since JSON holds it as a float. 2048 passes,
  // while 2049 leaves the default of 512.
  if (!value.is_number_integer() || value.get<std::int64_t>() < 1 || value.get<std::int64_t>() > kMaxAgentsLimit) {
    problems.push_back(Problem("maxAgents", "an integer from 1 to " + std::to_string(kMaxAgentsLimit), value));
    return;
  }
  out.maxAgents = value.get<int>();
}

void ReadSearchExtent(const json& value, NavSettings& out, std::vector<std::string>& problems) {
  const bool ok = value.is_array() && value.size() == 3 && value[0].is_number() && value[1].is_number() &&
                  value[2].is_number() && value[0].get<double>() > 0 && value[1].get<double>() > 0 &&
                  value[2].get<double>() > 0;
  // One bad component refuses the whole box, so defaults and level values are not mixed within it.
  if (!ok) {
    problems.push_back(Problem("searchExtent", "three numbers > 0 (half size x, y, z)", value));
    return;
  }
  out.searchExtent = Vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
}

bool ReadKnown(const std::string& key, const json& value, NavSettings& out, std::vector<std::string>& problems) {
  for (const RealSetting& s : kRealSettings)
    if (key == s.name) {
      ReadReal(s, value, out, problems);
      return true;
    }
  if (key == "maxAgents") ReadMaxAgents(value, out, problems);
  else if (key == "searchExtent") ReadSearchExtent(value, out, problems);
  else return false;
  return true;
}

}  // namespace

NavSettings NavSettings::FromJson(const std::string& sectionJson, std::vector<std::string>& problems) {
  NavSettings out;
  // With exceptions turned off, broken text comes back as a discarded value, which is no object
  // and ends in the branch below.
  const json doc = json::parse(sectionJson, nullptr, false);
  if (!doc.is_object()) {
    // No key comes before the colon, so a caller that puts the section name in front gets
    // "/navigation: expected an object".
    problems.push_back(": expected an object of navigation settings, got " + (doc.is_discarded() ? sectionJson : doc.dump()));
    return out;
  }
  for (const auto& [key, value] : doc.items())
    if (!ReadKnown(key, value, out, problems))
      problems.push_back("/" + key + ": unknown setting; the navigation section has " + KnownKeys());
  return out;
}

}  // namespace bc
