/*
 * Tests for how the board face turns a directive board Row into display text and colour: the title
 * and severity word, the line naming who the directive is for, the loud, issued and answer lines,
 * the ink, and the stage track. One test covers the snapshot rule for when to republish. Each test
 * starts from row() and changes one field at a time. It compares the result with the English
 * wording from the shared L10n.
 */
#include "qevkit/directives/face/directive_board_face.h"

#include <gtest/gtest.h>

#include "qevkit/directives/face/directive_board_snapshot.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/test_clock.h"

using namespace qevkit;
using namespace qevkit::DirectiveBoard;
namespace Face = qevkit::DirectiveBoardFace;

namespace {

using testsupport::kNow;

// The shared L10n supplies the English wording that every expected string below is written in.
const L10n& english() { return L10n::shared(); }

// Baseline row is a HIGH fix with no target, no issuedAt, no loud state and the default stage, so
// each test sees only the fields it sets itself.
Row row() {
    Row r;
    r.id = "vld-0123456789abcdef";
    r.kind = "fix";
    r.severity = "HIGH";
    r.title = "Null deref";
    r.lane = "repo-app";
    return r;
}

}  // namespace

TEST(DirectiveBoardFace, TitlesWordPanelDownAndRadarConditions) {
    // Only an exact radar key is worded; a title that merely contains a key, as in the last case,
    // is passed through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"radar.title.stuck", "Radar: an agent has made no progress for a while"},
        {"radar.title.looping.same_failure", "Radar: the same call keeps failing the same way"},
        {"radar.title.looping.same_edit", "Radar: the same edit keeps being applied"},
        {"radar.title.other", "Radar: a condition this version can't word yet"},
        {"see radar.title.stuck", "see radar.title.stuck"},
    };
    for (const auto& [title, words] : cases) {
        Row r = row();
        r.title = title;
        EXPECT_EQ(Face::title(r, english()), words);
    }
    // The panel-down kind replaces both the title and the severity word even though the severity
    // is HIGH, while an ordinary row keeps its severity string as given.
    Row down = row();
    down.kind = "panel-down";
    down.severity = "HIGH";
    EXPECT_EQ(Face::title(down, english()), "The Review panel isn't running");
    EXPECT_EQ(Face::severityWord(down, english()), "NOT REVIEWING");
    EXPECT_EQ(Face::severityWord(row(), english()), "HIGH");
}

TEST(DirectiveBoardFace, WhoLineShortensIdsAndAbbreviatesHome) {
    Row r = row();
    // With no target the line names the lane rather than an agent, and says the panel couldn't
    // attribute the change.
    EXPECT_EQ(Face::whoLine(r, "/home/u", english()),
              "For whoever works in repo-app next — the Review panel couldn't tell which agent made this change");
    r.target = AutonomousDirective::Target{"abcdefghijkl", "main", "/home/u/app"};
    EXPECT_EQ(Face::whoLine(r, "/home/u", english()), "For session abcdefghijkl in ~/app");
    // A 12-character session id is shown whole, but 13 characters are cut to 8 plus an ellipsis.
    r.target->sessionId = "abcdefghijklm";
    EXPECT_EQ(Face::whoLine(r, "/home/u", english()), "For session abcdefgh… in ~/app");
    // The 15-character agent id is cut the same way, to "agent-12…". With no orchestratorSessionId
    // set, the copy line falls back to the target's session id.
    r.target->agentId = "agent-123456789";
    EXPECT_EQ(Face::whoLine(r, "/home/u", english()),
              "For subagent agent-12… in ~/app · its orchestrator, session abcdefgh…, has a copy");
    // Once orchestratorSessionId is set it wins over the target's session; "orch-1" is short
    // enough to show whole.
    r.orchestratorSessionId = "orch-1";
    EXPECT_EQ(Face::whoLine(r, "/home/u", english()),
              "For subagent agent-12… in ~/app · its orchestrator, session orch-1, has a copy");
}

