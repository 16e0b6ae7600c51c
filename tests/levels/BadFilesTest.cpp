// The catalogue of bad level files in tests/levels_bad/: each file says in its first lines what
// is wrong with it and which lines validate (the loader, then the level checks) must print:
//   // expect: <part of an error line>      (every error, in any order; none other)
//   // warning: <part of a warning line>    (every warning; the file then passes)
// A file that is not valid UTF-8, and files too large to keep in the repository, are made here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "tools/LevelChecks.h"
#include "tools/Runner.h"
#include "platform/Wording.h"

namespace bc::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Matcher;
using ::testing::UnorderedElementsAreArray;

const fs::path kBadDir = fs::path(BARRICADE_SOURCE_DIR) / "tests" / "levels_bad";

struct BadFile {
  std::string name;  // the file's stem
  std::vector<std::string> errors, warnings;
};

std::vector<BadFile> Catalogue() {
  std::vector<BadFile> files;
  for (const auto& entry : fs::directory_iterator(kBadDir)) {
    if (entry.path().extension() != ".json") continue;
    BadFile f{entry.path().stem().string(), {}, {}};
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line) && line.rfind("//", 0) == 0;) {
      if (line.rfind("// expect: ", 0) == 0) f.errors.push_back(line.substr(11));
      if (line.rfind("// warning: ", 0) == 0) f.warnings.push_back(line.substr(12));
    }
    files.push_back(std::move(f));
  }
  std::sort(files.begin(), files.end(), [](const BadFile& a, const BadFile& b) { return a.name < b.name; });
  return files;
}

/// What validate finds in a file: the loader's errors, or else the level checks'.
LevelFindings Validate(const std::string& path) {
  RegisterAllClasses();
  LevelFindings findings;
  LevelLoader loader;
  loader.SetLevelsDir((fs::path(BARRICADE_SOURCE_DIR) / "levels").string());
  if (auto scene = loader.ParseFile(path, findings.errors)) findings = ReviewLevel(*scene);
  return findings;
}

std::vector<Matcher<std::string>> Containing(const std::vector<std::string>& parts) {
  std::vector<Matcher<std::string>> m;
  for (const std::string& p : parts) m.push_back(HasSubstr(p));
  return m;
}

TEST(BadLevelCatalogue, HoldsAtLeastFortyKinds) { EXPECT_GE(Catalogue().size(), 40u); }

class BadLevelFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadLevelFile, GivesExactlyItsMessages) {
  const BadFile& f = GetParam();
  ASSERT_FALSE(f.errors.empty() && f.warnings.empty()) << f.name << " says nothing about what it should give";
  const std::string path = (kBadDir / (f.name + ".json")).string();
  const LevelFindings found = Validate(path);
  EXPECT_THAT(found.errors, UnorderedElementsAreArray(Containing(f.errors)));
  EXPECT_THAT(found.warnings, UnorderedElementsAreArray(Containing(f.warnings)));
  for (const std::string& line : found.errors) EXPECT_EQ(line.rfind(path + ": ", 0), 0u) << line;
  for (const std::string& line : found.errors) EXPECT_LT(line.size(), 400u) << "one problem, one short line";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, BadLevelFile, ::testing::ValuesIn(Catalogue()),
                         [](const auto& p) { return p.param.name; });

// ---- Files made here ------------------------------------------------------------------------

class MadeFiles : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("barricade_bad_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
};

TEST_F(MadeFiles, TooManyObjectsAreRefusedOnce) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i <= LevelLimits::kMaxObjects; ++i) text += (i ? "," : "") + std::string("{}");
  text += "]}";
  const LevelFindings found = Validate(Write("crowded.json", text));
  EXPECT_THAT(found.errors, UnorderedElementsAreArray(Containing({"more than 20000 objects"})));
}

TEST_F(MadeFiles, AFileLargerThanTheLimitIsNotParsed) {
  const std::string text = R"({"objects": [], "name": ")" + std::string(LevelLimits::kMaxFileBytes, 'x') + "\"}";
  const LevelFindings found = Validate(Write("huge.json", text));
  // Refused before it is read, by its size.
  EXPECT_THAT(found.errors, UnorderedElementsAreArray(Containing(
                                {"huge.json: cannot read the file (it holds 16777243 bytes; a file may hold at most 16777216)"})));
}

TEST_F(MadeFiles, ArraysNestedFarDeeperThanTheStackAreRefused) {
  // 100 000 deep overflowed the stack of a recursive reader; the flat scan refuses it first.
  const std::string text = R"({"objects": [], "name": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  const LevelFindings found = Validate(Write("deep.json", text));
  EXPECT_THAT(found.errors, UnorderedElementsAreArray(Containing({"line 1, column 152: lists and objects nest deeper"})));
}

TEST_F(MadeFiles, AHugeNameIsRefusedInOneShortLine) {
  // A name of 7 MB once made a 20 s run take 17 s, 580 MB and a trace of 1.4 GB.
  const std::string text = R"({"objects": [{"name": ")" + std::string(7'000'000, 'x') +
                           R"(", "children": [{"name": "Child", "tag": 5}]}]})";
  const LevelFindings found = Validate(Write("huge_name.json", text));
  EXPECT_THAT(found.errors, UnorderedElementsAreArray(Containing(
                                {"a name of 7000000 characters; names may hold at most 256",
                                 "(7000000 characters)/Child.tag: expected a text, got 5"})));
  for (const std::string& line : found.errors) EXPECT_LT(line.size(), 400u) << "the name is quoted cut short";
}

