// The bylaw screen's plain model: the feedback line on the manual clock, the
// guarded pane switch, the confirmations, install, repair and the pull.
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/core/scheduler.h"
#include "support/test_env.h"
#include "vantorel/screens/bylaw/bylaw_screen_model.h"

namespace {

namespace fs = std::filesystem;
using qevkit::BylawFeedback;
using qevkit::BylawInstallTarget;
using vantorel::BylawScreenModel;
using Pane = BylawScreenModel::Pane;

// The Screen fixture wires a BylawScreenModel to in-memory defaults, the test environment's home
// and support folders, and a manual clock and scheduler. Timers fire only when the test advances
// the scheduler. Copies and published reach snapshots are recorded in the vectors. The repull flag
// is a plain bool that the model reads through needsRepull and clears through clearRepull.
struct Screen {
    qevkit::BylawPlaces places{testsupport::TestEnv::current().home,
                               testsupport::TestEnv::current().paths.supportFolder};
    qevkit::InMemoryDefaults defaults;
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    qevkit::ManualScheduler scheduler{clock};
    std::vector<std::string> copied;
    std::vector<qevkit::BylawReachSnapshot> published;
    bool repull = true;
    std::unique_ptr<BylawScreenModel> model;

    // adjust runs after the default hooks are set and before the model is built, so a test can
    // replace hooks such as endpoint, runPull, runReach, credentials, client or diagnostics.
    explicit Screen(std::function<void(vantorel::BylawScreenParts&)> adjust = {}) {
        vantorel::BylawScreenParts parts{qevkit::BylawService::DocumentStore::over(defaults, places, clock), scheduler};
        parts.copy = [this](const std::string& text) { copied.push_back(text); };
        parts.publish = [this](const qevkit::BylawReachSnapshot& r) { published.push_back(r); };
        parts.needsRepull = [this] { return repull; };
        parts.clearRepull = [this] { repull = false; };
        if (adjust) adjust(parts);
        // The hooks capture this, so a Screen must stay where it was built for as long as its
        // model lives.
        model = std::make_unique<BylawScreenModel>(std::move(parts));
    }
    BylawScreenModel& m() { return *model; }
};

// Before appear() nothing is measured and the primary action is verify. appear() publishes one
// reach snapshot. A second appear() on the same model publishes nothing more.
TEST(BylawScreenModel, AFreshScreenIsNotMeasuredUntilItAppears) {
    Screen s;
    EXPECT_EQ(s.m().pane(), Pane::reach);
    EXPECT_EQ(s.m().badgeText(), "not measured");
    EXPECT_EQ(s.m().primaryAction().kind, qevkit::BylawPrimaryAction::Kind::verify);
    s.m().appear();
    ASSERT_EQ(s.published.size(), 1u);
    EXPECT_EQ(s.m().reach().need(), 2);  // the mirror and AGENTS.md
    EXPECT_EQ(s.m().badgeText(), "0/2 current");
    s.m().appear();  // once per screen
    EXPECT_EQ(s.published.size(), 1u);
}

// A success line clears six seconds after it is shown, and each show gets a fresh id. The first
// "first" at t=0 has a timer due at t=6. That timer finds the id of the line shown at t=3 and
// leaves it alone. The second line then clears at t=9.
TEST(BylawScreenModel, SuccessLinesClearAfterSixSecondsFailureLinesStay) {
    Screen s;
    s.m().show(BylawFeedback::Kind::success, "first");
    s.scheduler.advance(std::chrono::seconds(3));
    s.m().show(BylawFeedback::Kind::success, "first");  // same text, new line
    s.scheduler.advance(std::chrono::seconds(3));
    ASSERT_TRUE(s.m().feedback());  // the first line's timer found another id
    s.scheduler.advance(std::chrono::seconds(3));
    EXPECT_FALSE(s.m().feedback());

    // A failure line replaces the success line. The success line's timer does not clear it: ten
    // seconds later "bad" is still shown, and only dismissFeedback removes it.
    s.m().show(BylawFeedback::Kind::success, "ok");
    s.m().show(BylawFeedback::Kind::failure, "bad");
    s.scheduler.advance(std::chrono::seconds(10));
    ASSERT_TRUE(s.m().feedback());
    EXPECT_EQ(s.m().feedback()->text, "bad");
    s.m().dismissFeedback();
    EXPECT_FALSE(s.m().feedback());
}

// Pane changes go through requestPane. While the device document has unsaved edits, the pane stays
// put and the request is held as pendingPane until answerUnsaved.
TEST(BylawScreenModel, LeavingUnsavedDeviceEditsAsksFirst) {
    Screen s;
    s.m().appear();
    s.m().requestPane(Pane::effective);
    s.m().requestPane(Pane::doctor);
    EXPECT_EQ(s.m().pane(), Pane::doctor);  // nothing changed: no question
    s.m().requestPane(Pane::effective);
    s.m().editBody("Edited law.");
    EXPECT_TRUE(s.m().isDeviceDirty());
    s.m().requestPane(Pane::reach);
    EXPECT_EQ(s.m().pane(), Pane::effective);
    EXPECT_EQ(s.m().pendingPane(), Pane::reach);
    // keepEditing keeps both the current pane and the edits, and it drops the held request. Asking
    // for the reach pane again therefore brings the question back.
    s.m().answerUnsaved(BylawScreenModel::UnsavedAnswer::keepEditing);
    EXPECT_EQ(s.m().pane(), Pane::effective);
    EXPECT_TRUE(s.m().isDeviceDirty());
    s.m().requestPane(Pane::reach);
    // discard moves to the held pane and throws the working edits away.
    s.m().answerUnsaved(BylawScreenModel::UnsavedAnswer::discard);
    EXPECT_EQ(s.m().pane(), Pane::reach);
    EXPECT_FALSE(s.m().isDeviceDirty());

    // Only targets, crew and time differ: not dirty.
    s.m().setTargetEnabled(BylawInstallTarget::grokInstructionsHome, false);
    EXPECT_FALSE(s.m().isDeviceDirty());
    // Switching a target off first asks for confirmation. answerDisable(false) leaves the target
    // enabled.
    s.m().answerDisable(false);  // "Keep it on"
    EXPECT_TRUE(s.m().doc().isEnabled(BylawInstallTarget::grokInstructionsHome));
}

// answerReset(true) loads the default template into the working document as unsaved edits. It does
// not write the store: discarding on a pane change brings back the saved body "Mine.".
TEST(BylawScreenModel, ResetThenDiscardBringsTheSavedDocumentBack) {
    Screen s;
    s.m().appear();
    s.m().editBody("Mine.");
    s.m().save();
    EXPECT_EQ(s.m().feedback()->text, "Saved. Install to push it to your tools.");
    s.m().askReset();
    EXPECT_TRUE(s.m().confirmReset());
    s.m().answerReset(true);
    EXPECT_FALSE(s.m().confirmReset());
    EXPECT_TRUE(s.m().isDeviceDirty());
    EXPECT_EQ(s.m().feedback()->text, "Default template loaded. Save, then install to push it.");
    // The first request is made while dirty, so it is held. The discard answer then drops the
    // reset template whichever pane is taken.
    s.m().requestPane(Pane::effective);
    s.m().requestPane(Pane::doctor);
    s.m().answerUnsaved(BylawScreenModel::UnsavedAnswer::discard);
    EXPECT_EQ(s.m().doc().bodyMarkdown, "Mine.");
}

// Confirming a target off commits the document with that target disabled. The pending body edit is
// saved along with it. The reach row at index 2 then reads disabledByOperator.
TEST(BylawScreenModel, TurningATargetOffRemovesEveryOccurrenceAndSavesPendingEdits) {
    Screen s;
    s.m().appear();
    s.m().editBody("Pending.");
    // Enabling a target that is already on asks nothing, so only the next line's off request sets
    // pendingDisable.
    s.m().setTargetEnabled(BylawInstallTarget::agentsMdHome, true);  // already on: nothing
    s.m().setTargetEnabled(BylawInstallTarget::agentsMdHome, false);
    EXPECT_EQ(s.m().pendingDisable(), BylawInstallTarget::agentsMdHome);
    s.m().answerDisable(true);
    // Reloading through a fresh store over the same defaults and places shows what was committed,
    // not the model's working copy.
    const qevkit::BylawDocument stored =
        qevkit::BylawService::loadDocument(qevkit::BylawService::DocumentStore::over(s.defaults, s.places, s.clock));
    EXPECT_FALSE(stored.isEnabled(BylawInstallTarget::agentsMdHome));
    EXPECT_EQ(stored.bodyMarkdown, "Pending.");
    EXPECT_EQ(s.m().reach().rows[2].reach, qevkit::BylawReachRow::Reach::disabledByOperator);
}

// With a .claude folder in the test home, three targets can be installed. The primary action is
// therefore install, and running it writes all three. The preview candidate is agentsMdHome.
TEST(BylawScreenModel, InstallAllRepairAndInstallOneReportInOneLine) {
    Screen s;
    fs::create_directories(s.places.home + "/.claude");
    s.m().appear();
    EXPECT_EQ(s.m().primaryAction().kind, qevkit::BylawPrimaryAction::Kind::install);
    EXPECT_EQ(s.m().previewCandidate(), BylawInstallTarget::agentsMdHome);
    s.m().runPrimary();
    EXPECT_EQ(s.m().feedback()->text,
              "Wrote to 3 of 3 tools. Start a new agent session so the tool reloads its instructions.");
    EXPECT_EQ(s.m().badgeText(), "3/3 current");
    EXPECT_TRUE(vantorel::BylawScreenModel::Pane::reach == s.m().pane());

    s.m().runPrimary();  // verify
    // When every target is already current, repair writes nothing and says so.
    s.m().repair();
    EXPECT_EQ(s.m().feedback()->text, "Nothing needed repairing.");

    // A marker block with the version "1" and a 64-character hash is written into the claudeGlobal
    // file. refreshReach then measures that file as drifted, and the primary action becomes a
    // one-target repair.
    testsupport::writeFile(s.places.resolvedPath(BylawInstallTarget::claudeGlobal),
                           qevkit::BylawService::markerBlock("old", "1", std::string(64, 'f')));
    s.m().refreshReach();
    EXPECT_EQ(s.m().primaryAction().title, "Repair 1 drifted");
    s.m().runPrimary();
    EXPECT_EQ(s.m().feedback()->text,
              "Repaired 1 target. Start a new agent session so the tool reloads its instructions.");

    // A refused file: the failure line names the path and the reason.
    const std::string claude = s.places.resolvedPath(BylawInstallTarget::claudeGlobal);
    fs::remove(claude);
    // The file is replaced with bytes that the install refuses, as the expected message says, and
    // it is left unchanged. installAll then reports 2 of 3 written and names the target that
    // failed.
    testsupport::writeFile(claude, "\xff\xfe");
    s.m().installOne(BylawInstallTarget::claudeGlobal);
    EXPECT_EQ(s.m().feedback()->kind, BylawFeedback::Kind::failure);
    EXPECT_EQ(s.m().feedback()->text, "Could not write " + claude + " — left unchanged: it is not UTF-8 text");
    s.m().installAll();
    EXPECT_EQ(s.m().feedback()->text, "Wrote to 2 of 3 tools · 1 failed: Claude Code");
}

// The preview is built from the unsaved working body. openPreview(nullopt) falls back to the
// preview candidate, agentsMdHome. Each copy goes to the copy hook, so two copies give two
// entries. Installing from the preview closes it and writes the block plus a trailing newline.
TEST(BylawScreenModel, PreviewComposesTheWorkingDocument) {
    Screen s;
    s.m().appear();
    s.m().editBody("Unsaved rule.");
    s.m().openPreview(std::nullopt);
    EXPECT_EQ(s.m().previewTarget(), BylawInstallTarget::agentsMdHome);
    EXPECT_NE(s.m().previewBlock().find("Unsaved rule."), std::string::npos);
    s.m().copyPreviewBlock();
    s.m().copyPreviewBlock();
    EXPECT_EQ(s.copied.size(), 2u);
    EXPECT_EQ(s.m().feedback()->text, "Block copied");
    EXPECT_TRUE(s.m().previewTarget());
    s.m().installFromPreview();
    EXPECT_FALSE(s.m().previewTarget());
    EXPECT_EQ(testsupport::readFile(s.places.resolvedPath(BylawInstallTarget::agentsMdHome)),
              s.m().previewBlock() + "\n");
}

// The effective line reports the device ranking and that auto-repair is on. Blueprint 1 applied to
// the group creates a local group draft with source "blueprint" and marks the device dirty. The
// copied effective hash is 64 characters long. Blueprint 3 applied to the device sets its title
// and expands the editor.
TEST(BylawScreenModel, EffectivePaneBlueprintsAndCopies) {
    Screen s;
    s.m().appear();
    EXPECT_TRUE(s.m().effectiveLine().find("ranks device · auto-repair on") != std::string::npos);
    const auto& blueprints = qevkit::bylawBlueprints();
    s.m().applyBlueprint(blueprints[1], BylawScreenModel::BlueprintTarget::group);
    ASSERT_TRUE(s.m().doc().group);
    EXPECT_EQ(s.m().doc().group->source, "blueprint");
    EXPECT_EQ(s.m().feedback()->text, "Group draft created on this computer — local draft — not published.");
    EXPECT_TRUE(s.m().isDeviceDirty());
    s.m().copyEffectiveHash();
    EXPECT_EQ(s.copied.back().size(), 64u);
    s.m().applyBlueprint(blueprints[3], BylawScreenModel::BlueprintTarget::device);
    EXPECT_EQ(s.m().doc().title, "Core · plan-first only");
    EXPECT_TRUE(s.m().editorExpanded());
}

// There is an endpoint but no credentials hook, so the pull ends at once with the not-enrolled
// failure. The repull flag stays set and the repull banner remains the advisory.
TEST(BylawScreenModel, APullWithoutEnrolmentSaysSoAndChangesNothing) {
    Screen s(
        [](vantorel::BylawScreenParts& parts) { parts.endpoint = [] { return std::string("https://t.example"); }; });
    s.m().appear();
    s.m().pullCloudLayers();
    EXPECT_FALSE(s.m().pullInFlight());
    // The expected Feedback takes the shown line's own id, because ids are fresh for every show.
    // Only kind and text are under test.
    EXPECT_EQ(s.m().feedback(),
              (BylawScreenModel::Feedback{s.m().feedback()->id, BylawFeedback::Kind::failure,
                                          "This computer is not enrolled with a team. Enroll in settings."}));
    EXPECT_TRUE(s.repull);  // only a completed pull clears it
    EXPECT_EQ(s.m().advisory()->objectName, "bylaw-needs-repull-banner");
}

// Handed to a runner, a pull stays in flight until its answer comes back;
// one asked meanwhile starts nothing, and an answer that finds the screen
// gone is dropped.
TEST(BylawScreenModel, APullRunAwayFromTheScreenIsInFlightUntilItsAnswer) {
    // Each pull hands its work and done callbacks to this list instead of running them. The test
    // then decides when the work runs and when its answer is delivered.
    std::vector<std::pair<vantorel::BylawScreenParts::PullWork, vantorel::BylawScreenParts::PullDone>> asked;
    Screen s([&](vantorel::BylawScreenParts& parts) {
        parts.endpoint = [] { return std::string("https://t.example"); };
        parts.runPull = [&](auto work, auto done) { asked.emplace_back(std::move(work), std::move(done)); };
    });
    s.m().appear();
    s.m().pullCloudLayers();
    // A second request while the first is in flight does not reach the runner, and no feedback is
    // shown yet.
    s.m().pullCloudLayers();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(s.m().pullInFlight());
    EXPECT_FALSE(s.m().feedback());
    // Running the work and passing its result to done completes the pull. Without credentials,
    // that answer is the not-enrolled line.
    asked[0].second(asked[0].first());
    EXPECT_FALSE(s.m().pullInFlight());
    EXPECT_EQ(s.m().feedback()->text, "This computer is not enrolled with a team. Enroll in settings.");

    s.m().pullCloudLayers();
    ASSERT_EQ(asked.size(), 2u);
    auto answer = asked[1].first();
    // The model is destroyed before done is called. The call must simply return, and no
    // expectation follows.
    s.model.reset();
    asked[1].second(answer);  // the screen is gone: nothing to reach
}

// Handed to a runner, the reach is measured away from the screen: only the
// newest request's answer is taken, an install's line waits for the reach it
// counts against, and an answer that finds the screen gone is dropped.
TEST(BylawScreenModel, AReachMeasuredAwayFromTheScreenTakesOnlyTheNewestAnswer) {
    // Reach measurements are queued here instead of being run. Each request adds one work/done
    // pair, so the order of the pairs is the order of the requests.
    std::vector<std::pair<vantorel::BylawScreenParts::ReachWork, vantorel::BylawScreenParts::ReachDone>> asked;
    Screen s([&](vantorel::BylawScreenParts& parts) {
        parts.runReach = [&](auto work, auto done) { asked.emplace_back(std::move(work), std::move(done)); };
    });
    fs::create_directories(s.places.home + "/.claude");
    // appear() asks for one reach. Until an answer comes, the badge stays "not measured" and
    // nothing is published.
    s.m().appear();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(s.m().reachInFlight());
    EXPECT_EQ(s.m().badgeText(), "not measured");
    EXPECT_TRUE(s.published.empty());

    // installAll writes the files and then asks for a fresh reach. Its feedback line is held until
    // that reach's answer arrives, so the counts it states match the badge.
    s.m().installAll();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(s.m().feedback());  // the line waits for the reach
    // The older request's work runs now, but its answer is delivered after the newer one.
    auto older = asked[0].first();
    asked[1].second(asked[1].first());
    EXPECT_FALSE(s.m().reachInFlight());
    EXPECT_EQ(s.m().badgeText(), "3/3 current");
    EXPECT_EQ(s.m().feedback()->text,
              "Wrote to 3 of 3 tools. Start a new agent session so the tool reloads its instructions.");
    asked[0].second(older);  // late and older: dropped
    EXPECT_EQ(s.m().badgeText(), "3/3 current");
    EXPECT_EQ(s.published.size(), 1u);

    // A third request is queued. Its answer is then delivered after the model is destroyed, and no
    // snapshot is published.
    s.m().refreshReach();
    ASSERT_EQ(asked.size(), 3u);
    auto answer = asked[2].first();
    s.model.reset();
    asked[2].second(answer);  // the screen is gone
    EXPECT_EQ(s.published.size(), 1u);
}

// The diagnostics text has five lines, one of them empty. The copied count of 4 skips the empty
// one. Without credentials, the vault line reports the computer as not enrolled.
TEST(BylawScreenModel, DiagnosticsCountOnlyNonEmptyLines) {
    Screen s([](vantorel::BylawScreenParts& parts) {
        parts.diagnostics = [] { return std::string("# report\nkey=value\n\n## section\nsecrets=never_included"); };
    });
    s.m().copyDiagnostics();
    EXPECT_EQ(s.m().feedback()->text, "Copied 4 lines · secrets never included");
    EXPECT_EQ(s.m().vaultLine(), "This computer is not enrolled with a team.");
}

// The team cloud at the machine's edge: answers one enterprise layer and
// takes every acknowledgement.
class LayerCloud : public qevkit::TeamCloudBylawClient {
public:
    // Keeps each acknowledgement's hashes in call order, so the test can compare them with the
    // stored document.
    std::vector<qevkit::BylawAckHashes> acks;
    // Returns only an enterprise layer, whose body is "Pulled floor.". The response's other layers
    // are left at their defaults.
    std::expected<qevkit::TeamBylawEffectiveResponse, qevkit::TeamCloudError> fetchBylawEffective(
        const qevkit::TeamDeviceCredentials&) override {
        qevkit::TeamBylawEffectiveResponse response;
        response.enterprise = qevkit::TeamBylawLayerDTO{"enterprise", "3",  "Floor", "Pulled floor.",
                                                        "h",          true, 0,       std::nullopt};
        return response;
    }
    std::expected<void, qevkit::TeamCloudError> ackBylaw(const qevkit::TeamDeviceCredentials&,
                                                         const qevkit::BylawAckHashes& hashes) override {
        acks.push_back(hashes);
        return {};
    }
};

// What is typed while the team cloud answers survives the answer: the layers
// go into the document as it stands then, and the acknowledgement carries
// the hashes of what was committed. An edit made while the acknowledgement
// is under way stays too.
TEST(BylawScreenModel, AnEditMadeDuringAPullSurvivesItsAnswer) {
    std::vector<std::pair<vantorel::BylawScreenParts::PullWork, vantorel::BylawScreenParts::PullDone>> asked;
    auto cloud = std::make_shared<LayerCloud>();
    Screen s([&](vantorel::BylawScreenParts& parts) {
        parts.endpoint = [] { return std::string("https://t.example"); };
        // Returns enrolled credentials for whatever endpoint is asked, so the pull gets as far as
        // the client.
        parts.credentials = [](const std::string& e)
            -> std::expected<std::optional<qevkit::TeamDeviceCredentials>, std::string> {
            return qevkit::TeamDeviceCredentials{.endpoint = e, .teamId = "team-0123456789", .deviceToken = "t"};
        };
        parts.client = cloud;
        parts.runPull = [&](auto work, auto done) { asked.emplace_back(std::move(work), std::move(done)); };
    });
    s.m().appear();
    s.m().pullCloudLayers();
    ASSERT_EQ(asked.size(), 1u);
    auto answer = asked[0].first();  // on the pool
    // The edit lands between the work and its answer. The answer must merge the layers into the
    // document as it stands now, not as it stood when the pull began.
    s.m().editBody("Typed while the cloud answered.");
    asked[0].second(answer);  // back on the screen

    EXPECT_EQ(s.m().doc().bodyMarkdown, "Typed while the cloud answered.");
    ASSERT_TRUE(s.m().doc().enterprise);
    EXPECT_EQ(s.m().doc().enterprise->bodyMarkdown, "Pulled floor.");
    const qevkit::BylawDocument stored =
        qevkit::BylawService::loadDocument(qevkit::BylawService::DocumentStore::over(s.defaults, s.places, s.clock));
    EXPECT_EQ(stored.bodyMarkdown, "Typed while the cloud answered.");
    ASSERT_TRUE(stored.enterprise);
    EXPECT_TRUE(s.m().pullInFlight());  // the acknowledgement is still to come

    // Committing the layers queued a second job through the same runner: the acknowledgement.
    ASSERT_EQ(asked.size(), 2u);
    auto acknowledged = asked[1].first();
    // A second edit made while the acknowledgement is under way must also survive, and it leaves
    // the device dirty.
    s.m().editBody("Typed during the acknowledgement.");
    asked[1].second(acknowledged);
    EXPECT_FALSE(s.m().pullInFlight());
    EXPECT_EQ(s.m().doc().bodyMarkdown, "Typed during the acknowledgement.");
    EXPECT_TRUE(s.m().isDeviceDirty());
    ASSERT_EQ(cloud->acks.size(), 1u);
    // The acknowledged effective hash is composed from the committed document, not from the later
    // edit.
    EXPECT_EQ(cloud->acks[0].effectiveHash, qevkit::BylawService::composeEffective(stored).effectiveHash);
    EXPECT_EQ(s.m().feedback()->text, "Pulled the current Enterprise and Group layers.");
    // Only the completed pull clears the repull flag.
    EXPECT_FALSE(s.repull);

    // A screen closed before the answer still has the layers committed.
    s.m().save();
    s.m().pullCloudLayers();
    ASSERT_EQ(asked.size(), 3u);
    auto late = asked[2].first();
    // The model is gone before the pull's answer. done still commits the layers and queues the
    // acknowledgement, which is why asked grows to 4 and a second ack arrives.
    s.model.reset();
    asked[2].second(late);
    ASSERT_EQ(asked.size(), 4u);
    asked[3].second(asked[3].first());
    EXPECT_EQ(cloud->acks.size(), 2u);
    const qevkit::BylawDocument after =
        qevkit::BylawService::loadDocument(qevkit::BylawService::DocumentStore::over(s.defaults, s.places, s.clock));
    EXPECT_EQ(after.bodyMarkdown, "Typed during the acknowledgement.");
    ASSERT_TRUE(after.enterprise);
}

}  // namespace
