/*
 * Builds the daily brief. `read` gathers today's date in the given zone, today's note from the
 * vault (size-capped and UTF-8 checked) and the directive board. The other methods turn that
 * snapshot into sections and a closing line without reading anything more. The note gives its
 * index lines. The board's open rows split into directives and radar conditions, and the radar
 * rows go through the oracle handshake to become response lines. A source that is missing or
 * unreadable shows as a line flagged unmeasured. Lists stop at listLimit items and end with a
 * count of the rest.
 */
#include "ivukit/daybrief/brief/ivu_day.h"

#include "ivukit/daybrief/brief/ivu_oracle_handshake.h"
#include "qevkit/foundation/core/utf8_valid.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/vault/render/vault_renderer.h"
#include "qevkit/vault/text/vault_text.h"

namespace ivukit {

namespace {

namespace Board = qevkit::DirectiveBoard;

// Gives the rows only when the board was read and holds rows; gives null for no board and for any
// other alternative of the reading.
const Board::Rows* dayRows(const std::optional<Board::Reading>& board) {
    return board ? std::get_if<Board::Rows>(&*board) : nullptr;
}

// Unlike dayRows, every reading except Unreadable counts as read, including NothingIssued.
bool dayBoardRead(const std::optional<Board::Reading>& board) {
    return board && !std::holds_alternative<Board::Unreadable>(*board);
}

// Trims spaces and tabs only, from both ends; an all-blank input gives "".
std::string dayTrimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

// Formats a count with the locale's number grouping after casting it to int64.
std::string dayCount(const qevkit::L10n& l10n, std::size_t n) {
    return qevkit::L10nFormat::number(static_cast<std::int64_t>(n), l10n.formatLocale());
}

// A file that is absent means the note was not written. Any other outcome that is not data, or
// bytes that are not valid UTF-8, mark the note unreadable with no lines. Only valid data is
// parsed.
IvuDay::Note dayNoteFrom(const qevkit::QevSafeRead::Outcome& outcome) {
    using Kind = qevkit::QevSafeRead::Outcome::Kind;
    using N = IvuDay::Note::Kind;
    if (outcome.kind == Kind::absent) return {N::notWritten, {}};
    if (outcome.kind != Kind::data || !qevkit::isValidUtf8(outcome.bytes)) return {N::unreadable, {}};
    return {N::read, IvuDay::indexLines(outcome.bytes)};
}

}  // namespace

IvuDay IvuDay::read(qevkit::TimePoint now, std::string_view timeZone, const std::string& vaultRoot,
                    const std::string& busRoot) {
    IvuDay day;
    day.day = qevkit::VaultText::day(now, timeZone);
    const std::string path = vaultRoot + "/" + qevkit::VaultRenderer::dailyPath(day.day);
    day.note = dayNoteFrom(qevkit::QevSafeRead::regularFileOutcome(path, noteMaxBytes));
    day.board = Board::read(busRoot, now);
    return day;
}

// Collects "- " items only between the first "## " heading and the next one. Lines before the
// first heading are skipped, so a text with no heading yields nothing.
std::vector<std::string> IvuDay::indexLines(std::string_view text) {
    std::vector<std::string> out;
    bool inside = false;
    std::size_t start = 0;
    // `<=` lets a last line without a trailing newline be read: for "ab", end is 2, the line is
    // "ab" and start becomes 3. A text ending in "\n" adds one empty line, which is ignored.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.starts_with("## ")) {
            // A second heading ends the section and the scan.
            if (inside) break;
            inside = true;
            continue;
        }
        if (!inside || !line.starts_with("- ")) continue;
        std::string_view item = line.substr(2);
        // Cuts a trailing " — [[#" anchor link and everything after it before links are made
        // plain.
        if (const auto cut = item.find(" \u2014 [[#"); cut != std::string_view::npos) item = item.substr(0, cut);
        std::string plain = dayTrimmed(plainLinks(std::string(item)));
        // Items that are empty after trimming are dropped.
        if (!plain.empty()) out.push_back(std::move(plain));
    }
    return out;
}

// Replaces one [[...]] per pass, searching again from the start each time: "[[a|b]]" gives "b",
// "[[a|]]" gives "a", "[[a]]" gives "a", and "[[|]]" keeps "|". An unclosed "[[" ends the loop and
// leaves the rest as it is.
std::string IvuDay::plainLinks(std::string text) {
    for (;;) {
        const auto open = text.find("[[");
        if (open == std::string::npos) return text;
        const auto close = text.find("]]", open + 2);
        if (close == std::string::npos) return text;
        const std::string inner = text.substr(open + 2, close - open - 2);
        std::string replacement = inner;
        if (const auto bar = inner.find('|'); bar != std::string::npos) {
            const std::string before = inner.substr(0, bar);
            const std::string after = inner.substr(bar + 1);
            if (!after.empty())
                replacement = after;
            else if (!before.empty())
                replacement = before;
        }
        text.replace(open, close + 2 - open, replacement);
    }
}

// Open rows that are not radar, in board order; empty when the board has no rows.
std::vector<Board::Row> IvuDay::openDirectives() const {
    std::vector<Board::Row> out;
    if (const auto* rows = dayRows(board))
        for (const auto& row : rows->rows)
            if (row.isOpen() && row.kind != "radar") out.push_back(row);
    return out;
}

std::vector<Board::Row> IvuDay::radarConditions() const {
    std::vector<Board::Row> out;
    if (const auto* rows = dayRows(board))
        for (const auto& row : rows->rows)
            if (row.isOpen() && row.kind == "radar") out.push_back(row);
    return out;
}

// True only when the note was read and the board reading is anything but Unreadable, NothingIssued
// included.
bool IvuDay::everythingRead() const { return note.kind == Note::Kind::read && dayBoardRead(board); }

