#pragma once
#include <unistd.h>

#include <memory>

#include "support/ivu_orb_runtime.h"
#include "vantorel/services/assistant/ivu_console.h"

namespace testsupport {

// A console's parts over the real voice runtime of `fixture` (borrowed, not
// owned), its manual clock and scheduler, tasks run at once, and `board`
// as its switchboard; the caller adds the rest.
inline vantorel::IvuConsole::Parts ivuConsolePartsOver(IvuOrbRuntimeFixture& fixture, ivukit::IvuSwitchboard& board) {
    vantorel::IvuConsole::Parts parts;
    parts.home = TestEnv::current().home;
    parts.assistantHome = fixture.folder;
    parts.pid = ::getpid();
    parts.clock = fixture.clock;
    parts.scheduler = fixture.scheduler;
    parts.worker = [](std::function<void()> task) { task(); };
    parts.voice = std::shared_ptr<ivukit::IvuVoiceRuntime>(fixture.runtime.get(), [](ivukit::IvuVoiceRuntime*) {});
    parts.switchboard = &board;
    return parts;
}

}  // namespace testsupport
