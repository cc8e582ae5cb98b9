#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// Whether a source was read: `read` with its value (possibly empty), or
// `notRead` when it is there, or should be, and reading it failed.
template <class T>
struct VaultRead {
    std::optional<T> value;

    static VaultRead read(T v) { return VaultRead{std::move(v)}; }
    static VaultRead notRead() { return VaultRead{}; }
    bool wasRead() const { return value.has_value(); }
    bool operator==(const VaultRead&) const = default;
};

// One commit of a project: the abbreviated hash, the subject, the committer time.
struct VaultCommit {
    std::string sha;
    std::string subject;
    TimePoint at;
    bool operator==(const VaultCommit&) const = default;
};

// One open row of a project's task ledger ("docs/<name>.tasks.md").
struct VaultLedgerRow {
    enum class State { notStarted, inFlight, blocked };
    std::string ledger;
    State state = State::notStarted;
    std::string text;
    std::optional<TimePoint> changedAt;
    bool operator==(const VaultLedgerRow&) const = default;

    // " ", "~" or "!".
    static std::string_view raw(State state);
    static std::optional<State> stateOf(std::string_view raw);
};

namespace VaultLedger {

inline constexpr std::string_view suffix = ".tasks.md";

// The open rows of a ledger's text, in line order: lines that begin
// "- [ ] ", "- [~] " or "- [!] " with some text after. Lines end at a line
// feed, a carriage return and line feed, or a lone carriage return.
std::vector<VaultLedgerRow> openRows(std::string_view text, const std::string& ledger,
                                     std::optional<TimePoint> changedAt);

}  // namespace VaultLedger

}  // namespace qevkit
