/*
 * Runs compiles one at a time on a single background thread and keeps only the newest requested
 * input: request replaces any input still pending. drain compiles outside the lock and then
 * reports. idle waits until nothing runs or waits, and the destructor discards pending work before
 * joining.
 */
#include "qevkit/vault/schedule/vault_compile_scheduler.h"

namespace qevkit {

VaultCompileScheduler::VaultCompileScheduler(Compile compile, Report report)
    : compile_(std::move(compile)), report_(std::move(report)), thread_([this] { drain(); }) {}

VaultCompileScheduler::VaultCompileScheduler(VaultCompiler compiler, Report report)
    : VaultCompileScheduler(
          [compiler = std::move(compiler)](const VaultInput& input) { return compiler.compile(input); },
          std::move(report)) {}

VaultCompileScheduler::~VaultCompileScheduler() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Input not yet started is dropped, so it never compiles.
        pending_.reset();
    }
    changed_.notify_all();
    thread_.join();
}

void VaultCompileScheduler::request(VaultInput input) {
    {
        std::lock_guard lock(mutex_);
        pending_.emplace(std::move(input));
    }
    changed_.notify_all();
}

void VaultCompileScheduler::idle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !running_ && !pending_; });
}

std::int64_t VaultCompileScheduler::runs() const {
    std::lock_guard lock(mutex_);
    return runs_;
}

void VaultCompileScheduler::drain() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || pending_; });
        if (stopping_) return;
        VaultInput input = std::move(*pending_);
        pending_.reset();
        running_ = true;
        ++runs_;
        // Releasing the lock lets request replace the pending input while a compile runs.
        lock.unlock();
        const Outcome outcome = compile_(input);
        if (report_) report_(outcome);
        lock.lock();
        running_ = false;
        changed_.notify_all();
    }
}

}  // namespace qevkit
