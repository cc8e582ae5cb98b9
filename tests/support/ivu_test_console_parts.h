#pragma once
#include <unistd.h>

#include <memory>

#include "support/test_env.h"
#include "vantorel/services/assistant/ivu_console.h"

namespace testsupport {

// A console's parts over the test's home: only this process counts as
// running, no other program is asked to let go, work meant for the worker
// runs at once, and the GUI thread is `scheduler`'s.
inline vantorel::IvuConsole::Parts ivuTestConsoleParts(std::shared_ptr<qevkit::ManualClock> clock,
                                                       std::shared_ptr<qevkit::ManualScheduler> scheduler,
                                                       ivukit::IvuSwitchboard& switchboard) {
    vantorel::IvuConsole::Parts p;
    p.home = TestEnv::current().home;
    p.assistantHome = vantorel::ivuAssistantHome(TestEnv::current().paths.supportFolder);
    p.pid = ::getpid();
    p.isAlive = [](const ivukit::IvuHostLease::Holder& holder) { return holder.pid == ::getpid(); };
    p.requestRelease = [] {};
    p.clock = std::move(clock);
    p.scheduler = std::move(scheduler);
    p.worker = [](std::function<void()> work) { work(); };
    p.switchboard = &switchboard;
    return p;
}

}  // namespace testsupport
