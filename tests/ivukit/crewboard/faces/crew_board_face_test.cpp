// The board's faces from inputs made by hand: kinds, texts, departments,
// desks and their summaries, in English.
#include <gtest/gtest.h>

#include "ivukit/crewboard/crew_board_test_support.h"
#include "ivukit/crewboard/faces/crew_board_face_maker.h"
#include "ivukit/crewboard/faces/crew_board_persona.h"
#include "ivukit/crewboard/faces/crew_review_panel_face.h"

namespace ivukit {
namespace {

using crewboardtest::finding;
using crewboardtest::seatOf;
using qevkit::crew::CompanyRole;
using qevkit::crew::CrewStore;
using Kind = CrewBoardFace::Kind;

// The store path lies under the given home, so unreadable faces can show it shortened with ~. The
// time is the shared test instant.
CrewBoardInput facesInput(CrewStore::Reading reading, std::vector<CrewBoardProject> projects = {}) {
    CrewBoardInput input;
    input.reading = std::move(reading);
    input.projects = std::move(projects);
    input.storePath = "/home/ada/.local/share/Vantorel/crew/crew.json";
    input.home = "/home/ada";
    input.now = testsupport::kNow;
    return input;
}

// A reading of kind unreadable that carries the reason and no crew.
CrewStore::Reading facesUnreadable(CrewStore::Unreadable why) {
    CrewStore::Reading reading;
    reading.kind = CrewStore::Reading::Kind::unreadable;
    reading.reason = std::move(why);
    return reading;
}

// An empty reading means no crew file. The face is notDrafted with a meet section and no badge,
// departments, desks or unreadable part, and the keptAs sentence appears only when a kept file
// name is given.
TEST(CrewBoardFaces, NoCrewFileGivesTheMeetFaceWithTheKeptNameOnlyWhenGiven) {
    for (const std::optional<std::string>& kept :
         {std::optional<std::string>{}, std::optional<std::string>("x.json")}) {
        CrewBoardInput input = facesInput({});
        input.keptAs = kept;
        const CrewBoardFace face = CrewBoardFaceMaker::make(input);
        EXPECT_EQ(face.kind, Kind::notDrafted);
        EXPECT_EQ(face.lead.oracleName, "Dovava");
        EXPECT_EQ(face.lead.ivuTitle, "Ivu · Chief of Staff");
        EXPECT_FALSE(face.badge);
        EXPECT_TRUE(face.departments.empty());
        EXPECT_TRUE(face.desks.empty());
        EXPECT_FALSE(face.unreadable);
        ASSERT_TRUE(face.meet);
        EXPECT_EQ(face.meet->action, "Meet Dovava");
        EXPECT_EQ(face.meet->trust, "The profile and the Crew stay on this computer.");
        EXPECT_NE(face.meet->lede.find("Ivu runs it."), std::string::npos) << face.meet->lede;
        if (kept)
            EXPECT_EQ(face.meet->keptAs, "The unreadable Crew file was kept in the same folder as x.json.");
        else
            EXPECT_FALSE(face.meet->keptAs);
    }
}

TEST(CrewBoardFaces, AnUnreadableFileSaysWhyWithItsPathShortened) {
    using U = CrewStore::Unreadable;
    // Seat positions are shown counting from one and grouped with commas, so 0 reads "Seat 1" and
    // 1233 reads "Seat 1,234". A tampered seat id found in the catalogue is shown by its title, an
    // unknown id such as nobody is shown as given, and cannotRead shows its error number.
    const std::pair<U, std::string> cases[] = {
        {{U::Kind::seatRefused, 0, 0, {}},
         "Seat 1 in the file was refused: its record is malformed or its name is not allowed."},
        {{U::Kind::seatRefused, 0, 1233, {}},
         "Seat 1,234 in the file was refused: its record is malformed or its name is not allowed."},
        {{U::Kind::seatTampered, 0, 0, "ciso"},
         "The Head of Security seat was edited: its fields no longer match its checksum."},
        {{U::Kind::seatTampered, 0, 0, "nobody"},
         "The nobody seat was edited: its fields no longer match its checksum."},
        {{U::Kind::cannotRead, 13000, 0, {}}, "This computer would not let the app read it (error 13000)."},
        {U::of(U::Kind::tooLarge), "It is larger than any Crew this app writes."},
    };
    for (const auto& [why, text] : cases) {
        const CrewBoardFace face = CrewBoardFaceMaker::make(facesInput(facesUnreadable(why)));
        EXPECT_EQ(face.kind, Kind::unreadable);
        ASSERT_TRUE(face.unreadable);
        EXPECT_EQ(face.unreadable->reason, text);
        // The home prefix /home/ada is replaced by ~.
        EXPECT_EQ(face.unreadable->path, "~/.local/share/Vantorel/crew/crew.json");
        EXPECT_FALSE(face.meet);
        EXPECT_FALSE(face.badge);
    }
    // Only whole path parts match: /home/adam is not under /home/ada. A trailing slash on home
    // still turns the home folder itself into ~.
    EXPECT_EQ(CrewBoardFaceMaker::tildePath("/home/adam/x", "/home/ada"), "/home/adam/x");
    EXPECT_EQ(CrewBoardFaceMaker::tildePath("/home/ada", "/home/ada/"), "~");
}

TEST(CrewBoardFaces, TheLeadTitleFollowsThePersona) {
    // No persona, or the ivu persona, keeps the plain title. Any other persona's name is followed
    // by the lower-case role.
    const std::pair<std::optional<CrewBoardPersona>, std::string> cases[] = {
        {std::nullopt, "Ivu · Chief of Staff"},
        {CrewBoardPersona{"ivu", "Chief of Staff"}, "Ivu · Chief of Staff"},
        {CrewBoardPersona{"sage", "Sage"}, "Ivu · Sage, your chief of staff"},
    };
    for (const auto& [persona, title] : cases)
        EXPECT_EQ(CrewBoardFaceMaker::ivuTitle(persona, qevkit::L10n::shared()), title);
}

TEST(CrewBoardFaces, PersonasGoByThePanelsNames) {
    // Known persona ids map to their panel display names, while an unknown id such as zed is shown
    // capitalised.
    const std::pair<std::string, std::string> cases[] = {
        {"ivu", "Ivu · Chief of Staff"},
        {"oncall", "Ivu · On-Call, your chief of staff"},
        {"fresh", "Ivu · Ruvov, your chief of staff"},
        {"zed", "Ivu · Zed, your chief of staff"},
    };
    for (const auto& [id, title] : cases) {
        IvuPersona persona;
        persona.id = id;
        EXPECT_EQ(CrewBoardFaceMaker::ivuTitle(crewBoardPersona(persona), qevkit::L10n::shared()), title) << id;
    }
}

TEST(CrewBoardFaces, DepartmentsKeepTheirOrderAndSeatsSayWhatTheyOwn) {
    using R = CompanyRole;
    // added is the role at position ten.size() in the twenty-seat composition, the first one past
    // the ten-seat length, and it must show with its own "at 20" marker.
    const auto twenty = qevkit::crew::CrewCatalogue::composition(qevkit::crew::CrewSize::twenty);
    const auto ten = qevkit::crew::CrewCatalogue::composition(qevkit::crew::CrewSize::ten);
    const R added = twenty[ten.size()];
    qevkit::crew::Crew crew;
    // Seats out of department order: the faces put them back in it.
    crew.seats = {seatOf(R::ciso, "Sam Okafor"), seatOf(added, "Lee Park"), seatOf(R::cto, "Ada Byron"),
                  seatOf(R::cpo, "Mia Cruz")};
    const CrewBoardFace face = CrewBoardFaceMaker::make(facesInput(crewboardtest::readingOf(crew)));
    EXPECT_EQ(face.kind, Kind::onDuty);
    EXPECT_EQ(face.badge, "On duty");
    std::vector<std::string> ids;
    for (const auto& department : face.departments) ids.push_back(department.id);
    const std::string addedDepartment =
        std::string(qevkit::rawValue(qevkit::crew::CrewCatalogue::row(added)->department));
    // The expected ids are kDepartmentOrder filtered to the four seats' departments, and the faces
    // must match that order even though the seats were given out of order.
    std::vector<std::string> expected;
    for (const auto d : CrewBoardFaceMaker::kDepartmentOrder) {
        const std::string raw(qevkit::rawValue(d));
        if (raw == "engineering" || raw == "product" || raw == "security" || raw == addedDepartment)
            expected.push_back(raw);
    }
    EXPECT_EQ(ids, expected);
    ASSERT_EQ(face.seats().size(), 4u);
    EXPECT_EQ(face.desks.size(), 4u);

    // Finds a seat face by id. A missing id fails the test and returns an empty face so the later
    // checks still run.
    const auto seat = [&](const std::string& id) {
        for (const auto& s : face.seats())
            if (s.id == id) return s;
        ADD_FAILURE() << id;
        return CrewSeatFace{};
    };
    const CrewSeatFace cto = seat("cto");
    // cto owns no domains or paths but is described as owning everything unrouted. Its initials
    // are the first letters of the two name parts.
    EXPECT_TRUE(cto.owns.empty());
    EXPECT_EQ(cto.ownsWords, "everything unrouted");
    EXPECT_EQ(cto.initials, "AB");
    EXPECT_EQ(cto.title, "Head of Engineering");
    EXPECT_EQ(cto.reports, "reports to Ivu");
    EXPECT_EQ(cto.hue, qevkit::IconHue::indigo);
    EXPECT_FALSE(cto.addedAt);
    EXPECT_EQ(seat("cpo").ownsWords, "by delegation");
    const CrewSeatFace ciso = seat("ciso");
    ASSERT_GE(ciso.owns.size(), 2u);
    EXPECT_EQ(ciso.owns[0], "security");  // domains before patterns
    EXPECT_EQ(ciso.owns[1], "**/auth/**");
    EXPECT_FALSE(ciso.ownsWords);
    EXPECT_EQ(ciso.hue, qevkit::IconHue::orchid);
    // Only the added role carries the crew size at which it joins.
    EXPECT_EQ(seat(std::string(qevkit::rawValue(added))).addedAt, "at 20");
    // The first department holds one seat, so the count uses the singular word.
    EXPECT_EQ(face.departments.front().count, "1 seat");
}

TEST(CrewBoardFaces, WithNoProjectEveryDeskIsEmptyAndNeverOpened) {
    qevkit::crew::Crew crew;
    crew.seats = {seatOf(CompanyRole::cto, "Ada Byron")};
    const CrewBoardFace face = CrewBoardFaceMaker::make(facesInput(crewboardtest::readingOf(crew)));
    // Desks are keyed by role id.
    const CrewDeskFace& desk = face.desks.at("cto");
    EXPECT_TRUE(desk.projects.empty());
    EXPECT_EQ(desk.empty, "No project is watched on this computer, so nothing on this desk is measured.");
    EXPECT_EQ(desk.summary, (CrewDeskSummary{HonestKind::neverOpened, "Never opened · not measured", 0}));
    EXPECT_EQ(desk.subtitle, "Head of Engineering · reports to Ivu");
    EXPECT_EQ(desk.open, "Open Ada Byron’s findings");
    EXPECT_EQ(face.seats().front().desk, desk.summary);

    // An empty crew still reads as on duty, just with no departments or desks.
    const CrewBoardFace none = CrewBoardFaceMaker::make(facesInput(crewboardtest::readingOf({})));
    EXPECT_EQ(none.kind, Kind::onDuty);
    EXPECT_EQ(none.badge, "On duty");
    EXPECT_TRUE(none.departments.empty());
    EXPECT_TRUE(none.desks.empty());
}

TEST(CrewBoardFaces, DesksCountOnlyTheirOwnFindingsAndJudgeCompleteProjectsByThem) {
    qevkit::crew::Crew crew;
    crew.seats = {seatOf(CompanyRole::cto, "Ada Byron"), seatOf(CompanyRole::ciso, "Sam Okafor")};
    // Worked count for ciso: alpha's auth finding, plus Token in log and Loose cookie by their
    // auth paths and Weak hash by its security domain, makes 4. With a partially reviewed project
    // among them, the summary reads partial, "so far". Slow loop in main.c goes to cto. Project
    // ids carry their position, so the two beta entries stay distinct.
    const std::vector<CrewBoardProject> projects = {
        {"alpha", HonestKind::neverOpened, {finding("Leaked key", "src/auth/a.ts")}},
        {"beta",
         HonestKind::completeWithFindings,
         {finding("Token in log", "src/auth/b.ts", "high"), finding("Weak hash", "x.c", "low", "security"),
          finding("Loose cookie", "src/auth/c.ts", "medium", std::nullopt, "fp-1"), finding("Slow loop", "main.c")}},
        {"beta", HonestKind::partiallyReviewed, {}},
    };
    const CrewBoardFace face = CrewBoardFaceMaker::make(facesInput(crewboardtest::readingOf(crew), projects));
    const CrewDeskFace& ciso = face.desks.at("ciso");
    EXPECT_EQ(ciso.summary.kind, HonestKind::partiallyReviewed);
    EXPECT_EQ(ciso.summary.findings, 4);
    EXPECT_EQ(ciso.summary.words, "Partially reviewed · 4 findings so far");
    ASSERT_EQ(ciso.projects.size(), 3u);
    EXPECT_EQ(ciso.projects[0].kind, HonestKind::neverOpened);
    EXPECT_EQ(ciso.projects[0].note, "No review has read these paths yet.");
    EXPECT_EQ(ciso.projects[0].words, "Never opened · not measured");
    EXPECT_EQ(ciso.projects[1].kind, HonestKind::completeWithFindings);
    EXPECT_EQ(ciso.projects[1].words, "Complete · 3 findings");
    EXPECT_EQ(ciso.projects[1].lines,
              (std::vector<std::string>{"Token in log · HIGH", "Weak hash · LOW", "Loose cookie · MEDIUM"}));
    EXPECT_FALSE(ciso.projects[1].note);
    EXPECT_EQ(ciso.projects[2].words, "Partially reviewed · the rest is not measured");
    EXPECT_EQ(ciso.projects[1].id, "1-beta");
    EXPECT_EQ(ciso.projects[2].id, "2-beta");

    const CrewDeskFace& cto = face.desks.at("cto");
    // In beta, cto gets only the unrouted main.c finding.
    EXPECT_EQ(cto.projects[1].kind, HonestKind::completeWithFindings);
    EXPECT_EQ(cto.projects[1].words, "Complete · 1 finding");

    // A complete project whose findings all belong to another seat is clean here.
    const CrewBoardFace complete = CrewBoardFaceMaker::make(
        facesInput(crewboardtest::readingOf(crew),
                   {{"gamma", HonestKind::completeWithFindings, {finding("Leaked key", "src/auth/a.ts")}}}));
    const CrewDeskFace& ctoDesk = complete.desks.at("cto");
    // The note and summary both say clean because none of gamma's findings falls to cto.
    EXPECT_EQ(ctoDesk.projects[0].kind, HonestKind::completeClean);
    EXPECT_EQ(ctoDesk.projects[0].note, "Every path on this desk was read. Nothing found.");
    EXPECT_EQ(ctoDesk.summary, (CrewDeskSummary{HonestKind::completeClean, "Complete · clean", 0}));
    EXPECT_EQ(complete.desks.at("ciso").summary.words, "Complete · 1 finding");
}

TEST(CrewBoardFaces, FindingsOwnedByTheChiefOfStaffOrRefusedLandOnNoDesk) {
    // No cto: the unrouted finding climbs to the chief of staff. A blank
    // name is refused by the contract.
    qevkit::crew::Crew crew;
    crew.seats = {seatOf(CompanyRole::ciso, " ")};
    const CrewBoardFace face = CrewBoardFaceMaker::make(facesInput(
        crewboardtest::readingOf(crew),
        {{"p", HonestKind::completeWithFindings, {finding("Slow loop", "main.c"), finding("Key", "src/auth/k.ts")}}}));
    // The ciso desk still exists but counts neither finding, so the complete project reads as
    // clean on it.
    EXPECT_EQ(face.desks.at("ciso").summary.findings, 0);
    EXPECT_EQ(face.desks.at("ciso").summary.kind, HonestKind::completeClean);
}

TEST(CrewBoardFaces, TheReviewPanelNamesItsFourSeatsInOrder) {
    // The four seat names and the texts are always the same, and two made faces compare equal.
    const CrewReviewPanelFace face = CrewReviewPanelFace::make();
    EXPECT_EQ(face.seats, (std::vector<std::string>{"Duz", "Zovo", "Zizev", "Vavuvude"}));
    EXPECT_EQ(face.title, "Review panel · independent");
    EXPECT_EQ(face.line, "Duz · Zovo · Zizev · Vavuvude report to you, not to the Crew. The Crew owns what they find.");
    EXPECT_EQ(face, CrewReviewPanelFace::make());
}

}  // namespace
}  // namespace ivukit
