#pragma once
#include <QThreadPool>
#include <functional>
#include <memory>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/surfaces/inbox/session_inbox.h"

namespace vantorel {

struct HubNeighbours;

class AgentPlatformWrites;

// Fills the hub's session-inbox hooks: a newly surfaced review is written
// into the global inbox, every watch root and the Grok sessions inside
// them; an acknowledgement marks those records consumed. `platforms` are the
// agent platforms' own rule files. With a `writer`, the platforms' writes
// and the whole of an acknowledgement run on its thread, in the order
// asked: the consumed page then always lands after the inject's own copy.
void installSessionInbox(HubNeighbours& neighbours, const qevkit::QevSessionInject::Places& places,
                         std::shared_ptr<const qevkit::Clock> clock,
                         qevkit::QevSessionInject::PlatformSurfaces platforms, AgentPlatformWrites* writer = nullptr);

// The platform table's adapters: every one detected in a root takes the
// findings, and gives them back on acknowledgement. Each failure is logged.
qevkit::QevSessionInject::PlatformSurfaces agentPlatformSurfaces();

// The platforms' writes away from the GUI thread: the top-level files they
// edit belong to the repository (a cloned one may bring an AGENTS.md of
// megabytes). One writer thread takes them in the order asked, so writes to
// one file never overlap and an acknowledgement's clear always follows the
// inject it takes back. Must outlive the hooks it fills; its destructor
// waits for the writes under way.
class AgentPlatformWrites {
public:
    // `surfaces`, each call handed to the writer thread with copies of its
    // arguments; the calls return at once.
    qevkit::QevSessionInject::PlatformSurfaces offTheGuiThread(qevkit::QevSessionInject::PlatformSurfaces surfaces);
    AgentPlatformWrites() { writer_.setMaxThreadCount(1); }
    ~AgentPlatformWrites() { writer_.waitForDone(); }
    AgentPlatformWrites(const AgentPlatformWrites&) = delete;
    AgentPlatformWrites& operator=(const AgentPlatformWrites&) = delete;
    // `work` on the writer thread, after everything asked before it. From
    // then until it has run it is a write under way, which the end of the
    // process waits for.
    void post(std::function<void()> work);
    void waitForDone() { writer_.waitForDone(); }

private:
    // One thread: the jobs run one at a time, in the order started.
    QThreadPool writer_;
};

}  // namespace vantorel
