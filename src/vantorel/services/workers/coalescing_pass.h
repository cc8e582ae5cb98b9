#pragma once
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace vantorel {

// One pass at a time on the GUI thread, for a service whose pass runs on the
// pool: a pass asked for while one is under way is folded into one more
// after it, however many asks came meanwhile. Each ask's callback is answered
// by the first pass that started after the ask, with that pass's outcome.
// After shutDown nothing starts and nobody is answered.
template <class... Outcome>
class CoalescingPass {
public:
    using Callback = std::function<void(const Outcome&...)>;

    // `start` begins one pass; the pass reports its end through finished()
    // (or retry()), from `start` itself or later.
    explicit CoalescingPass(std::function<void()> start) : start_(std::move(start)) {}

    void request(Callback done = {}) {
        if (shutDown_) return;
        if (underWay_) {
            again_ = true;
            if (done) next_.push_back(std::move(done));
            return;
        }
        if (done) waiting_.push_back(std::move(done));
        begin();
    }

    // The pass under way ended: a folded ask starts the next pass, then those
    // who waited for this one are answered.
    void finished(const Outcome&... outcome) {
        underWay_ = false;
        auto done = std::move(waiting_);
        waiting_.clear();
        if (again_ && !shutDown_) {
            again_ = false;
            waiting_ = std::move(next_);
            next_.clear();
            begin();
        }
        if (shutDown_) return;
        for (auto& callback : done) callback(outcome...);
    }

    // The pass under way ended with nothing to hand over (what it started
    // from changed meanwhile): it runs again at once, and everyone waiting,
    // its own callers first, is answered by that next pass.
    void retry() {
        underWay_ = false;
        if (shutDown_) return;
        next_.insert(next_.begin(), std::make_move_iterator(waiting_.begin()), std::make_move_iterator(waiting_.end()));
        waiting_ = std::move(next_);
        next_.clear();
        again_ = false;
        begin();
    }

    // Nothing starts after this, and callbacks still waiting are dropped.
    void shutDown() {
        shutDown_ = true;
        again_ = false;
        waiting_.clear();
        next_.clear();
    }

    bool underWay() const { return underWay_; }

private:
    void begin() {
        underWay_ = true;
        start_();
    }

    std::function<void()> start_;
    bool underWay_ = false;
    bool again_ = false;
    bool shutDown_ = false;
    std::vector<Callback> waiting_;
    std::vector<Callback> next_;
};

}  // namespace vantorel
