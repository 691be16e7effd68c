#pragma once
// Headless runs end cleanly on SIGTERM, SIGINT and SIGHUP, as the window does when it is
// closed: the loop stops after the frame in progress, the store is saved and the summary
// printed. (The window gets the same from SDL, which turns SIGTERM and SIGINT into a quit.)
namespace app {

void InstallStopSignals();
// True once one of the signals arrived.
bool StopRequested();

} // namespace app
