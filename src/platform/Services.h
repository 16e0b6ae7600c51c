#pragma once
// The outside services the game reports to: an analytics service (progression events) and the
// publisher's SDK (game started / finished). This implementation records every call, passes it
// to the engine's observers (the trace) and, when given a file, appends it there as a JSON line.
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace bc {

enum class ProgressionStatus : std::int32_t { start, complete, fail };

/// One call made to a service, as the recorder keeps it.
struct ServiceCall {
  std::string service;  ///< "analytics" or "publisher"
  std::string call;     ///< "initialize", "progression", "gameStarted", "gameFinished"
  std::vector<std::string> arguments;
  bool operator==(const ServiceCall&) const = default;
};

class Services : public EngineSystem {
 public:
  explicit Services(Engine& engine) : engine_(engine) {}

  /// The services of an engine, installed on first use.
  static Services& Of(Engine& engine);

  // Analytics service.
  void AnalyticsInitialize();
  void AnalyticsProgression(ProgressionStatus status, const std::string& progressionName);

  // Publisher's SDK. A level number is the build index as decimal digits; nullopt for none.
  void PublisherGameStarted(const std::string& levelNumber);
  void PublisherGameFinished(bool completed, float score, const std::optional<std::string>& levelNumber);

  /// Appends every later call to this file as a JSON line; false if it cannot be opened.
  bool WriteTo(const std::string& path);
  /// Why the first write to that file failed; empty while every write went through.
  const std::string& WriteError() const { return writeError_; }
  const std::vector<ServiceCall>& Calls() const { return calls_; }

 private:
  void Record(ServiceCall call);

  Engine& engine_;
  std::vector<ServiceCall> calls_;
  std::ofstream file_;
  std::string writeError_;
};

}  // namespace bc
