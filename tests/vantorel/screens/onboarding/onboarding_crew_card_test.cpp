// The crew card of the first-run flow over a real crew file in the test's
// temporary home, drawn offscreen in both appearances into build/renders.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QScrollArea>

#include "ivukit-ui/crewboard/kit/crew_chips.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "qevkit/crew/wording/crew_copy.h"
#include "support/onboarding/onboarding_fixture_host.h"
#include "support/widget_render.h"
#include "vantorel/screens/onboarding/onboarding_crew_card.h"
#include "vantorel/screens/onboarding/oracle_seat_tile.h"

namespace {

using qevkit::onboarding::OnboardingFlowModel;
using qevkit::onboarding::OnboardingScene;
namespace fs = std::filesystem;
namespace crew = qevkit::crew;

// Runs posted events, flushes deferred deletes so widgets replaced by refresh are gone, then runs
// any events those deletes posted.
void crewCardSettle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Returns an empty string after recording a failure when the text is missing, so later comparisons
// fail instead of dereferencing null.
QString crewCardText(QWidget& root, const char* name) {
    auto* text = root.findChild<qevkitui::KitText*>(name);
    EXPECT_NE(text, nullptr) << name;
    return text ? text->text() : QString();
}

QAbstractButton* crewCardButton(QWidget& root, const char* name) {
    auto* button = root.findChild<QAbstractButton*>(name);
    EXPECT_NE(button, nullptr) << name;
    return button;
}

// The one company line used both to draft the saved crew and to fill the flow's answers, so the
// file and the answers name the same company.
const crew::CrewCompanyLine kCrewCardCompany{"Acme", "tools for gyms"};

// A crew as Dovava drafts it for the company, saved through the store.
crew::Crew crewCardSaved(OnboardingFlowModel& model, crew::CrewSize size, bool longNames) {
    // Drafts at the requested size from the standard name bank and keeps only the resulting crew.
    crew::Crew saved = crew::RivuveRizare::draft(kCrewCardCompany, size, 0, crew::CrewNameBank::standard()).crew;
    if (longNames) {
        // Renamed seats whose words take every last name of the bank, so no
        // new seat can be given a name.
        const auto& lasts = crew::CrewNameBank::standard().lastNames;
        // Seat i takes first name i, then every last name whose index is i plus a multiple of the
        // seat count, so between them the seats use every last name exactly once. With 10 seats,
        // seat 0 takes last names 0, 10, 20 and so on.
        for (std::size_t i = 0; i < saved.seats.size(); ++i) {
            std::string name = crew::CrewNameBank::standard().firstNames[i];
            for (std::size_t k = i; k < lasts.size(); k += saved.seats.size()) name += " " + lasts[k];
            // Each combined name must stay within 80 characters.
            EXPECT_LE(name.size(), 80u);
            saved.seats[i] = saved.seats[i].renamed(name);
        }
    }
    // Saved as the owner at the fixed test time. A failed save is recorded, but the crew is still
    // returned.
    EXPECT_TRUE(model.host().crew().save(saved, crew::CrewStore::Writer::owner, testsupport::kNow));
    return saved;
}

// Optionally fills in the company answers, then sets the seat count and reroll count, all through
// one setAnswers call.
void crewCardAnswer(OnboardingFlowModel& model, bool company, int seats, std::uint32_t rerolls) {
    auto answers = model.answers();
    if (company) {
        answers.companyName = kCrewCardCompany.name;
        answers.whatYouBuild = kCrewCardCompany.oneLine;
    }
    answers.crewSize = seats;
    answers.crewRerolls = rerolls;
    model.setAnswers(answers);
}

// One card scenario: the crew on file, the answers given, and the headline, counts, tile count and
// failed note the card must show.
struct CrewCardCase {
    const char* name;
    int fileSeats;  // 0: no crew file
    bool longNames;
    int seats;
    std::uint32_t rerolls;
    const char* headline;
    const char* counts;
    int tiles;
    bool failedNote;
};

// Forces the shared appearance for each parameter and clears it afterwards, so renders differ by
// look and later tests see no forced appearance.
class OnboardingCrewCardRender : public ::testing::TestWithParam<qevkit::Appearance> {
protected:
    void SetUp() override { qevkitui::ActiveAppearance::shared().setForced(GetParam()); }
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
    // Suffix that tells the rendered files of the two looks apart.
    std::string look() const { return GetParam() == qevkit::Appearance::dark ? "dark" : "light"; }
};

TEST_P(OnboardingCrewCardRender, DraftsOfTenAndTwentySeatsWithTheirCountsAndFailedRoles) {
    // No file drafts fresh. A matching saved file is kept. Asking 10 of a 20-seat file keeps 10
    // and removes 10. A reroll drafts fresh. A 10-seat file whose names use up the bank, asked for
    // 20, keeps 10, leaves 10 unnamed and shows the failed note.
    const CrewCardCase cases[] = {
        {"fresh_10", 0, false, 10, 0, "Drafted just now", "New: 10", 10, false},
        {"saved_20", 20, false, 20, 0, "Your saved Crew", "Kept: 20", 20, false},
        {"resized_20_to_10", 20, false, 10, 0, "Your saved Crew", "Kept: 10 \u00b7 Removed: 10", 10, false},
        {"rerolled_20", 20, false, 20, 1, "Drafted just now", "New: 20", 20, false},
        {"failed_roles", 10, true, 20, 0, "Your saved Crew", "Kept: 10 \u00b7 Not named: 10", 10, true},
    };
    for (const CrewCardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case gives it its own temporary home.
        testsupport::OnboardingFixtureHost fixture;
        OnboardingFlowModel model(fixture.make());
        std::error_code ec;
        // Removes any crew file, with errors swallowed into ec, so cases with fileSeats 0 start
        // without one.
        fs::remove(model.host().crew().path(), ec);
        // crewSizeOf's result is dereferenced, so fileSeats must be a size it accepts, here 10 or
        // 20.
        if (c.fileSeats) crewCardSaved(model, *crew::crewSizeOf(c.fileSeats), c.longNames);
        model.reopen(OnboardingScene::crew);
        crewCardAnswer(model, true, c.seats, c.rerolls);
        vantorel::VeruruRizuVizedCard card(model);
        // The card updates only when the model's onChange calls refresh. The hook is cleared at
        // the end of each case, because the card is destroyed with the loop body.
        model.onChange = [&card] { card.refresh(); };
        card.resize(640, 400);
        card.show();
        crewCardSettle();

        EXPECT_EQ(crewCardText(card, "crew-draft-headline"), c.headline);
        EXPECT_EQ(crewCardText(card, "oracle-counts"), QString::fromUtf8(c.counts));
        EXPECT_TRUE(crewCardText(card, "crew-draft-footnote").startsWith("Saved on this computer"));
        const auto tiles = card.findChildren<vantorel::OracleSeatTile*>();
        ASSERT_EQ(tiles.size(), c.tiles);
        const crew::Crew shown = model.crewDraft().draft.crew;
        // Tile object names carry the seat id of the shown draft, starting with its first seat.
        EXPECT_EQ(tiles.front()->objectName().toStdString(), "crew-draft-seat-" + shown.seats.front().seatId);
        auto* monogram = tiles.front()->findChild<ivukitui::CrewMonogram*>();
        ASSERT_NE(monogram, nullptr);
        // Monogram initials come from the same helper the crew code uses on the display name.
        EXPECT_EQ(monogram->initials().toStdString(), crew::VeruruRizuVized::initials(shown.seats.front().displayName));
        // Past ten seats the grid scrolls in an area of fixed height.
        auto* scroll = card.findChild<QScrollArea*>("oracle-seats-scroll");
        // A scroll area exists only past ten tiles.
        EXPECT_EQ(scroll != nullptr, c.tiles > 10);
        if (scroll) {
            EXPECT_EQ(scroll->height(), vantorel::VeruruRizuVizedCard::kScrollHeight);
            EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        }
        auto* failed = card.findChild<QWidget*>("crew-draft-failed");
        EXPECT_EQ(failed != nullptr, c.failedNote);
        if (failed) {
            const auto roles = model.crewDraft().draft.failedRoles;
            // Ten roles failed, matching the ten seats that could not be named.
            ASSERT_EQ(roles.size(), 10u);
            const QString note = failed->findChild<qevkitui::KitText*>()->text();
            EXPECT_TRUE(note.startsWith("Dovava could not give these seats a name"));
            // The note lists the failed roles by localised title, joined by a comma and a space,
            // in order.
            EXPECT_TRUE(
                note.contains(QString::fromStdString(crew::CrewCopy::title(qevkit::L10n::shared(), roles[0]) + ", " +
                                                     crew::CrewCopy::title(qevkit::L10n::shared(), roles[1]))));
        }
        // Renders offscreen to a PNG named by case and look; only that the image loads is checked.
        EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(
                                card, std::string("onboarding_crew_card_") + c.name + "_" + look())))
                         .isNull());

        // Every press of reroll shows a fresh draft.
        crewCardButton(card, "oracle-reroll")->click();
        crewCardSettle();
        // Reroll raises the reroll answer by one, and the card shows a draft that differs from the
        // one shown before.
        EXPECT_EQ(model.answers().crewRerolls, c.rerolls + 1);
        EXPECT_EQ(crewCardText(card, "crew-draft-headline"), "Drafted just now");
        EXPECT_NE(model.crewDraft().draft.crew, shown);
        model.onChange = nullptr;
    }
}

