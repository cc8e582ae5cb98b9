// The board model over real crew and profile files in the test's home.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ivukit/crewboard/crew_board_test_support.h"
#include "ivukit/crewboard/model/crew_board_model.h"
#include "qevkit/findings/opening/finding_opener.h"
#include "qevkit/foundation/process/process_runner.h"

namespace ivukit {
namespace {

using qevkit::crew::CompanyRole;
using qevkit::crew::CrewSize;
using qevkit::crew::CrewStore;
using RKind = CrewStore::Reading::Kind;
using Stage = CrewBoardModel::SetAsideStage;

// Fixture that rebuilds the test home's files before building the model, so each test starts from
// known contents. The profile file is removed first so a profile left by an earlier test cannot
// leak in. withCrew chooses whether a drafted ten-seat crew is saved, and withLine chooses whether
// the profile carries its company line, which drafting depends on.
struct ModelHome {
    qevkit::ManualClock clock{testsupport::kNow};
    std::unique_ptr<CrewBoardModel> model;
    // Every property change the model announces, in order, so tests can check both which
    // notifications fired and their sequence.
    std::vector<CrewBoardModel::Property> heard;

    explicit ModelHome(bool withCrew = true, bool withLine = true) {
        std::filesystem::remove(crewboardtest::profileStore().path());
        crewboardtest::writeProfile(withLine);
        if (withCrew) {
            // EXPECT rather than ASSERT because a constructor cannot return early; a failed save
            // is reported and the model is still built over whatever the file holds.
            EXPECT_TRUE(
                crewboardtest::crewStore()
                    .save(crewboardtest::draftedCrew(CrewSize::ten), CrewStore::Writer::oracle, testsupport::kNow)
                    .has_value());
        }
        make();
    }
    // Builds a fresh model over the shared crew and profile stores and this fixture's clock, then
    // attaches a listener that appends to heard. The lambda captures this, so the fixture must
    // outlive the model, which holding it in the unique_ptr member ensures.
    void make() {
        model = std::make_unique<CrewBoardModel>(crewboardtest::crewStore(), crewboardtest::profileStore(), clock);
        model->addListener([this](CrewBoardModel::Property p) { heard.push_back(p); });
    }
    // Assembles the face input from the model's current state on each call, so a reading or
    // kept-as name changed by a set-aside shows up in the next face.
    CrewBoardInput input() const {
        CrewBoardInput in;
        in.reading = model->reading();
        in.storePath = model->store().path();
        in.home = testsupport::TestEnv::current().home;
        in.keptAs = model->keptAsName();
        in.now = clock.now();
        return in;
    }
    // Overwrites the crew file with text that cannot parse as JSON; the model only notices after
    // reload, which is why tests call reload right after.
    void spoil() const { testsupport::writeFile(model->store().path(), "{not json"); }
};

// The folder holding the crew file, where a set-aside copy is expected to land beside it.
std::string modelCrewFolder() {
    return std::filesystem::path(crewboardtest::crewStore().path()).parent_path().string();
}

std::string modelFileBytes(const std::string& path) { return testsupport::readFile(path); }

TEST(CrewBoardModel, StartsFromTheFilesAndDraftsOnlyWithACompanyLine) {
    struct Case {
        const char* name;
        bool crew, profile, line;
        RKind reading;
        bool canDraft;
    };
    // With no files the reading is absent; in the other two cases a crew reads, yet drafting is
    // allowed only when the profile carries its company line.
    const Case cases[] = {
        {"nothing", false, false, false, RKind::absent, false},
        {"crew and full profile", true, true, true, RKind::read, true},
        {"profile without its line", true, true, false, RKind::read, false},
    };
    for (const Case& c : cases) {
        // Clears the crew file's whole folder so nothing from the previous case carries over.
        std::filesystem::remove_all(std::filesystem::path(crewboardtest::crewStore().path()).parent_path());
        if (c.profile) crewboardtest::writeProfile(c.line);
        if (c.crew) {
            ASSERT_TRUE(
                crewboardtest::crewStore()
                    .save(crewboardtest::draftedCrew(CrewSize::ten), CrewStore::Writer::oracle, testsupport::kNow)
                    .has_value());
        }
        // A fresh model per case, built after the files are in place, so its first read is what
        // gets checked; no set-aside is pending and no write has been refused yet.
        const qevkit::ManualClock clock{testsupport::kNow};
        CrewBoardModel model(crewboardtest::crewStore(), crewboardtest::profileStore(), clock);
        EXPECT_EQ(model.reading().kind, c.reading) << c.name;
        EXPECT_EQ(model.canDraft(), c.canDraft) << c.name;
        EXPECT_EQ(model.setAside(), Stage::idle()) << c.name;
        EXPECT_FALSE(model.writeRefused()) << c.name;
    }
}

TEST(CrewBoardModel, TheFaceIsBuiltOncePerInputAndAgainForANewLanguage) {
    auto l10n = crewboardtest::englishL10n();
    crewboardtest::writeProfile(true);
    const qevkit::ManualClock clock{testsupport::kNow};
    CrewBoardModel model(crewboardtest::crewStore(), crewboardtest::profileStore(), clock, *l10n);
    int heard = 0;
    model.addListener([&](CrewBoardModel::Property) { ++heard; });
    CrewBoardInput input;
    input.reading = model.reading();
    input.storePath = model.store().path();
    input.now = testsupport::kNow;
    input.persona = CrewBoardPersona{"ivu", "a"};
    // First build; the English title is kept and compared at the end, after the locale has
    // changed, to show this build used English.
    const std::string english = model.face(input).meet->title;
    // Moving the clock an hour and then changing only the persona's second field must not rebuild,
    // so faceBuilds stays at 1 after three calls.
    input.now += std::chrono::hours(1);
    model.face(input);
    input.persona = CrewBoardPersona{"ivu", "b"};  // only the id counts
    model.face(input);
    EXPECT_EQ(model.faceBuilds(), 1u);
    // Switching the locale forces a rebuild even though the input itself is unchanged.
    l10n->setLocale(qevkit::AppLocale::de);
    model.face(input);
    EXPECT_EQ(model.faceBuilds(), 2u);
    // A kept-as name changes the input, so this is the third build, and the meet face reports the
    // kept file.
    input.keptAs = "old.json";
    EXPECT_TRUE(model.face(input).meet->keptAs);
    EXPECT_EQ(model.faceBuilds(), 3u);
    EXPECT_EQ(english, "Meet your Crew");
    // face() calls never notified either, so heard is still zero after all of them.
    model.reload();  // the same file: nobody hears of it
    EXPECT_EQ(heard, 0);
}

TEST(CrewBoardModel, RerollResizeAndRenameWriteAndReload) {
    ModelHome home;
    const auto before = home.model->reading().crew;
    // A reroll bumps the counter from 0 to 1 and redrafts the names, and the file read back equals
    // the model's reading, so the model saved before it reloaded.
    ASSERT_TRUE(home.model->reroll());
    EXPECT_EQ(home.model->reading().crew.reroll, 1u);
    EXPECT_NE(home.model->reading().crew.seats.front().displayName, before.seats.front().displayName);
    EXPECT_EQ(crewboardtest::crewStore().read(), home.model->reading());

    // Resizing to twenty rewrites the crew with twenty seats, both in the model and in the file.
    ASSERT_TRUE(home.model->resize(CrewSize::twenty));
    EXPECT_EQ(home.model->reading().crew.seats.size(), 20u);
    EXPECT_EQ(crewboardtest::crewStore().read().crew.size, CrewSize::twenty);

    // The asked size already: true, nothing written.
    const std::string bytes = modelFileBytes(home.model->store().path());
    home.clock.advance(std::chrono::seconds(5));
    // Asking for the size already held returns true yet leaves the file byte for byte as it was.
    EXPECT_TRUE(home.model->resize(CrewSize::twenty));
    EXPECT_TRUE(modelFileBytes(home.model->store().path()) == bytes);

    // Surrounding spaces and tabs are trimmed, and the trimmed name is what both the model and the
    // file hold.
    ASSERT_TRUE(home.model->rename(CompanyRole::cto, " \t Grace Hopper  "));
    EXPECT_EQ(home.model->reading().crew.seat(CompanyRole::cto)->displayName, "Grace Hopper");
    EXPECT_EQ(crewboardtest::crewStore().read().crew.seat(CompanyRole::cto)->displayName, "Grace Hopper");
    // The twenty-seat crew has no such seat, so the rename returns false.
    EXPECT_FALSE(home.model->rename(CompanyRole::devAdvocate, "Nobody"));  // no such seat in twenty
}

TEST(CrewBoardModel, ARefusedWriteKeepsTheFileAndShowsUntilTheNextGoodOne) {
    ModelHome home;
    const std::string bytes = modelFileBytes(home.model->store().path());
    // 81 characters is one over the limit that the last rename in this test accepts at exactly 80.
    const std::string tooLong(81, 'a');
    // A newline, the over-long name and an all-blank name that trims to empty are each refused;
    // every time the refused flag is set and the file is untouched.
    for (const std::string& bad : {std::string("Grace\n"), tooLong, std::string("   ")}) {
        EXPECT_FALSE(home.model->rename(CompanyRole::cto, bad));
        EXPECT_TRUE(home.model->writeRefused());
        EXPECT_TRUE(modelFileBytes(home.model->store().path()) == bytes);
    }
    // Exactly 80 characters passes, and this good write clears the refused flag.
    EXPECT_TRUE(home.model->rename(CompanyRole::cto, std::string(80, 'a')));
    EXPECT_FALSE(home.model->writeRefused());
}

TEST(CrewBoardModel, RerollWrapsItsCounterAndNeedsTheCompanyLine) {
    ModelHome home;
    // The reroll counter starts at the largest 32-bit unsigned value; one reroll wraps it to 0,
    // giving the same crew as a fresh draft with counter 0.
    qevkit::crew::Crew last = crewboardtest::draftedCrew(CrewSize::ten, 4294967295u);
    ASSERT_TRUE(crewboardtest::crewStore().save(last, CrewStore::Writer::oracle, testsupport::kNow).has_value());
    ASSERT_TRUE(home.model->reroll());
    EXPECT_EQ(home.model->reading().crew, crewboardtest::draftedCrew(CrewSize::ten, 0));

    // A crew file but a profile without its company line: reroll and resize fail without writing,
    // and the failure is not counted as a refused write.
    ModelHome lineless(true, false);
    const std::string bytes = modelFileBytes(lineless.model->store().path());
    EXPECT_FALSE(lineless.model->reroll());
    EXPECT_FALSE(lineless.model->resize(CrewSize::thirty));
    EXPECT_FALSE(lineless.model->writeRefused());
    EXPECT_TRUE(modelFileBytes(lineless.model->store().path()) == bytes);
}

TEST(CrewBoardModel, SettingAnUnreadableFileAsideEndsAtTheMeetFace) {
    ModelHome home;
    // Setting aside applies only to an unreadable file, so asking while the crew reads leaves the
    // stage idle.
    home.model->requestSetAside();  // a crew reads: nothing happens
    EXPECT_EQ(home.model->setAside(), Stage::idle());
    home.spoil();
    home.model->reload();
    ASSERT_EQ(home.model->reading().kind, RKind::unreadable);
    // Confirming with no pending request is ignored: the stage stays idle and the file stays where
    // it is.
    home.model->confirmSetAside(testsupport::kNow);  // not asked for yet
    EXPECT_EQ(home.model->setAside(), Stage::idle());
    // Request moves to confirming and cancel back to idle; a second request then precedes the real
    // confirm.
    home.model->requestSetAside();
    EXPECT_EQ(home.model->setAside(), Stage::confirming());
    home.model->cancelSetAside();
    EXPECT_EQ(home.model->setAside(), Stage::idle());
    home.model->requestSetAside();
    // Cleared so that only the confirm's notifications are checked: setAside first, then reading.
    home.heard.clear();
    home.model->confirmSetAside(testsupport::kNow);
    // The kept name comes from the store and the given time; the file there keeps the spoiled
    // bytes, while the crew path now reads as absent.
    const std::string keptName = crewboardtest::crewStore().setAsideName(testsupport::kNow);
    const std::string kept = modelCrewFolder() + "/" + keptName;
    EXPECT_EQ(home.model->setAside(), Stage::kept(keptName));
    EXPECT_EQ(home.model->reading().kind, RKind::absent);
    EXPECT_EQ(testsupport::readFile(kept), "{not json");
    EXPECT_EQ(home.heard, (std::vector{CrewBoardModel::Property::setAside, CrewBoardModel::Property::reading}));
    // The meet face gets keptAs from the model through input(), producing the sentence that names
    // the kept file.
    const CrewBoardFace& face = home.model->face(home.input());
    ASSERT_TRUE(face.meet);
    EXPECT_EQ(face.meet->keptAs, "The unreadable Crew file was kept in the same folder as " + keptName + ".");
    // A second confirm without a fresh request leaves the kept stage as it is.
    home.model->confirmSetAside(testsupport::kNow);  // no second time without a new request
    EXPECT_EQ(home.model->setAside(), Stage::kept(keptName));
}

TEST(CrewBoardModel, ASetAsideOntoATakenNameIsRefusedAndTheFileStays) {
    ModelHome home;
    home.spoil();
    home.model->reload();
    // Occupying the name the set-aside would use makes the move refused with targetExists; the
    // unreadable file stays and the face still shows the unreadable state.
    testsupport::writeFile(modelCrewFolder() + "/" + crewboardtest::crewStore().setAsideName(testsupport::kNow),
                           "taken");
    home.model->requestSetAside();
    home.model->confirmSetAside(testsupport::kNow);
    EXPECT_EQ(home.model->setAside(), Stage::refusedWith({CrewStore::SetAsideRefusal::Kind::targetExists, 0}));
    EXPECT_EQ(home.model->reading().kind, RKind::unreadable);
    EXPECT_EQ(home.model->face(home.input()).kind, CrewBoardFace::Kind::unreadable);
    // After a refusal, a new request starts confirming again instead of staying refused.
    home.model->requestSetAside();  // asking again shows the confirmation again
    EXPECT_EQ(home.model->setAside(), Stage::confirming());
}

TEST(CrewBoardModel, OnlyFilesDirectlyInTheCrewFolderAreRevealable) {
    const CrewStore store("/home/ada/.local/share/Vantorel/crew/crew.json");
    const std::string folder = "/home/ada/.local/share/Vantorel/crew";
    // Each path maps to the normalized path it may reveal, or to nothing. Dot segments that
    // resolve back into the folder are accepted, while relative paths, URLs, subfolders, the
    // parent and the folder itself are rejected.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {folder + "/crew.json", folder + "/crew.json"},
        {folder + "/crew.json.set-aside-2027", folder + "/crew.json.set-aside-2027"},
        {folder + "/./sub/../crew.json", folder + "/crew.json"},
        {"crew.json", std::nullopt},
        {"file://" + folder + "/crew.json", std::nullopt},
        {folder + "/sub/crew.json", std::nullopt},
        {folder + "/../crew.json", std::nullopt},
        {folder, std::nullopt},
        {folder + "/", std::nullopt},
        {folder + "/..", std::nullopt},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(CrewBoardActions::revealable(path, store), expected) << path;
}

// The file manager at the machine's edge: keeps what it was asked to show.
class BoardModelFileManager : public qevkit::FileManagerShowing {
public:
    // Records the paths and answers success at once, synchronously, so the test can inspect what
    // was asked right after the call.
    void showItems(const std::vector<std::string>& paths, std::function<void(bool)> answered) override {
        asked.push_back(paths);
        answered(true);
    }
    // Each call's paths, in call order.
    std::vector<std::vector<std::string>> asked;
};

TEST(CrewBoardModel, TheRevealActionShowsOnlyACrewFolderFileInTheFileManager) {
    const CrewStore store = crewboardtest::crewStore();
    // Registry and runner are built from the test root and home only to construct the opener; the
    // test checks only what reaches the file manager.
    const qevkit::EditorRegistry registry({testsupport::TestEnv::current().root + "/bin", {}}, {});
    const qevkit::ProcessRunner runner(
        {testsupport::TestEnv::current().home, qevkit::FindingOpener::programs(registry), {}});
    BoardModelFileManager fileManager;
    const qevkit::FindingOpener opener(registry, runner, fileManager);
    const auto reveal = CrewBoardActions::revealThrough(opener, store);
    // The crew file itself is shown, while a path climbing out of the crew folder is dropped
    // before the file manager is asked, leaving exactly one request with one path.
    reveal(store.path());
    reveal(modelCrewFolder() + "/../elsewhere.json");
    EXPECT_EQ(fileManager.asked, std::vector<std::vector<std::string>>{{store.path()}});
}

}  // namespace
}  // namespace ivukit
