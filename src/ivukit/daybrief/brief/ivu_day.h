#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qevkit/directives/board/directive_board.h"
#include "qevkit/foundation/core/clock.h"

namespace qevkit {
class L10n;
}

namespace ivukit {

// What today needs from the user, read from today's note, the directive
// board and the radar conditions on it. Every source that could not be read
// shows as a line marked not measured. `read` does all the reading, off the
// GUI thread; everything else is pure.
struct IvuDay {
    struct Note {
        enum class Kind { read, notWritten, unreadable };
        Kind kind = Kind::notWritten;
        std::vector<std::string> lines;  // read: the index lines
        bool operator==(const Note&) const = default;
    };
    struct Line {
        std::string id;
        std::string text;
        bool unmeasured = false;
        bool operator==(const Line&) const = default;
    };
    struct Section {
        std::string id;
        std::string title;
        std::vector<Line> lines;
        bool operator==(const Section&) const = default;
    };

    static constexpr std::size_t noteMaxBytes = 524288;
    static constexpr std::size_t listLimit = 3;

    std::string day;  // yyyy-MM-dd in the reader's zone
    Note note;
    // None counts as an unreadable board.
    std::optional<qevkit::DirectiveBoard::Reading> board;
    bool operator==(const IvuDay&) const = default;

    // `timeZone`: an IANA id, empty for the machine's own.
    static IvuDay read(qevkit::TimePoint now, std::string_view timeZone, const std::string& vaultRoot,
                       const std::string& busRoot);
    // The items of the note's first "## " section, links made plain.
    static std::vector<std::string> indexLines(std::string_view text);
    // Wiki links replaced by their display text.
    static std::string plainLinks(std::string text);

    std::vector<qevkit::DirectiveBoard::Row> openDirectives() const;
    std::vector<qevkit::DirectiveBoard::Row> radarConditions() const;
    bool everythingRead() const;

    std::vector<Section> sections(const qevkit::L10n& l10n) const;
    Section noteSection(const qevkit::L10n& l10n) const;
    Section directivesSection(const qevkit::L10n& l10n) const;
    Section radarSection(const qevkit::L10n& l10n) const;
    // The one decision that is the user's: the first open row with a loud condition.
    std::optional<Line> ask(const qevkit::L10n& l10n) const;
    Line closing(const qevkit::L10n& l10n) const;
};

}  // namespace ivukit
