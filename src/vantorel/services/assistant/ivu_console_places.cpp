/*
 * Resolves a file name from an answer against a candidate list that is built on a worker and
 * memoized on the GUI thread. resolve either answers at once from a fresh memo, or counts a load,
 * builds the list off-thread and posts back to the GUI scheduler. There it stores the memo and
 * answers. answerFrom then resolves twice so the desktop's editor can be picked.
 */
#include "vantorel/services/assistant/ivu_console_places.h"

#include <algorithm>

namespace vantorel {

std::vector<std::string> IvuConsolePlaces::roots(const std::vector<std::string>& configured,
                                                 const std::vector<std::string>& shared) {
    // Configured order and duplicates are kept, and each shared root joins once. Example: {a, b}
    // with {b, c, c} gives {a, b, c}.
    std::vector<std::string> all = configured;
    for (const std::string& root : shared)
        if (std::find(all.begin(), all.end(), root) == all.end()) all.push_back(root);
    return all;
}

void IvuConsolePlaces::resolve(const std::string& file, std::optional<std::int64_t> line,
                               std::function<void(std::optional<Resolved>)> answer) {
    const qevkit::TimePoint now = sources_.clock->now();
    // A fresh memo answers synchronously, inside this call. The bound is strict, so a memo exactly
    // ten seconds old is reloaded.
    if (memo_ && now - memo_->first < memoLife) return answerFrom(memo_->second, file, line, answer);
    ++loads_;
    std::weak_ptr<IvuConsolePlaces> self = weak_from_this();
    std::weak_ptr<qevkit::Scheduler> gui = sources_.gui;
    sources_.worker([self, gui, load = sources_.candidates, file, line, answer = std::move(answer)]() mutable {
        auto list = std::make_shared<std::vector<qevkit::FindingPlaceCandidate>>(
            load ? load() : std::vector<qevkit::FindingPlaceCandidate>{});
        auto scheduler = gui.lock();
        if (!scheduler) return;
        // Weak handles mean that if the scheduler or this object is gone, the answer is never
        // given. The memo's age counts from when the list reaches the GUI thread, not from when
        // the load began.
        scheduler->post([self, list, file, line, answer = std::move(answer)] {
            auto places = self.lock();
            if (!places) return;
            // The last load to finish leaves its list.
            places->memo_.emplace(places->sources_.clock->now(), *list);
            places->answerFrom(*list, file, line, answer);
        });
    });
}

void IvuConsolePlaces::answerFrom(const std::vector<qevkit::FindingPlaceCandidate>& candidates, const std::string& file,
                                  std::optional<std::int64_t> line,
                                  const std::function<void(std::optional<Resolved>)>& answer) const {
    const std::vector<qevkit::FindingEditor> installed =
        sources_.installed ? sources_.installed() : std::vector<qevkit::FindingEditor>{};
    const auto first = qevkit::FindingPlaces::resolve(file, line, candidates, installed, std::nullopt);
    std::optional<qevkit::FindingEditor> preferred;
    // The first pass, with no preferred editor, only finds the file; the desktop's choice for that
    // file then feeds the second pass. With no match or no preferred source, the second pass runs
    // without a preference.
    if (first && sources_.preferred) preferred = sources_.preferred(*first);
    answer(qevkit::FindingPlaces::resolve(file, line, candidates, installed, preferred));
}

}  // namespace vantorel
