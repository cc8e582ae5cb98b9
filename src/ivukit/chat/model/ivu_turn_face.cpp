/*
 * Builds the chat's view of one turn, reading severity and places from the joined text of finished
 * answers only.
 */
#include "ivukit/chat/model/ivu_turn_face.h"

#include "ivukit/chat/model/ivu_rich_line.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

std::string ivuJoinedLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        // Lines are compared by address, so a space goes before every line but the first; no lines
        // give an empty string.
        if (&line != &lines.front()) out += ' ';
        out += line;
    }
    return out;
}

IvuTurnFace IvuTurnFace::of(const IvuTurn& turn) {
    // An unfinished answer reads no places, so the where-sentence is not looked up for it.
    if (turn.role == IvuTurn::Role::ivu && !turn.finished) return of(turn, std::string());
    return of(turn, turn.role == IvuTurn::Role::ivu ? IvuRichLine::whereTemplate() : std::string());
}

IvuTurnFace IvuTurnFace::of(const IvuTurn& turn, const std::string& whereTemplate) {
    if (turn.role == IvuTurn::Role::you) return {You{ivuJoinedLines(turn.lines)}};
    // An unavailable turn with dropped lines still becomes an Answer, which carries the refusal.
    if (turn.unavailable && turn.droppedCount == 0) return {Notice{ivuJoinedLines(turn.lines)}};
    Answer answer;
    if (turn.droppedCount >= 1)
        answer.refusal = Refusal{qevkit::L10n::shared().t("qev.ivu.ask.droppedNotice"), turn.record};
    if (turn.finished) {
        const std::string text = ivuJoinedLines(turn.lines);
        answer.severity = IvuRichLine::severity(text);
        answer.places = IvuRichLine::places(text, whereTemplate);
    }
    answer.lines = turn.lines;
    answer.inFlight = !turn.finished;
    return {std::move(answer)};
}

}  // namespace ivukit
