#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace bc {

/// What a level's "physics" section sets: gravity, the named collision layers and which of them
/// meet. A level without the section has one layer, "Default", that meets itself.
class PhysicsSettings {
 public:
  /// Bullet's filter words hold 32 bits; each layer takes one for still and one for moving objects.
  static constexpr int kMaxLayers = 16;
  static constexpr std::string_view kDefaultLayer = "Default";

  PhysicsSettings();

  /// Reads a "physics" section (JSON text). Problems are added as "place: what is wrong" lines,
  /// the place relative to the section ("/meets/Zombie[1]"); on any problem the defaults stand.
  static PhysicsSettings FromSection(const std::string& sectionJson, std::vector<std::string>& problems);

  /// The layer's number, or -1 for a name the level does not define.
  int FindLayer(std::string_view name) const;
  const std::vector<std::string>& LayerNames() const { return names_; }
  bool Meet(int a, int b) const;
  /// Bit i set for every layer i that meets `layer`.
  std::uint32_t MeetBits(int layer) const { return meets_[static_cast<std::size_t>(layer)]; }
  const Vec3& Gravity() const { return gravity_; }
  /// The layer names quoted and joined, for error messages.
  std::string QuotedNames() const;

 private:
  void AddLayer(const std::string& name);
  void MeetAll();
  void SetMeet(int a, int b);

  std::vector<std::string> names_;
  std::vector<std::uint32_t> meets_;
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
};

}  // namespace bc
