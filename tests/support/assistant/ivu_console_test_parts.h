#pragma once
// The parts every console under test shares: the test's home, a lease whose
// holder is alive while it is this process, no other program asked to let
// go, work run at once, and the test's clock, scheduler and switchboard.
#include <unistd.h>

#include <memory>
#include <string>

#include "support/ivu_orb_runtime.h"
#include "support/test_env.h"
#include "vantorel/services/assistant/ivu_console.h"

namespace testsupport {

inline vantorel::IvuConsole::Parts ivuConsoleTestParts(std::string assistantHome,
                                                       std::shared_ptr<const qevkit::Clock> clock,
                                                       std::shared_ptr<qevkit::Scheduler> scheduler,
                                                       ivukit::IvuSwitchboard& board) {
    vantorel::IvuConsole::Parts p;
    p.home = TestEnv::current().home;
    p.assistantHome = std::move(assistantHome);
    p.pid = ::getpid();
    p.isAlive = [](const ivukit::IvuHostLease::Holder& holder) { return holder.pid == ::getpid(); };
    p.requestRelease = [] {};
    p.clock = std::move(clock);
    p.scheduler = std::move(scheduler);
    p.worker = [](std::function<void()> work) { work(); };
    p.switchboard = &board;
    return p;
}

// The same over the real voice runtime of `fixture` (borrowed, not owned),
// in its folder, on its manual clock and scheduler.
inline vantorel::IvuConsole::Parts ivuConsoleTestParts(IvuOrbRuntimeFixture& fixture, ivukit::IvuSwitchboard& board) {
    vantorel::IvuConsole::Parts p = ivuConsoleTestParts(fixture.folder, fixture.clock, fixture.scheduler, board);
    p.voice = std::shared_ptr<ivukit::IvuVoiceRuntime>(fixture.runtime.get(), [](ivukit::IvuVoiceRuntime*) {});
    return p;
}

}  // namespace testsupport
