#pragma once
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace bc {

/// Writes what happens in a run as JSON lines: scene loads, clones, removals, shown and hidden
/// objects, watched fields, service reports, log lines and pointer events, each with the frame
/// time `t` and frame number `f`.
class Trace : public EngineObserver {
 public:
  /// `watches` are "Class.field" names, sampled after every frame and written when they change.
  Trace(std::ostream& out, std::vector<std::string> watches);

  /// Checks the watch names against the registry; returns the bad ones with the reason.
  static std::vector<std::string> CheckWatches(const std::vector<std::string>& watches);

  void OnSceneLoaded(Engine&, int buildIndex, const std::string& name) override;
  void OnClone(Engine&, const Template&, SceneObject& clone) override;
  void OnRemove(Engine&, SceneObject&) override;
  void OnActiveChanged(Engine&, SceneObject&, bool active) override;
  void OnLog(Engine&, std::string_view line) override;
  void OnReport(Engine&, std::string_view service, std::string_view call,
                const std::vector<std::string>& arguments) override;
  void OnPointer(Engine&, std::string_view kind, Vec2 screen, int button) override;
  void OnFrameEnd(Engine&) override;

 private:
  struct Watch {
    const ClassInfo* cls;
    const FieldInfo* field;
  };
  void Write(const Engine& engine, std::string_view ev, const std::string& bodyJson);

  std::ostream& out_;
  std::vector<Watch> watches_;
  std::map<std::string, std::string> lastValues_;  // watched path -> last written value
};

/// A field value as JSON text: numbers, texts, [x, y, z], enumeration names, object paths, lists.
std::string FieldValueJson(const FieldValue& value, const FieldInfo& field);

}  // namespace bc
