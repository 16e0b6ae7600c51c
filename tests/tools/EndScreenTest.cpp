// The end screens played headless: scripted taps on the lose screen's buttons go through the UI
// button filter, run the level controller's operation, load the scene it names and send the
// reports it owes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/Runner.h"

namespace bc::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kLevels = std::string(BARRICADE_SOURCE_DIR) + "/levels";

/// A file of this test process alone: other test runs on the machine may use the same names.
std::string TempFile(const std::string& name) {
  return (fs::path(::testing::TempDir()) / (std::to_string(::getpid()) + "_" + name)).string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Level 2 with nobody at the board falls at 45.8 s and shows its lose screen; its buttons, in
/// the 720 x 1280 screen (the screen is 600 x 720 around the centre, the buttons at 0.6, 0.42
/// and 0.24 of its height).
constexpr double kLoseScreenShown = 50.0;
constexpr const char* kTryAgain = "360 712";
constexpr const char* kNextLevel = "360 582";
constexpr const char* kFromLevelOne = "360 453";

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct EndScreenPath {
  const char* name;
  const char* tapAt;
  const char* sceneLoaded;  ///< the trace line of the scene the button loads
  std::vector<std::string> reports;  ///< in this order, after the level was lost
};

std::ostream& operator<<(std::ostream& out, const EndScreenPath& p) { return out << p.name; }

/// What a run of level 2 that taps once at `tapTime` gives: its trace and its reports.
struct Tapped {
  std::string trace;
  std::string reports;
};

Tapped TapOnLevelTwo(const std::string& name, double tapTime, const std::string& point) {
  const std::string input = TempFile("tap_" + name + ".input");
  std::ofstream(input) << tapTime << " tap " << point << "\n";
  RunOptions o;
  o.levelsDir = kLevels;
  o.level = 1;
  o.duration = kLoseScreenShown + 1.0;
  o.echoLog = false;
  o.inputFile = input;
  o.eventsFile = TempFile("tap_" + name + ".events");
  fs::remove(o.eventsFile);
  std::ostringstream trace, err;
  EXPECT_TRUE(PlayHeadless(o, err, &trace)) << err.str();
  return {trace.str(), ReadFile(o.eventsFile)};
}

class EndScreenButtons : public ::testing::TestWithParam<EndScreenPath> {};

TEST_P(EndScreenButtons, ATapLoadsTheSceneAndSendsTheReports) {
  const EndScreenPath& p = GetParam();
  const Tapped run = TapOnLevelTwo(p.name, kLoseScreenShown, p.tapAt);
  // The tap's frame: the press in frame 3000, the release (the click) in frame 3001.
  EXPECT_THAT(run.trace, HasSubstr("{\"t\":50.016667,\"f\":3001,\"ev\":\"scene\"," + std::string(p.sceneLoaded)));
  // The filter hides the press from the game: no piece under the button is pressed.
  EXPECT_THAT(run.trace, Not(HasSubstr("\"ev\":\"pointer\"")));
  std::size_t at = run.reports.find("[\"fail\",\"Level2\"],\"call\":\"progression\"");
  ASSERT_NE(at, std::string::npos) << run.reports;
  for (const std::string& report : p.reports) {
    const std::size_t next = run.reports.find(report, at + 1);
    ASSERT_NE(next, std::string::npos) << "no " << report << " after the loss in\n" << run.reports;
    at = next;
  }
}

INSTANTIATE_TEST_SUITE_P(
    LoseScreen, EndScreenButtons,
    ::testing::Values(
        EndScreenPath{"RestartScene", kTryAgain, "\"index\":1,\"name\":\"Level2\",",
                      {"[\"not completed\",\"100\",\"none\"],\"call\":\"gameFinished\"",
                       "[\"fail\",\"Level2\"],\"call\":\"progression\"",
                       "[\"start\",\"Level2\"],\"call\":\"progression\"", "[\"1\"],\"call\":\"gameStarted\""}},
        EndScreenPath{"NextScene", kNextLevel, "\"index\":2,\"name\":\"Level3\",",
                      {"[\"complete\",\"Level2\"],\"call\":\"progression\"",
                       "[\"completed\",\"100\",\"none\"],\"call\":\"gameFinished\"",
                       "[\"start\",\"Level3\"],\"call\":\"progression\"", "[\"2\"],\"call\":\"gameStarted\""}},
        EndScreenPath{"RestartFromFirst", kFromLevelOne, "\"index\":0,\"name\":\"Level1\",",
                      {"[\"complete\",\"Level2\"],\"call\":\"progression\"",
                       "[\"completed\",\"100\",\"none\"],\"call\":\"gameFinished\"",
                       "[\"start\",\"Level1\"],\"call\":\"progression\"", "[\"0\"],\"call\":\"gameStarted\""}}),
    [](const auto& path) { return std::string(path.param.name); });

// Before the level is decided the buttons are hidden: a tap on TRY AGAIN's place reaches the
// game (a press on the ground) and loads nothing.
TEST(EndScreenButtonsHidden, ATapWhileTheLevelIsOnLoadsNothing) {
  const Tapped run = TapOnLevelTwo("hidden", 10.0, kTryAgain);
  EXPECT_THAT(run.trace, HasSubstr("\"f\":600,\"ev\":\"pointer\",\"kind\":\"press\""));
  EXPECT_EQ(Count(run.trace, "\"ev\":\"scene\""), 1) << "only the first load";
  EXPECT_EQ(Count(run.reports, "\"call\":\"gameStarted\""), 1);
}

// A tap beside the buttons on the lose screen clicks none of them.
TEST(EndScreenButtonsMissed, ATapBesideTheButtonsLoadsNothing) {
  const Tapped run = TapOnLevelTwo("beside", kLoseScreenShown, "30 712");
  EXPECT_EQ(Count(run.trace, "\"ev\":\"scene\""), 1) << "only the first load";
  EXPECT_EQ(Count(run.reports, "\"call\":\"gameStarted\""), 1);
}

}  // namespace
}  // namespace bc::test
