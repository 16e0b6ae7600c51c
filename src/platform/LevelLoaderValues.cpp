// A designer value read as its field's kind, within the field's limits and those of every level number.
#include "platform/LevelLoaderParts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "platform/Wording.h"

namespace bc::level_loader_parts {

namespace {

std::string LimitText(const FieldInfo& f) {
  std::string t;
  // A stream prints 10 as "10", where std::to_string would give "10.000000".
  auto num = [](double v) {
    std::ostringstream ss;
    ss << v;
    return ss.str();
  };
  // Each part brings its own leading space so callers can append the result directly: limits 0 and
  // 10 give " ≥ 0 and ≤ 10", and no limits give an empty text.
  if (f.min) t += " \u2265 " + num(*f.min);
  if (f.min && f.max) t += " and";
  if (f.max) t += " \u2264 " + num(*f.max);
  return t;
}

}  // namespace

std::string Shown(const json& j) {
  // Strings come out as the file has them, so a name that is not valid UTF-8 cannot throw here.
  return Clipped(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

std::string LimitNumber() {
  std::ostringstream ss;
  ss << LevelLimits::kLargestNumber;
  return ss.str();
}

// The wording has to read on after "expected " and "expected a list of ", since ReadField builds
// its messages that way.
std::string Expected(const FieldInfo& f) {
  switch (f.kind) {
    case FieldKind::boolean: return "true or false";
    case FieldKind::integer: return "an integer" + LimitText(f);
    case FieldKind::real: return "a number" + LimitText(f);
    case FieldKind::text: return "a text";
    case FieldKind::vector3:
      return "three numbers [x, y, z] within \u00b1" + LimitNumber() + (f.min || f.max ? ", each" + LimitText(f) : "");
    case FieldKind::rotation: return "Euler angles in degrees [x, y, z] within \u00b1" + LimitNumber();
    case FieldKind::enumeration: {
      std::string names;
      for (const std::string& n : f.enumInfo->names) names += (names.empty() ? "\"" : ", \"") + n + "\"";
      return "one of " + names + (f.anyNumber ? ", or a whole number" : "");
    }
    case FieldKind::object: return "a path to an object, or null";
    case FieldKind::component: {
      // The type may have no registered class, in which case general words stand in for its name.
      const ClassInfo* target = Registry::Get().FindByType(f.refType);
      return "a path to an object carrying a " + (target ? target->name : std::string("matching component")) +
             ", or null";
    }
    case FieldKind::templ: return "a template name, or null";
  }
  return "a value";
}

// On failure v may be partly written: [1, 2, "x"] sets x and y before returning false. Callers
// must not use v then.
bool Parser::ReadVec3(const json& j, Vec3& v) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int k = 0; k < 3; ++k) {
    const json& e = j[static_cast<std::size_t>(k)];
    // The limit is tested on the double, before narrowing to float can round it or overflow.
    if (!e.is_number() || !WithinLimit(e.get<double>())) return false;
    v[k] = e.get<float>();
  }
  return true;
}

// Both ends are inclusive, and NaN and the infinities fail.
bool Parser::WithinLimit(double d) { return std::isfinite(d) && std::fabs(d) <= LevelLimits::kLargestNumber; }

// Gathers every offending number instead of stopping at the first. Object keys extend the place
// but list positions do not, so two bad numbers in one list yield two lines with the same place.
void Parser::NumbersBeyondLimit(const json& j, const std::string& place, std::vector<std::string>& out) {
  if (j.is_number() && !WithinLimit(j.get<double>()))
    out.push_back(place + ": expected a number within \u00b1" + LimitNumber() + ", got " + Shown(j));
  if (j.is_object())
    for (const auto& [key, value] : j.items()) NumbersBeyondLimit(value, place + "/" + Clipped(key), out);
  if (j.is_array())
    for (const json& e : j) NumbersBeyondLimit(e, place, out);
}

// A list field calls this again for each entry with element set, which makes f describe the single
// value instead of the list. On false an error has been reported, and v may hold part of the
// value.
bool Parser::ReadField(const json& j, const FieldInfo& f, bool element, FieldValue& v, const std::string& file,
                       const std::string& where) {
  v.kind = f.kind;
  if (f.isList && !element) {
    v.isList = true;
    // Null for a list field means an empty list, not an error.
    if (j.is_null()) return true;
    if (!j.is_array()) {
      Error(file, where, "expected a list of " + Expected(f) + ", got " + Shown(j));
      return false;
    }
    bool ok = true;
    for (std::size_t k = 0; k < j.size(); ++k) {
      FieldValue e;
      // The call stands left of && so that later entries are still read, and their errors
      // reported, after one has failed.
      ok = ReadField(j[k], f, true, e, file, where + "[" + std::to_string(k) + "]") && ok;
      // Refused entries are stored as well, which keeps list positions equal to those in the file.
      v.list.push_back(std::move(e));
    }
    return ok;
  }
  auto bad = [&] {
    Error(file, where, "expected " + Expected(f) + ", got " + Shown(j));
    return false;
  };
  // A value of the right kind beyond the field's limits: the refusal says why the limits stand.
  auto outOfRange = [&] {
    const std::string why = f.rangeReason.empty() ? "" : "; " + f.rangeReason;
    Error(file, where, "expected " + Expected(f) + ", got " + Shown(j) + why);
    return false;
  };
  // Limits are inclusive, and a limit that is not set refuses nothing.
  auto beyondLimits = [&f](double d) { return (f.min && d < *f.min) || (f.max && d > *f.max); };
  switch (f.kind) {
    case FieldKind::boolean:
      if (!j.is_boolean()) return bad();
      v.b = j.get<bool>();
      return true;
    case FieldKind::integer: {
      if (!j.is_number_integer()) return bad();
      // An unsigned value too big for long long would turn negative in the cast:
      // 18446744073709551615 would become -1 and pass as an integer. Capping at 2^40 keeps it
      // positive and still above INT32_MAX, so the next test refuses it.
      const long long n = j.is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(
                                                       j.get<unsigned long long>(), 1ull << 40))
                                                 : j.get<long long>();
      if (n < INT32_MIN || n > INT32_MAX) return bad();
      if (beyondLimits(static_cast<double>(n))) return outOfRange();
      v.i = static_cast<std::int32_t>(n);
      return true;
    }
    case FieldKind::real: {
      if (!j.is_number()) return bad();
      const double d = j.get<double>();
      // This comes before the field's own limits, so a number beyond the general limit is refused
      // even where the field sets none, and the message names the general limit.
      if (!WithinLimit(d)) {
        Error(file, where, "expected a number within \u00b1" + LimitNumber() + ", got " + Shown(j));
        return false;
      }
      if (beyondLimits(d)) return outOfRange();
      v.f = static_cast<float>(d);
      return true;
    }
    case FieldKind::text:
      if (!j.is_string()) return bad();
      if (j.get_ref<const std::string&>().size() > LevelLimits::kLongestText) {
        Error(file, where, "a text of " + std::to_string(j.get_ref<const std::string&>().size()) +
                               " characters; texts may hold at most " + std::to_string(LevelLimits::kLongestText));
        return false;
      }
      v.s = j.get<std::string>();
      return true;
    case FieldKind::vector3:
      if (!ReadVec3(j, v.v)) return bad();
      for (int k = 0; k < 3; ++k)
        if (beyondLimits(j[static_cast<std::size_t>(k)].get<double>())) return outOfRange();
      return true;
    case FieldKind::rotation: {
      Vec3 e;
      // The field's own min and max play no part for rotations, and Expected does not mention them
      // either.
      if (!ReadVec3(j, e)) return bad();
      v.q = EulerDegrees(e);
      return true;
    }
    case FieldKind::enumeration: {
      const auto& names = f.enumInfo->names;
      if (j.is_string()) {
        for (std::size_t k = 0; k < names.size(); ++k)
          if (names[k] == j.get<std::string>()) {
            // The name's position in the list is what gets stored, so reordering names changes the
            // number each one stands for.
            v.i = static_cast<std::int32_t>(k);
            return true;
          }
        return bad();
      }
      // With three names and anyNumber off, the whole numbers 0 to 2 are accepted. With it on, the
      // range is that of a 32-bit integer, whether or not a name belongs to the number.
      const long long lowest = f.anyNumber ? std::numeric_limits<std::int32_t>::min() : 0;
      const long long highest =
          f.anyNumber ? std::numeric_limits<std::int32_t>::max() : static_cast<long long>(names.size()) - 1;
      if (j.is_number_integer() && j.get<long long>() >= lowest && j.get<long long>() <= highest) {
        v.i = j.get<std::int32_t>();
        return true;
      }
      return bad();
    }
    case FieldKind::object:
    case FieldKind::component:
    case FieldKind::templ:
      // Null is left as -1 with an empty s. An empty text is refused below because it would look
      // the same as null to ResolveTemplateNames.
      v.i = -1;
      if (j.is_null()) return true;
      if (!j.is_string() || j.get<std::string>().empty()) return bad();
      v.s = j.get<std::string>();  // resolved once every object and template is read
      return true;
  }
  return bad();
}

}  // namespace bc::level_loader_parts
