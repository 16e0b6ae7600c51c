#pragma once
// The parent side of a batch: J long-lived worker processes of this program, each fed one job
// at a time through a pipe, so a slow run never holds back the others and a worker that dies
// costs only the run it was playing.
#include <functional>
#include <string>
#include <vector>

#include "tools/BatchWorker.h"

namespace bc {

class WorkerPool {
 public:
  /// Workers run `program` with `arguments` (the hidden `batch-worker` command).
  WorkerPool(std::string program, std::vector<std::string> arguments, int workers);

  /// Plays every job, calling `done` with each result as it comes (in the order they end). A
  /// worker that dies while it plays a job yields a crashed result for that job and is replaced;
  /// one that ended between jobs is replaced and the job it could not be handed goes to the new
  /// one. False (with the reason in `error`) only when no worker can be started at all.
  ///
  /// `stop` is asked whenever a result comes or a signal wakes the pool; once it answers yes,
  /// no run is handed out any more, the runs under way are abandoned (their workers killed) and
  /// Run returns true with Stopped() set. Workers ignore SIGINT and SIGTERM (a Ctrl-C reaches
  /// the whole terminal group, a scheduler signals the whole job) and die with the pool.
  bool Run(const std::vector<BatchJob>& jobs, const std::function<void(const BatchResult&)>& done, std::string& error,
           const std::function<bool()>& stop = {});

  /// Whether the last Run ended because `stop` asked it to.
  bool Stopped() const { return stopped_; }

 private:
  struct Worker;
  bool Start(Worker& worker, std::string& error);
  void Stop(Worker& worker);

  std::string program_;
  std::vector<std::string> arguments_;
  int workers_;
  bool stopped_ = false;
};

}  // namespace bc
