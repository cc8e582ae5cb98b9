/*
 * Plays one voice sample at a time through the backend and records which key plays and which text
 * was shown instead. Every start and stop bumps a generation counter. begin hands the backend a
 * callback holding a weak pointer to self_ and that generation, and finished publishes only while
 * the generation is still current. A start that comes while a sample is in flight is parked in
 * afterCurrent_ and run from finished once the backend has given up the old sample.
 */
#include "ivukit/cast/audition/ivu_cast_audition.h"

#include <utility>

namespace ivukit {

IvuCastAudition::IvuCastAudition(std::shared_ptr<IvuAuditioning> backend, const qevkit::L10n& l10n)
    : backend_(std::move(backend)), l10n_(l10n), self_(std::make_shared<IvuCastAudition*>(this)) {}

// Nulling the shared slot makes any backend callback that arrives after destruction find nobody
// and do nothing.
IvuCastAudition::~IvuCastAudition() { *self_ = nullptr; }

std::optional<std::string> IvuCastAudition::off() const {
    if (backend_) return backend_->auditionOff();
    return l10n_.t("qev.ivu.voice.notInstalled");
}

void IvuCastAudition::toggle(const std::string& key, const std::string& text, const IvuCast& cast) {
    if (playing_ == key) {
        stop();
        return;
    }
    start(key, text, cast);
}

void IvuCastAudition::stop() {
    // The bump makes a pending finish stale, and dropping afterCurrent_ cancels a parked start.
    ++generation_;
    afterCurrent_ = nullptr;
    if (!playing_) return;
    if (backend_) backend_->stopAudition();
    playing_.reset();
    changed();
}

void IvuCastAudition::start(const std::string& key, const std::string& text, const IvuCast& cast) {
    // Each start takes a fresh generation, so of two quick starts only the later one survives its
    // parked check.
    const std::int64_t mine = ++generation_;
    if (inFlight_) {
        // Cut the sample being spoken and go on once the engine gives it up;
        // a newer start or a stop meanwhile makes this one stale.
        afterCurrent_ = [this, mine, key, text, cast] {
            if (generation_ == mine) begin(mine, key, text, cast);
        };
        if (playing_ && backend_) backend_->stopAudition();
        return;
    }
    begin(mine, key, text, cast);
}

void IvuCastAudition::begin(std::int64_t generation, const std::string& key, const std::string& text,
                            const IvuCast& cast) {
    // With no backend nothing goes in flight: the not-installed sentence is shown against this key
    // at once.
    if (!backend_) {
        shown_ = l10n_.t("qev.ivu.voice.notInstalled");
        shownKey_ = key;
        changed();
        return;
    }
    playing_ = key;
    shown_.reset();
    shownKey_.reset();
    inFlight_ = true;
    changed();
    std::weak_ptr<IvuCastAudition*> weak = self_;
    backend_->audition(text, cast, [weak, generation, key](IvuHearOutcome outcome) {
        const auto self = weak.lock();
        if (self && *self) (*self)->finished(generation, key, outcome);
    });
}

void IvuCastAudition::finished(std::int64_t generation, const std::string& key, const IvuHearOutcome& outcome) {
    // inFlight_ clears even for a stale finish, because the backend has let the sample go either
    // way.
    inFlight_ = false;
    if (generation == generation_) {
        playing_.reset();
        if (outcome.shown) {
            shown_ = outcome.shown;
            shownKey_ = key;
        }
        changed();
    }
    // std::exchange empties afterCurrent_ before the parked start runs, so that start can park a
    // new one without being overwritten.
    if (auto next = std::exchange(afterCurrent_, nullptr)) next();
}

void IvuCastAudition::changed() {
    if (onChange_) onChange_();
}

}  // namespace ivukit