// The confirm box appears only after set aside is pressed. Cancel leaves the file alone; confirm
// moves it beside under a new name and drafts a fresh crew.
TEST_P(OnboardingCrewCardRender, AnUnreadableFileIsSetAsideOnlyOnceConfirmed) {
    testsupport::OnboardingFixtureHost fixture;
    OnboardingFlowModel model(fixture.make());
    const std::string path = model.host().crew().path();
    fs::create_directories(fs::path(path).parent_path());
    // Content that cannot be read as a crew file.
    testsupport::writeFile(path, "garbage");
    model.reopen(OnboardingScene::crew);
    crewCardAnswer(model, true, 10, 3);
    vantorel::VeruruRizuVizedCard card(model);
    model.onChange = [&card] { card.refresh(); };
    card.resize(640, 400);
    card.show();
    crewCardSettle();

    EXPECT_EQ(crewCardText(card, "crew-draft-unreadable-title"), "Your Crew file can\u2019t be read");
    EXPECT_TRUE(crewCardText(card, "crew-draft-unreadable-lede").startsWith("It is shown as unreadable"));
    // While the file is unreadable, neither the drafted grid nor the confirm box is shown.
    EXPECT_EQ(card.findChild<QWidget*>("crew-draft-drafted"), nullptr);
    EXPECT_EQ(card.findChild<QWidget*>("crew-draft-set-aside-box"), nullptr);

    // Keep it: back to the one button, the file untouched.
    crewCardButton(card, "crew-draft-set-aside")->click();
    crewCardSettle();
    // Pressing set aside replaces its own button with the confirm box.
    ASSERT_NE(card.findChild<QWidget*>("crew-draft-set-aside-box"), nullptr);
    EXPECT_EQ(crewCardText(card, "crew-draft-set-aside-title"), "Set this file aside?");
    EXPECT_EQ(card.findChild<QWidget*>("crew-draft-set-aside"), nullptr);
    EXPECT_FALSE(QImage(QString::fromStdString(
                            testsupport::renderToPng(card, "onboarding_crew_card_unreadable_confirm_" + look())))
                     .isNull());
    crewCardButton(card, "crew-draft-set-aside-cancel")->click();
    crewCardSettle();
    // Cancel returns the model's set-aside state to idle.
    EXPECT_EQ(model.crewSetAside().kind, OnboardingFlowModel::CrewSetAside::Kind::idle);
    EXPECT_EQ(card.findChild<QWidget*>("crew-draft-set-aside-box"), nullptr);
    EXPECT_EQ(testsupport::readFile(path), "garbage");

    // Set it aside: renamed beside, a fresh draft with the kept-as note.
    crewCardButton(card, "crew-draft-set-aside")->click();
    crewCardSettle();
    crewCardButton(card, "crew-draft-set-aside-confirm")->click();
    crewCardSettle();
    ASSERT_EQ(model.crewSetAside().kind, OnboardingFlowModel::CrewSetAside::Kind::keptAs);
    // keptAs is a file name inside the crew file's folder.
    const std::string keptAs = model.crewSetAside().keptAs;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(testsupport::readFile((fs::path(path).parent_path() / keptAs).string()), "garbage");
    EXPECT_EQ(crewCardText(card, "crew-draft-headline"), "Drafted just now");
    auto* note = card.findChild<QWidget*>("crew-draft-kept-as");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->findChild<qevkitui::KitText*>()->text().toStdString(),
              "The unreadable Crew file was kept in the same folder as " + keptAs + ".");
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(card, "onboarding_crew_card_kept_as_" + look())))
            .isNull());
    model.onChange = nullptr;
}

