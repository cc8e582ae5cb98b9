/*
 * Turns refresh calls from the GUI thread into at most one compile request per change. A key built
 * from the day, the decisions, the law key, the language and the assistant's name is compared with
 * the last one. The input is built in the background and handed to the scheduler only when the key
 * differs, the reviews changed or the call is forced.
 */
#include "qevkit/vault/bridge/ivu_vault_bridge.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/vault/bridge/ivu_vault_settings.h"
#include "qevkit/vault/text/vault_text.h"

namespace qevkit {

// Example: ok 3 and need 5 give "3|5"; a missing need gives "unmeasured" whatever ok is.
std::string IvuVaultBridge::lawKey(std::int64_t ok, std::optional<std::int64_t> need) {
    if (!need) return "unmeasured";
    return std::to_string(ok) + "|" + std::to_string(*need);
}

std::string IvuVaultBridge::requestKey(const std::vector<DecisionRecord>& decisions, const std::string& law) const {
    const L10n& l10n = L10n::shared();
    return VaultText::day(parts_.clock->now(), parts_.timeZone) + "|" + VaultSources::decisionsKey(decisions) + "|" +
           law + "|" + std::string(rawValue(l10n.activeLocale())) + "|" + l10n.assistantName();
}

bool IvuVaultBridge::refreshed(bool reviewsChanged, const std::vector<std::string>& watchRoots,
                               const std::shared_ptr<const std::vector<QevReview>>& reviews,
                               const std::vector<DecisionRecord>& decisions, const std::string& law, bool force) {
    // A missing defaults store counts as on; only a switch that reads off stops here.
    if (parts_.defaults && !IvuVaultSetting::isOn(*parts_.defaults)) return false;
    if (!parts_.sink) return false;
    const std::string key = requestKey(decisions, law);
    if (!force && !reviewsChanged && lastKey_ == key) return false;
    // The key is stored before the background work runs, so a second call with the same key
    // returns false even if the first request is still being built.
    lastKey_ = key;
    VaultSources::Snapshot snapshot;
    snapshot.watchRoots = watchRoots;
    snapshot.reviews = reviews;
    snapshot.decisions = decisions;
    const AppLocale language = L10n::shared().activeLocale();
    // The parts are copied into the task so it does not touch this object. The language is
    // captured here so the words match the key just stored.
    parts_.background([parts = parts_, snapshot = std::move(snapshot), language]() mutable {
        const TimePoint now = parts.clock->now();
        std::tie(snapshot.document, snapshot.reach) = parts.law(now);
        const VaultWords words(language, L10n::shared());
        VaultInput input = VaultSources::input(snapshot, now, parts.timeZone, words, parts.home, parts.listing);
        parts.sink->request(VaultSources::withWork(std::move(input), *parts.runner));
    });
    return true;
}

}  // namespace qevkit
