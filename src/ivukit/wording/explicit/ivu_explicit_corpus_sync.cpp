/*
 * Drives the explicit word list through its states on the GUI thread. reconcile either turns the
 * list off, clearing the adopted words and the sealed file, or tries the sealed vault first and
 * only then asks the fetcher. The fetcher's callback parses, seals and adopts the result. Each
 * reconcile takes a new generation, and a callback whose generation is stale or whose synchroniser
 * is gone returns without effect. setState tells listeners only when the state really changes.
 */
#include "ivukit/wording/explicit/ivu_explicit_corpus_sync.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

void IvuExplicitCorpusSync::install(std::shared_ptr<IvuExplicitCorpusFetching> fetcher,
                                    std::optional<IvuExplicitCorpusVault> vault) {
    fetcher_ = std::move(fetcher);
    vault_ = std::move(vault);
}

// Ids start at 1 and never repeat, so 0 is never handed out.
std::uint64_t IvuExplicitCorpusSync::onChange(std::function<void(const State&)> listener) {
    const std::uint64_t id = ++nextListener_;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void IvuExplicitCorpusSync::stopChanges(std::uint64_t id) { listeners_.erase(id); }

// An unchanged state tells nobody. Listeners run from a copy of the map, and one removed by an
// earlier listener in the same round is skipped.
void IvuExplicitCorpusSync::setState(State state) {
    if (state == state_) return;
    state_ = state;
    // A listener may stop listening while it is told.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
        if (listeners_.contains(id) && listener) listener(state_);
}

// Every failure also drops the adopted words, so no old list serves in a failed state.
void IvuExplicitCorpusSync::fail(State::Kind kind) {
    corpus_.adopt(std::nullopt);
    setState({kind, 0});
}

void IvuExplicitCorpusSync::reconcile(std::optional<bool> chosen, bool userAction) {
    using K = State::Kind;
    const bool on = chosen.value_or(false);
    // A second turn-on while a fetch is in flight is ignored, which keeps that fetch's generation
    // current.
    if (on && state_.kind == K::fetching) return;
    // Bumped on every other call, turn-offs included, so an earlier fetch is dropped when it
    // returns.
    const std::uint64_t generation = ++generation_;
    if (!on) {
        lazyAsked_ = false;
        corpus_.adopt(std::nullopt);
        // Without a user action, the vault is cleared only when its file exists, so a start-up
        // with the choice off leaves the keychain untouched.
        if (vault_ && (userAction || vault_->exists())) (void)vault_->forget();
        setState({K::off, 0});
        return;
    }
    // Already ready with words adopted: nothing to do.
    if (state_.kind == K::ready && corpus_.adopted()) return;
    if (vault_) {
        // A readable sealed file is adopted without any network request; an absent or unreadable
        // one falls through to a fetch.
        IvuExplicitCorpusVault::Reading reading = vault_->open();
        if (auto* payload = std::get_if<IvuExplicitCorpusPayload>(&reading)) {
            const std::size_t words = payload->wordCount();
            corpus_.adopt(std::move(*payload));
            setState({K::ready, words});
            return;
        }
    }
    // Fetching needs both a fetcher and a vault.
    if (!fetcher_ || !vault_) {
        fail(K::noChannel);
        return;
    }
    setState({K::fetching, 0});
    std::weak_ptr<bool> alive = alive_;
    // The weak pointer expires when the synchroniser is destroyed, so the callback never touches a
    // destroyed this.
    fetcher_->fetchCorpus([this, alive, generation](IvuExplicitCorpusFetch fetched) {
        if (alive.expired() || generation != generation_) return;
        switch (fetched.kind) {
            case IvuExplicitCorpusFetch::Kind::corpus: {
                std::optional<IvuExplicitCorpusPayload> payload = IvuExplicitCorpusPayload::parse(fetched.bytes);
                if (!payload) {
                    fail(K::malformed);
                    return;
                }
                // When sealing fails, forget removes whatever file and key were left, yet the
                // parsed list is still adopted for this session.
                if (!vault_ || !vault_->seal(fetched.bytes)) {
                    if (vault_) (void)vault_->forget();
                }
                const std::size_t words = payload->wordCount();
                corpus_.adopt(std::move(*payload));
                setState({K::ready, words});
                return;
            }
            case IvuExplicitCorpusFetch::Kind::refused: fail(K::refused); return;
            case IvuExplicitCorpusFetch::Kind::notSignedIn: fail(K::notSignedIn); return;
            case IvuExplicitCorpusFetch::Kind::insecureEndpoint: fail(K::insecureEndpoint); return;
            case IvuExplicitCorpusFetch::Kind::unreachable: fail(K::unreachable); return;
        }
    });
}

void IvuExplicitCorpusSync::wantCorpus() {
    if (state_.kind != State::Kind::off || lazyAsked_) return;
    lazyAsked_ = true;
    // The ask is marked before reconciling, so later calls stay silent until a turn-off resets
    // lazyAsked_.
    reconcile(true, false);
}

// off, and any kind missing from the table, give none.
std::optional<std::string> IvuExplicitCorpusSync::line(const State& state) {
    static constexpr std::pair<State::Kind, const char*> keys[] = {
        {State::Kind::ready, "qev.ivu.explicit.state.ready"},
        {State::Kind::noChannel, "qev.ivu.explicit.state.noChannel"},
        {State::Kind::fetching, "qev.ivu.explicit.state.fetching"},
        {State::Kind::notSignedIn, "qev.ivu.explicit.state.notSignedIn"},
        {State::Kind::refused, "qev.ivu.explicit.state.refused"},
        {State::Kind::insecureEndpoint, "qev.ivu.explicit.state.insecureEndpoint"},
        {State::Kind::unreachable, "qev.ivu.explicit.state.unreachable"},
        {State::Kind::unreadable, "qev.ivu.explicit.state.unreadable"},
        {State::Kind::malformed, "qev.ivu.explicit.state.malformed"},
    };
    for (const auto& [kind, key] : keys)
        if (kind == state.kind) return qevkit::L10n::shared().t(key);
    return std::nullopt;
}

bool IvuExplicitCorpusSync::canRetry(const State& state) {
    using K = State::Kind;
    // ready, off, noChannel and fetching are the kinds that cannot be retried.
    return state.kind == K::notSignedIn || state.kind == K::refused || state.kind == K::insecureEndpoint ||
           state.kind == K::unreachable || state.kind == K::unreadable || state.kind == K::malformed;
}

}  // namespace ivukit
