#include "tools/StopSignal.h"

#include <csignal>

namespace bc {

namespace {

// Only a flag is safe to touch in a signal handler; the frame loop reads it between frames.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void AskToStop(int signal) { stopSignal = signal; }

}  // namespace

void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = AskToStop;
  sigemptyset(&action.sa_mask);
  // The second signal finds the default action again; a write the signal interrupts goes on.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

int StopSignal() { return stopSignal; }

const char* StopSignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    default: return "a signal";
  }
}

}  // namespace bc
