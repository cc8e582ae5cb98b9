// The crew board drawn offscreen over real crew and profile files in the
// test's home: every state rendered in both appearances, and the controls
// worked by name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>

#include "ivukit-ui/crewboard/board/crew_board_view.h"
#include "ivukit-ui/crewboard/board/crew_owner_line_view.h"
#include "ivukit-ui/crewboard/board/crew_seat_card.h"
#include "ivukit-ui/crewboard/kit/crew_chips.h"
#include "ivukit/crewboard/crew_board_test_support.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "support/qt_wait.h"
#include "support/widget_render.h"

namespace {

using ivukitui::CrewBoardView;
using qevkit::crew::CompanyRole;
using qevkit::crew::CrewSize;
using qevkit::crew::CrewStore;
using HK = qevkit::HonestState::Kind;

// The clipboard, the machine's edge: what was put on it.
class BoardRecordedPasteboard final : public qevkit::CopyPasteboard {
public:
    // Keeps every write in order, so tests can check both what was copied and how many times.
    void write(const std::string& text) override { written.push_back(text); }
    std::vector<std::string> written;
};

// processEvents alone leaves deleteLater'd widgets alive, so each round also sends the deferred
// deletes. Without that, findChild could return widgets from before a rebuild. Four rounds let
// events posted in one round run in the next.
void boardSettle() {
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Three projects: parser with three findings (one with an extra tag), website partially reviewed
// with one, and tools never opened with none. Desk rows name them by index, as in 0-parser.
std::vector<ivukit::CrewBoardProject> boardProjects() {
    using crewboardtest::finding;
    return {{"parser",
             HK::completeWithFindings,
             {finding("Token written to the log", "src/auth/session.ts", "high"),
              finding("Unbounded retry loop", "src/server/retry.ts", "medium"),
              finding("Weak hash for reset codes", "lib/hash.c", "high", "security")}},
            {"website", HK::partiallyReviewed, {finding("Stale cache header", "web/index.html", "low")}},
            {"tools", HK::neverOpened, {}}};
}

// Each home rewrites the files the model reads, builds the model and view over them, and shows the
// view at pane size. Every time-dependent value comes from the fixed clock at kNow.
struct BoardHome {
    qevkit::ManualClock clock{testsupport::kNow};
    BoardRecordedPasteboard pasteboard;
    std::unique_ptr<ivukit::CrewBoardModel> model;
    std::unique_ptr<CrewBoardView> view;
    std::vector<std::string> revealed;
    int met = 0;
    std::vector<std::string> opened;

    enum class Start { none, crew, unreadable };
    explicit BoardHome(Start start, bool line = true) {
        // The profile file is removed first so a profile from an earlier test cannot carry over.
        std::filesystem::remove(crewboardtest::profileStore().path());
        // line chooses whether the written profile has a company line; without it, drafting
        // controls are disabled.
        crewboardtest::writeProfile(line);
        if (start != Start::none) {
            EXPECT_TRUE(
                crewboardtest::crewStore()
                    .save(crewboardtest::draftedCrew(CrewSize::ten), CrewStore::Writer::oracle, testsupport::kNow)
                    .has_value());
        }
        // The valid crew saved just above is overwritten, so the file exists but the store cannot
        // read it. This is what brings up the unreadable card.
        if (start == Start::unreadable) testsupport::writeFile(crewboardtest::crewStore().path(), "{\"schema\": 3}");
        model =
            std::make_unique<ivukit::CrewBoardModel>(crewboardtest::crewStore(), crewboardtest::profileStore(), clock);
        ivukitui::CrewBoardHosting hosting;
        hosting.projects = boardProjects();
        hosting.home = testsupport::TestEnv::current().home;
        hosting.fleetState = HK::completeWithFindings;
        // The actions only record what the view asked for, so tests can check met, revealed and
        // opened instead of real side effects.
        hosting.actions.meetOracle = [this] { ++met; };
        hosting.actions.revealInFileManager = [this](const std::string& path) {
            // Only paths that revealable() accepts for this store are recorded, so a path the
            // model would refuse never appears in revealed.
            if (const auto file = ivukit::CrewBoardActions::revealable(path, model->store())) revealed.push_back(*file);
        };
        hosting.actions.openFindings = [this](const qevkit::crew::CrewSeat& seat) { opened.push_back(seat.seatId); };
        view = std::make_unique<CrewBoardView>(*model, std::move(hosting), pasteboard, clock);
        // The same width as BoardRenderFrame::kWidth, so layouts match between click tests and
        // renders.
        view->resize(1180, 900);
        view->show();
        boardSettle();
    }
    // Looks up any descendant of the view by object name. A missing widget is recorded as a
    // failure but still returned as null, so callers can ASSERT on it.
    template <class W = QWidget>
    W* named(const QString& name) const {
        W* found = view->findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // A widget that exists but is hidden counts as absent, because the board can keep panels it is
    // not showing.
    bool has(const QString& name) const {
        QWidget* found = view->findChild<QWidget*>(name);
        return found && found->isVisible();
    }
    // QAbstractButton::click does nothing on a disabled button. The enabled check turns that
    // silent no-op into a failure. The ASSERTs return only from this helper, not from the test.
    void click(const QString& name) {
        auto* button = named<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
        boardSettle();
    }
    // Gives an empty string when the text widget is missing, after named() has already recorded
    // the failure.
    QString textOf(const QString& name) const {
        auto* text = named<qevkitui::KitText>(name);
        return text ? text->text() : QString();
    }
};

// A window as wide as a crew pane, as tall as the board needs at that
// width: what the team screens' pane will give the board.
class BoardRenderFrame : public QWidget {
public:
    static constexpr int kWidth = 1180;
    // The horizontal margins of 28 leave the board 1124 wide inside the 1180 frame.
    BoardRenderFrame() {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(28, 20, 28, 20);
        setFixedWidth(kWidth);
    }
    // The height comes from the layout's height-for-width at 1180, margins included, so the frame
    // is as tall as the board needs at that width.
    QSize sizeHint() const override { return {kWidth, layout()->totalHeightForWidth(kWidth)}; }
};

class CrewBoardRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(CrewBoardRender, EveryStateInBothAppearances) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    // Puts the view into a frame, renders it, then takes it out again as a top-level window, so
    // the clicks that follow in the same block act on the view alone.
    const auto render = [&](BoardHome& home, const std::string& name) {
        BoardRenderFrame frame;
        frame.layout()->addWidget(home.view.get());
        frame.show();
        boardSettle();
        // A window is never taller than the screen allows: the frame is
        // held at the height the board wants.
        frame.setFixedHeight(frame.sizeHint().height());
        boardSettle();
        EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(frame, "crew_board_" + name + "_" + look)))
                         .isNull());
        frame.layout()->removeWidget(home.view.get());
        // Clearing the parent hides the widget, so it is shown again and settled before the next
        // has() checks.
        home.view->setParent(nullptr);
        home.view->show();
        boardSettle();
    };
    {
        BoardHome home(BoardHome::Start::none);
        EXPECT_TRUE(home.has("crew-board-meet-hero"));
        EXPECT_TRUE(home.has("crew-board-lead-row"));
        EXPECT_TRUE(home.has("ivu-orb"));  // the assistant leads as its orb
        EXPECT_TRUE(home.has("crew-board-review-panel"));
        render(home, "not_drafted");
    }
    {
        BoardHome home(BoardHome::Start::unreadable);
        EXPECT_TRUE(home.has("crew-board-unreadable-card"));
        // Opening set-aside shows a confirmation panel; confirming moves the file away and the
        // board falls back to the meet screen, which says where the file was kept.
        home.click("crew-board-set-aside");
        EXPECT_TRUE(home.has("crew-board-set-aside-panel"));
        render(home, "unreadable");
        home.click("crew-board-set-aside-confirm");
        EXPECT_TRUE(home.has("crew-board-meet-kept-as"));
        render(home, "set_aside");
    }
    {
        BoardHome home(BoardHome::Start::crew);
        EXPECT_TRUE(home.has("crew-board-seat-desk"));
        render(home, "on_duty");
        home.click("crew-board-desk-rename");
        ASSERT_TRUE(home.named<QLineEdit>("crew-board-desk-rename-field"));
        // A tab inside the name is refused: both the field's message and the board-wide
        // write-refused notice appear.
        home.named<QLineEdit>("crew-board-desk-rename-field")->setText("Grace\tHopper");
        home.click("crew-board-desk-rename-save");
        EXPECT_TRUE(home.has("crew-board-desk-rename-invalid"));
        EXPECT_TRUE(home.has("crew-board-write-refused"));
        render(home, "rename_refused");
    }
    {
        // A drafted crew but a profile with no company line.
        BoardHome home(BoardHome::Start::crew, false);
        EXPECT_TRUE(home.has("crew-board-needs-profile"));
        render(home, "needs_profile");
    }
}

