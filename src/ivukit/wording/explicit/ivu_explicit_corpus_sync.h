#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "ivukit/wording/explicit/ivu_explicit_corpus_vault.h"

namespace ivukit {

// What the host's fetcher brought back from the user's team cloud.
struct IvuExplicitCorpusFetch {
    enum class Kind { corpus, refused, notSignedIn, insecureEndpoint, unreachable };
    Kind kind = Kind::unreachable;
    std::string bytes;  // corpus
    int status = 0;     // refused
};

// The host's fetcher (the assistant console supplies the team cloud's);
// `done` is called once, on the GUI thread.
class IvuExplicitCorpusFetching {
public:
    virtual ~IvuExplicitCorpusFetching() = default;
    virtual void fetchCorpus(std::function<void(IvuExplicitCorpusFetch)> done) = 0;
};

// Keeps the explicit word list in step with the user's choice: opens the
// sealed file, else fetches, seals and adopts; turning the choice off drops
// the words and removes the file and the key. A result that comes back
// after a newer reconcile began is dropped. GUI thread only.
class IvuExplicitCorpusSync {
public:
    struct State {
        enum class Kind {
            ready,
            off,
            noChannel,
            fetching,
            notSignedIn,
            refused,
            insecureEndpoint,
            unreachable,
            unreadable,
            malformed
        };
        Kind kind = Kind::off;
        std::size_t words = 0;  // ready
        bool operator==(const State&) const = default;
    };

    explicit IvuExplicitCorpusSync(IvuExplicitCorpus& corpus) : corpus_(corpus) {}

    const State& state() const { return state_; }
    void install(std::shared_ptr<IvuExplicitCorpusFetching> fetcher, std::optional<IvuExplicitCorpusVault> vault);
    void reconcile(std::optional<bool> chosen, bool userAction);
    void retry() { reconcile(true, true); }
    // Chosen but nothing adopted: one fetch between two turn-offs.
    void wantCorpus();
    // Each change of `state`, told after it happened; the id stops it.
    std::uint64_t onChange(std::function<void(const State&)> listener);
    void stopChanges(std::uint64_t id);
    // Expires with the synchroniser: a listener that may outlive it checks
    // this before it stops listening.
    std::weak_ptr<const void> lifetime() const { return alive_; }

    // The settings screen's line for a state ("qev.ivu.explicit.state.*"); none when off.
    static std::optional<std::string> line(const State& state);
    static bool canRetry(const State& state);

private:
    void fail(State::Kind kind);
    void setState(State state);

    IvuExplicitCorpus& corpus_;
    State state_;
    std::shared_ptr<IvuExplicitCorpusFetching> fetcher_;
    std::optional<IvuExplicitCorpusVault> vault_;
    std::uint64_t generation_ = 0;
    bool lazyAsked_ = false;
    std::map<std::uint64_t, std::function<void(const State&)>> listeners_;
    std::uint64_t nextListener_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ivukit
