#pragma once
#include <sys/types.h>
#include <memory>

#include "ivukit/voice/sidecar/ivu_sidecar_install.h"
#include "ivukit/voice/sidecar/ivu_sidecar_transport.h"
#include "qevkit/foundation/core/scheduler.h"

namespace ivukit {

// One launch of the voice sidecar as a child process: the program with the
// voice map and "--idle-seconds N", an environment of exactly HOME, PATH
// ("/usr/bin:/bin") and IVU_VOICE_MODEL_DIR, standard error on /dev/null,
// no other descriptor of ours, default signal handling and a process group
// of its own.
// A thread of its own reads the child's output, so the child never waits on
// a slow reader; lines and the end reach the handlers on the scheduler. The
// end comes after the child has exited and its output has ended (or 0.2 s
// after the exit when something else still holds the output open).
//
// Dropping the object leaves the child running: it ends by its own idle
// rule. Only `terminate` ends it.
class IvuSidecarProcess final : public IvuSidecarTransport {
public:
    IvuSidecarProcess(IvuSidecarInstall install, std::string home, std::shared_ptr<qevkit::Scheduler> scheduler);
    ~IvuSidecarProcess() override;

    // "not installed: <path>" when the program or the voice map is missing
    // (the program first), or the launch error.
    std::optional<std::string> start(Handlers handlers) override;
    bool send(const std::string& line) override;
    std::optional<std::int32_t> exitStatus() const override;
    void terminate() override;
    pid_t pid() const;

    struct Shared;

private:
    IvuSidecarInstall install_;
    std::string home_;
    std::shared_ptr<qevkit::Scheduler> scheduler_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace ivukit
