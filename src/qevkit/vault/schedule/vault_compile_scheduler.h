#pragma once
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "qevkit/vault/compile/vault_compiler.h"
#include "qevkit/vault/model/vault_input.h"

namespace qevkit {

// The one place compiles of a vault are started. At most one compile runs
// at a time, on the scheduler's own thread; inputs requested while it runs
// are folded into one: only the newest is compiled next, overtaken ones
// never. Each outcome goes to `report` on the scheduler's thread (a caller
// that needs the GUI thread posts it there itself).
class VaultCompileScheduler {
public:
    using Outcome = std::expected<VaultCompileResult, VaultCompileError>;
    using Compile = std::function<Outcome(const VaultInput&)>;
    using Report = std::function<void(const Outcome&)>;

    VaultCompileScheduler(Compile compile, Report report = {});
    // Over a compiler for one root.
    explicit VaultCompileScheduler(VaultCompiler compiler, Report report = {});
    // Waits for the compile in progress; a pending input is dropped.
    ~VaultCompileScheduler();
    VaultCompileScheduler(const VaultCompileScheduler&) = delete;
    VaultCompileScheduler& operator=(const VaultCompileScheduler&) = delete;

    // Returns at once; the input replaces any still pending.
    void request(VaultInput input);
    // Returns once nothing runs and nothing is pending.
    void idle();
    // Compiles started so far.
    std::int64_t runs() const;

private:
    void drain();

    Compile compile_;
    Report report_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<VaultInput> pending_;
    bool running_ = false;
    bool stopping_ = false;
    std::int64_t runs_ = 0;
    std::thread thread_;
};

}  // namespace qevkit
