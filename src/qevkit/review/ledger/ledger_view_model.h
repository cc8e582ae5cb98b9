#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/review/ledger/findings_ledger.h"

namespace qevkit {

// What the ledger view draws, worked out without widgets.
namespace LedgerViewModel {

// The lines shown before "Show all".
inline constexpr std::size_t kFirstLines = 12;

// The colour of a standing: blocked (never opened, drawn as a dashed
// outline), observed (clean) or attention.
ColorToken tone(HonestState::Kind kind);

// One line of the index.
struct Line {
    std::string id;
    std::string overline;
    ColorToken tone;
    bool dashed = false;   // never opened: only an outline
    std::string sentence;  // "repo — sentence"
    std::string where;     // "repo · target · date"
    std::string accessibilityLabel;
    std::string hint;
    std::string objectName;      // "findings-ledger-line-<id>"
    std::string openObjectName;  // "findings-ledger-open-<id>"
    bool operator==(const Line&) const = default;
};
// "never" without a date, else "Mon 3 Feb · 14:05" in the zone (empty: the system's).
std::string dateText(const std::optional<TimePoint>& date, std::string_view timeZone);
Line line(const LedgerEntry& entry, std::string_view timeZone);
// "Open" or "Close".
std::string openTitle(bool open);

// How many lines show, and the row under them: none while every line fits
// in the first twelve.
struct Index {
    std::size_t shown = 0;
    std::optional<std::string> moreText;     // "1 more on the record" / "Every line on the record is shown (13)"
    std::optional<std::string> toggleTitle;  // "Show all ›" / "Show fewer"
    bool operator==(const Index&) const = default;
};
Index index(std::size_t entries, bool showsEveryLine);

// The head's button: what it says and does, and how it looks.
struct Head {
    enum class Action { run, exportRecord };
    enum class Look { primary, tinted };
    Action action = Action::exportRecord;
    Look look = Look::primary;
    std::string title;
    std::string objectName;  // "findings-ledger-primary" or "findings-ledger-export"
    std::string scope;
    std::string root;
    bool operator==(const Head&) const = default;
};
// `worstShown`: the primary action is judge and a worst card stands.
Head head(const LedgerPrimary& primary, bool worstShown);

// The record panel of an opened line, by its standing: void, split, quiet
// or nothing (complete with findings: the detail says it).
struct RecordPanel {
    enum class Form { none, voidForm, split, quiet };
    Form form = Form::none;
    std::vector<std::string> texts;  // in the order drawn
    std::string objectName;
    bool operator==(const RecordPanel&) const = default;
};
RecordPanel recordPanel(const LedgerEntry& entry, const QevReview* review);

}  // namespace LedgerViewModel

}  // namespace qevkit
