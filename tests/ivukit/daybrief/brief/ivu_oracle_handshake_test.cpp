/*
 * Tests the handshake that turns directive board rows into oracle observations and answers each
 * observation with an action plus a line key and arguments. Only open radar rows become
 * observations, their titles decide the read, and the lane, or the repo root when the lane is
 * empty, becomes the subject. A table pins each combination of subject, read and raised flag to
 * its response, and the reason names are checked to convert both ways exactly.
 */
#include "ivukit/daybrief/brief/ivu_oracle_handshake.h"

#include <gtest/gtest.h>

#include "qevkit/foundation/l10n/l10n.h"

namespace {

using ivukit::IvuOracleAction;
using ivukit::OracleObservation;
namespace Handshake = ivukit::IvuOracleHandshake;
using Read = OracleObservation::Read::Kind;

// Every row gets the same repo root so the empty-lane case has something to fall back to; the
// stage defaults to issued.
qevkit::DirectiveBoard::Row oracleRow(std::string id, std::string kind, std::string title, std::string lane,
                                      qevkit::DirectiveBoard::Stage stage = qevkit::DirectiveBoard::Stage::issued) {
    qevkit::DirectiveBoard::Row row;
    row.id = std::move(id);
    row.kind = std::move(kind);
    row.title = std::move(title);
    row.lane = std::move(lane);
    row.repoRoot = "/work/repo";
    row.stage = stage;
    return row;
}

}  // namespace

TEST(IvuOracleHandshake, OnlyOpenRadarRowsBecomeObservationsAndTheirTitlesDecideTheRead) {
    using Stage = qevkit::DirectiveBoard::Stage;
    // Empty input, a fix row, and radar rows already acknowledged or fixed all yield no
    // observations.
    EXPECT_TRUE(Handshake::observations({}).empty());
    EXPECT_TRUE(Handshake::observations({oracleRow("a", "fix", "loop", "l"),
                                         oracleRow("b", "radar", "loop", "l", Stage::acknowledged),
                                         oracleRow("c", "radar", "loop", "l", Stage::fixed)})
                    .empty());

    // Title keys, English wording and a plain loop phrase all read as looping, an upper-case key
    // included; both stuck forms read as stuck.
    const struct {
        const char* title;
        Read read;
    } titles[] = {
        {"radar.title.looping.same_edit", Read::looping},
        {"radar.title.looping.same_failure", Read::looping},
        {"Radar: the same call keeps failing the same way", Read::looping},
        {"Radar: the same edit keeps being applied", Read::looping},
        {"STUCK IN A LOOP", Read::looping},
        {"RADAR.TITLE.LOOPING", Read::looping},  // only through its lower case
        {"radar.title.stuck", Read::stuck},
        {"Radar: no progress for a while", Read::stuck},
    };
    for (const auto& t : titles) {
        // Each observation carries the row id as its only evidence and is marked as already
        // raised, because the row is itself a directive.
        const auto observed = Handshake::observations({oracleRow("vld-1", "radar", t.title, "alpha")});
        ASSERT_EQ(observed.size(), 1u) << t.title;
        EXPECT_EQ(observed[0].read.kind, t.read) << t.title;
        EXPECT_EQ(observed[0].evidence, std::vector<std::string>{"vld-1"});
        EXPECT_TRUE(observed[0].directiveAlreadyRaised);
        EXPECT_EQ(observed[0].subject, OracleObservation::Subject{OracleObservation::Agent{"alpha"}});
    }
    // A delivered row still counts as open, and with an empty lane the repo root names the agent.
    const auto rootOnly = Handshake::observations({oracleRow("vld-2", "radar", "x", "", Stage::delivered)});
    ASSERT_EQ(rootOnly.size(), 1u);
    EXPECT_EQ(rootOnly[0].subject, OracleObservation::Subject{OracleObservation::Agent{"/work/repo"}});
}

