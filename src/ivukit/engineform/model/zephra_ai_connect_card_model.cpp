/*
 * Builds the accounts card's per-provider rows from cached readiness and connection answers, plus
 * view state: open key fields, typed drafts, outcome notes, providers marked disconnected after a
 * browser sign-in, and the one provider whose sign-in is running. trigger and save start service
 * calls that answer through callbacks. Each callback first checks that life_ still exists, then
 * updates the maps and calls refresh, which re-reads connections, redraws and calls onChange.
 */
#include "ivukit/engineform/model/zephra_ai_connect_card_model.h"

#include "ivukit/engineform/copy/zephra_ai_connect_copy.h"
#include "ivukit/engineform/copy/zephra_ai_form_copy.h"
#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/providers/catalog/zephra_ai_brand_names.h"

namespace ivukit {

namespace {

using qevkit::ZephraAIConnection;
using qevkit::ZephraAIProvider;
using Action = ZephraAIConnectCardModel::Action;

// The raw provider value serves both as the brand-table key and as the suffix of every button's
// object name.
std::string cardProviderId(ZephraAIProvider provider) { return std::string(qevkit::rawValue(provider)); }

// A provider missing from the brand table shows its raw id instead of a name.
std::string cardBrandName(ZephraAIProvider provider) {
    const auto& names = qevkit::ZephraAIBrandNames::providerNames();
    const auto found = names.find(cardProviderId(provider));
    return found == names.end() ? cardProviderId(provider) : found->second;
}

std::string cardActionTitle(Action action) {
    switch (action) {
        case Action::disconnect: return ZephraAIConnectCopy::disconnect();
        case Action::signInAgain: return ZephraAIConnectCopy::signInAgain();
        case Action::retry: return ZephraAIConnectCopy::retry();
        case Action::cancelThere: return ZephraAIConnectCopy::cancelThere();
        case Action::connect: return ZephraAIConnectCopy::connect();
        case Action::pasteKey: return ZephraAIConnectCopy::pasteKey();
        case Action::getKey: return ZephraAIConnectCopy::getKey();
        case Action::cancelSignIn: return ZephraAIConnectCopy::cancelSignIn();
    }
    return {};
}

// Starting, repeating or undoing a sign-in, and saving, wait for a running sign-in.
bool cardBlockedBySignIn(Action action) {
    // Retry, pasteKey, getKey, cancelThere and cancelSignIn stay usable during a sign-in. Saving
    // is held back separately, through canSave's flowRunning.
    return action == Action::connect || action == Action::signInAgain || action == Action::disconnect;
}

}  // namespace

ZephraAIConnectCardModel::ZephraAIConnectCardModel(ZephraAIFormServices services, std::function<void()> onChange)
    : services_(std::move(services)), onChange_(std::move(onChange)) {}

// Object names join this prefix to the provider id, so connect for a provider with id "x" gives
// "zephraai-connect-browser-x".
std::string ZephraAIConnectCardModel::objectNamePrefix(Action action) {
    switch (action) {
        case Action::connect: return "zephraai-connect-browser-";
        case Action::signInAgain: return "zephraai-connect-again-";
        case Action::disconnect: return "zephraai-connect-disconnect-";
        case Action::retry: return "zephraai-connect-retry-";
        case Action::cancelThere: return "zephraai-connect-revoke-";
        case Action::pasteKey: return "zephraai-connect-paste-";
        case Action::getKey: return "zephraai-connect-getkey-";
        case Action::cancelSignIn: return "zephraai-connect-cancel-";
    }
    return {};
}

// Only space, tab, vertical tab and form feed are trimmed for the test, so any other character,
// newlines included, counts as content. The draft itself is not changed.
bool ZephraAIConnectCardModel::canSave(const std::string& draft, bool flowRunning) {
    return !flowRunning && !qevkit::trimmedOf(draft, " \t\v\f").empty();
}

// Does nothing until setOnUpdate has been called.
void ZephraAIConnectCardModel::updated() const {
    if (onUpdate_) onUpdate_();
}

// Readiness is read synchronously for every ranked provider, and only on this path. Retry comes
// here too, and this path never calls onChange.
void ZephraAIConnectCardModel::reload() {
    for (ZephraAIProvider provider : qevkit::ZephraAIProviderCatalog::ranked())
        readiness_[provider] = services_.readiness(provider);
    readConnections();
    updated();
}

// The keyring answers on the GUI thread when it answers; a row without an
// answer reads as checking. An answer within the call redraws with the
// caller's own redraw, as does a services value without `connections`.
void ZephraAIConnectCardModel::readConnections() {
    // Without the batched call, each provider is read one by one, and the caller's updated()
    // redraws.
    if (!services_.connections) {
        for (ZephraAIProvider provider : qevkit::ZephraAIProviderCatalog::ranked())
            connections_[provider] = services_.connection(provider);
        return;
    }
    std::weak_ptr<int> alive = life_;
    // The callback shares this flag, which is cleared once services_.connections returns, so an
    // answer arriving later sees false and redraws on its own.
    auto within = std::make_shared<bool>(true);
    services_.connections([this, alive, within](ZephraAIFormServices::Connections all) {
        if (alive.expired()) return;
        // Only providers present in the answer are overwritten. Any other provider keeps its
        // earlier entry, or still reads as checking if it has none.
        for (auto& [provider, connection] : all) connections_[provider] = std::move(connection);
        if (!*within) updated();
    });
    *within = false;
}

ZephraAIConnectCardModel::Row ZephraAIConnectCardModel::row(ZephraAIProvider provider) const {
    Row row{.provider = provider, .name = cardBrandName(provider)};
    const auto free = ZephraAIConnectCopy::free(qevkit::ZephraAIProviderCatalog::entry(provider).free);
    row.badge = free.badge;
    row.freeLine = free.line;
    const auto readinessFound = readiness_.find(provider);
    // A provider without a readiness answer, such as before the first reload, is treated as
    // keyOnly.
    const ZephraAISignInReadiness ready =
        readinessFound == readiness_.end() ? ZephraAISignInReadiness::keyOnly : readinessFound->second;
    const auto stateFound = connections_.find(provider);
    std::vector<Action> actions;
    // No connection entry means the checking chip and no buttons. disconnect and save erase the
    // entry, so the row reads this way until the keyring answers.
    if (stateFound == connections_.end()) {
        row.chip = ZephraAIConnectCopy::checking();
    } else {
        const ZephraAIConnection& state = stateFound->second;
        switch (state.kind) {
            case ZephraAIConnection::Kind::connected:
                row.chip = state.via == ZephraAIConnection::Via::browser ? ZephraAIConnectCopy::connectedBrowser()
                                                                         : ZephraAIConnectCopy::connectedKey();
                row.chipTone = Tone::accent;
                actions = {Action::disconnect};
                break;
            case ZephraAIConnection::Kind::expired:
                // A missing expiry falls back to a default-constructed date.
                row.chip = ZephraAIConnectCopy::expired(state.expiresAt.value_or(qevkit::ZephraAIDate{}));
                row.chipTone = Tone::warning;
                row.help = ZephraAIConnectCopy::helpExpired();
                row.helpWarning = true;
                actions = {Action::signInAgain, Action::disconnect};
                break;
            case ZephraAIConnection::Kind::unreadable: {
                // Keyring status reasons get their specific state and help, and any other reason
                // gets the generic unreadable texts.
                const auto trouble = ZephraAIFormCopy::keyringTrouble(state.reason);
                row.chip =
                    trouble ? ZephraAIFormCopy::keyringTroubleState(*trouble) : ZephraAIConnectCopy::unreadable();
                row.chipTone = Tone::warning;
                row.help =
                    trouble ? ZephraAIFormCopy::keyringTroubleHelp(*trouble) : ZephraAIConnectCopy::helpUnreadable();
                row.helpWarning = true;
                actions = {Action::retry};
                break;
            }
            case ZephraAIConnection::Kind::notConnected:
                row.chip = ready == ZephraAISignInReadiness::notRegistered ? ZephraAIConnectCopy::notSetUp()
                                                                           : ZephraAIConnectCopy::notConnected();
                // A recorded disconnect takes precedence over the readiness help. keyOnly without
                // a disconnect gets no help line.
                if (disconnected_.contains(provider)) {
                    row.help = ZephraAIConnectCopy::helpDisconnected();
                } else if (ready == ZephraAISignInReadiness::ready) {
                    row.help = ZephraAIConnectCopy::helpBrowser();
                } else if (ready == ZephraAISignInReadiness::notRegistered) {
                    row.help = ZephraAIConnectCopy::helpNotSetUp();
                }
                // cancelThere appears only after a browser-based connection was removed, and only
                // when the services can open a revoke page.
                if (disconnected_.contains(provider) && services_.openRevokePage)
                    actions.push_back(Action::cancelThere);
                // Ready offers sign-in and pasting, and keyOnly offers the key page. Any other
                // readiness, such as notRegistered, opens the key field directly with no button.
                if (ready == ZephraAISignInReadiness::ready) {
                    actions.push_back(Action::connect);
                    actions.push_back(Action::pasteKey);
                } else if (ready == ZephraAISignInReadiness::keyOnly) {
                    actions.push_back(Action::getKey);
                } else {
                    row.keyField = true;
                }
                break;
        }
    }
    const bool flowRunning = busy_.has_value();
    for (Action action : actions) {
        // A waiting sign-in's own button ends it instead: the browser has no window to close.
        if (busy_ == provider && (action == Action::connect || action == Action::signInAgain))
            action = Action::cancelSignIn;
        // A button is disabled only while any sign-in runs and the action is blocked, and only
        // connect is prominent. Example: while provider A signs in, A's connect becomes an
        // enabled, non-prominent cancelSignIn, B's connect is disabled, and B's pasteKey stays
        // enabled.
        row.buttons.push_back(Button{action, cardActionTitle(action),
                                     objectNamePrefix(action) + cardProviderId(provider),
                                     !(flowRunning && cardBlockedBySignIn(action)), action == Action::connect});
    }
    // An open paste field shows in any connection state.
    if (pasting_.contains(provider)) row.keyField = true;
    const auto draft = drafts_.find(provider);
    if (draft != drafts_.end()) row.draft = draft->second;
    // Recomputed from the stored draft, so a running sign-in disables Save on every row.
    row.canSave = canSave(row.draft, flowRunning);
    const auto note = notes_.find(provider);
    if (note != notes_.end()) row.note = note->second;
    return row;
}

void ZephraAIConnectCardModel::trigger(ZephraAIProvider provider, Action action) {
    const bool flowRunning = busy_.has_value();
    // Blocked actions are ignored here as well as disabled in the row, so a stale press during a
    // sign-in does nothing.
    if (flowRunning && cardBlockedBySignIn(action)) return;
    switch (action) {
        case Action::connect:
        case Action::signInAgain: connect(provider); break;
        case Action::disconnect: disconnect(provider); break;
        case Action::retry: reload(); break;
        case Action::cancelThere:
            if (services_.openRevokePage) services_.openRevokePage(provider);
            break;
        case Action::pasteKey: togglePaste(provider); break;
        case Action::getKey:
            // The key field opens along with the page and stays open. A second getKey does not
            // close it, unlike pasteKey.
            services_.openKeyPage(provider);
            pasting_.insert(provider);
            updated();
            break;
        case Action::cancelSignIn:
            // Only the running provider's sign-in can be cancelled. busy_ is cleared later, by the
            // connect callback.
            if (busy_ == provider && services_.cancelConnect) services_.cancelConnect(provider);
            break;
    }
}

// The stored text is not trimmed, and save sends it exactly as typed.
void ZephraAIConnectCardModel::setDraft(ZephraAIProvider provider, std::string text) {
    // The field already shows the text; the view enables its Save button itself.
    drafts_[provider] = std::move(text);
}

// The provider argument is unused, and all connections are re-read. This is the only path that
// calls onChange, which is why the connect, disconnect and save callbacks end here.
void ZephraAIConnectCardModel::refresh(ZephraAIProvider) {
    readConnections();
    updated();
    if (onChange_) onChange_();
}

void ZephraAIConnectCardModel::connect(ZephraAIProvider provider) {
    // busy_ is set and the old note cleared before the service call, so the redraw shows the
    // waiting state and disables blocked buttons on every row.
    busy_ = provider;
    notes_.erase(provider);
    updated();
    std::weak_ptr<int> alive = life_;
    services_.connect(provider, [this, alive, provider](ZephraAIConnectOutcome outcome) {
        if (alive.expired()) return;
        busy_.reset();
        switch (outcome) {
            case ZephraAIConnectOutcome::connected:
                notes_.erase(provider);
                // A successful sign-in clears the disconnected mark, so cancelThere and its help
                // disappear.
                disconnected_.erase(provider);
                break;
            case ZephraAIConnectOutcome::cancelled: notes_[provider] = ZephraAIConnectCopy::outcomeCancelled(); break;
            case ZephraAIConnectOutcome::stateMismatch:
                notes_[provider] = ZephraAIConnectCopy::outcomeStateMismatch();
                break;
            case ZephraAIConnectOutcome::failed: notes_[provider] = ZephraAIConnectCopy::outcomeFailed(); break;
        }
        refresh(provider);
    });
}

void ZephraAIConnectCardModel::disconnect(ZephraAIProvider provider) {
    const auto found = connections_.find(provider);
    // Worked out before the entry is erased. Both an expired connection and a browser connection
    // count as browser-based, while a key connection or an unread row does not.
    const bool browser = found != connections_.end() && (found->second.kind == ZephraAIConnection::Kind::expired ||
                                                         (found->second.kind == ZephraAIConnection::Kind::connected &&
                                                          found->second.via == ZephraAIConnection::Via::browser));
    // Not read yet until the keyring answers: it may ask to be unlocked.
    connections_.erase(provider);
    updated();
    std::weak_ptr<int> alive = life_;
    services_.disconnect(provider, [this, alive, provider, browser](bool removed) {
        if (alive.expired()) return;
        if (removed) {
            notes_.erase(provider);
            // Only a removed browser-based connection marks the provider disconnected. A failed
            // removal keeps any earlier mark and sets the failure note.
            if (browser) disconnected_.insert(provider);
        } else {
            notes_[provider] = ZephraAIConnectCopy::outcomeDisconnectFailed();
        }
        refresh(provider);
    });
}

void ZephraAIConnectCardModel::togglePaste(ZephraAIProvider provider) {
    // erase returns how many entries it removed, so zero means the field was closed and is opened
    // now.
    if (!pasting_.erase(provider)) pasting_.insert(provider);
    updated();
}

void ZephraAIConnectCardModel::save(ZephraAIProvider provider) {
    // Indexing creates an empty draft for a provider that was never typed in, and canSave rejects
    // it.
    const std::string text = drafts_[provider];
    if (!canSave(text, busy_.has_value())) return;
    // The draft is cleared and the connection forgotten before the answer comes. A failed save
    // therefore leaves an empty field, and the row shows checking until refresh.
    drafts_[provider].clear();
    connections_.erase(provider);
    updated();
    std::weak_ptr<int> alive = life_;
    services_.saveKey(text, provider, [this, alive, provider](ZephraAIFormServices::KeyResult result) {
        if (alive.expired()) return;
        // Success closes the paste field and clears the note and the disconnected mark. Failure
        // passes the error to keyNotSavedError, so keyring statuses get their specific text.
        if (result) {
            notes_.erase(provider);
            pasting_.erase(provider);
            disconnected_.erase(provider);
        } else {
            notes_[provider] = ZephraAIFormCopy::keyNotSavedError(result.error());
        }
        refresh(provider);
    });
}

}  // namespace ivukit
