/*
 * Turns three termination signals into one flag to poll; nothing here resets it.
 */
#include "StopSignals.h"

#include <csignal>
#include <initializer_list>

namespace app {
namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) { g_stop = 1; }

} // namespace

void InstallStopSignals() {
    // Zeroed flags leave SA_RESTART off, so a signal can end a blocking call with EINTR.
    struct sigaction action{};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool StopRequested() { return g_stop != 0; }

} // namespace app
