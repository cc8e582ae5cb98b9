/*
 * Turns a project's standing into a key, a rank and localized words, and the reverse. The header's
 * stateKeys and this file's word-key and rank tables share one index order, so position i in each
 * describes the same state. Every lookup by key goes through vaultStandingIndex. rankForWords goes
 * the other way, finding a rank from text that begins with a state's words. explanation builds one
 * localized sentence from the details of the state.
 */
#include "qevkit/vault/text/vault_standing.h"

#include <algorithm>
#include <vector>

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

namespace {

// Index-aligned with stateKeys, so the two must be reordered together.
constexpr std::array<std::string_view, 5> kVaultStandingWordKeys = {
    "qev.honest.notMeasured", "qev.vault.state.neverOpened", "qev.vault.state.partiallyReviewed",
    "qev.vault.state.completeWithFindings", "qev.vault.state.completeClean"};
// Rank equals four minus the index: "unmeasured" is 4 and "completeClean" is 0.
constexpr std::array<int, 5> kVaultStandingRanks = {4, 3, 2, 1, 0};

// A linear search, where an unknown key gives nullopt.
std::optional<std::size_t> vaultStandingIndex(std::string_view key) {
    for (std::size_t i = 0; i < VaultStanding::stateKeys.size(); ++i)
        if (VaultStanding::stateKeys[i] == key) return i;
    return std::nullopt;
}

// An empty list gives an empty string.
std::string vaultJoined(const std::vector<std::string>& names, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += separator;
        out += names[i];
    }
    return out;
}

}  // namespace

// Every result, the fallback included, is also in stateKeys, which the dereferences in rank() and
// words() rely on.
std::string_view VaultStanding::key(HonestState::Kind kind) {
    switch (kind) {
        case HonestState::Kind::neverOpened: return "neverOpened";
        case HonestState::Kind::partiallyReviewed: return "partiallyReviewed";
        case HonestState::Kind::completeClean: return "completeClean";
        case HonestState::Kind::completeWithFindings: return "completeWithFindings";
    }
    return "neverOpened";
}

// The two private constructors set exactly one of why_ and state_, so state_ is present whenever
// why_ is empty.
std::string_view VaultStanding::key() const { return why_ ? std::string_view("unmeasured") : key(state_->kind()); }

// Cannot be empty, because key() only yields table entries.
int VaultStanding::rank() const { return *rank(key()); }

std::string VaultStanding::words(const VaultWords& words) const { return *VaultStanding::words(key(), words); }

std::optional<int> VaultStanding::rank(std::string_view key) {
    const auto index = vaultStandingIndex(key);
    if (!index) return std::nullopt;
    return kVaultStandingRanks[*index];
}

std::optional<std::string> VaultStanding::words(std::string_view key, const VaultWords& words) {
    const auto index = vaultStandingIndex(key);
    if (!index) return std::nullopt;
    return words.t(kVaultStandingWordKeys[*index]);
}

// Case is ignored, because the claimed text and every candidate are lowercased. Candidates with
// empty words are skipped, since an empty prefix would match any text.
std::optional<int> VaultStanding::rankForWords(std::string_view claimed, const VaultWords& words) {
    const std::string lower = UnicodeText::lowercased(claimed);
    struct Candidate {
        std::string words;
        int rank;
    };
    std::vector<Candidate> candidates;
    std::vector<VaultWords> languages{words};
    // English is added only when it is not already the words' language. This needs a non-null
    // l10n.
    if (words.language != AppLocale::en) languages.emplace_back(AppLocale::en, *words.l10n);
    for (const VaultWords& language : languages)
        for (std::size_t i = 0; i < stateKeys.size(); ++i)
            candidates.push_back(
                {UnicodeText::lowercased(language.t(kVaultStandingWordKeys[i])), kVaultStandingRanks[i]});
    // Longer words are tried first, so a state whose words begin another state's words cannot win
    // early. For example "complete" loses to "complete with findings" when the text starts with
    // the latter. Length counts bytes, ties go to the louder rank, and stable_sort keeps the
    // caller's language ahead on a full tie.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.words.size() != b.words.size()) return a.words.size() > b.words.size();
        return a.rank > b.rank;
    });
    for (const Candidate& candidate : candidates)
        if (!candidate.words.empty() && lower.starts_with(candidate.words)) return candidate.rank;
    return std::nullopt;
}

// An unmeasured standing puts its reason into the sentence. A partial review lists its causes, and
// the other kinds use a fixed sentence each.
std::string VaultStanding::explanation(const VaultWords& words) const {
    if (why_) return words.t("qev.vault.explain.notMeasured", {{"why", *why_}});
    switch (state_->kind()) {
        case HonestState::Kind::neverOpened:
            switch (*state_->neverOpenedReason()) {
                case HonestState::NeverOpened::noRecord: return words.t("qev.vault.explain.noRecord");
                case HonestState::NeverOpened::noSeatRead: return words.t("qev.vault.explain.noSeatRead");
                case HonestState::NeverOpened::seed: return words.t("qev.vault.explain.seed");
            }
            break;
        case HonestState::Kind::partiallyReviewed: {
            const HonestState::Partial& partial = *state_->partial();
            std::vector<std::string> pieces;
            // Seats that did not return take precedence, so "panel unfinished" appears only when
            // that list is empty.
            if (!partial.seatsThatDidNotReturn.empty())
                pieces.push_back(words.t("qev.vault.partial.didNotReturn",
                                         {{"seats", vaultJoined(partial.seatsThatDidNotReturn, ", ")}}));
            else if (partial.panelIncomplete)
                pieces.push_back(words.t("qev.vault.partial.panelUnfinished"));
            if (!partial.unreasonedSeats.empty())
                pieces.push_back(
                    words.t("qev.vault.partial.unreasoned", {{"seats", vaultJoined(partial.unreasonedSeats, ", ")}}));
            if (partial.targetCut) {
                if (partial.targetCut->files)
                    pieces.push_back(words.t("qev.vault.partial.seatsSaw", {{"files", *partial.targetCut->files}}));
                if (partial.targetCut->diff) pieces.push_back(words.t("qev.vault.partial.diffCut"));
            }
            // With no specific cause, the generic "did not finish" stands in. Otherwise the causes
            // are joined by the localized separator.
            const std::string reason = pieces.empty() ? words.t("qev.vault.partial.didNotFinish")
                                                      : vaultJoined(pieces, words.t("qev.vault.reasonSeparator"));
            return words.t("qev.vault.explain.partial", {{"reason", reason}});
        }
        case HonestState::Kind::completeWithFindings: return words.t("qev.vault.explain.completeWithFindings");
        case HonestState::Kind::completeClean: return words.t("qev.vault.explain.completeClean");
    }
    // Reached by a kind or never-opened reason outside the listed cases.
    return words.t("qev.vault.explain.noRecord");
}

}  // namespace qevkit