// Runs each rendering test once in the dark look and once in the light look.
INSTANTIATE_TEST_SUITE_P(BothAppearances, OnboardingCrewCardRender,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light));

// A directory at the crew path cannot be read as a crew file, and it is not moved, so confirm ends
// in refused and the card shows the refusal wording.
TEST(OnboardingCrewCardTest, ARefusedSetAsideIsWordedOnTheUnreadableCard) {
    testsupport::OnboardingFixtureHost fixture;
    OnboardingFlowModel model(fixture.make());
    // A folder where the file should be: unreadable, and never moved.
    const std::string path = model.host().crew().path();
    fs::create_directories(path);
    model.reopen(OnboardingScene::crew);
    vantorel::VeruruRizuVizedCard card(model);
    model.onChange = [&card] { card.refresh(); };
    card.resize(640, 400);
    card.show();
    crewCardButton(card, "crew-draft-set-aside")->click();
    crewCardSettle();
    crewCardButton(card, "crew-draft-set-aside-confirm")->click();
    crewCardSettle();
    ASSERT_EQ(model.crewSetAside().kind, OnboardingFlowModel::CrewSetAside::Kind::refused);
    EXPECT_TRUE(fs::is_directory(path));
    const std::string words = crew::CrewCopy::setAsideRefusal(qevkit::L10n::shared(), model.crewSetAside().refusal);
    EXPECT_FALSE(words.empty());
    EXPECT_EQ(crewCardText(card, "crew-draft-refused").toStdString(), words);
    // The set aside button is still present after the refusal; the lookup records a failure if it
    // is not.
    crewCardButton(card, "crew-draft-set-aside");
    // Rendered without a look suffix, since this test is not parameterised.
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(card, "onboarding_crew_card_refused"))).isNull());
    model.onChange = nullptr;
}

// Without company answers, the freshly built card shows only the needs-company note, with no
// refresh or settle needed.
TEST(OnboardingCrewCardTest, WithoutTheCompanyItAsksForItFirst) {
    testsupport::OnboardingFixtureHost fixture;
    OnboardingFlowModel model(fixture.make());
    model.reopen(OnboardingScene::crew);
    vantorel::VeruruRizuVizedCard card(model);
    auto* note = card.findChild<QWidget*>("crew-draft-needs-company");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->findChild<qevkitui::KitText*>()->text(),
              "Dovava drafts from your company's name and what you build. Add both on Your company, and your Crew "
              "appears here.");
    EXPECT_EQ(card.findChild<QWidget*>("crew-draft-drafted"), nullptr);
    EXPECT_EQ(card.findChild<QWidget*>("crew-draft-kept-as"), nullptr);
}

}  // namespace
