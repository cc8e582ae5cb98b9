#pragma once
#include <optional>
#include <string>

#include "qevkit/directives/board/directive_board.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/design/color_token.h"

namespace qevkit {

class L10n;

// The words and colour of one directive board row, in the user's language.
// Pure apart from the lookups; the notices name directives with `title`.
namespace DirectiveBoardFace {

std::string severityWord(const DirectiveBoard::Row& row, const L10n& l10n);
std::string title(const DirectiveBoard::Row& row, const L10n& l10n);
std::string issuedLine(const DirectiveBoard::Row& row, TimePoint now, const L10n& l10n);
// `home` is shown as "~" at the start of the working folder.
std::string whoLine(const DirectiveBoard::Row& row, const std::string& home, const L10n& l10n);
std::optional<std::string> loudLine(const DirectiveBoard::Row& row, TimePoint now, const L10n& l10n);
std::optional<std::string> answerLine(const DirectiveBoard::Row& row, const L10n& l10n);
std::string word(DirectiveBoard::Stage stage, const L10n& l10n);
ColorToken ink(const DirectiveBoard::Row& row);

// How the stage track draws stage `s` of a row at `row`: verification is
// never measured, so it is always drawn as such.
enum class Dot { reached, pending, notMeasured };
Dot dot(DirectiveBoard::Stage row, DirectiveBoard::Stage s);
// The line after `s` is lit when the stage after it is reached.
bool connectorLit(DirectiveBoard::Stage row, DirectiveBoard::Stage s);
// "Delivered, Verified: not measured yet"
std::string trackLabel(DirectiveBoard::Stage row, const L10n& l10n);

// At most 12 characters whole, else the first 8 and "…".
std::string shortId(const std::string& id);
// Days, hours and minutes, at most the two largest, abbreviated ("2h 5m").
std::string duration(std::chrono::seconds elapsed, const std::string& locale);

}  // namespace DirectiveBoardFace

}  // namespace qevkit