INSTANTIATE_TEST_SUITE_P(Appearances, CrewBoardRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

TEST(CrewBoardView, ARenameSavedFromTheDeskReachesTheFileAndTheHeader) {
    BoardHome home(BoardHome::Start::crew);
    const auto current = home.view->currentSeat();
    ASSERT_TRUE(current);
    // The first seat whose desk counts findings, in department order.
    EXPECT_EQ(*current, "cto");
    home.click("crew-board-desk-rename");
    auto* field = home.named<QLineEdit>("crew-board-desk-rename-field");
    ASSERT_TRUE(field);
    // The field opens holding the stored name of the cto seat, read straight from the crew file.
    EXPECT_EQ(field->text().toStdString(), crewboardtest::crewStore().read().crew.seat(CompanyRole::cto)->displayName);
    field->clear();
    // The spaces around the name are typed on purpose: the stored name must come out trimmed, and
    // Return must save just as the Save button does.
    QTest::keyClicks(field, "  Grace Hopper ");
    QTest::keyClick(field, Qt::Key_Return);
    boardSettle();
    EXPECT_EQ(crewboardtest::crewStore().read().crew.seat(CompanyRole::cto)->displayName, "Grace Hopper");
    EXPECT_FALSE(home.has("crew-board-desk-rename-field"));
    EXPECT_EQ(home.textOf("crew-board-desk-name"), "Grace Hopper");
    EXPECT_FALSE(home.has("crew-board-write-refused"));

    // A refusal keeps the row open with the typed text; Cancel closes it.
    home.click("crew-board-desk-rename");
    // 81 characters is one over the 80 named in the message, so the save is refused and the typed
    // text stays in the field.
    home.named<QLineEdit>("crew-board-desk-rename-field")->setText(QString(81, 'a'));
    home.click("crew-board-desk-rename-save");
    EXPECT_EQ(home.named<QLineEdit>("crew-board-desk-rename-field")->text(), QString(81, 'a'));
    EXPECT_EQ(home.textOf("crew-board-desk-rename-invalid"),
              "A name can’t be blank, longer than 80 characters, or hold a line break.");
    home.click("crew-board-desk-rename-cancel");
    EXPECT_FALSE(home.has("crew-board-desk-rename-field"));
    home.click("crew-board-desk-rename");
    // Reopening after Cancel clears the old message and refills the field from the stored name,
    // not from the refused text.
    EXPECT_FALSE(home.has("crew-board-desk-rename-invalid"));
    EXPECT_EQ(home.named<QLineEdit>("crew-board-desk-rename-field")->text(), "Grace Hopper");

    home.click("crew-board-desk-open");
    // Open findings hands the shown seat to the host's openFindings action, recorded as its seat
    // id.
    EXPECT_EQ(home.opened, std::vector<std::string>{"cto"});
}

TEST(CrewBoardView, PickingASeatShowsItsDeskAndTheBarDrivesTheModel) {
    BoardHome home(BoardHome::Start::crew);
    auto* card = home.named<ivukitui::CrewSeatCard>("crew-board-seat-card:ciso");
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->isSelected());
    QTest::mouseClick(card, Qt::LeftButton);
    boardSettle();
    EXPECT_EQ(home.view->currentSeat(), "ciso");
    EXPECT_TRUE(home.named<ivukitui::CrewSeatCard>("crew-board-seat-card:ciso")->isSelected());
    EXPECT_EQ(home.textOf("crew-board-desk-subtitle"), "Head of Security · reports to Ivu");
    EXPECT_TRUE(home.has("crew-board-desk-project:0-parser"));

    // The crew was drafted at size ten, so that option starts selected. Its accessible name spells
    // out the seat count.
    auto* ten = home.named<ivukitui::CrewSizeOption>("crew-board-size-10");
    ASSERT_TRUE(ten);
    EXPECT_TRUE(ten->isSelectedSize());
    EXPECT_EQ(ten->accessibleName(), "10 seats");
    home.click("crew-board-size-20");
    // Choosing 20 writes a new crew of 20 seats to the file at once.
    EXPECT_EQ(crewboardtest::crewStore().read().crew.seats.size(), 20u);
    EXPECT_TRUE(home.named<ivukitui::CrewSizeOption>("crew-board-size-20")->isSelectedSize());
    // The file is compared byte for byte: a reroll must rewrite it with a different crew.
    const std::string before = testsupport::readFile(crewboardtest::crewStore().path());
    home.click("crew-board-reroll");
    EXPECT_NE(testsupport::readFile(crewboardtest::crewStore().path()), before);
    EXPECT_EQ(home.view->currentSeat(), "ciso");  // the pick survives a redraw
}

