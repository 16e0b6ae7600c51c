#pragma once
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Engine.h"

namespace bc {

/// Writes what happens in a run as JSON lines (docs/trace.md): scene loads, new objects and
/// clones, renames and re-parentings, removals, shown and hidden objects, watched values,
/// service reports, log lines and pointer events, each with the frame time `t` and frame number
/// `f`. Objects are named by id, their creation number in the run, beside their path.
///
/// A frame's lines are held until the frame ends, so that the line that introduces an object
/// keeps its place among the frame's events yet shows the object as it stands at the end of the
/// frame it was made in: a piece the board clones, renames and parents reads `( 2, 5 )` under
/// `/Board` from its first line on.
class Trace : public EngineObserver {
 public:
  /// `watches` are "Class.field" names, optionally narrowed to one object by "@/path" or "@id";
  /// sampled after every frame and written when they change, per object.
  Trace(std::ostream& out, std::vector<std::string> watches);
  /// Writes what is still held.
  ~Trace() override;
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  /// Checks the watch names against the registry; returns the bad ones with the reason.
  static std::vector<std::string> CheckWatches(const std::vector<std::string>& watches);

  /// What the watches narrowed to a path find in a scene as it loads.
  struct TargetFindings {
    std::vector<std::string> errors;    ///< "Class.field@/path: why": no object can ever be there
    std::vector<std::string> warnings;  ///< no object there at load, but a clone may take the path
  };
  /// Checks each watch narrowed by "@/path" against the scene's objects: a path that no object has
  /// at load is an error, unless a clone could take it later (see docs/trace.md), then a warning.
  static TargetFindings CheckWatchTargets(const std::vector<std::string>& watches, const SceneDesc& scene);

  void OnObjectCreated(Engine&, SceneObject&) override;
  void OnClone(Engine&, const Template&, SceneObject& clone) override;
  void OnRemove(Engine&, SceneObject&) override;
  void OnActiveChanged(Engine&, SceneObject&, bool active) override;
  void OnSceneUnloading(Engine&) override;
  void OnSceneLoaded(Engine&, int buildIndex, const std::string& name) override;
  void OnLog(Engine&, std::string_view line) override;
  void OnReport(Engine&, std::string_view service, std::string_view call,
                const std::vector<std::string>& arguments) override;
  void OnPointer(Engine&, std::string_view kind, Vec2 screen, int button) override;
  void OnDeath(Engine&, SceneObject& victim, const DeathCause& cause) override;
  void OnFrameEnd(Engine&) override;

  /// Writes the lines still held and flushes the stream. False when any write failed.
  bool Finish();
  /// The watches narrowed by @ that never found their object, as given ("Shape.kind@/Cam"): most
  /// often a mistyped path or id, which would otherwise just leave the trace silent.
  std::vector<std::string> UnmatchedWatches() const;
  /// Why the first write failed ("No space left on device"); empty while every write went through.
  const std::string& WriteError() const { return writeError_; }

 private:
  enum class Reads { field, enabled, animatorState, position, rotation, scale };
  struct Watch {
    std::string given;                   ///< as --watch gave it, "@" part included
    std::string name;                    ///< "Class.field", as written in field lines
    const ClassInfo* cls = nullptr;      ///< nullptr: a Transform value, read on every object
    const FieldInfo* field = nullptr;
    Reads reads = Reads::field;
    std::string atPath;                  ///< narrowed to the objects at this path
    long long atId = 0;                  ///< narrowed to the object with this id
    bool matched = false;                ///< some object was sampled
    std::unordered_map<long long, std::vector<std::string>> last;  ///< by object id, then component
  };
  /// An object's introduction, held until its state at the end of the frame is known.
  struct Intro {
    std::size_t at = 0;                  ///< where its line goes among the frame's lines
    Ref<SceneObject> object;
    long long id = 0;
    double t = 0.0;
    long long f = 0;
    const Template* templ = nullptr;     ///< set for a clone's root
    std::string line;                    ///< rendered once the frame's end is reached
    bool rendered = false;
  };
  struct Known {
    std::string name;
    long long parent = 0;
  };

  void Begin(const Engine& engine, std::string_view ev);
  void Begin(double t, long long f, std::string_view ev, std::string& out) const;
  Intro IntroOf(const Engine& engine, SceneObject& object) const;
  void RenderIntros();
  void Render(Intro& intro);
  void WriteRenamesAndReparents(const Engine& engine);
  void WriteIntroNow(const Engine& engine, SceneObject& object);
  void SampleWatch(Engine& engine, Watch& watch);
  bool Selects(const Watch& watch, const SceneObject& object) const;
  void Offer(const Engine& engine, Watch& watch, const SceneObject& object, int componentIndex, std::string value);
  void Forget(long long id);
  void Flush();
  int TemplateId(const Template& templ);

  std::ostream& out_;
  std::vector<Watch> watches_;
  std::string frame_;                    ///< this frame's lines so far
  std::vector<Intro> intros_;            ///< introductions of this frame, in creation order
  std::unordered_map<long long, Known> known_;  ///< live objects' names and parents as last written
  std::vector<const Template*> templates_;      ///< in the order of their first clone: id - 1
  std::string writeError_;
};

/// A field value as JSON text: numbers, texts, [x, y, z], enumeration names, object ids, lists.
std::string FieldValueJson(const FieldValue& value, const FieldInfo& field);

/// Appends a float in the shortest form that reads back to the same 32-bit float ("0.1", "2.0",
/// "1e-07"); not-a-number and infinities as null, which JSON has instead.
void AppendFloat(std::string& out, float value);

}  // namespace bc
