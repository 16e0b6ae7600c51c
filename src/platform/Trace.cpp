#include "platform/Trace.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace bc {

using json = nlohmann::json;

namespace {

json Vec(const Vec3& v) { return json::array({v.x, v.y, v.z}); }

json ValueJson(const FieldValue& v, const FieldInfo& f) {
  if (v.isList) {
    json a = json::array();
    for (const FieldValue& e : v.list) a.push_back(ValueJson(e, f));
    return a;
  }
  switch (v.kind) {
    case FieldKind::boolean: return v.b;
    case FieldKind::integer: return v.i;
    case FieldKind::real: return v.f;
    case FieldKind::text: return v.s;
    case FieldKind::vector3: return Vec(v.v);
    case FieldKind::rotation: return Vec(ToEulerDegrees(v.q));
    case FieldKind::enumeration:
      if (f.enumInfo && v.i >= 0 && static_cast<std::size_t>(v.i) < f.enumInfo->names.size())
        return f.enumInfo->names[static_cast<std::size_t>(v.i)];
      return v.i;
    case FieldKind::object:
    case FieldKind::component: return v.object ? json(v.object->Path()) : json(nullptr);
    case FieldKind::templ: return v.templ ? json(v.templ->name) : json(nullptr);
  }
  return nullptr;
}

bool SplitWatch(const std::string& w, std::string& cls, std::string& field) {
  const std::size_t dot = w.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == w.size()) return false;
  cls = w.substr(0, dot);
  field = w.substr(dot + 1);
  return true;
}

}  // namespace

std::string FieldValueJson(const FieldValue& value, const FieldInfo& field) { return ValueJson(value, field).dump(-1, ' ', false, json::error_handler_t::replace); }

std::vector<std::string> Trace::CheckWatches(const std::vector<std::string>& watches) {
  std::vector<std::string> bad;
  for (const std::string& w : watches) {
    std::string cls, field;
    if (!SplitWatch(w, cls, field)) {
      bad.push_back(w + ": expected Class.field");
      continue;
    }
    const ClassInfo* info = Registry::Get().Find(cls);
    if (!info) bad.push_back(w + ": no class \"" + cls + "\"");
    else if (!info->FindField(field)) bad.push_back(w + ": no field \"" + field + "\" on " + cls);
  }
  return bad;
}

Trace::Trace(std::ostream& out, std::vector<std::string> watches) : out_(out) {
  for (const std::string& w : watches) {
    std::string cls, field;
    if (!SplitWatch(w, cls, field)) continue;
    if (const ClassInfo* info = Registry::Get().Find(cls))
      if (const FieldInfo* f = info->FindField(field)) watches_.push_back({info, f});
  }
}

void Trace::Write(const Engine& engine, std::string_view ev, const std::string& bodyJson) {
  // Frame time to the microsecond keeps lines short and exact enough to read.
  const double t = std::round(engine.Now() * 1e6) / 1e6;
  out_ << "{\"t\":" << json(t).dump() << ",\"f\":" << engine.FrameCount() << ",\"ev\":\"" << ev << "\"";
  if (!bodyJson.empty()) out_ << "," << bodyJson;
  out_ << "}\n";
}

static std::string Body(const json& fields) {
  // Names that are not valid UTF-8 (a level file's name, say) are written with U+FFFD, never thrown on.
  std::string s = fields.dump(-1, ' ', false, json::error_handler_t::replace);
  return s.size() > 2 ? s.substr(1, s.size() - 2) : std::string();
}

void Trace::OnSceneLoaded(Engine& e, int buildIndex, const std::string& name) {
  lastValues_.clear();
  Write(e, "scene", Body(json{{"index", buildIndex}, {"name", name}}));
}

void Trace::OnClone(Engine& e, const Template& templ, SceneObject& clone) {
  SceneObject* parent = clone.GetTransform().Parent();
  Write(e, "clone", Body(json{{"template", templ.name},
                              {"name", clone.Name()},
                              {"position", Vec(clone.GetTransform().Position())},
                              {"parent", parent ? json(parent->Path()) : json(nullptr)}}));
}

void Trace::OnRemove(Engine& e, SceneObject& o) {
  Write(e, "remove", Body(json{{"name", o.Name()}, {"tag", o.Tag()}, {"path", o.Path()}}));
}

void Trace::OnActiveChanged(Engine& e, SceneObject& o, bool active) {
  Write(e, "active", Body(json{{"path", o.Path()}, {"value", active}}));
}

void Trace::OnLog(Engine& e, std::string_view line) { Write(e, "log", Body(json{{"text", std::string(line)}})); }

void Trace::OnReport(Engine& e, std::string_view service, std::string_view call, const std::vector<std::string>& args) {
  Write(e, "report", Body(json{{"service", std::string(service)}, {"call", std::string(call)}, {"args", args}}));
}

void Trace::OnPointer(Engine& e, std::string_view kind, Vec2 screen, int button) {
  Write(e, "pointer", Body(json{{"kind", std::string(kind)}, {"x", screen.x}, {"y", screen.y}, {"button", button}}));
}

void Trace::OnFrameEnd(Engine& e) {
  for (const Watch& w : watches_) {
    e.VisitType(w.cls->typeIndex, true, [&](Component& c) {
      const std::string path = c.Object()->Path() + ":" + w.cls->name + "." + w.field->name;
      std::string value = FieldValueJson(w.field->get(c), *w.field);
      auto it = lastValues_.find(path);
      if (it != lastValues_.end() && it->second == value) return true;
      Write(e, "field", "\"path\":" + json(path).dump(-1, ' ', false, json::error_handler_t::replace) + ",\"value\":" + value);
      lastValues_[path] = std::move(value);
      return true;
    });
  }
}

}  // namespace bc
