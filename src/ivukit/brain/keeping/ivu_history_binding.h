#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "ivukit/brain/history/ivu_history_store.h"
#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivukit/voice/settings/ivu_settings.h"
#include "ivukit/voice/settings/ivu_settings_store.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// Ties an ask session to the history file and to the person's "keep
// conversation history" setting: when keeping is on, kept turns come back
// and every finished answer is saved; when it is off, or the settings cannot
// be read, kept turns are hidden and nothing is saved. The file is deleted
// only after an explicit act: switching keeping off in the settings, or a
// clear here or in another process. GUI-thread code; the host feeds it the
// voice runtime's settings as they change.
class IvuHistoryBinding {
public:
    enum class Policy { keep, off, unmeasured };
    enum class HiddenReason { switchedOff, settingsUnreadable };
    // What the conversation views show about the history.
    struct State {
        enum class Kind { notKept, kept, restored, notSaved, hidden, unreadable };
        Kind kind = Kind::notKept;
        int count = 0;                                    // restored
        std::string error;                                // notSaved
        HiddenReason reason = HiddenReason::switchedOff;  // hidden
        bool operator==(const State&) const = default;

        static State notKept() { return {}; }
        static State kept() { return {Kind::kept}; }
        static State restored(int n) { return {Kind::restored, n}; }
        static State notSaved(std::string why) { return {Kind::notSaved, 0, std::move(why)}; }
        static State hidden(HiddenReason why) { return {Kind::hidden, 0, {}, why}; }
        static State unreadable() { return {Kind::unreadable}; }
    };
    // Registers a callback for clears announced by other processes; the
    // registration lasts as long as the returned token.
    using ObserveClears = std::function<std::shared_ptr<void>(std::function<void()>)>;

    explicit IvuHistoryBinding(IvuAskSession& session);
    ~IvuHistoryBinding();
    IvuHistoryBinding(const IvuHistoryBinding&) = delete;
    IvuHistoryBinding& operator=(const IvuHistoryBinding&) = delete;

    // Once, after the session is made. `reloadSettings` re-reads the settings
    // file before each unforced save (an edit made elsewhere may come back
    // through settingsChanged at once); none when nothing is to re-read.
    void bind(std::shared_ptr<const IvuHistoryStore> store, const IvuSettings& settings,
              IvuSettingsStore::Outcome outcome, std::function<void()> reloadSettings, const ObserveClears& observe);
    // The voice runtime published settings or an outcome.
    void settingsChanged(const IvuSettings& settings, IvuSettingsStore::Outcome outcome);
    // The person switched keeping from on to off in the settings.
    void personTurnedItOff();
    // The person's explicit clear: here, on disk and in the other processes.
    void clearHistory();
    // Saves the finished turns; unforced only while keeping is on.
    void persist(bool force);

    Policy policy() const { return policy_; }
    const State& history() const { return history_; }
    bool writable() const { return writable_; }
    std::function<void(const State&)> onHistory;

    static IvuStoredTurn stored(const IvuTurn& turn);
    // The line the conversation views show for a state; none for notKept and kept.
    static std::optional<std::string> line(const State& state, const qevkit::L10n& l10n);

private:
    static Policy policyFor(const IvuSettings& settings, IvuSettingsStore::Outcome outcome);
    void showKept();
    void hideKept();
    void clearedElsewhere();
    void publish(State state);
    IvuTurn restoredTurn(const IvuStoredTurn& kept);

    IvuAskSession& session_;
    std::shared_ptr<const IvuHistoryStore> store_;
    std::function<void()> reload_;
    std::shared_ptr<void> clearToken_;
    Policy policy_ = Policy::off;
    State history_;
    bool writable_ = true;
    std::set<std::string> restoredKeys_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ivukit
