#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/findings/places/finding_places.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/scheduler.h"

namespace vantorel {

// Which file a place named in one of the assistant's answers ("api.ts:42")
// refers to, among the files the current findings name under the watch
// roots, and the plan that opens it in the editor the desktop would pick.
// The candidate list is made off the GUI thread and kept ten seconds, so a
// reply naming several places costs one read. Lives on the GUI thread.
class IvuConsolePlaces : public std::enable_shared_from_this<IvuConsolePlaces> {
public:
    using Resolved = qevkit::FindingPlaces::Resolved;
    struct Sources {
        // The candidates as they are now; runs off the GUI thread.
        std::function<std::vector<qevkit::FindingPlaceCandidate>()> candidates;
        // The editors on this computer; GUI thread.
        std::function<std::vector<qevkit::FindingEditor>()> installed;
        // The editor the desktop opens a resolved file with; none when the
        // file gate refuses it.
        std::function<std::optional<qevkit::FindingEditor>(const Resolved&)> preferred;
        std::shared_ptr<const qevkit::Clock> clock;
        std::shared_ptr<qevkit::Scheduler> gui;
        std::function<void(std::function<void()>)> worker;
    };
    static constexpr std::chrono::seconds memoLife{10};

    explicit IvuConsolePlaces(Sources sources) : sources_(std::move(sources)) {}

    // `answer` on the GUI thread: the place with its plan, or none when no
    // finding names the file (or the name is ambiguous).
    void resolve(const std::string& file, std::optional<std::int64_t> line,
                 std::function<void(std::optional<Resolved>)> answer);
    // How many candidate lists were made.
    int loads() const { return loads_; }

    // The roots looked under: the review configuration's, in order, then each
    // root of the shared watch list that is not already among them.
    static std::vector<std::string> roots(const std::vector<std::string>& configured,
                                          const std::vector<std::string>& shared);

private:
    Sources sources_;
    std::optional<std::pair<qevkit::TimePoint, std::vector<qevkit::FindingPlaceCandidate>>> memo_;
    int loads_ = 0;

    void answerFrom(const std::vector<qevkit::FindingPlaceCandidate>& candidates, const std::string& file,
                    std::optional<std::int64_t> line, const std::function<void(std::optional<Resolved>)>& answer) const;
};

}  // namespace vantorel
