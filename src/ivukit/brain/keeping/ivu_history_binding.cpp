/*
 * Connects an IvuAskSession to an IvuHistoryStore according to the keep-history setting.
 * Construction hooks the session's settle callback to `persist`, and `bind` must then attach a
 * store and policy before anything is saved. Under the keep policy, `showKept` merges stored turns
 * into the session; under the others, `hideKept` removes the restored ones. Every state change
 * goes through `publish` to `onHistory`, and `line` turns a state into localised text. `writable_`
 * drops to false once the file proves unreadable and blocks saving until a clear or switch-off.
 */
#include "ivukit/brain/keeping/ivu_history_binding.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace ivukit {

namespace {

// Seconds between 1970-01-01 and 2001-01-01, the history file's epoch.
constexpr double kKeepingEpochOffset = 978'307'200.0;

// 2001-01-01 00:00 UTC gives 0, and the Unix epoch gives -978307200.
double keepingSecondsSince2001(std::chrono::system_clock::time_point at) {
    return std::chrono::duration<double>(at.time_since_epoch()).count() - kKeepingEpochOffset;
}

// `duration_cast` truncates toward zero, so fractions finer than the clock's tick are lost.
std::chrono::system_clock::time_point keepingTimeFrom2001(double seconds) {
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(seconds + kKeepingEpochOffset)));
}

}  // namespace

IvuHistoryBinding::IvuHistoryBinding(IvuAskSession& session) : session_(session) {
    // A settled turn saves only when the reloaded policy is still keep.
    session_.onSettled = [this] { persist(false); };
}

IvuHistoryBinding::~IvuHistoryBinding() {
    // The session no longer calls into this object, and a clear callback still registered sees the
    // false flag and does nothing.
    session_.onSettled = nullptr;
    *alive_ = false;
}

IvuHistoryBinding::Policy IvuHistoryBinding::policyFor(const IvuSettings& settings, IvuSettingsStore::Outcome outcome) {
    // Unreadable settings give `unmeasured`, which never saves and hides restored turns.
    if (outcome == IvuSettingsStore::Outcome::unreadable) return Policy::unmeasured;
    return settings.keepHistory ? Policy::keep : Policy::off;
}

void IvuHistoryBinding::bind(std::shared_ptr<const IvuHistoryStore> store, const IvuSettings& settings,
                             IvuSettingsStore::Outcome outcome, std::function<void()> reloadSettings,
                             const ObserveClears& observe) {
    store_ = std::move(store);
    reload_ = std::move(reloadSettings);
    policy_ = policyFor(settings, outcome);
    if (policy_ == Policy::keep)
        showKept();
    else
        hideKept();
    // The previous registration, if any, ends when its token is replaced.
    clearToken_.reset();
    if (observe) {
        // The callback checks both that the flag still exists and that it is true.
        std::weak_ptr<bool> alive = alive_;
        clearToken_ = observe([this, alive] {
            if (auto held = alive.lock(); held && *held) clearedElsewhere();
        });
    }
}

void IvuHistoryBinding::settingsChanged(const IvuSettings& settings, IvuSettingsStore::Outcome outcome) {
    const Policy next = policyFor(settings, outcome);
    // An unchanged policy does nothing, so re-applying the same settings neither reloads nor
    // saves.
    if (next == policy_) return;
    policy_ = next;
    if (policy_ == Policy::keep) {
        showKept();
        // Forced, so the current finished turns are saved without reloading settings.
        persist(true);
    } else {
        hideKept();
    }
}

void IvuHistoryBinding::publish(State state) {
    history_ = std::move(state);
    if (onHistory) onHistory(history_);
}

IvuStoredTurn IvuHistoryBinding::stored(const IvuTurn& turn) {
    // Any role but `you` is stored as "ivu".
    return {turn.key,
            keepingSecondsSince2001(turn.at),
            turn.role == IvuTurn::Role::you ? "you" : "ivu",
            turn.lines,
            turn.droppedCount,
            turn.record,
            IvuHistoryStore::spell(turn.unavailable)};
}

std::optional<std::string> IvuHistoryBinding::line(const State& state, const qevkit::L10n& l10n) {
    switch (state.kind) {
        case State::Kind::notKept:
        case State::Kind::kept: return std::nullopt;
        case State::Kind::restored: return l10n.plural("qev.ivu.history.restored", state.count);
        case State::Kind::notSaved: return l10n.t("qev.ivu.history.notSaved", {{"error", state.error}});
        case State::Kind::hidden:
            return l10n.t(state.reason == HiddenReason::switchedOff ? "qev.ivu.history.hiddenOff"
                                                                    : "qev.ivu.history.hiddenUnreadable");
        case State::Kind::unreadable: return l10n.t("qev.ivu.history.unreadable");
    }
    return std::nullopt;
}