TEST(CrewBoardView, AnotherLanguageDrawsTheBoardAgain) {
    BoardHome home(BoardHome::Start::crew);
    // faceBuilds counts how often the model builds faces. Each locale change must cause at least
    // one build, so two changes give at least two more.
    const std::size_t before = home.model->faceBuilds();
    qevkit::L10n::shared().setLocale(qevkit::AppLocale::de);
    boardSettle();
    qevkit::L10n::shared().setLocale(qevkit::AppLocale::en);
    boardSettle();
    EXPECT_GE(home.model->faceBuilds(), before + 2);
    home.view->rebuildNow();  // the same input: the memo answers
    EXPECT_EQ(home.model->faceBuilds(), before + 2);
}

// The crew exists but the profile has no company line, so every size option and reroll is
// disabled, while size 10 still shows as the saved crew's size.
TEST(CrewBoardView, WithoutACompanyLineNothingCanBeDrafted) {
    BoardHome home(BoardHome::Start::crew, false);
    for (const char* name :
         {"crew-board-size-10", "crew-board-size-20", "crew-board-size-30", "crew-board-size-50", "crew-board-reroll"})
        EXPECT_FALSE(home.named<QAbstractButton>(name)->isEnabled()) << name;
    EXPECT_TRUE(home.named<ivukitui::CrewSizeOption>("crew-board-size-10")->isSelectedSize());
    EXPECT_TRUE(home.has("crew-board-needs-profile"));
}

