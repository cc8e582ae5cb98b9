/*
 * Drives the onboarding flow model through a fixture host and checks what each step leaves on disk
 * and in the host: the progress gate file, the company profile, the saved crew, watched folders
 * and the engine choice. Each check builds a fresh fixture and model, then uses reopen or
 * flowWalkTo to reach a scene before calling goContinue, back, skip or the crew set-aside steps. A
 * failed save does not stop the walk; it shows up as an entry in notices().
 */
#include "qevkit/onboarding/flow/onboarding_flow_model.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/onboarding/onboarding_fixture_host.h"

namespace qevkit::onboarding {
namespace {

namespace fs = std::filesystem;
using S = OnboardingScene;
using Phase = OnboardingFlowModel::Phase;
using FaceKind = crew::VeruruRizuVized::Face::Kind;

// Looked up through the shared table, so the expected notice follows whatever text the key holds.
std::string flowNotSaved() { return L10n::shared().t("qev.onboard.notice.notSaved"); }

// Opens a flow and walks it to `scene` with the company answered.
void flowWalkTo(OnboardingFlowModel& m, S scene) {
    // The company answers go in first because the company scene does not advance on a blank name,
    // which would keep the loop below spinning forever.
    m.reopen();
    auto a = m.answers();
    a.companyName = "Acme";
    a.whatYouBuild = "tools for builders";
    m.setAnswers(a);
    while (m.scene() != scene) m.goContinue();
}

TEST(OnboardingFlowModelTest, LaunchDecisions) {
    struct Case {
        const char* name;
        std::optional<std::string> progressFile;
        Phase phase;
        S scene;
    };
    const std::string head = R"({"schema":"vl.onboarding-progress/1",)";
    const std::vector<Case> cases = {
        {"first launch", std::nullopt, Phase::scene, S::welcome},
        {"in progress at reviews", head + R"("state":"inProgress","scene":"reviews"})", Phase::scene, S::reviews},
        {"skipped", head + R"("state":"skipped","scene":"company"})", Phase::hidden, S::welcome},
        {"finished", head + R"("state":"finished"})", Phase::hidden, S::welcome},
        {"unreadable", "garbage", Phase::hidden, S::welcome},
    };
    for (const Case& c : cases) {
        testsupport::OnboardingFixtureHost fixture;
        OnboardingFlowModel m(fixture.make());
        // The support folder is emptied, so a case starts with no progress file unless it writes
        // one.
        fs::remove_all(fixture.support);
        if (c.progressFile) testsupport::writeFile(m.host().gate.path(), *c.progressFile);
        // No file means a first launch at welcome, and inProgress resumes at its stored scene.
        // Skipped, finished and unreadable files all keep the flow hidden.
        m.presentIfNeeded();
        EXPECT_EQ(m.phase(), c.phase) << c.name;
        if (c.phase == Phase::scene) {
            EXPECT_EQ(m.scene(), c.scene) << c.name;
        }
        if (!c.progressFile) {
            EXPECT_EQ(m.answers().crewSize, 10);
            EXPECT_EQ(m.answers().language, LanguageSetting::Selection::matchThisMac());
            EXPECT_EQ(m.answers().engine, OnboardingEngine::local);
            // Continuing from welcome is what first writes the gate, recording progress at
            // company.
            m.goContinue();
            EXPECT_EQ(m.host().gate.read(), OnboardingProgress::inProgress(S::company));
        }
        if (c.progressFile) {
            // presentIfNeeded leaves each existing file byte for byte as it was, the unreadable
            // one included.
            EXPECT_EQ(testsupport::readFile(m.host().gate.path()), *c.progressFile) << c.name;
        }
    }
}

TEST(OnboardingFlowModelTest, CompanyAnswers) {
    testsupport::OnboardingFixtureHost fixture;
    OnboardingFlowModel m(fixture.make());
    m.reopen(S::company);
    auto a = m.answers();
    a.companyName = "   ";
    a.whatYouBuild = "tools";
    m.setAnswers(a);
    // A name of only spaces blocks the step: the scene stays put and no profile file appears.
    m.goContinue();
    EXPECT_EQ(m.scene(), S::company);
    EXPECT_FALSE(fs::exists(m.host().profile.path()));

    a.companyName = "  Acme \n";
    m.setAnswers(a);
    m.goContinue();
    // The name is trimmed before saving, and no crew size is recorded at this step.
    EXPECT_EQ(m.scene(), S::projects);
    auto json = nlohmann::json::parse(testsupport::readFile(m.host().profile.path()));
    EXPECT_EQ(json["companyName"], "Acme");
    EXPECT_EQ(json["whatYouBuild"], "tools");
    EXPECT_FALSE(json.contains("requestedCrewSize"));

    // Twice without a change writes once.
    fs::remove(m.host().profile.path());
    // The profile is deleted first so that any rewrite would show. Going back and continuing with
    // the same answers writes nothing.
    m.back();
    m.goContinue();
    EXPECT_FALSE(fs::exists(m.host().profile.path()));

    // A name over 80 characters is not saved, and tried again.
    m.back();
    a = m.answers();
    a.companyName = std::string(81, 'n');
    m.setAnswers(a);
    // An 81-character name fails to save, yet the flow still moves on with one notice. Going back
    // and continuing tries the save again, which adds a second notice and still writes no file.
    m.goContinue();
    EXPECT_EQ(m.notices(), std::vector<std::string>{flowNotSaved()});
    EXPECT_EQ(m.scene(), S::projects);
    m.back();
    m.goContinue();
    EXPECT_EQ(m.notices().size(), 2u);
    EXPECT_FALSE(fs::exists(m.host().profile.path()));
}

TEST(OnboardingFlowModelTest, WatchedFoldersReachTheHostOnce) {
    testsupport::OnboardingFixtureHost fixture;
    fixture.projectRows =
        std::vector<OnboardingProject>{{"/p/a", "a", false, std::nullopt}, {"/p/b", "b", true, std::nullopt}};
    OnboardingFlowModel m(fixture.make());
    flowWalkTo(m, S::projects);
    m.toggleWatch("/p/a");
    m.toggleWatch("/p/b");
    m.goContinue();
    m.back();
    m.toggleWatch("/p/a");
    m.goContinue();
    m.back();
    m.toggleWatch("/p/a");
    m.goContinue();
    // fixture.watched records each folder handed to the host. /p/a, switched on, off and on again
    // across three continues, appears once; /p/b, toggled once, never appears.
    EXPECT_EQ(fixture.watched, std::vector<std::string>{"/p/a"});
}

TEST(OnboardingFlowModelTest, CrewDraftAndSave) {
    testsupport::OnboardingFixtureHost fixture;
    OnboardingFlowModel m(fixture.make());
    flowWalkTo(m, S::crew);
    const auto face = m.crewDraft();
    ASSERT_EQ(face.kind, FaceKind::drafted);
    EXPECT_EQ(face.draft.crew.seats.size(), 10u);
    EXPECT_FALSE(face.fromDisk);
    // With the same answers the draft comes out equal, so it can be compared with the saved crew
    // later.
    EXPECT_EQ(m.crewDraft(), face);  // the same inputs draft the same crew
    // Crew is the last scene, so continuing moves to finishing. It writes the crew, the profile's
    // crew size and a finished gate.
    m.goContinue();
    EXPECT_EQ(m.phase(), Phase::finishing);
    EXPECT_TRUE(m.notices().empty());
    const crew::CrewStore store = m.host().crew();
    EXPECT_EQ(store.path(), fixture.support + "/crew/crew.json");
    EXPECT_EQ(store.load(), face.draft.crew);
    // The requested size is written even though the user kept 10.
    EXPECT_EQ(m.host().profile.load()->requestedCrewSize, 10);
    EXPECT_EQ(m.host().gate.read(), OnboardingProgress::finished());

    // Reopened over the crew on disk: its own size shows it unchanged,
    // another size resized, and after a reroll a fresh draft.
    m.reopen(S::crew);
    EXPECT_EQ(m.crewDraft().fromDisk, true);
    EXPECT_EQ(m.crewDraft().draft.crew, face.draft.crew);
    auto a = m.answers();
    a.crewSize = 20;
    m.setAnswers(a);
    EXPECT_TRUE(m.crewDraft().fromDisk);
    // Asking for 20 over a saved crew of 10 still reads from disk, and its counts keep all 10
    // existing seats.
    EXPECT_EQ(m.crewDraft().draft.counts.kept, 10);
    m.rerollCrew();
    EXPECT_FALSE(m.crewDraft().fromDisk);
}

// A saved crew file outranks the profile: the profile's 20 sizes the draft until a thirty-seat
// crew is saved, and after that reopening reads 30.
TEST(OnboardingFlowModelTest, CrewSizeFromProfileAndFile) {
    testsupport::OnboardingFixtureHost fixture;
    OnboardingFlowModel m(fixture.make());
    crew::CompanyProfile p;
    p.companyName = "Acme";
    p.whatYouBuild = "tools";
    p.requestedCrewSize = 20;
    ASSERT_TRUE(m.host().profile.merge(p, "t", testsupport::kNow));
    m.reopen(S::crew);
    EXPECT_EQ(m.answers().crewSize, 20);
    EXPECT_EQ(m.crewDraft().draft.crew.seats.size(), 20u);
    const auto thirty =
        crew::RivuveRizare::draft({"Acme", "tools"}, crew::CrewSize::thirty, 0, crew::CrewNameBank::standard());
    ASSERT_TRUE(m.host().crew().save(thirty.crew, crew::CrewStore::Writer::oracle, testsupport::kNow));
    m.reopen(S::crew);
    EXPECT_EQ(m.answers().crewSize, 30);
}

TEST(OnboardingFlowModelTest, ACrewChangedElsewhereIsNotWrittenOver) {
    testsupport::OnboardingFixtureHost fixture;
    OnboardingFlowModel m(fixture.make());
    flowWalkTo(m, S::crew);
    const auto other =
        crew::RivuveRizare::draft({"Other", "x"}, crew::CrewSize::ten, 5, crew::CrewNameBank::standard());
    // Another writer saves a crew after the draft was shown. Continuing must detect the change,
    // keep that crew's bytes and show it through crewReading.
    ASSERT_TRUE(m.host().crew().save(other.crew, crew::CrewStore::Writer::owner, testsupport::kNow));
    const std::string bytes = testsupport::readFile(m.host().crew().path());
    m.goContinue();
    ASSERT_EQ(m.notices().size(), 1u);
    EXPECT_NE(m.notices()[0].find("Your Crew changed somewhere else"), std::string::npos);
    EXPECT_NE(m.notices()[0].find("Go back to Your Crew"), std::string::npos);
    EXPECT_EQ(testsupport::readFile(m.host().crew().path()), bytes);
    EXPECT_EQ(m.crewReading().crew, other.crew);
}

TEST(OnboardingFlowModelTest, AnUnreadableCrewIsSetAsideOnlyAfterConfirmation) {
    testsupport::OnboardingFixtureHost fixture;
    OnboardingFlowModel m(fixture.make());
    testsupport::writeFile(fixture.support + "/crew/crew.json", "garbage");
    flowWalkTo(m, S::crew);
    EXPECT_EQ(m.crewDraft().kind, FaceKind::unreadable);
    // Confirming without a request first does nothing, and the state stays idle.
    m.confirmCrewSetAside(testsupport::kNow);
    EXPECT_EQ(m.crewSetAside().kind, OnboardingFlowModel::CrewSetAside::Kind::idle);
    m.goContinue();  // saves nothing over it
    EXPECT_EQ(testsupport::readFile(fixture.support + "/crew/crew.json"), "garbage");
    m.reopen(S::crew);
    m.requestCrewSetAside();
    // Cancelling a request returns to idle.
    m.cancelCrewSetAside();
    EXPECT_EQ(m.crewSetAside().kind, OnboardingFlowModel::CrewSetAside::Kind::idle);
    m.requestCrewSetAside();
    // Only a request followed by a confirm moves the file aside, under a name stamped with kNow in
    // UTC. The crew then reads as absent, and the kept copy holds the original bytes.
    m.confirmCrewSetAside(testsupport::kNow);
    EXPECT_EQ(m.crewSetAside().kind, OnboardingFlowModel::CrewSetAside::Kind::keptAs);
    EXPECT_EQ(m.crewSetAside().keptAs, "crew.json.set-aside-20270115-080000Z");
    EXPECT_EQ(m.crewReading().kind, crew::CrewStore::Reading::Kind::absent);
    EXPECT_EQ(testsupport::readFile(fixture.support + "/crew/" + m.crewSetAside().keptAs), "garbage");
}

TEST(OnboardingFlowModelTest, SkipFinishAndEngine) {
    testsupport::OnboardingFixtureHost fixture;
    OnboardingFlowModel m(fixture.make());
    flowWalkTo(m, S::reviews);
    auto a = m.answers();
    a.engine = OnboardingEngine::ownKey;
    m.setAnswers(a);
    m.goContinue();
    // The fixture's engine port is an OnboardingEngineStore, so the cast reaches its own-key
    // state.
    auto* engine = static_cast<OnboardingEngineStore*>(m.host().engine.get());
    EXPECT_TRUE(engine->wantsOwnKey());
    // Closing the welcome after an own-key choice opens settings once.
    engine->welcomeClosed();
    EXPECT_EQ(fixture.settingsOpened.size(), 1u);
    // Skipping from the scene after reviews records the skip at ivu and hides the flow, and
    // presentIfNeeded keeps it hidden.
    m.skip();
    EXPECT_EQ(m.phase(), Phase::hidden);
    EXPECT_EQ(m.host().gate.read(), OnboardingProgress::skipped(S::ivu));
    m.presentIfNeeded();
    EXPECT_EQ(m.phase(), Phase::hidden);

    // An unreadable progress file: the end is still reached, with the notice.
    testsupport::writeFile(m.host().gate.path(), "garbage");
    flowWalkTo(m, S::crew);
    m.goContinue();
    EXPECT_EQ(m.phase(), Phase::finishing);
    EXPECT_EQ(m.notices().back(), flowNotSaved());
    EXPECT_EQ(testsupport::readFile(m.host().gate.path()), "garbage");
    // finishNow takes the flow from finishing to hidden.
    m.finishNow();
    EXPECT_EQ(m.phase(), Phase::hidden);
}

// A port whose record fails, as a settings file that cannot be written
// does: the choice is not recorded and the flow says so.
class FailingEnginePort final : public OnboardingEnginePort {
public:
    // Reports ownKey, so a local pick counts as a change that must be recorded.
    OnboardingEngine current() const override { return OnboardingEngine::ownKey; }
    // Counts every attempt and always fails with a refusedUnreadable error.
    std::expected<void, SharedSettings::WriteError> choose(OnboardingEngine) override {
        ++calls;
        return std::unexpected(SharedSettings::WriteError{SharedSettings::WriteError::Kind::refusedUnreadable, "x"});
    }
    int calls = 0;
};

TEST(OnboardingFlowModelTest, AnEngineChoiceNotRecordedIsTriedAgain) {
    testsupport::OnboardingFixtureHost fixture;
    auto host = fixture.make();
    auto port = std::make_shared<FailingEnginePort>();
    host.engine = port;
    OnboardingFlowModel m(std::move(host));
    flowWalkTo(m, S::reviews);
    auto a = m.answers();
    a.engine = OnboardingEngine::local;
    m.setAnswers(a);
    m.goContinue();
    m.back();
    m.goContinue();
    // The first choice was never recorded, so the second continue calls choose again, and each
    // failure adds one notSaved notice.
    EXPECT_EQ(port->calls, 2);
    EXPECT_EQ(m.notices(), (std::vector<std::string>{flowNotSaved(), flowNotSaved()}));
}

}  // namespace
}  // namespace qevkit::onboarding
