// Values given with --set for every component of a class: read and checked as a level's own,
// then put in place of the files' values.
#include "platform/LevelLoaderParts.h"

#include <algorithm>

#include "platform/Wording.h"

namespace bc {

namespace level_loader_parts {

bool Parser::ReadOverrideValue(const FieldOverride& o, const FieldInfo& f, FieldValue& v) {
  return ReadField(OverrideJson(o), f, false, v, "--set " + o.Text(), "value");
}

json Parser::OverrideJson(const FieldOverride& o) {
  json j = json::parse(o.value, nullptr, false);
  return j.is_discarded() ? json(o.value) : j;
}

void Parser::ApplyOverrides(ComponentDesc& c, const std::string& type, const std::string& file,
                            const std::string& label) {
  for (std::size_t k = 0; k < overrides_.size(); ++k) {
    const FieldOverride& o = overrides_[k];
    if (o.className != type) continue;
    overrideUsed_[k] = true;
    const FieldInfo* f = c.cls->FindField(o.field);
    if (!f) {
      Error(file, label + "." + o.field, "--set " + o.Text() + ": no field \"" + o.field + "\" on " + type);
      continue;
    }
    FieldValue v;
    if (!ReadField(OverrideJson(o), *f, false, v, file, label + "." + o.field + " (--set)")) continue;
    std::erase_if(c.values, [f](const auto& given) { return given.first == f; });
    c.values.emplace_back(f, std::move(v));
  }
}

void Parser::ReportUnusedOverrides(const std::string& file) {
  for (std::size_t k = 0; k < overrides_.size(); ++k)
    if (!overrideUsed_[k])
      Error(file, "/", "--set " + overrides_[k].Text() + ": no " + overrides_[k].className +
                           " in this level or its templates");
}

}  // namespace level_loader_parts

using level_loader_parts::Parser;

bool ParseOverride(std::string_view text, FieldOverride& out, std::string& error) {
  const std::size_t dot = text.find('.');
  const std::size_t eq = text.find('=');
  if (dot == std::string_view::npos || eq == std::string_view::npos || dot > eq || dot == 0 || eq == dot + 1) {
    error = "--set " + std::string(text) + ": expected Class.field=VALUE";
    return false;
  }
  out.className = std::string(text.substr(0, dot));
  out.field = std::string(text.substr(dot + 1, eq - dot - 1));
  out.value = std::string(text.substr(eq + 1));
  const ClassInfo* cls = Registry::Get().Find(out.className);
  if (!cls) {
    error = "--set " + out.Text() + ": unknown component class \"" + out.className + "\"";
    return false;
  }
  const FieldInfo* f = cls->FindField(out.field);
  if (!f) {
    error = "--set " + out.Text() + ": no field \"" + out.field + "\" on " + out.className;
    return false;
  }
  if (f->kind == FieldKind::object || f->kind == FieldKind::component || f->kind == FieldKind::templ) {
    error = "--set " + out.Text() + ": " + out.className + "." + out.field +
            " refers to a part of a level; set references in the level file";
    return false;
  }
  SceneDesc scratch;
  std::vector<std::string> errors;
  FieldValue value;
  if (!Parser(scratch, errors).ReadOverrideValue(out, *f, value)) {
    error = errors.empty() ? "--set " + out.Text() + ": bad value" : errors.front();
    return false;
  }
  return true;
}

std::string FieldSetTwice(const std::vector<std::string>& texts) {
  std::map<std::string, const std::string*, std::less<>> first;
  for (const std::string& text : texts) {
    const std::string field = text.substr(0, text.find('='));
    const auto [it, fresh] = first.emplace(field, &text);
    if (!fresh) return "gives " + Clipped(field) + " twice (" + Clipped(*it->second) + ", then " + Clipped(text) + ")";
  }
  return {};
}

}  // namespace bc
