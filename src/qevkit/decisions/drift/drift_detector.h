#pragma once
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/decisions/record/decision_record.h"

namespace qevkit {

class ProcessRunning;
using DriftEvaluationMap = std::map<std::string, DriftEvaluation>;

// Decides mechanically whether each decision still holds in its repository:
// asks git for the head commit and the tracked files, reads text files of
// known kinds (never credentials, never node_modules, never through a link,
// at most 512 KiB each) and matches each check's expression. Answers for a
// known head commit are remembered until invalidate(); the files of a scope
// are listed once per sweep. Writes nothing. One instance is shared by the
// hub's sweeps and the attach sheet's preview: its memory is guarded by a
// mutex, git and file reads run outside it, so calls may overlap.
class DriftDetector {
public:
    static constexpr std::size_t kMaxFiles = 4000;
    static constexpr std::size_t kMaxFileBytes = 524'288;
    static constexpr std::size_t kMaxLocations = 20;
    static constexpr std::size_t kTooBroad = 200;
    static constexpr double kHeadTimeout = 4;
    static constexpr double kListingTimeout = 8;

    struct Options {
        std::string home;  // what a leading "~" in a path means
        std::string gitExecutable = "/usr/bin/git";
        // The time one check may take, matching included.
        std::chrono::milliseconds checkBudget{10'000};
    };

    DriftDetector(std::shared_ptr<const ProcessRunning> runner, Options options);

    void invalidate();
    // An evaluation for every decision that is not dismissed.
    DriftEvaluationMap sweep(const std::vector<DecisionRecord>& decisions, TimePoint now);
    // One check against the repository folder; `headSha` is only copied.
    DriftEvaluation evaluate(const AcceptanceCheck& check, const std::string& repo,
                             const std::optional<std::string>& headSha, TimePoint now);
    std::optional<std::string> headSha(const std::string& repo) const;

    // The standardised absolute path when it lies inside the repository.
    static std::optional<std::string> resolveScope(std::string_view path, std::string_view repo,
                                                   std::string_view home = {});
    static bool isReadableTextPath(std::string_view path);
    // Whether the line declares `name` after one of the declaration keywords.
    static bool looksLikeADeclaration(std::string_view line, std::string_view name);
    // The expression a check searches with; none for an empty subject, a
    // file check, or an expression the engine refuses.
    static std::optional<std::string> expression(const AcceptanceCheck& check);

    // Cache size, for tests of the memory.
    std::size_t cachedAnswers() const;

private:
    std::vector<std::string> filesInScope(const std::string& scope, const std::string& repo);
    std::vector<std::string> gitTrackedFiles(const std::string& scope, const std::string& repo) const;
    static std::vector<std::string> walk(const std::string& root);

    std::shared_ptr<const ProcessRunning> runner_;
    Options options_;
    mutable std::mutex mutex_;
    std::map<std::string, DriftEvaluation> cache_;
    std::map<std::string, std::vector<std::string>> scanMemo_;
};

}  // namespace qevkit