TEST(IvuOracleHandshake, ResponsesFollowTheTable) {
    using A = IvuOracleAction;
    const OracleObservation::Agent lane{"alpha"};
    // A person is told to the owner in both cases shown. A looping lane is told to the owner when
    // already raised and sent a close-out otherwise, and stuck is told to the owner. Strain, and
    // done without evidence with no count, are unmeasured; a count of 2 is below the line, while
    // from 3 a directive is raised with the count as an argument, whether raised or not.
    const struct {
        OracleObservation::Subject subject;
        OracleObservation::Read read;
        bool raised;
        A action;
        const char* key;
        std::map<std::string, std::string> args;
    } cases[] = {
        {OracleObservation::Person{"Rin"},
         {Read::looping},
         false,
         {A::Kind::tellOwner},
         "qev.ivu.oracle.person",
         {{"name", "Rin"}}},
        {OracleObservation::Person{"Rin"},
         {Read::strain},
         true,
         {A::Kind::tellOwner},
         "qev.ivu.oracle.person",
         {{"name", "Rin"}}},
        {lane, {Read::looping}, true, {A::Kind::tellOwner}, "qev.ivu.oracle.looping", {{"lane", "alpha"}}},
        {lane, {Read::looping}, false, {A::Kind::sendCloseOut}, "qev.ivu.oracle.closeOut", {{"lane", "alpha"}}},
        {lane, {Read::stuck}, false, {A::Kind::tellOwner}, "qev.ivu.oracle.stuck", {{"lane", "alpha"}}},
        {lane,
         {Read::strain},
         false,
         {A::Kind::nothing, A::Why::unmeasured},
         "qev.ivu.oracle.unmeasured",
         {{"lane", "alpha"}}},
        {lane,
         {Read::doneWithoutEvidence},
         false,
         {A::Kind::nothing, A::Why::unmeasured},
         "qev.ivu.oracle.unmeasured",
         {{"lane", "alpha"}}},
        {lane,
         {Read::doneWithoutEvidence, 2},
         false,
         {A::Kind::nothing, A::Why::belowLine},
         "qev.ivu.oracle.belowLine",
         {{"lane", "alpha"}}},
        {lane,
         {Read::doneWithoutEvidence, 3},
         true,
         {A::Kind::raiseDirective},
         "qev.ivu.oracle.noEvidence",
         {{"lane", "alpha"}, {"count", "3"}}},
        {lane,
         {Read::doneWithoutEvidence, 1000},
         false,
         {A::Kind::raiseDirective},
         "qev.ivu.oracle.noEvidence",
         {{"lane", "alpha"}, {"count", "1000"}}},
    };
    for (const auto& c : cases) {
        // The observation is echoed back unchanged in the response.
        const OracleObservation o{c.subject, c.read, {"e"}, c.raised};
        const auto response = Handshake::respond(o);
        EXPECT_EQ(response.observation, o);
        EXPECT_EQ(response.action, c.action) << c.key;
        EXPECT_EQ(response.lineKey, c.key);
        EXPECT_EQ(response.lineArgs, c.args) << c.key;
    }
    // The line fills its arguments into the English wording, and here 1000 appears ungrouped,
    // unlike the day brief's counts.
    const auto thousand = Handshake::respond({lane, {Read::doneWithoutEvidence, 1000}, {}, false});
    EXPECT_EQ(thousand.line(qevkit::L10n::shared()),
              "alpha has reported done 1000 times without evidence. I'm asking it for the evidence.");
}

TEST(IvuOracleHandshake, ReasonsReadOnlyTheirOwnNames) {
    EXPECT_EQ(IvuOracleAction::whyNamed("belowLine"), IvuOracleAction::Why::belowLine);
    EXPECT_EQ(IvuOracleAction::whyNamed("unmeasured"), IvuOracleAction::Why::unmeasured);
    // Names must match exactly: empty text, a different case, a trailing space and an action
    // kind's name all give nothing.
    for (const char* other : {"", "BelowLine", "unmeasured ", "nothing"})
        EXPECT_FALSE(IvuOracleAction::whyNamed(other)) << other;
    EXPECT_EQ(IvuOracleAction::nameOf(IvuOracleAction::Why::belowLine), "belowLine");
}
