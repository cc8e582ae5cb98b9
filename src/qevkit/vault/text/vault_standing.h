#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/review/seats/honest_state.h"
#include "qevkit/vault/text/vault_words.h"

namespace qevkit {

// Where a project stands, as far as the vault can say: not measured (its
// reviews could not be read, with the reason), or the honest state of its
// newest review. Ranks go from calmest (0, complete and clean) to loudest
// (4, not measured).
class VaultStanding {
public:
    static VaultStanding notMeasured(std::string why) { return VaultStanding(std::move(why)); }
    static VaultStanding of(HonestState state) { return VaultStanding(std::move(state)); }

    static constexpr std::array<std::string_view, 5> stateKeys = {"unmeasured", "neverOpened", "partiallyReviewed",
                                                                  "completeWithFindings", "completeClean"};

    bool isNotMeasured() const { return why_.has_value(); }
    const std::optional<HonestState>& state() const { return state_; }
    std::string_view key() const;
    int rank() const;
    std::string words(const VaultWords& words) const;
    // One sentence: why the project stands where it does.
    std::string explanation(const VaultWords& words) const;

    static std::optional<int> rank(std::string_view key);
    static std::optional<std::string> words(std::string_view key, const VaultWords& words);
    // The rank the claimed text begins with, in the words' language or in
    // English; the longest words win.
    static std::optional<int> rankForWords(std::string_view claimed, const VaultWords& words);
    // The key of an honest state's case.
    static std::string_view key(HonestState::Kind kind);

    bool operator==(const VaultStanding&) const = default;

private:
    explicit VaultStanding(std::string why) : why_(std::move(why)) {}
    explicit VaultStanding(HonestState state) : state_(std::move(state)) {}
    std::optional<std::string> why_;
    std::optional<HonestState> state_;
};

}  // namespace qevkit
