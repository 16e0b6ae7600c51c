/*
 * Writes engine events and changes of watched values as JSON, one object per line. Events append
 * to frame_ as they happen, while creation lines wait in intros_ with the offset where they
 * belong, so that they can show an object's name and place as settled later in the frame. Flush
 * weaves the two together. known_ keeps the name and parent last written for each object id, and
 * each watch keeps its last written values, so later lines report differences only. OnFrameEnd
 * renders the waiting lines, compares, samples and then flushes.
 */
#include "platform/Trace.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <set>

#include "platform/Animator.h"
#include "platform/CharConv.h"
#include "platform/Wording.h"

namespace bc {

namespace {

/// A number's text gets ".0" when it would otherwise read as an integer, so reals stay reals.
void MarkReal(std::string& out, std::size_t from) {
  // The search starts at `from` because out already holds other text with dots of its own. 3
  // becomes 3.0, while 1e+20 stays as it is.
  if (out.find_first_of(".e", from) == std::string::npos) out += ".0";
}

void AppendDouble(std::string& out, double value) {
  char buf[32];
  const auto end = ToChars(buf, buf + sizeof buf, value).ptr;
  const std::size_t from = out.size();
  out.append(buf, end);
  MarkReal(out, from);
}

void AppendInt(std::string& out, long long value) {
  // The longest 64-bit value, the most negative one, takes 20 characters, so the buffer has room
  // for any of them.
  char buf[24];
  out.append(buf, ToChars(buf, buf + sizeof buf, value).ptr);
}

void AppendString(std::string& out, std::string_view text) {
  // Names from outside (file names, say) may not be UTF-8; the trace stays valid JSON anyway.
  // Plain ASCII, nearly every name, is written as it is, without a checked copy.
  const bool ascii = std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  std::string checked;
  if (!ascii) checked = ValidUtf8(text);
  const std::string_view s = ascii ? text : std::string_view(checked);
  out += '"';
  for (const char ch : s) {
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        // JSON forbids raw control characters inside strings, so those without a short escape
        // above are written as four hex digits.
        if (static_cast<unsigned char>(ch) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(ch));
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// The leading comma requires an earlier member in the same JSON object, which Begin provides with
// t, f and ev. The key is not escaped, so it must be plain text.
void Key(std::string& out, std::string_view key) {
  out += ",\"";
  out += key;
  out += "\":";
}

void AppendFloats(std::string& out, std::initializer_list<float> values) {
  out += '[';
  for (const float* v = values.begin(); v != values.end(); ++v) {
    if (v != values.begin()) out += ',';
    AppendFloat(out, *v);
  }
  out += ']';
}

void AppendVec(std::string& out, const Vec3& v) { AppendFloats(out, {v.x, v.y, v.z}); }

/// A quaternion as [w, x, y, z], the order Quat's constructor takes.
void AppendQuat(std::string& out, const Quat& q) { AppendFloats(out, {q.w, q.x, q.y, q.z}); }

void AppendRotation(std::string& out, const Quat& q) {
  out += "{\"euler\":";
  AppendVec(out, ToEulerDegrees(q));
  out += ",\"quaternion\":";
  AppendQuat(out, q);
  out += '}';
}

// Ids are creation numbers. A missing object, such as the parent of a root, becomes null.
void AppendObjectId(std::string& out, const SceneObject* o) {
  if (o) AppendInt(out, o->CreationNumber());
  else out += "null";
}

void AppendValue(std::string& out, const FieldValue& v, const FieldInfo& f) {
  if (v.isList) {
    out += '[';
    for (std::size_t k = 0; k < v.list.size(); ++k) {
      if (k) out += ',';
      // List elements share the list's FieldInfo, so an enumeration inside a list still finds its
      // names.
      AppendValue(out, v.list[k], f);
    }
    out += ']';
    return;
  }
  switch (v.kind) {
    case FieldKind::boolean: out += v.b ? "true" : "false"; return;
    case FieldKind::integer: AppendInt(out, v.i); return;
    case FieldKind::real: AppendFloat(out, v.f); return;
    case FieldKind::text: AppendString(out, v.s); return;
    case FieldKind::vector3: AppendVec(out, v.v); return;
    case FieldKind::rotation: AppendRotation(out, v.q); return;
    case FieldKind::enumeration:
      // A number without a name is written as the number, so an unexpected value stays visible in
      // the trace.
      if (f.enumInfo && v.i >= 0 && static_cast<std::size_t>(v.i) < f.enumInfo->names.size())
        AppendString(out, f.enumInfo->names[static_cast<std::size_t>(v.i)]);
      else
        AppendInt(out, v.i);
      return;
    case FieldKind::object:
    case FieldKind::component: AppendObjectId(out, v.object); return;
    case FieldKind::templ:
      if (v.templ) AppendString(out, v.templ->name);
      else out += "null";
      return;
  }
  // Reached only by a kind that no case handles. The line needs some value after its key to remain
  // valid JSON.
  out += "null";
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// What a watch name asks for, or why it cannot be watched.
struct ParsedWatch {
  std::string name;
  const ClassInfo* cls = nullptr;
  const FieldInfo* field = nullptr;
  int reads = 0;  // a Trace::Reads value
  std::string atPath;
  long long atId = 0;
  std::string problem;
};

// ParseWatch adds 3 to the position in this table to get the Reads value, so position is 3,
// rotation 4 and scale 5. Reordering the names alone would make SampleWatch read the wrong
// property.
constexpr std::string_view kTransformFields[] = {"position", "rotation", "scale"};

// Splits text such as Tile.color@/Board/Tile into class, field and an optional target. Failure is
// reported through `problem`, and the other members may then be only partly filled. The target's
// syntax is checked here, but whether such an object exists is not.
ParsedWatch ParseWatch(const std::string& w) {
  ParsedWatch p;
  const std::size_t at = w.find('@');
  // Without an @, `at` is npos and substr takes the whole text.
  const std::string classField = w.substr(0, at);
  const std::size_t dot = classField.find('.');
  // Rejects a text with no dot, one that starts with the dot and one whose only dot is at the end,
  // since each lacks a class or a field.
  if (dot == std::string::npos || dot == 0 || dot + 1 == classField.size()) {
    p.problem = "expected Class.field";
    return p;
  }
  const std::string cls = classField.substr(0, dot);
  const std::string field = classField.substr(dot + 1);
  p.name = classField;
  if (at != std::string::npos) {
    const std::string target = w.substr(at + 1);
    // At most 17 digits keeps stoll from overflowing. Zero is refused because atId 0 means that
    // the watch names no id.
    if (AllDigits(target) && target.size() < 18 && std::stoll(target) > 0) p.atId = std::stoll(target);
    else if (!target.empty() && target.front() == '/') p.atPath = target;
    else {
      p.problem = "expected an object path (@/Board) or id (@417) after @, got \"" + target + "\"";
      return p;
    }
  }
  // Transform is answered before the registry is asked and leaves cls null, which is how
  // SampleWatch recognises a transform watch.
  if (cls == "Transform") {
    const auto* it = std::find(std::begin(kTransformFields), std::end(kTransformFields), field);
    if (it == std::end(kTransformFields)) p.problem = "no field \"" + field + "\" on Transform (position, rotation, scale)";
    else p.reads = 3 + static_cast<int>(it - std::begin(kTransformFields));
    return p;
  }
  // A readable field of the class takes precedence: enabled and state get their built-in meaning
  // only when FindReadable finds no field of that name. The state reading is limited to the
  // Animator class, which SampleWatch relies on for its cast.
  p.cls = Registry::Get().Find(cls);
  if (!p.cls) p.problem = "no class \"" + cls + "\"";
  else if ((p.field = p.cls->FindReadable(field))) p.reads = 0;
  else if (field == "enabled") p.reads = 1;
  else if (field == "state" && p.cls->typeIndex == TypeIndexOf<Animator>()) p.reads = 2;
  else p.problem = "no field \"" + field + "\" on " + cls;
  return p;
}

}  // namespace

void AppendFloat(std::string& out, float value) {
  // JSON has no NaN or infinity, so either one would make the whole line unreadable.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (value == 0.0f) value = 0.0f;  // -0 reads as 0 to people, and compares equal to it
  char buf[32];
  const auto end = ToChars(buf, buf + sizeof buf, value).ptr;
  const std::size_t from = out.size();
  out.append(buf, end);
  MarkReal(out, from);
}

// Uses the same formatting as the field lines of a trace, so the two texts can be compared
// directly.
std::string FieldValueJson(const FieldValue& value, const FieldInfo& field) {
  std::string out;
  AppendValue(out, value, field);
  return out;
}

// Gives one message for each watch that cannot be parsed. The constructor drops those same watches
// silently, so this is where a caller learns of them.
std::vector<std::string> Trace::CheckWatches(const std::vector<std::string>& watches) {
  std::vector<std::string> bad;
  for (const std::string& w : watches)
    if (ParsedWatch p = ParseWatch(w); !p.problem.empty()) bad.push_back(w + ": " + p.problem);
  return bad;
}

namespace {

/// The names a scene's objects and its templates' parts can have, for telling a path that a clone
/// may take from one that no object can ever have.
struct SceneNames {
  std::set<std::string> paths;       ///< of the objects at load, "/Board/Tile"
  std::set<std::string> cloners;     ///< of those with a component that names templates
  std::set<std::string> cloneNames;  ///< the templates' names and the names of their parts

  explicit SceneNames(const SceneDesc& scene) {
    for (const ObjectDesc& root : scene.roots) AddObject(root, "");
    for (const auto& [name, templ] : scene.templates) {
      // A template's key counts as a possible clone name. AddParts adds the names below the root,
      // but not the name in the root's own description.
      cloneNames.insert(name);
      AddParts(templ->root);
    }
  }

  /// A clone may take `path`: below an object of the scene, every name is a template's or a
  /// template part's, except that directly below an object that clones (a component of it names
  /// templates) any name may follow, since such a component may rename its clones.
  bool CloneMayTake(const std::string& path) const {
    std::vector<std::string> names;
    // Starting at 1 skips the leading slash, and min turns the npos of the last name into the
    // path's end: /Board/Tile gives Board and Tile.
    for (std::size_t from = 1; from <= path.size();) {
      const std::size_t slash = std::min(path.find('/', from), path.size());
      names.push_back(path.substr(from, slash - from));
      from = slash + 1;
    }
    std::string parent;  // the root
    // Tries each split into a scene object above and clones below. For /Board/Tile with a scene
    // object /Board and a template Tile, the split at the root fails on Board, and the next one
    // succeeds with Tile under /Board.
    for (std::size_t k = 0; k < names.size(); ++k) {
      // Once a prefix is not an object of the scene, no longer prefix can be one either, because
      // AddObject enters each parent along with its children.
      if (!parent.empty() && !paths.count(parent)) return false;
      if (BelowByClones(names, k, cloners.count(parent) > 0)) return true;
      parent += "/" + names[k];
    }
    return false;
  }

 private:
  bool BelowByClones(const std::vector<std::string>& names, std::size_t first, bool parentClones) const {
    // Only the first name may be arbitrary, and only under a cloning parent. Deeper names belong
    // to parts of the clone and must be known.
    for (std::size_t k = first; k < names.size(); ++k)
      if (!cloneNames.count(names[k]) && !(k == first && parentClones)) return false;
    return true;
  }

  static bool NamesTemplates(const ObjectDesc& d) {
    // The class's declared fields decide, not the values set in this description, so an object
    // counts as a cloner even when its template field was left unset.
    for (const ComponentDesc& c : d.components)
      for (const FieldInfo& f : c.cls->fields)
        if (f.kind == FieldKind::templ) return true;
    return false;
  }

  void AddObject(const ObjectDesc& d, const std::string& parentPath) {
    const std::string path = parentPath + "/" + d.name;
    paths.insert(path);
    if (NamesTemplates(d)) cloners.insert(path);
    for (const ObjectDesc& child : d.children) AddObject(child, path);
  }

  void AddParts(const ObjectDesc& d) {
    for (const ObjectDesc& child : d.children) {
      cloneNames.insert(child.name);
      AddParts(child);
    }
  }
};

}  // namespace

// Sorts path watches with no match at load into warnings, where a clone could still take the path,
// and errors, where none could. Watches without a path, including those by id, are passed over, as
// are those that do not parse.
Trace::TargetFindings Trace::CheckWatchTargets(const std::vector<std::string>& watches, const SceneDesc& scene) {
  TargetFindings found;
  std::optional<SceneNames> names;  // made at the first narrowed watch
  for (const std::string& w : watches) {
    const ParsedWatch p = ParseWatch(w);
    if (!p.problem.empty() || p.atPath.empty()) continue;
    // Building the names walks the whole scene and its templates, so it is done once and only if
    // some watch names a path.
    if (!names) names.emplace(scene);
    if (names->paths.count(p.atPath)) continue;
    const std::string shown = Clipped(p.atPath);
    if (names->CloneMayTake(p.atPath)) {
      found.warnings.push_back(w + ": no object at " + shown + " when the scene loads; watched in case a clone takes "
                               "that path later");
    } else {
      const std::vector<std::string> known(names->paths.begin(), names->paths.end());
      found.errors.push_back(w + ": no object at " + shown + " when the scene loads, and no clone of its templates can "
                             "take that path" + DidYouMean(p.atPath, known));
    }
  }
  return found;
}

Trace::Trace(std::ostream& out, std::vector<std::string> watches) : out_(out) {
  for (const std::string& w : watches) {
    ParsedWatch p = ParseWatch(w);
    if (!p.problem.empty()) continue;
    Watch watch;
    // The full text is kept for UnmatchedWatches, while `name` holds just Class.field for the
    // field lines.
    watch.given = w;
    watch.name = p.name;
    watch.cls = p.cls;
    watch.field = p.field;
    watch.reads = static_cast<Reads>(p.reads);
    watch.atPath = p.atPath;
    watch.atId = p.atId;
    watches_.push_back(std::move(watch));
  }
}

// The result of Finish is lost here. A caller who needs to know whether the writes succeeded calls
// Finish first.
Trace::~Trace() { Finish(); }

// ---- Writing lines -----------------------------------------------------------------------------

void Trace::Begin(double t, long long f, std::string_view ev, std::string& out) const {
  // Frame time to the microsecond keeps lines short; `f` is the exact clock.
  out += "{\"t\":";
  // At 60 frames a second the first frame's 0.01666... becomes 0.016667.
  AppendDouble(out, std::round(t * 1e6) / 1e6);
  out += ",\"f\":";
  AppendInt(out, f);
  out += ",\"ev\":\"";
  out += ev;
  out += '"';
}

void Trace::Begin(const Engine& engine, std::string_view ev) { Begin(engine.Now(), engine.FrameCount(), ev, frame_); }

// Merges by offset: with 300 bytes in frame_ and intros at 0 and 120, the output is the first
// intro, bytes 0 to 119, the second intro, then the rest. This needs ascending offsets, which hold
// because frame_ only grows between flushes and intros are appended in order. Intros must be
// rendered beforehand, or their lines come out empty.
void Trace::Flush() {
  errno = 0;
  std::size_t from = 0;
  for (const Intro& intro : intros_) {
    out_.write(frame_.data() + from, static_cast<std::streamsize>(intro.at - from));
    out_ << intro.line;
    from = intro.at;
  }
  out_.write(frame_.data() + from, static_cast<std::streamsize>(frame_.size() - from));
  const bool wrote = !frame_.empty() || !intros_.empty();
  frame_.clear();
  intros_.clear();
  if (wrote) out_.flush();
  // Only the first failure is kept, because a failed stream keeps reporting failure and later
  // causes would hide the real one.
  if (!out_ && writeError_.empty()) writeError_ = errno ? std::strerror(errno) : "the stream refused the write";
}

bool Trace::Finish() {
  // Objects made since the last frame end still wait as unrendered intros, and flushing without
  // this would lose their lines.
  RenderIntros();
  Flush();
  return writeError_.empty();
}

// Numbers templates from 1 in order of first use. They are told apart by address, so two templates
// that share a name get different ids, and a template must stay at its address while the trace
// runs.
int Trace::TemplateId(const Template& templ) {
  auto it = std::find(templates_.begin(), templates_.end(), &templ);
  if (it == templates_.end()) it = templates_.insert(templates_.end(), &templ);
  return static_cast<int>(it - templates_.begin()) + 1;
}

// ---- Objects -------------------------------------------------------------------------------------

Trace::Intro Trace::IntroOf(const Engine& e, SceneObject& o) const {
  Intro intro;
  // Marks where the line belongs among the events, so a creation appears before whatever happened
  // to the object afterwards.
  intro.at = frame_.size();
  intro.object = Ref<SceneObject>(&o);
  intro.id = o.CreationNumber();
  // Time and frame are taken now, because rendering happens later while the line has to show the
  // moment of creation.
  intro.t = e.Now();
  intro.f = e.FrameCount();
  return intro;
}

void Trace::OnObjectCreated(Engine& e, SceneObject& o) {
  intros_.push_back(IntroOf(e, o));
}

void Trace::OnClone(Engine&, const Template& templ, SceneObject& clone) {
  // The clone's entry is searched from the newest end, where a fresh one is found soonest. Marking
  // it turns its line from an object line into a clone line. If no entry has this id, nothing
  // changes.
  for (auto it = intros_.rbegin(); it != intros_.rend(); ++it)
    if (it->id == clone.CreationNumber()) {
      it->templ = &templ;
      return;
    }
}

void Trace::RenderIntros() {
  for (Intro& intro : intros_)
    if (!intro.rendered) Render(intro);
}

void Trace::Render(Intro& intro) {
  intro.rendered = true;
  std::string& s = intro.line;
  Begin(intro.t, intro.f, intro.templ ? "clone" : "object", s);
  Key(s, "id");
  AppendInt(s, intro.id);
  if (intro.templ) {
    Key(s, "template");
    AppendString(s, intro.templ->name);
    Key(s, "templateId");
    AppendInt(s, TemplateId(*intro.templ));
  }
  // The object may be gone by the time its line is rendered. The line then ends after the id and
  // any template details, and nothing enters known_.
  if (const SceneObject* o = intro.object.Get()) {
    const Transform& tr = o->GetTransform();
    Key(s, "name");
    AppendString(s, o->Name());
    Key(s, "path");
    AppendString(s, o->Path());
    Key(s, "parent");
    AppendObjectId(s, tr.Parent());
    Key(s, "tag");
    AppendString(s, o->Tag());
    Key(s, "active");
    s += o->ActiveSelf() ? "true" : "false";
    Key(s, "position");
    AppendVec(s, tr.Position());
    const Quat rotation = tr.Rotation();
    Key(s, "rotation");
    AppendVec(s, ToEulerDegrees(rotation));
    Key(s, "quaternion");
    AppendQuat(s, rotation);
    Key(s, "scale");
    AppendVec(s, tr.LocalScale());
    // This entry is the baseline for later rename and reparent lines. Parent 0 stands for none.
    known_[intro.id] = {o->Name(), tr.Parent() ? tr.Parent()->CreationNumber() : 0};
  }
  s += "}\n";
}

// Appends straight to frame_ instead of queueing in intros_, since the object's current state is
// wanted and the line belongs at this point. Render also enters the object in known_, so this
// happens once per object.
void Trace::WriteIntroNow(const Engine& e, SceneObject& o) {
  Intro intro = IntroOf(e, o);
  Render(intro);
  frame_ += intro.line;
}

// Detects changes by comparing each live object with known_, so several renames within one frame
// give a single line with the last name, and a rename that is undone gives none.
void Trace::WriteRenamesAndReparents(const Engine& e) {
  e.VisitObjects([&](SceneObject& o) {
    const auto it = known_.find(o.CreationNumber());
    if (it == known_.end()) return WriteIntroNow(e, o);  // made before the trace was attached
    Known& k = it->second;
    if (k.name != o.Name()) {
      // The stored name is updated along with the line, or the same rename would be written again
      // every frame.
      k.name = o.Name();
      Begin(e, "rename");
      Key(frame_, "id");
      AppendInt(frame_, o.CreationNumber());
      Key(frame_, "name");
      AppendString(frame_, o.Name());
      Key(frame_, "path");
      AppendString(frame_, o.Path());
      frame_ += "}\n";
    }
    const SceneObject* parent = o.GetTransform().Parent();
    const long long parentId = parent ? parent->CreationNumber() : 0;
    if (k.parent != parentId) {
      k.parent = parentId;
      Begin(e, "reparent");
      Key(frame_, "id");
      AppendInt(frame_, o.CreationNumber());
      Key(frame_, "parent");
      AppendObjectId(frame_, parent);
      Key(frame_, "path");
      AppendString(frame_, o.Path());
      frame_ += "}\n";
    }
  });
}

void Trace::Forget(long long id) {
  // Both the baseline and the last watched values go, so neither grows with objects that no longer
  // exist.
  known_.erase(id);
  for (Watch& w : watches_) w.last.erase(id);
}

void Trace::OnRemove(Engine& e, SceneObject& o) {
  // Removals come last in a frame: what was made in it has its final name and place by now.
  RenderIntros();
  // The line is written before the subtree is forgotten and while the object can still give its
  // name, path and tag.
  Begin(e, "remove");
  Key(frame_, "id");
  AppendInt(frame_, o.CreationNumber());
  Key(frame_, "name");
  AppendString(frame_, o.Name());
  Key(frame_, "path");
  AppendString(frame_, o.Path());
  Key(frame_, "tag");
  AppendString(frame_, o.Tag());
  frame_ += "}\n";
  // One remove line stands for the whole subtree: the parts get none of their own here, but each
  // visited one is forgotten.
  o.VisitSubtree(true, [&](const SceneObject& part) {
    Forget(part.CreationNumber());
    return true;
  });
}

void Trace::OnActiveChanged(Engine& e, SceneObject& o, bool active) {
  Begin(e, "active");
  Key(frame_, "id");
  AppendInt(frame_, o.CreationNumber());
  Key(frame_, "path");
  AppendString(frame_, o.Path());
  Key(frame_, "value");
  frame_ += active ? "true" : "false";
  frame_ += "}\n";
}

// ---- Scenes, reports, log, pointer ---------------------------------------------------------------

void Trace::OnSceneUnloading(Engine&) { RenderIntros(); }

void Trace::OnSceneLoaded(Engine& e, int buildIndex, const std::string& name) {
  // The old scene's objects went without remove lines; only the kept ones are still known.
  std::unordered_map<long long, Known> kept;
  std::string keptIds;
  e.VisitObjects([&](SceneObject& o) {
    // Carrying the old entries over means that a kept object is not introduced again, and that a
    // rename or reparent across the load is still noticed.
    if (auto it = known_.find(o.CreationNumber()); it != known_.end()) kept.insert(*it);
    if (!keptIds.empty()) keptIds += ',';
    AppendInt(keptIds, o.CreationNumber());
  });
  known_.swap(kept);
  // With no last values left, the next sample writes every watched value afresh, even for kept
  // objects whose values did not change.
  for (Watch& w : watches_) w.last.clear();
  Begin(e, "scene");
  Key(frame_, "index");
  AppendInt(frame_, buildIndex);
  Key(frame_, "name");
  AppendString(frame_, name);
  Key(frame_, "kept");
  frame_ += '[' + keptIds + ']';
  frame_ += "}\n";
}

void Trace::OnLog(Engine& e, std::string_view line) {
  Begin(e, "log");
  Key(frame_, "text");
  AppendString(frame_, line);
  frame_ += "}\n";
}

void Trace::OnReport(Engine& e, std::string_view service, std::string_view call, const std::vector<std::string>& args) {
  Begin(e, "report");
  Key(frame_, "service");
  AppendString(frame_, service);
  Key(frame_, "call");
  AppendString(frame_, call);
  Key(frame_, "args");
  frame_ += '[';
  for (std::size_t k = 0; k < args.size(); ++k) {
    if (k) frame_ += ',';
    AppendString(frame_, args[k]);
  }
  frame_ += "]}\n";
}

void Trace::OnPointer(Engine& e, std::string_view kind, Vec2 screen, int button) {
  Begin(e, "pointer");
  Key(frame_, "kind");
  AppendString(frame_, kind);
  Key(frame_, "x");
  AppendFloat(frame_, screen.x);
  Key(frame_, "y");
  AppendFloat(frame_, screen.y);
  Key(frame_, "button");
  AppendInt(frame_, button);
  frame_ += "}\n";
}

void Trace::OnDeath(Engine& e, SceneObject& victim, const DeathCause& cause) {
  Begin(e, "death");
  Key(frame_, "id");
  AppendInt(frame_, victim.CreationNumber());
  Key(frame_, "cause");
  AppendString(frame_, cause.kind);
  Key(frame_, "weapon");
  // A weapon id of 0 means that there was none and is written as null.
  if (cause.weaponId) AppendInt(frame_, cause.weaponId);
  else frame_ += "null";
  frame_ += "}\n";
}

// ---- Watched values ------------------------------------------------------------------------------

void Trace::OnFrameEnd(Engine& e) {
  // Intros have to be rendered first because that fills known_. Otherwise the comparison below
  // would take each new object for an unknown one and write a second intro. Sampling comes last,
  // so a field line follows the intro or rename that explains its path.
  RenderIntros();
  WriteRenamesAndReparents(e);
  for (Watch& w : watches_) SampleWatch(e, w);
  Flush();
}

std::vector<std::string> Trace::UnmatchedWatches() const {
  std::vector<std::string> unmatched;
  for (const Watch& w : watches_)
    if (!w.matched && (w.atId || !w.atPath.empty())) unmatched.push_back(w.given);
  return unmatched;
}

// An id decides alone, then a path, and a watch with neither takes every object.
bool Trace::Selects(const Watch& w, const SceneObject& o) const {
  if (w.atId) return o.CreationNumber() == w.atId;
  if (w.atPath.empty()) return true;
  const std::string_view path = w.atPath;
  const std::string_view last = path.substr(path.rfind('/') + 1);
  // The name is compared first because it rules out most objects without working out their full
  // path.
  return o.Name() == last && o.Path() == path;
}

void Trace::Offer(const Engine& e, Watch& w, const SceneObject& o, int componentIndex, std::string value) {
  // Set even when the value turns out unchanged, as it records that the target was found.
  w.matched = true;
  std::vector<std::string>& slots = w.last[o.CreationNumber()];
  const auto k = static_cast<std::size_t>(componentIndex);
  // New slots are empty strings, which no JSON value equals, so the first sample of a component is
  // written whatever it is.
  if (slots.size() <= k) slots.resize(k + 1);
  if (slots[k] == value) return;
  Begin(e, "field");
  Key(frame_, "id");
  AppendInt(frame_, o.CreationNumber());
  // Left out for the first component of the class, so lines carry an index only where an object
  // has several.
  if (componentIndex > 0) {
    Key(frame_, "component");
    AppendInt(frame_, componentIndex);
  }
  Key(frame_, "path");
  AppendString(frame_, o.Path());
  Key(frame_, "field");
  AppendString(frame_, w.name);
  Key(frame_, "value");
  frame_ += value;
  frame_ += "}\n";
  slots[k] = std::move(value);
}

void Trace::SampleWatch(Engine& e, Watch& w) {
  std::string value;
  if (!w.cls) {
    e.VisitObjects([&](SceneObject& o) {
      if (!Selects(w, o)) return;
      // One buffer serves all objects and must be emptied each time, as the Append functions only
      // add to it.
      value.clear();
      const Transform& tr = o.GetTransform();
      if (w.reads == Reads::position) AppendVec(value, tr.Position());
      else if (w.reads == Reads::rotation) AppendRotation(value, tr.Rotation());
      else AppendVec(value, tr.LocalScale());
      Offer(e, w, o, 0, value);
    });
    return;
  }
  e.VisitType(w.cls->typeIndex, true, [&](Component& c) {
    const SceneObject& o = *c.Object();
    if (!Selects(w, o)) return true;
    int index = 0;  // among the object's components of this class, for objects with several
    // Counts the components of this exact class that stand before c, so the second one gets 1. The
    // index is a position and not an identity: if an earlier one goes away, the later ones move
    // down a slot.
    for (const auto& other : o.Components()) {
      if (other.get() == &c) break;
      if (other->Class() == w.cls) ++index;
    }
    value.clear();
    switch (w.reads) {
      case Reads::field: AppendValue(value, w.field->get(c), *w.field); break;
      case Reads::enabled: value = c.Enabled() ? "true" : "false"; break;
      // The cast holds because ParseWatch chooses this reading only for a class whose type index
      // is Animator's.
      case Reads::animatorState: AppendString(value, static_cast<const Animator&>(c).CurrentState()); break;
      default: break;
    }
    Offer(e, w, o, index, value);
    return true;
  });
}

}  // namespace bc
