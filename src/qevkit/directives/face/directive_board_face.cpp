/*
 * Turns one directive board row into the words and colour token the board shows. Each function
 * reads fields of the row and returns a localized string from `l10n.t`, filling named parameters
 * such as lane, session or age. Panel-down rows and radar title keys get fixed keys in place of
 * their raw fields. `whoLine` uses `shortId`, and `loudLine` uses `duration`. The stage functions
 * (`word`, `dot`, `connectorLit`, `trackLabel`) draw the stage track from the row's stage and rely
 * on the declared order of `Stage`.
 */
#include "qevkit/directives/face/directive_board_face.h"

#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>

#include <memory>
#include <vector>

#include "qevkit/directives/record/directive_text.h"
#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/records/home_relative_path.h"

namespace qevkit::DirectiveBoardFace {

using DirectiveBoard::Loud;
using DirectiveBoard::Row;
using DirectiveBoard::Stage;

std::string shortId(const std::string& id) {
    // Ids of up to 12 characters, as counted by `characterCount`, stay whole; a 20-character id
    // becomes its first 8 characters followed by "…".
    if (DirectiveText::characterCount(id) <= 12) return id;
    return DirectiveText::prefix(id, 8) + "…";
}

std::string duration(std::chrono::seconds elapsed, const std::string& locale) {
    // Integer division drops leftover seconds, and a negative elapsed time clamps to 0 minutes.
    // For example, 7,530 s gives 125 minutes.
    const auto total = std::max<std::int64_t>(0, elapsed.count() / 60);
    // Splits whole minutes into days, hours and minutes: 125 gives {0, 2, 5}, and 1,505 gives {1,
    // 1, 5}.
    const std::int64_t parts[] = {total / (24 * 60), (total / 60) % 24, total % 60};
    // Units with a value, the two largest of them; "0m" when there is none.
    UErrorCode status = U_ZERO_ERROR;
    icu::MeasureUnit* units[] = {icu::MeasureUnit::createDay(status), icu::MeasureUnit::createHour(status),
                                 icu::MeasureUnit::createMinute(status)};
    std::vector<icu::Measure> measures;
    // Zero parts are skipped, so the two units need not be adjacent: {1, 0, 5} gives day and
    // minute ("1d 5m"). For {0, 0, 0}, only the minute is added, as 0.
    for (std::size_t i = 0; i < 3 && measures.size() < 2; ++i)
        if (parts[i] != 0 || (i == 2 && measures.empty()))
            measures.emplace_back(icu::Formattable(static_cast<int64_t>(parts[i])), units[i]->clone(), status);
    // The three units made above are deleted on every path, whether or not they were used.
    for (auto* unit : units) delete unit;
    // A failed unit creation or measure construction gives an empty string rather than a partial
    // duration.
    if (U_FAILURE(status) || measures.empty()) return {};
    // Narrow width gives the abbreviated unit forms of the given locale.
    icu::MeasureFormat format(icu::Locale(locale.c_str()), UMEASFMT_WIDTH_NARROW, status);
    icu::UnicodeString out;
    icu::FieldPosition position;
    format.formatMeasures(measures.data(), static_cast<int32_t>(measures.size()), out, position, status);
    if (U_FAILURE(status)) return {};
    return IcuUtf8::utf8(out);
}

std::string severityWord(const Row& row, const L10n& l10n) {
    // A panel-down row has no finding to rate, so the chip reads "not reviewing" in place of its
    // severity.
    if (row.kind == "panel-down") return l10n.t("qev.autonomous.board.notReviewingChip");
    return row.severity;
}

std::string title(const Row& row, const L10n& l10n) {
    if (row.kind == "panel-down") return l10n.t("qev.autonomous.loud.notReviewingTitle");
    // Radar handover directives carry a condition key as their title.
    if (row.title == "radar.title.stuck") return l10n.t("qev.autonomous.radar.stuck");
    if (row.title == "radar.title.looping.same_failure") return l10n.t("qev.autonomous.radar.sameFailure");
    if (row.title == "radar.title.looping.same_edit") return l10n.t("qev.autonomous.radar.sameEdit");
    // Any other "radar." key gets a generic wording, so a raw condition key never reaches the
    // board.
    if (row.title.starts_with("radar.")) return l10n.t("qev.autonomous.radar.unworded");
    return row.title;
}

std::string issuedLine(const Row& row, TimePoint now, const L10n& l10n) {
    // Without an issue time, the row says the time is unknown instead of showing an age.
    if (!row.issuedAt) return l10n.t("qev.autonomous.board.issuedUnknown");
    return l10n.t("qev.autonomous.board.issuedAgo",
                  {{"age", L10nFormat::relative(*row.issuedAt, now, L10nFormat::RelativeUnitsStyle::shortForm,
                                                l10n.formatLocale())}});
}

std::string whoLine(const Row& row, const std::string& home, const L10n& l10n) {
    // A row without a target names only its lane.
    if (!row.target) return l10n.t("qev.autonomous.board.forLane", {{"lane", row.lane}});
    const std::string cwd = abbreviatingHome(row.target->cwd, home);
    // The "main" agent is named by its session. A subagent is named by its own id, and by the
    // orchestrator's session when there is one, else by its target session.
    if (row.target->agentId == "main")
        return l10n.t("qev.autonomous.board.forSession", {{"session", shortId(row.target->sessionId)}, {"cwd", cwd}});
    return l10n.t("qev.autonomous.board.forSubagent",
                  {{"agent", shortId(row.target->agentId)},
                   {"cwd", cwd},
                   {"session", shortId(row.orchestratorSessionId.value_or(row.target->sessionId))}});
}

std::optional<std::string> loudLine(const Row& row, TimePoint now, const L10n& l10n) {
    if (!row.loud) return std::nullopt;
    switch (row.loud->kind) {
        case Loud::Kind::notReviewing: return l10n.t("qev.autonomous.loud.notReviewing");
        case Loud::Kind::stoppedWithOpenHigh: return l10n.t("qev.autonomous.loud.stopped");
        case Loud::Kind::deliveredToNobody:
            return l10n.t(
                "qev.autonomous.loud.nobody",
                {{"duration", duration(std::chrono::duration_cast<std::chrono::seconds>(now - row.loud->since),
                                       l10n.formatLocale())}});
    }
    // Reached only for a `Kind` value outside the listed cases.
    return std::nullopt;
}

std::optional<std::string> answerLine(const Row& row, const L10n& l10n) {
    // Only acknowledged and fixed rows carry an answer. A missing reason or commit shows as "—".
    if (row.stage == Stage::acknowledged)
        return l10n.t("qev.autonomous.board.deferred", {{"reason", row.ackReason.value_or("—")}});
    if (row.stage == Stage::fixed)
        return l10n.t("qev.autonomous.board.fixedIn", {{"commit", row.ackCommit.value_or("—")}});
    return std::nullopt;
}

std::string word(Stage stage, const L10n& l10n) {
    switch (stage) {
        case Stage::issued: return l10n.t("qev.autonomous.stage.issued");
        case Stage::delivered: return l10n.t("qev.autonomous.stage.delivered");
        case Stage::acknowledged: return l10n.t("qev.autonomous.stage.acknowledged");
        case Stage::fixed: return l10n.t("qev.autonomous.stage.fixed");
        case Stage::verified: return l10n.t("qev.autonomous.stage.verified");
    }
    return {};
}

Dot dot(Stage row, Stage s) {
    // Verification is never measured, so it draws as not measured even on a verified row. A row at
    // delivered gives reached, reached, pending, pending, notMeasured.
    if (s == Stage::verified) return Dot::notMeasured;
    return s <= row ? Dot::reached : Dot::pending;
}

// For a row at acknowledged, only the connectors after issued and delivered are lit.
bool connectorLit(Stage row, Stage s) { return s < row; }

std::string trackLabel(Stage row, const L10n& l10n) {
    return word(row, l10n) + ", " + l10n.t("qev.autonomous.board.verifiedNotMeasured");
}

ColorToken ink(const Row& row) {
    // Without a loud condition, the colour follows the severity: "HIGH" gives blocked, "MED" gives
    // attention, and any other value gives unverified.
    if (!row.loud) {
        if (row.severity == "HIGH") return StateColor::blocked;
        if (row.severity == "MED") return StateColor::attention;
        return StateColor::unverified;
    }
    // Of the loud conditions, only not-reviewing is drawn as unverified; every other kind is
    // blocked.
    if (row.loud->kind == Loud::Kind::notReviewing) return StateColor::unverified;
    return StateColor::blocked;
}

}  // namespace qevkit::DirectiveBoardFace