TEST_F(MadeFiles, AKeyGivenTwiceIsFoundPastCommentsStringsAndEscapes) {
  // "\u0073ize" is "size" spelt with an escape; what looks like a key in a comment or a string is none.
  const std::string text = R"({ /* "objects": */ "objects": [ { "name": "a \"name\": x",
  "components": [ { "type": "Shape", "size": [1, 1, 1], "\u0073ize": [2, 2, 2] } ] } ] })";
  const LevelFindings found = Validate(Write("escaped_key.json", text));
  EXPECT_THAT(found.errors, UnorderedElementsAreArray(Containing(
                                {"line 2, column 57: \"size\" is given twice in one object (first at line 2, column 38)"})));
}

TEST_F(MadeFiles, BracketsInsideStringsAndCommentsDoNotCount) {
  const std::string text = "{ // [[[[ {{{{\n \"name\": \"" + std::string(500, '[') + "\", /* " + std::string(500, '{') +
                           " */ \"objects\": [] }";
  EXPECT_THAT(Validate(Write("brackets.json", text)).errors, ::testing::IsEmpty());
}

TEST_F(MadeFiles, ANameThatIsNotUtf8IsWrittenEscapedInTheTraceAndTheEvents) {
  std::ifstream level(fs::path(BARRICADE_SOURCE_DIR) / "tests" / "scenes" / "small.json");
  std::stringstream text;
  text << level.rdbuf();
  // The file's own name gives the scene's name when the file does not; "caf\xE9" is Latin-1.
  std::string body = text.str();
  body.replace(body.find("\"name\": \"Small\","), 16, "");
  RunOptions o;
  o.sceneFile = Write("caf\xE9.json", body);
  o.levelsDir = dir.string();
  o.duration = 0.5;
  o.echoLog = false;
  o.eventsFile = (dir / "events.jsonl").string();
  std::ostringstream err, trace;
  const auto summary = PlayHeadless(o, err, &trace);
  ASSERT_TRUE(summary.has_value()) << err.str();
  EXPECT_THAT(trace.str(), HasSubstr("\"name\":\"caf\xEF\xBF\xBD\""));
  EXPECT_EQ(ValidUtf8(trace.str()), trace.str());
}

TEST(Wording, ValidUtf8KeepsGoodTextAndReplacesEveryBadByte) {
  EXPECT_EQ(ValidUtf8("caf\xC3\xA9 \xE2\x86\x92"), "caf\xC3\xA9 \xE2\x86\x92");
  EXPECT_EQ(ValidUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(ValidUtf8("\xC3"), "\xEF\xBF\xBD");                  // cut short
  EXPECT_EQ(ValidUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // an overlong "/"
  EXPECT_EQ(ValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
}

TEST(Wording, SuggestionsAreNearNamesOnly) {
  const std::vector<std::string> fields{"noOfTRoops", "randomAimCircle", "zombies_1"};
  EXPECT_EQ(NearestName("noOfTroops", fields), "noOfTRoops");
  EXPECT_EQ(NearestName("randomAimCirle", fields), "randomAimCircle");
  EXPECT_EQ(NearestName("zombeis_1", fields), "zombies_1");  // two letters swapped
  EXPECT_EQ(NearestName("health", fields), "");
  EXPECT_EQ(DidYouMean("noOfTroops", fields), " (did you mean \"noOfTRoops\"?)");
}

TEST(Wording, LongValuesAreCutWithTheirLength) {
  EXPECT_EQ(Clipped("short"), "short");
  EXPECT_EQ(Clipped(std::string(100, 'a'), 10), "aaaaaaa... (100 characters)");
  EXPECT_EQ(Clipped("\xC3\xA9\xC3\xA9\xC3\xA9", 5), "\xC3\xA9... (6 characters)");  // never half a letter
}

TEST(Wording, AMissingFileAndAFolderAreTold) {
  EXPECT_EQ(UnreadableFile("/nonexistent/level.json"), "/nonexistent/level.json: no such file");
  EXPECT_EQ(UnreadableFile(fs::temp_directory_path().string()),
            fs::temp_directory_path().string() + ": cannot read the file (it is a folder)");
}

TEST_F(MadeFiles, ALoopOfLinksAndALinkToNothingAreToldForWhatTheyAre) {
  fs::create_symlink(dir / "b.json", dir / "a.json");
  fs::create_symlink(dir / "a.json", dir / "b.json");
  fs::create_symlink(dir / "gone.json", dir / "dangling.json");
  const std::string loop = (dir / "a.json").string(), dangling = (dir / "dangling.json").string();
  EXPECT_EQ(UnreadableFile(loop), loop + ": cannot read the file (its symbolic links lead round in a loop)");
  EXPECT_EQ(UnreadableFile(dangling), dangling + ": cannot read the file (it is a symbolic link to " +
                                          (dir / "gone.json").string() + ", which does not exist)");
}

}  // namespace
}  // namespace bc::test
