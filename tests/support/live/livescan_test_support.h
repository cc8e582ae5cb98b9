/*
 * Shared pieces for the live-scan tests: a process runner that hands each request to the real
 * runner after recording it, and builders of Claude Code transcript lines, each an assistant
 * message with one tool call, ending in a newline.
 */
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/process/process_runner.h"
#include "support/test_clock.h"

namespace livescantest {

using testsupport::kNow;

// The real runner, with every request it was handed kept for the test.
class RecordingRunner final : public qevkit::ProcessRunning {
public:
    explicit RecordingRunner(const std::string& home) : real_({home, {}, {}}) {}
    qevkit::ProcessResult run(const qevkit::ProcessRequest& request) const override {
        {
            // The lock covers only the push, so concurrent runs are not serialized behind the real
            // process.
            std::lock_guard guard(mutex_);
            requests_.push_back(request);
        }
        return real_.run(request);
    }
    // Returns a copy taken under the lock, so a test can inspect it while other threads still run.
    std::vector<qevkit::ProcessRequest> requests() const {
        std::lock_guard guard(mutex_);
        return requests_;
    }
    std::size_t count() const {
        std::lock_guard guard(mutex_);
        return requests_.size();
    }

private:
    qevkit::ProcessRunner real_;
    mutable std::mutex mutex_;
    // Mutable because run is const in the interface yet must record.
    mutable std::vector<qevkit::ProcessRequest> requests_;
};

// One Claude Code transcript line: an assistant message whose content holds
// one tool call.
inline std::string claudeToolLine(const std::string& cwd, const std::string& tool, const nlohmann::json& input,
                                  const std::string& branch = "main") {
    nlohmann::json line = {
        {"cwd", cwd},
        {"gitBranch", branch},
        {"type", "assistant"},
        {"message",
         {{"role", "assistant"},
          {"content", nlohmann::json::array({{{"type", "tool_use"}, {"name", tool}, {"input", input}}})}}}};
    // dump gives one line of JSON; the newline lets lines be joined into a transcript file.
    return line.dump() + "\n";
}

inline std::string claudeEdit(const std::string& cwd, const std::string& file) {
    // The old and new strings are fixed; callers choose only the path.
    return claudeToolLine(cwd, "Edit", {{"file_path", file}, {"old_string", "a"}, {"new_string", "b"}});
}

inline std::string claudeBash(const std::string& cwd, const std::string& command) {
    return claudeToolLine(cwd, "Bash", {{"command", command}});
}

}  // namespace livescantest