TEST(CrewBoardView, TheUnreadableCardCopiesRevealsAndSetsAside) {
    BoardHome home(BoardHome::Start::unreadable);
    const std::string path = crewboardtest::crewStore().path();
    auto* chip = home.named<ivukitui::CrewCodeChip>("crew-board-unreadable-path");
    ASSERT_TRUE(chip);
    // The chip shows the home folder as ~/, but the copy below must put the full path on the
    // clipboard.
    EXPECT_TRUE(chip->text().startsWith("~/")) << chip->text().toStdString();
    // The size and reroll bar is not shown while the crew file cannot be read.
    EXPECT_FALSE(home.has("crew-board-bar"));

    home.click("crew-board-unreadable-copy-path");
    EXPECT_EQ(home.pasteboard.written, std::vector<std::string>{path});
    EXPECT_EQ(home.named<QWidget>("crew-board-unreadable-copy-path")->findChild<qevkitui::VantorLabel*>()->title(),
              "Path copied");
    home.click("crew-board-unreadable-reveal");
    EXPECT_EQ(home.revealed, std::vector<std::string>{path});

    home.click("crew-board-set-aside");
    // While the set-aside panel is open its opening button is disabled. Cancel closes the panel
    // and enables the button again.
    EXPECT_FALSE(home.named<QAbstractButton>("crew-board-set-aside")->isEnabled());
    home.click("crew-board-set-aside-cancel");
    EXPECT_FALSE(home.has("crew-board-set-aside-panel"));
    EXPECT_TRUE(home.named<QAbstractButton>("crew-board-set-aside")->isEnabled());

    // A file already under the kept name: refused, and the card stays.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // The kept name is built from kNow, the same fixed time the model's clock reports, so this
    // file takes exactly the name a set-aside would use.
    const std::string taken = folder + "/" + crewboardtest::crewStore().setAsideName(testsupport::kNow);
    testsupport::writeFile(taken, "taken");
    home.click("crew-board-set-aside");
    home.click("crew-board-set-aside-confirm");
    EXPECT_EQ(home.textOf("crew-board-set-aside-refused"), "It was not moved: a file with that name is already there.");
    std::filesystem::remove(taken);
    home.click("crew-board-set-aside");
    home.click("crew-board-set-aside-confirm");
    EXPECT_TRUE(home.has("crew-board-meet-hero"));
    EXPECT_NE(home.named<ivukitui::CrewInfoRow>("crew-board-meet-kept-as")->text().indexOf("crew.json.set-aside-"), -1);
    // The moved file keeps the unreadable content unchanged under its new name.
    EXPECT_EQ(testsupport::readFile(taken), "{\"schema\": 3}");
    home.click("crew-board-meet-action");
    EXPECT_EQ(home.met, 1);
}