// Always three sections, in the order note, directives, radar.
std::vector<IvuDay::Section> IvuDay::sections(const qevkit::L10n& l10n) const {
    return {noteSection(l10n), directivesSection(l10n), radarSection(l10n)};
}

IvuDay::Section IvuDay::noteSection(const qevkit::L10n& l10n) const {
    Section s{"note", l10n.t("qev.ivu.day.noteHeading"), {}};
    switch (note.kind) {
        case Note::Kind::read:
            for (std::size_t i = 0; i < note.lines.size(); ++i)
                s.lines.push_back({"note." + std::to_string(i), note.lines[i], false});
            // A note that was read but has no index items still shows one flagged line.
            if (note.lines.empty()) s.lines.push_back({"note.empty", l10n.t("qev.ivu.day.noteEmpty"), true});
            break;
        case Note::Kind::notWritten:
            s.lines.push_back({"note.notWritten", l10n.t("qev.ivu.day.noteNotWritten"), true});
            break;
        case Note::Kind::unreadable:
            s.lines.push_back({"note.unreadable", l10n.t("qev.ivu.day.noteUnreadable"), true});
            break;
    }
    return s;
}

IvuDay::Section IvuDay::directivesSection(const qevkit::L10n& l10n) const {
    Section s{"directives", l10n.t("qev.ivu.day.directivesHeading"), {}};
    // NothingIssued is checked before dayRows because it holds no rows and would otherwise show as
    // unreadable; having no board at all falls through to unreadable.
    if (board && std::holds_alternative<Board::NothingIssued>(*board)) {
        s.lines.push_back({"dir.none", l10n.t("qev.ivu.day.directivesNoneIssued"), false});
        return s;
    }
    if (!dayRows(board)) {
        s.lines.push_back({"dir.unreadable", l10n.t("qev.ivu.day.directivesUnreadable"), true});
        return s;
    }
    const auto open = openDirectives();
    if (open.empty()) {
        s.lines.push_back({"dir.noneOpen", l10n.t("qev.ivu.day.directivesNoneOpen"), false});
        return s;
    }
    // With 5 open rows, this gives a count line of 5, three rows, then a "more" line with 2.
    s.lines.push_back(
        {"dir.count", l10n.t("qev.ivu.day.directivesOpen", {{"count", dayCount(l10n, open.size())}}), false});
    for (std::size_t i = 0; i < std::min(open.size(), listLimit); ++i) {
        std::string text = open[i].title;
        // The lane follows a middle dot only when both title and lane are present; a row with
        // neither gives empty text.
        if (!open[i].lane.empty()) text += (text.empty() ? "" : " \u00B7 ") + open[i].lane;
        s.lines.push_back({"dir." + open[i].id, std::move(text), false});
    }
    if (open.size() > listLimit)
        s.lines.push_back(
            {"dir.more", l10n.t("qev.ivu.day.more", {{"count", dayCount(l10n, open.size() - listLimit)}}), false});
    return s;
}

IvuDay::Section IvuDay::radarSection(const qevkit::L10n& l10n) const {
    Section s{"radar", l10n.t("qev.ivu.day.radarHeading"), {}};
    // Uses dayBoardRead, so NothingIssued gives the radarNone line rather than unreadable.
    if (!dayBoardRead(board)) {
        s.lines.push_back({"radar.unreadable", l10n.t("qev.ivu.day.radarUnreadable"), true});
        return s;
    }
    std::vector<IvuOracleResponse> responses;
    // Each open radar row becomes one observation and one response, in board order.
    for (const auto& o : IvuOracleHandshake::observations(radarConditions()))
        responses.push_back(IvuOracleHandshake::respond(o));
    if (responses.empty()) {
        s.lines.push_back({"radar.none", l10n.t("qev.ivu.day.radarNone"), false});
        return s;
    }
    for (std::size_t i = 0; i < std::min(responses.size(), listLimit); ++i)
        s.lines.push_back({"radar." + std::to_string(i), responses[i].line(l10n), false});
    if (responses.size() > listLimit)
        s.lines.push_back({"radar.more",
                           l10n.t("qev.ivu.day.more", {{"count", dayCount(l10n, responses.size() - listLimit)}}),
                           false});
    return s;
}

// Returns at the first open row in board order that has a loud condition. Its title falls back to
// the lane when the title is empty.
std::optional<IvuDay::Line> IvuDay::ask(const qevkit::L10n& l10n) const {
    const auto* rows = dayRows(board);
    if (!rows) return std::nullopt;
    for (const auto& row : rows->rows) {
        if (!row.isOpen() || !row.loud) continue;
        std::string_view key;
        switch (row.loud->kind) {
            case Board::Loud::Kind::deliveredToNobody: key = "qev.ivu.day.ask.deliveredToNobody"; break;
            case Board::Loud::Kind::notReviewing: key = "qev.ivu.day.ask.notReviewing"; break;
            case Board::Loud::Kind::stoppedWithOpenHigh: key = "qev.ivu.day.ask.stoppedWithOpenHigh"; break;
        }
        const std::string& title = row.title.empty() ? row.lane : row.title;
        return Line{"ask." + row.id, l10n.t(key, {{"title", title}}), false};
    }
    return std::nullopt;
}

IvuDay::Line IvuDay::closing(const qevkit::L10n& l10n) const {
    // A loud row takes precedence over an unread warning, which takes precedence over the calm
    // line.
    if (auto line = ask(l10n)) return *line;
    if (!everythingRead()) return {"close.unread", l10n.t("qev.ivu.day.closeUnread"), true};
    return {"close.calm", l10n.t("qev.ivu.day.closeCalm"), false};
}

}  // namespace ivukit