TEST(DirectiveBoardFace, LoudIssuedAndAnswerLines) {
    Row r = row();
    // With no loud state there is no loud line, and a missing issuedAt gets its own wording rather
    // than a time.
    EXPECT_EQ(Face::loudLine(r, kNow, english()), std::nullopt);
    EXPECT_EQ(Face::issuedLine(r, kNow, english()), "Issued — when isn't recorded");
    r.issuedAt = kNow - std::chrono::hours(2);
    EXPECT_EQ(Face::issuedLine(r, kNow, english()), "Issued 2 hr. ago");
    // 125 minutes reads "2h 5m". Below, 76h 10m reads "3d 4h": past a day the minutes drop and the
    // pair of units moves up.
    r.loud = Loud{Loud::Kind::deliveredToNobody, kNow - std::chrono::minutes(125)};
    EXPECT_EQ(Face::loudLine(r, kNow, english()), "Delivered to nobody for 2h 5m — no agent has picked it up.");
    r.loud->since = kNow - (std::chrono::hours(76) + std::chrono::minutes(10));
    EXPECT_EQ(Face::loudLine(r, kNow, english()), "Delivered to nobody for 3d 4h — no agent has picked it up.");
    // This kind's wording carries no duration, so a default since value still gives a full line.
    r.loud = Loud{Loud::Kind::stoppedWithOpenHigh, {}};
    EXPECT_EQ(Face::loudLine(r, kNow, english()),
              "The agent stopped with this HIGH still open. Its orchestrator was told.");

    // The default stage gives no answer line. Acknowledged with no ackReason shows a dash in place
    // of the reason.
    EXPECT_EQ(Face::answerLine(r, english()), std::nullopt);
    r.stage = Stage::acknowledged;
    EXPECT_EQ(Face::answerLine(r, english()), "Deferred: —");
    r.ackReason = "after the release";
    EXPECT_EQ(Face::answerLine(r, english()), "Deferred: after the release");
    r.stage = Stage::fixed;
    // A fixed stage with nothing recorded shows a dash after "Fixed in", and always adds that no
    // re-review has confirmed it.
    EXPECT_EQ(Face::answerLine(r, english()), "Fixed in — — the agent's word; no re-review has confirmed it yet.");
    EXPECT_EQ(Face::word(Stage::delivered, english()), "Delivered");
}

TEST(DirectiveBoardFace, InkFollowsLoudThenSeverity) {
    Row r = row();
    // Without a loud state the ink follows severity: HIGH is blocked, MED is attention, LOW is
    // unverified.
    EXPECT_EQ(Face::ink(r), StateColor::blocked);
    r.severity = "MED";
    EXPECT_EQ(Face::ink(r), StateColor::attention);
    r.severity = "LOW";
    EXPECT_EQ(Face::ink(r), StateColor::unverified);
    // A loud state takes over from severity: deliveredToNobody turns even a LOW row blocked.
    r.loud = Loud{Loud::Kind::deliveredToNobody, kNow};
    EXPECT_EQ(Face::ink(r), StateColor::blocked);
    r.loud = Loud{Loud::Kind::notReviewing, {}};
    EXPECT_EQ(Face::ink(r), StateColor::unverified);
}

TEST(DirectiveBoardSnapshot, UnchangedBoardRepublishesOnlyAfterFiftyFiveSeconds) {
    // Nothing published yet always publishes. Identical content is held back at 30 s but sent at
    // 60 s. Changed rows or a new director outcome publish at once, even one second later.
    const DirectiveBoardSnapshot first{Rows{}, std::nullopt, kNow};
    EXPECT_TRUE(DirectiveBoardSnapshot::shouldPublish(std::nullopt, first));
    EXPECT_FALSE(DirectiveBoardSnapshot::shouldPublish(first, {Rows{}, std::nullopt, kNow + std::chrono::seconds(30)}));
    EXPECT_TRUE(DirectiveBoardSnapshot::shouldPublish(first, {Rows{}, std::nullopt, kNow + std::chrono::seconds(60)}));
    EXPECT_TRUE(
        DirectiveBoardSnapshot::shouldPublish(first, {Rows{{row()}}, std::nullopt, kNow + std::chrono::seconds(1)}));
    EXPECT_TRUE(DirectiveBoardSnapshot::shouldPublish(
        first, {Rows{}, AutonomousDirector::Outcome{AutonomousDirector::Report{}}, kNow + std::chrono::seconds(1)}));
}

TEST(DirectiveBoardFace, StageTrackOfADeliveredRow) {
    using Face::Dot;
    // For a delivered row, the first two stages are reached, the next two pending, and the fifth
    // is shown as not measured.
    const Dot dots[] = {Dot::reached, Dot::reached, Dot::pending, Dot::pending, Dot::notMeasured};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Face::dot(Stage::delivered, kStages[i]), dots[i]) << i;
    // A connector is lit only when the stage it leaves from lies before the current stage; the
    // current stage's own connector stays dark.
    EXPECT_TRUE(Face::connectorLit(Stage::delivered, Stage::issued));
    EXPECT_FALSE(Face::connectorLit(Stage::delivered, Stage::delivered));
    EXPECT_FALSE(Face::connectorLit(Stage::issued, Stage::issued));
    EXPECT_EQ(Face::trackLabel(Stage::delivered, english()), "Delivered, Verified: not measured yet");
}