// Each restored turn gets a fresh session id but keeps its key and time. An unparsable
// `unavailable` string becomes none.
IvuTurn IvuHistoryBinding::restoredTurn(const IvuStoredTurn& kept) {
    IvuTurn turn;
    turn.id = session_.takeId();
    turn.role = kept.role == "you" ? IvuTurn::Role::you : IvuTurn::Role::ivu;
    turn.lines = kept.lines;
    turn.droppedCount = kept.droppedCount;
    turn.record = kept.record;
    turn.unavailable = IvuHistoryStore::unavailable(kept.unavailable);
    turn.finished = true;
    turn.key = kept.key;
    turn.at = keepingTimeFrom2001(kept.at);
    return turn;
}

void IvuHistoryBinding::showKept() {
    if (!store_) return;
    IvuHistoryStore::Load loaded = store_->load();
    switch (loaded.kind) {
        case IvuHistoryStore::Load::Kind::none:
            writable_ = true;
            publish(State::kept());
            return;
        case IvuHistoryStore::Load::Kind::unreadable:
            writable_ = false;
            publish(State::unreadable());
            return;
        case IvuHistoryStore::Load::Kind::restored: break;
    }
    writable_ = true;
    std::vector<IvuTurn>& turns = session_.editableTurns();
    std::set<std::string> present;
    for (const IvuTurn& t : turns) present.insert(t.key);
    std::vector<IvuTurn> merged;
    for (const IvuStoredTurn& kept : loaded.turns) {
        // A key already in the session, or repeated in the file, is skipped. Only turns actually
        // added go into `restoredKeys_`, so `hideKept` removes just those. With 3 stored turns and
        // 1 already live, this publishes restored(2).
        if (!present.insert(kept.key).second) continue;
        merged.push_back(restoredTurn(kept));
        restoredKeys_.insert(kept.key);
    }
    const int added = static_cast<int>(merged.size());
    merged.insert(merged.end(), turns.begin(), turns.end());
    // The stable sort keeps restored turns ahead of live ones that share a time.
    std::ranges::stable_sort(merged, {}, &IvuTurn::at);
    turns = std::move(merged);
    publish(added > 0 ? State::restored(added) : State::kept());
}

void IvuHistoryBinding::hideKept() {
    // Only restored turns go; turns made in this session stay.
    std::erase_if(session_.editableTurns(), [&](const IvuTurn& t) { return restoredKeys_.contains(t.key); });
    restoredKeys_.clear();
    // The hidden state is shown only when a file is there to hide.
    if (store_ && store_->exists())
        publish(State::hidden(policy_ == Policy::unmeasured ? HiddenReason::settingsUnreadable
                                                            : HiddenReason::switchedOff));
    else
        publish(State::notKept());
}

void IvuHistoryBinding::persist(bool force) {
    if (!force) {
        // Settings are reloaded before the policy is checked.
        if (reload_) reload_();
        if (policy_ != Policy::keep) return;
    }
    if (!writable_ || !store_) return;
    std::vector<IvuStoredTurn> finished;
    // Only finished turns are saved.
    for (const IvuTurn& t : session_.turns())
        if (t.finished) finished.push_back(stored(t));
    auto saved = store_->save(finished);
    if (!saved) {
        if (saved.error().kind == IvuHistoryStore::SaveError::Kind::unreadableOnDisk) {
            writable_ = false;
            publish(State::unreadable());
        } else {
            publish(State::notSaved(saved.error().reason));
        }
        return;
    }
    // A later success clears an earlier save error back to kept.
    if (history_.kind == State::Kind::notSaved) publish(State::kept());
}

void IvuHistoryBinding::personTurnedItOff() {
    policy_ = Policy::off;
    hideKept();
    if (store_) {
        // If removal fails, `writable_` stays as it was and the error is published.
        if (auto removed = store_->remove(); !removed) {
            publish(State::notSaved(removed.error().reason));
            return;
        }
    }
    writable_ = true;
    publish(State::notKept());
}

void IvuHistoryBinding::clearedElsewhere() {
    session_.editableTurns().clear();
    restoredKeys_.clear();
    writable_ = true;
    // Another process asked for it; a failure here changes nothing it can mend.
    if (store_) (void)store_->remove();
    publish(policy_ == Policy::keep ? State::kept() : State::notKept());
}

void IvuHistoryBinding::clearHistory() {
    session_.editableTurns().clear();
    restoredKeys_.clear();
    writable_ = true;
    // Without a store only the session is emptied and no state is published.
    if (!store_) return;
    if (auto cleared = store_->clearEverywhere(); !cleared) {
        publish(State::notSaved(cleared.error().reason));
        return;
    }
    publish(policy_ == Policy::keep ? State::kept() : State::notKept());
}

}  // namespace ivukit
