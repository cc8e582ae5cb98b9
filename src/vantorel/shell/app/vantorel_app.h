#pragma once

namespace vantorel {

// The running desktop application: one per user. A second start hands its
// links (`vantorel://findings`) to the first over the session bus and exits
// 0. The first sets up the language, tone and appearance, restores the
// destination, shows the main window and routes links; it stays in the tray
// where the desktop has one and quits with its last window where it has
// not. Quitting, also on SIGTERM or SIGINT, writes the clean-quit heartbeat
// and the quit handoff, which leaves the clean-quit marker; once they are
// written the process ends inside this call, without its teardown (it
// returns only when it ends before its event loop runs).
//
// With VANTOREL_QUIT_AFTER_SHOWN set, it writes "vantorel: main window
// shown" to standard output as soon as the main window has been shown once,
// and quits (start-up measurements).
int runApplication(int argc, char** argv);

}  // namespace vantorel
