// The inputs kept in fuzz/regressions/ (docs/fuzzing.md): each once made a reader crash, hang
// or abort. Read here as `validate`, `run --input` and `run --replay` read them, each must be answered, with a
// level, a script or a replay, or with errors, and never with nothing. The sanitizer build runs them too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "GameClasses.h"
#include "tools/LevelChecks.h"
#include "tools/Replay.h"
#include "platform/InputScript.h"
#include "platform/LevelLoader.h"

namespace bc::test {
namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = fs::path(BARRICADE_SOURCE_DIR) / "fuzz" / "regressions";

struct Kept {
  std::string reader;  // "level", "input" or "replay"
  fs::path path;
};

std::vector<Kept> KeptInputs() {
  std::vector<Kept> kept;
  for (const char* reader : {"level", "input", "replay"})
    for (const auto& entry : fs::directory_iterator(kRegressions / reader))
      if (entry.is_regular_file()) kept.push_back({reader, entry.path()});
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.path < b.path; });
  return kept;
}

std::string TestName(const Kept& k) {
  std::string name = k.reader + "_" + k.path.stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class FuzzRegressions : public ::testing::TestWithParam<Kept> {};

TEST_P(FuzzRegressions, AreAnsweredWithAResultOrErrors) {
  const Kept& k = GetParam();
  std::vector<std::string> errors;
  bool answered = false;
  if (k.reader == "level") {
    RegisterAllClasses();
    LevelLoader loader;
    if (auto scene = loader.ParseFile(k.path.string(), errors)) {
      ReviewLevel(*scene);
      answered = true;
    }
  } else if (k.reader == "input") {
    answered = InputScript::Load(k.path.string(), 720, 1280, errors).has_value();
  } else {
    std::string error;
    answered = Replay::Load(k.path.string(), error).has_value();
    if (!error.empty()) errors.push_back(error);
  }
  EXPECT_TRUE(answered || !errors.empty()) << k.path << " was refused without a word";
  for (const std::string& e : errors) EXPECT_LE(e.size(), 1000u) << "an error line echoes too much: " << e.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzRegressions, ::testing::ValuesIn(KeptInputs()),
                         [](const auto& p) { return TestName(p.param); });

TEST(FuzzRegressionsFolder, HoldsCasesForEveryReader) {
  const auto kept = KeptInputs();
  for (const char* reader : {"level", "input", "replay"})
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const Kept& k) { return k.reader == reader; })) << reader;
}

}  // namespace
}  // namespace bc::test
