/*
 * Checks and reads the star thresholds a level file may carry. Registration hands the level loader
 * a checker that reports problems by their place in the section; the reader parses the same text
 * again when the thresholds are wanted. Both use one helper that writes its output only after a
 * pair has passed, so a refused pair leaves the defaults standing.
 */
#include "shell/ShellSection.h"

#include <nlohmann/json.hpp>

#include "platform/LevelLoader.h"
#include "platform/Template.h"

namespace bc {

using json = nlohmann::json;

namespace {

constexpr const char* kSectionName = "shell";

/// The two thresholds of "stars": [two, three], or the reason they are not.
bool ReadStars(const json& stars, StarThresholds& out, std::string& problem) {
  if (!stars.is_array() || stars.size() != 2 || !stars[0].is_number() || !stars[1].is_number()) {
    problem = "expected [two, three]: the wall health (0-100) that earns two and three stars";
    return false;
  }
  const float two = stars[0].get<float>();
  const float three = stars[1].get<float>();
  // The order is strict, so [40, 40] is refused while [40, 100] passes.
  if (!(two > 0.0f && two < three && three <= 100.0f)) {
    problem = "expected 0 < two < three <= 100, got [" + stars[0].dump() + ", " + stars[1].dump() + "]";
    return false;
  }
  out.two = two;
  out.three = three;
  return true;
}

}  // namespace

void RegisterShellSection() { LevelLoader::RegisterSection(kSectionName, CheckShellSection); }

void CheckShellSection(const std::string& sectionJson, std::vector<std::string>& problems) {
  // Exceptions are off and comments are allowed. Malformed text gives a discarded value, which is
  // no object and so is reported below.
  const json section = json::parse(sectionJson, nullptr, false, true);
  if (!section.is_object()) {
    problems.push_back(": expected an object such as {\"stars\": [40, 75]}");
    return;
  }
  for (const auto& [key, value] : section.items()) {
    if (key != "stars") {
      problems.push_back("/" + key + ": unknown key; the shell section has \"stars\"");
      continue;
    }
    StarThresholds stars;
    std::string problem;
    if (!ReadStars(value, stars, problem)) problems.push_back("/stars: " + problem);
  }
}

LevelShell ReadLevelShell(const SceneDesc& scene) {
  LevelShell shell;
  const auto it = scene.sections.find(kSectionName);
  if (it == scene.sections.end()) return shell;
  const json section = json::parse(it->second, nullptr, false, true);
  // The key is tested first because indexing a const json object with a missing key is undefined.
  if (section.is_object() && section.contains("stars")) {
    std::string ignored;  // a level that passed its checks has good thresholds
    ReadStars(section["stars"], shell.stars, ignored);
  }
  return shell;
}

}  // namespace bc
