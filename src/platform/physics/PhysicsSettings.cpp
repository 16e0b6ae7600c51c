/*
 * Reads a level's "physics" JSON into gravity, an ordered list of layer names and one bit mask per
 * layer saying which layers it meets. A layer's position in the list is its number and also its
 * bit in the masks. FromSection starts from the defaults, reads the layers before "meets" because
 * "meets" refers to them by name, and collects problems as it goes instead of stopping at the
 * first. If it added any problem, the partly read settings are discarded for the defaults.
 */
#include "platform/physics/PhysicsSettings.h"

#include <nlohmann/json.hpp>

namespace bc {

using json = nlohmann::json;

namespace {

// Long values are cut to 57 characters plus three dots, so a message quotes at most 60.
std::string Shown(const json& j) {
  std::string s = j.dump();
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

class SectionReader {
 public:
  explicit SectionReader(std::vector<std::string>& problems) : problems_(problems) {}

  void Problem(const std::string& where, const std::string& what) { problems_.push_back(where + ": " + what); }

  // Leaves `gravity` untouched unless all three entries are numbers.
  bool ReadGravity(const json& g, Vec3& gravity) {
    if (!g.is_array() || g.size() != 3 || !g[0].is_number() || !g[1].is_number() || !g[2].is_number()) {
      Problem("/gravity", "expected three numbers [x, y, z], got " + Shown(g));
      return false;
    }
    gravity = Vec3(g[0].get<float>(), g[1].get<float>(), g[2].get<float>());
    return true;
  }

  /// Checks one layer name used in "meets"; its number, or -1 after a problem.
  int KnownLayer(const PhysicsSettings& layers, const json& name, const std::string& where) {
    if (!name.is_string()) {
      Problem(where, "expected a layer name, got " + Shown(name));
      return -1;
    }
    const int index = layers.FindLayer(name.get<std::string>());
    if (index < 0)
      Problem(where, "no layer named " + Shown(name) + "; the layers are " + layers.QuotedNames());
    return index;
  }

 private:
  std::vector<std::string>& problems_;
};

}  // namespace

// "Default" has to be added first: that makes it layer 0.
PhysicsSettings::PhysicsSettings() {
  AddLayer(std::string(kDefaultLayer));
  MeetAll();
}

// The two lists grow together, since one index serves both. A new layer meets nothing until
// MeetAll or SetMeet runs.
void PhysicsSettings::AddLayer(const std::string& name) {
  names_.push_back(name);
  meets_.push_back(0);
}

void PhysicsSettings::MeetAll() {
  // Three layers give (1 << 3) - 1 = 7, bits 0 to 2. Shifting a 32-bit value by 32 is undefined,
  // hence the separate case for a full word.
  const std::uint32_t all = names_.size() >= 32 ? ~0u : (1u << names_.size()) - 1u;
  for (std::uint32_t& m : meets_) m = all;
}

// Sets both directions, which keeps the relation symmetric, so Meet(a, b) equals Meet(b, a). Both
// numbers must be existing layers; with a equal to b the layer meets itself.
void PhysicsSettings::SetMeet(int a, int b) {
  meets_[static_cast<std::size_t>(a)] |= 1u << b;
  meets_[static_cast<std::size_t>(b)] |= 1u << a;
}

int PhysicsSettings::FindLayer(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

bool PhysicsSettings::Meet(int a, int b) const { return (MeetBits(a) >> b) & 1u; }

std::string PhysicsSettings::QuotedNames() const {
  std::string s;
  for (const std::string& n : names_) s += (s.empty() ? "\"" : ", \"") + n + "\"";
  return s;
}

PhysicsSettings PhysicsSettings::FromSection(const std::string& sectionJson, std::vector<std::string>& problems) {
  PhysicsSettings settings;
  // The caller's list may already hold problems from elsewhere, so only growth beyond this count
  // means that this section failed.
  const std::size_t before = problems.size();
  SectionReader reader(problems);
  // Exceptions are off and comments in the text are allowed. Text that does not parse yields a
  // discarded value, which is not an object and is reported just below.
  json doc = json::parse(sectionJson, nullptr, false, true);
  if (!doc.is_object()) {
    reader.Problem("", "expected an object with \"gravity\", \"layers\" and \"meets\", got " + Shown(doc));
    return settings;
  }
  for (auto& [key, value] : doc.items())
    if (key != "gravity" && key != "layers" && key != "meets")
      reader.Problem("/" + key, "unknown key; the physics section has \"gravity\", \"layers\" and \"meets\"");

  // The result can be ignored: a failure has been added to the problems, and the check at the end
  // acts on it.
  if (doc.contains("gravity")) reader.ReadGravity(doc["gravity"], settings.gravity_);

  if (doc.contains("layers")) {
    const json& layers = doc["layers"];
    if (!layers.is_array()) {
      reader.Problem("/layers", "expected a list of layer names, got " + Shown(layers));
    } else {
      for (std::size_t i = 0; i < layers.size(); ++i) {
        const std::string where = "/layers[" + std::to_string(i) + "]";
        if (!layers[i].is_string() || layers[i].get<std::string>().empty()) {
          reader.Problem(where, "expected a layer name (a non-empty text), got " + Shown(layers[i]));
          // A bad entry is skipped and reading goes on, so one pass reports as many mistakes as
          // possible.
          continue;
        }
        const std::string name = layers[i].get<std::string>();
        if (name == kDefaultLayer) continue;  // always there, as layer 0
        if (settings.FindLayer(name) >= 0) {
          reader.Problem(where, "the layer \"" + name + "\" is named twice");
          continue;
        }
        // The count includes "Default", so a level can name 15 more. Reading stops here, as each
        // further new name would only repeat the message.
        if (static_cast<int>(settings.names_.size()) == kMaxLayers) {
          reader.Problem(where, "too many layers: at most " + std::to_string(kMaxLayers) + ", \"Default\" included");
          break;
        }
        settings.AddLayer(name);
      }
    }
  }

  if (!doc.contains("meets")) {
    // Needed again although the constructor did it, because that call came before the level's
    // layers were added.
    settings.MeetAll();
  } else if (const json& meets = doc["meets"]; !meets.is_object()) {
    reader.Problem("/meets", "expected an object from layer names to lists of the layers they meet, got " + Shown(meets));
  } else {
    // Once "meets" is present only listed pairs meet, so the constructor's "Default" meets itself
    // bit must be cleared too. With layers Zombie (1) and Wall (2), {"Zombie": ["Wall"]} gives
    // Zombie mask 4, Wall mask 2 and Default 0.
    for (std::uint32_t& m : settings.meets_) m = 0;
    for (auto& [name, others] : meets.items()) {
      const std::string where = "/meets/" + name;
      // An unknown name gives -1 but its list is still read, so wrong names inside it are reported
      // as well; the test before SetMeet keeps -1 from being used as an index.
      const int a = reader.KnownLayer(settings, json(name), where);
      if (!others.is_array()) {
        reader.Problem(where, "expected a list of layer names, got " + Shown(others));
        continue;
      }
      for (std::size_t i = 0; i < others.size(); ++i) {
        const int b = reader.KnownLayer(settings, others[i], where + "[" + std::to_string(i) + "]");
        if (a >= 0 && b >= 0) settings.SetMeet(a, b);
      }
    }
  }
  if (problems.size() != before) return PhysicsSettings();
  return settings;
}

}  // namespace bc
