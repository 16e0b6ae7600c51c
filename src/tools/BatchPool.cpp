#include "tools/BatchPool.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <optional>

#include <fcntl.h>
#include <sys/prctl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bc {

struct WorkerPool::Worker {
  pid_t pid = -1;
  int toWorker = -1;    // its standard input
  int fromWorker = -1;  // its standard output
  std::string received;
  std::optional<std::size_t> job;  // index into the jobs of the run, while it plays one
  int answered = 0;                // runs it played to the end
};

WorkerPool::WorkerPool(std::string program, std::vector<std::string> arguments, int workers)
    : program_(std::move(program)), arguments_(std::move(arguments)), workers_(workers < 1 ? 1 : workers) {}

bool WorkerPool::Start(Worker& w, std::string& error) {
  int in[2], out[2];
  // Close-on-exec, so no worker holds another's pipe open and every end of input is seen.
  if (::pipe2(in, O_CLOEXEC) != 0) return error = std::strerror(errno), false;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return error = std::strerror(errno), false;
  }
  std::vector<char*> argv;
  argv.push_back(program_.data());
  for (std::string& a : arguments_) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::strerror(errno);
    for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
    return false;
  }
  if (pid == 0) {
    // The pool decides when its workers stop; a worker outlives it never.
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGTERM, SIG_IGN);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::execv(program_.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  w = Worker{};
  w.pid = pid;
  w.toWorker = in[1];
  w.fromWorker = out[0];
  return true;
}

void WorkerPool::Stop(Worker& w) {
  if (w.toWorker >= 0) ::close(w.toWorker);
  if (w.fromWorker >= 0) ::close(w.fromWorker);
  if (w.pid > 0) ::waitpid(w.pid, nullptr, 0);
  w = Worker{};
}

namespace {

bool WriteAll(int fd, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool WorkerPool::Run(const std::vector<BatchJob>& jobs, const std::function<void(const BatchResult&)>& done,
                     std::string& error, const std::function<bool()>& stop) {
  stopped_ = false;
  // A worker that dies while we write to it must not take the batch with it.
  struct sigaction ignore {}, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);

  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(workers_), jobs.size());
  std::vector<Worker> workers(count);
  std::size_t next = 0, finished = 0;
  std::deque<std::size_t> handBack;  // runs that a worker ended before taking, first in line
  const auto pending = [&] { return !handBack.empty() || next < jobs.size(); };
  const auto nextRun = [&] {
    if (handBack.empty()) return next++;
    const std::size_t run = handBack.front();
    handBack.pop_front();
    return run;
  };
  bool ok = true;
  for (Worker& w : workers)
    if (!Start(w, error)) ok = false;

  const auto crash = [&](Worker& w, const std::string& why) {
    BatchResult r;
    r.id = jobs[*w.job].id;
    r.crashed = true;
    r.error = why;
    w.job.reset();
    ++finished;
    done(r);
  };
  // A worker whose input is closed when it is handed a run ended between runs, so the run never
  // started: a new worker takes it. One that ends before it played any run cannot play at all,
  // and the run counts as crashed (rather than starting workers without end).
  const auto give = [&](Worker& w) {
    while (pending() && !w.job && w.pid > 0) {
      w.job = nextRun();
      if (WriteAll(w.toWorker, EncodeJob(jobs[*w.job]) + "\n")) break;
      if (w.answered == 0) crash(w, "the worker process ended before taking its first run");
      else handBack.push_front(*w.job);
      Stop(w);
      std::string restartError;
      if (pending() && !Start(w, restartError)) error = restartError;
    }
  };

  while (ok && finished < jobs.size()) {
    if (stop && stop()) {
      stopped_ = true;
      for (Worker& w : workers)
        if (w.pid > 0 && w.job) ::kill(w.pid, SIGKILL);
      break;
    }
    std::vector<pollfd> watched;
    std::vector<Worker*> owners;
    for (Worker& w : workers) {
      give(w);
      if (w.pid > 0 && w.job) {
        watched.push_back({w.fromWorker, POLLIN, 0});
        owners.push_back(&w);
      }
    }
    if (watched.empty()) {
      if (finished == jobs.size()) break;  // the last run crashed as it was handed out
      if (error.empty()) error = "no worker process could be started";
      ok = false;
      break;
    }
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ok = false;
      break;
    }
    for (std::size_t k = 0; k < watched.size(); ++k) {
      if (!(watched[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& w = *owners[k];
      char buffer[65536];
      const ssize_t n = ::read(w.fromWorker, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {  // the worker died while it played
        int status = 0;
        ::close(w.toWorker);
        ::close(w.fromWorker);
        ::waitpid(w.pid, &status, 0);
        w.pid = -1;
        w.toWorker = w.fromWorker = -1;
        crash(w, WIFSIGNALED(status) ? std::string("the worker process was killed by signal ") +
                                           std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")"
                                     : "the worker process exited with code " + std::to_string(WEXITSTATUS(status)));
        if (pending()) {
          std::string restartError;
          if (!Start(w, restartError)) error = restartError;
        }
        continue;
      }
      w.received.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t eol; (eol = w.received.find('\n')) != std::string::npos;) {
        const std::string line = w.received.substr(0, eol);
        w.received.erase(0, eol + 1);
        BatchResult r;
        std::string decodeError;
        if (!w.job) continue;
        if (!DecodeResult(line, r, decodeError)) {
          r.crashed = true;
          r.error = decodeError;
        }
        r.id = jobs[*w.job].id;
        w.job.reset();
        ++w.answered;
        ++finished;
        done(r);
      }
    }
  }
  for (Worker& w : workers) Stop(w);
  ::sigaction(SIGPIPE, &previous, nullptr);
  return ok;
}

}  // namespace bc
