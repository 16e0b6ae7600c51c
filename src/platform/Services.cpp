/*
 * Funnels each analytics and publisher call through Record, which tells the engine's observers,
 * appends a JSON line if a file is open and keeps the call in memory. The public methods only turn
 * their arguments into text. A failed write stops the file output for good, but observers and the
 * list still get later calls.
 */
#include "platform/Services.h"

#include <cerrno>
#include <cstring>

#include <sstream>

#include <nlohmann/json.hpp>

namespace bc {

namespace {

const char* StatusName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::start: return "start";
    case ProgressionStatus::complete: return "complete";
    case ProgressionStatus::fail: return "fail";
  }
  return "start";
}

std::string ScoreText(float score) {
  // Default stream formatting keeps six significant digits: 12.5 gives 12.5, 1234567 gives
  // 1.23457e+06.
  std::ostringstream ss;
  ss << score;
  return ss.str();
}

}  // namespace

Services& Services::Of(Engine& engine) {
  // The engine holds the instance, so later calls find the one added first.
  if (Services* s = engine.FindSystem<Services>()) return *s;
  return *engine.AddSystem(std::make_unique<Services>(engine));
}

void Services::AnalyticsInitialize() { Record({"analytics", "initialize", {}}); }

void Services::AnalyticsProgression(ProgressionStatus status, const std::string& progressionName) {
  Record({"analytics", "progression", {StatusName(status), progressionName}});
}

void Services::PublisherGameStarted(const std::string& levelNumber) {
  Record({"publisher", "gameStarted", {levelNumber}});
}

void Services::PublisherGameFinished(bool completed, float score, const std::optional<std::string>& levelNumber) {
  Record({"publisher", "gameFinished",
          {completed ? "completed" : "not completed", ScoreText(score), levelNumber.value_or("none")}});
}

bool Services::WriteTo(const std::string& path) {
  file_.open(path, std::ios::app);
  return static_cast<bool>(file_);
}

void Services::Record(ServiceCall call) {
  engine_.NotifyReport(call.service, call.call, call.arguments);
  if (file_.is_open() && writeError_.empty()) {
    nlohmann::json line{{"t", engine_.Now()}, {"service", call.service}, {"call", call.call}, {"args", call.arguments}};
    // Cleared so that an older, unrelated error is not reported as the cause of a failed write.
    errno = 0;
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    file_.flush();
    if (!file_) writeError_ = errno ? std::strerror(errno) : "the stream refused the write";
  }
  // Moving comes last because the steps above still read the call.
  calls_.push_back(std::move(call));
}

}  // namespace bc
