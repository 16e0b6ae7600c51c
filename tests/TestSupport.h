#pragma once
// Helpers shared by the tests: an engine with every class registered, frames by count or time,
// and scenes and templates read from level text: parsed, or parsed then loaded (LoadLevel).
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

/// Registers the classes a test's levels use.
using ClassRegistration = void (*)();

/// Level text parsed into a scene description; each error the loader gives fails the test. Every
/// class of the game is registered first, unless a test of a lower library (physics, navigation),
/// which does not link the game, names its own registration.
/// Replaces every `what` in a level text with `with`: the placeholders of a level made to vary.
inline void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

inline std::unique_ptr<SceneDesc> ParseLevel(const std::string& text, const std::string& file = "test.json",
                                             ClassRegistration registerClasses = &RegisterAllClasses) {
  registerClasses();
  std::vector<std::string> errors;
  LevelLoader loader;
  auto scene = loader.Parse(text, file, errors);
  for (const auto& e : errors) ADD_FAILURE() << e;
  return scene;
}

/// The errors the loader gives for a level text, or none; for tests of what it refuses or warns of.
inline std::vector<std::string> LevelErrors(const std::string& text, const std::string& file = "level.json",
                                            ClassRegistration registerClasses = &RegisterAllClasses) {
  registerClasses();
  std::vector<std::string> errors;
  LevelLoader().Parse(text, file, errors);
  return errors;
}

/// The errors of a level text the loader must refuse; a text it takes fails the test.
inline std::vector<std::string> RefusalErrors(const std::string& text, const std::string& file = "level.json",
                                              ClassRegistration registerClasses = &RegisterAllClasses) {
  registerClasses();
  std::vector<std::string> errors;
  EXPECT_EQ(LevelLoader().Parse(text, file, errors), nullptr) << file << " must be refused";
  return errors;
}

/// Loads the scene into the engine as a scene load does (creation, then enable steps; first
/// frames in the next frame). The description must outlive the engine's objects.
inline void LoadInto(Engine& engine, const SceneDesc& scene, const std::string& name = "Test") {
  engine.LoadSceneDesc(scene, 0, name);
}

/// Parse, then load: the text parsed as ParseLevel does (the loader's errors fail the test) and
/// loaded into the engine as LoadInto does. Returns the description, which must outlive the
/// engine's objects; null, with nothing loaded, when the loader refused the text.
inline std::unique_ptr<SceneDesc> LoadLevel(Engine& engine, const std::string& text, const std::string& file = "test.json",
                                            ClassRegistration registerClasses = &RegisterAllClasses) {
  auto scene = ParseLevel(text, file, registerClasses);
  if (scene) LoadInto(engine, *scene);
  return scene;
}

}  // namespace bc::test
