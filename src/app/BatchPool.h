#pragma once
// The parent side of a batch: J long-lived worker processes of this program, each fed one job
// at a time through a pipe, so a slow run never holds back the others and a worker that dies
// costs only the run it was playing.
#include <functional>
#include <string>
#include <vector>

#include "app/BatchWorker.h"

namespace bc {

class WorkerPool {
 public:
  /// Workers run `program` with `arguments` (the hidden `batch-worker` command).
  WorkerPool(std::string program, std::vector<std::string> arguments, int workers);

  /// Plays every job, calling `done` with each result as it comes (in the order they end). A
  /// worker that dies yields a crashed result for its job and is replaced. False (with the
  /// reason in `error`) only when no worker can be started at all.
  bool Run(const std::vector<BatchJob>& jobs, const std::function<void(const BatchResult&)>& done, std::string& error);

 private:
  struct Worker;
  bool Start(Worker& worker, std::string& error);
  void Stop(Worker& worker);

  std::string program_;
  std::vector<std::string> arguments_;
  int workers_;
};

}  // namespace bc
