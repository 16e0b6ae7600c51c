#pragma once
// Helpers shared by the tests: an engine with every class registered, frames by count or time,
// and scenes and templates read from level text.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameClasses.h"
#include "platform/Engine.h"
#include "platform/LevelLoader.h"

namespace bc::test {

inline constexpr double kFrame60 = 1.0 / 60.0;

/// Runs `count` frames of `dt`.
inline void RunFrames(Engine& engine, int count, double dt = kFrame60) {
  for (int i = 0; i < count; ++i) engine.Frame(dt);
}

/// Runs frames of `dt` until at least `seconds` more of frame time have passed.
inline void RunFor(Engine& engine, double seconds, double dt = kFrame60) {
  const double end = engine.Now() + seconds - 1e-9;
  while (engine.Now() < end) engine.Frame(dt);
}

/// Level text parsed into a scene description; fails the test on any error.
inline std::unique_ptr<SceneDesc> ParseLevel(const std::string& text, const std::string& file = "test.json") {
  RegisterAllClasses();
  std::vector<std::string> errors;
  LevelLoader loader;
  auto scene = loader.Parse(text, file, errors);
  for (const auto& e : errors) ADD_FAILURE() << e;
  return scene;
}

/// Loads the scene into the engine as a scene load does (creation, then enable steps; first
/// frames in the next frame). The description must outlive the engine's objects.
inline void LoadInto(Engine& engine, const SceneDesc& scene, const std::string& name = "Test") {
  engine.LoadSceneDesc(scene, 0, name);
}

}  // namespace bc::test
