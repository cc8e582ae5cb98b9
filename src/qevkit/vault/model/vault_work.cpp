/*
 * Maps ledger row states to and from their one-character checkbox marks, and scans a ledger's text
 * for open rows. openRows walks the text line by line and keeps only lines shaped "- [x] text"
 * whose mark stateOf recognises. Each kept row is tagged with the ledger name and change time the
 * caller passed in.
 */
#include "qevkit/vault/model/vault_work.h"

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

std::string_view VaultLedgerRow::raw(State state) {
    switch (state) {
        case State::notStarted: return " ";
        case State::inFlight: return "~";
        case State::blocked: return "!";
    }
    // Reached only when the state holds a value outside the three enumerators; it falls back to
    // the not-started mark.
    return " ";
}

std::optional<VaultLedgerRow::State> VaultLedgerRow::stateOf(std::string_view raw) {
    if (raw == " ") return State::notStarted;
    if (raw == "~") return State::inFlight;
    if (raw == "!") return State::blocked;
    return std::nullopt;
}

namespace VaultLedger {

std::vector<VaultLedgerRow> openRows(std::string_view text, const std::string& ledger,
                                     std::optional<TimePoint> changedAt) {
    std::vector<VaultLedgerRow> rows;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find_first_of("\r\n", from);
        const std::string_view line =
            text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        if (end == std::string_view::npos)
            from = text.size();
        else
            from = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        // The grammar's first six characters are all ASCII, so bytes are characters there.
        if (line.size() < 6 || !line.starts_with("- [") || line[4] != ']' || line[5] != ' ') continue;
        // Byte 3 is the mark between the brackets. "x" or any other unknown mark gives nullopt and
        // the line is skipped, so finished rows never appear.
        const auto state = VaultLedgerRow::stateOf(line.substr(3, 1));
        if (!state) continue;
        const std::string_view words = UnicodeText::trimmedBlanks(line.substr(6));
        // Rows with nothing but blanks after the mark are dropped.
        if (words.empty()) continue;
        rows.push_back({ledger, *state, std::string(words), changedAt});
    }
    return rows;
}

}  // namespace VaultLedger

}  // namespace qevkit