TEST(CrewBoardView, SeatCardsCutWhatTheyOwnAndDesksShowItAll) {
    const ivukit::CrewPalette palette = ivukit::CrewPalette::of(ivukit::CrewBoardHost::vantorel);
    ivukit::CrewSeatFace face;
    face.id = "ciso";
    face.name = "Sam Okafor";
    face.owns = {"a", "b", "c", "d", "e", "f"};
    ivukitui::CrewOwns cut(face.owns, std::nullopt, palette, 4);
    // A limit of 4 on six items shows four chips and +2, the count of those left out (6 − 4).
    EXPECT_EQ(cut.chips(), (QStringList{"a", "b", "c", "d", "+2"}));
    ivukitui::CrewOwns all(face.owns, std::nullopt, palette, std::nullopt);
    EXPECT_EQ(all.chips().size(), 6);
    ivukitui::CrewOwns four({"a", "b", "c", "d"}, std::nullopt, palette, 4);
    // Exactly as many items as the limit gives no overflow chip.
    EXPECT_EQ(four.chips(), (QStringList{"a", "b", "c", "d"}));
    ivukitui::CrewOwns phrase({}, std::string("everything unrouted"), palette, 4);
    // With nothing owned, the phrase is shown as the only chip.
    EXPECT_EQ(phrase.chips(), QStringList{"everything unrouted"});

    int taps = 0;
    // A card made not tappable and without a callback ignores clicks and has no accessible
    // description. A tappable card calls its callback once per click and draws a border of 2
    // instead of 1.
    ivukitui::CrewSeatCard inert(face, palette, false, {});
    ivukitui::CrewSeatCard live(face, palette, true, [&] { ++taps; });
    inert.show();
    live.show();
    QTest::mouseClick(&inert, Qt::LeftButton);
    QTest::mouseClick(&live, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(inert.accessibleDescription().isEmpty());
    EXPECT_EQ(live.accessibleDescription(), "Show Sam Okafor’s desk");
    EXPECT_EQ(live.look().borderWidth, 2);
    EXPECT_EQ(inert.look().borderWidth, 1);
    EXPECT_FALSE(live.findChild<QWidget*>("crew-board-seat-added-at"));
}

TEST(CrewBoardView, AnOwnerLineReadsItsFace) {
    const ivukit::CrewOwnerLineFace owned{"Owner · Sam Okafor, Head of Security", "routed by **/auth/**", false};
    ivukitui::CrewOwnerLineView view(owned, ivukit::CrewBoardHost::vantorel);
    EXPECT_EQ(view.findChild<qevkitui::KitText*>("crew-board-owner-line-route")->text(), "routed by **/auth/**");
    // A refused face has no route, so the route text widget is not created at all.
    const ivukit::CrewOwnerLineFace refused{"No owner: the assignment was refused (seat.invalid).", std::nullopt, true};
    ivukitui::CrewOwnerLineView refusedView(refused, ivukit::CrewBoardHost::qevPipeline);
    EXPECT_FALSE(refusedView.findChild<qevkitui::KitText*>("crew-board-owner-line-route"));
    for (const auto appearance : {qevkit::Appearance::light, qevkit::Appearance::dark}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        const std::string look = appearance == qevkit::Appearance::dark ? "dark" : "light";
        view.resize(520, 24);
        refusedView.resize(520, 24);
        testsupport::renderToPng(view, "crew_owner_line_" + look);
        testsupport::renderToPng(refusedView, "crew_owner_line_refused_" + look);
    }
}

}  // namespace
