#pragma once
// The level file's "shell" section: what the game around the level needs to know of it, such as
// the wall health that earns each star. The level's own rules never read it.
#include <string>
#include <vector>

namespace bc {

struct SceneDesc;

/// Wall health left (0–100) that a win needs for two and for three stars; any win earns one.
struct StarThresholds {
  /// Defaults: two stars with at least 40 health left, three with at least 75.
  static constexpr float kDefaultTwo = 40.0f;
  static constexpr float kDefaultThree = 75.0f;
  float two = kDefaultTwo;
  float three = kDefaultThree;
  bool operator==(const StarThresholds&) const = default;
};

/// What a level's "shell" section holds; every entry is optional.
struct LevelShell {
  StarThresholds stars;
};

/// Lets level files carry a "shell" section and checks it when a file is read (safe to call twice).
void RegisterShellSection();

/// Checks the section's JSON text; adds "place: problem" lines (place relative to the section).
void CheckShellSection(const std::string& sectionJson, std::vector<std::string>& problems);

/// The section of a level read without errors, or the defaults when it has none.
LevelShell ReadLevelShell(const SceneDesc& scene);

}  // namespace bc
