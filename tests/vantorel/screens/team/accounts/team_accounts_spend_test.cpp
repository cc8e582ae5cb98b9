/*
 * Drives the team accounts spend pane and its spend model through a host fixture whose fetcher
 * returns a snapshot the test sets and counts each call, on two manual clocks that are always
 * moved together. The pane reports its primary action and link clicks to hooks that only record
 * them, so the tests check what was asked for rather than what happened. The tests cover when
 * coming on screen starts a read (only with no reading, or one at least 300 seconds old), the
 * refresh button and timeline ticks, which cards, link and legend each snapshot state gives, a
 * card with both an error and windows, the meter's fill at its two extremes, and renders in both
 * appearances.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QStackedWidget>
#include <QTest>
#include <atomic>
#include <chrono>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "support/qt_wait.h"
#include "support/widget_render.h"
#include "vantorel/screens/team/accounts/team_accounts_spend_pane.h"
#include "vantorel/screens/team/accounts/team_spend_cards.h"
#include "vantorel/screens/team/kit/team_ledger_rows.h"
#include "vantorel/screens/team/kit/team_primary_button.h"
#include "vantorel/services/spend/accounts_spend_model.h"

namespace {

using qevkit::SpendSnapshot;
using testsupport::waitUntil;
using vantorel::AccountsSpendModel;
using vantorel::TeamAccountsSpendPane;

// A fixed instant both clocks start from, so window reset times and reading ages in these tests
// are exact.
const qevkit::TimePoint kAccountsNow{std::chrono::milliseconds(1'800'000'000'000)};

// Builds a provider with two windows, the second at half the first's used percent; with percent
// 100 that gives the 1.0 and 0.5 meter fractions checked below. Both reset times lie after
// kAccountsNow.
qevkit::CodexBarProvider accountsProvider(const std::string& id, double percent) {
    qevkit::CodexBarProvider p;
    p.provider = id;
    p.primary = qevkit::CodexBarWindow{300, percent, kAccountsNow + std::chrono::minutes(95)};
    p.secondary = qevkit::CodexBarWindow{10080, percent / 2, kAccountsNow + std::chrono::hours(50)};
    p.loginMethod = "Pro";
    p.accountLabel = "dev@example.com";
    p.paceSummaries = {"On pace for the week"};
    return p;
}

// A spend model over a fetcher that answers with the test's snapshot and
// counts the readings, on a clock the test moves.
struct AccountsHost {
    // The model runs on this clock while the pane gets paneClock; advance moves both so the
    // model's age and the pane's wording agree.
    qevkit::ManualClock clock{kAccountsNow};
    std::shared_ptr<qevkit::ManualClock> paneClock = std::make_shared<qevkit::ManualClock>(kAccountsNow);
    SpendSnapshot answer = SpendSnapshot::notInstalled();
    // Read with load() after waiting for each fetch to end.
    std::atomic<int> reads = 0;
    std::vector<vantorel::TeamPrimaryAction> performed;
    std::optional<std::string> opened;
    // The fetcher captures this and reads answer and reads, which are declared before model and so
    // are initialized first; the lambda must not outlive the host.
    AccountsSpendModel model{[this] {
                                 ++reads;
                                 return answer;
                             },
                             clock};

    // Hands the pane the model, a sink that records primary actions, the shared clock, an optional
    // download page and an opener that records the address it is given.
    std::unique_ptr<TeamAccountsSpendPane> pane(std::optional<std::string> page = std::nullopt) {
        auto made = std::make_unique<TeamAccountsSpendPane>(TeamAccountsSpendPane::Parts{
            model, [this](vantorel::TeamPrimaryAction action) { performed.push_back(action); }, paneClock, page,
            [this](const std::string& address) { opened = address; }});
        // Fixed size so layouts and renders do not depend on a default size.
        made->resize(900, 640);
        return made;
    }
    // Moving by a negative amount winds both clocks back, which the first test uses between rows.
    void advance(std::chrono::seconds by) {
        clock.advance(by);
        paneClock->advance(by);
    }
    // Sets the next answer, then fetches and waits for loading to end; an ASSERT failure here
    // returns from this helper only, not from the calling test.
    void readOnce(SpendSnapshot next) {
        answer = std::move(next);
        model.fetch();
        ASSERT_TRUE(waitUntil([&] { return !model.loading(); }));
    }
};

// Compares 299 and 300 seconds after the first reading: only the second makes coming on screen
// read again.
TEST(TeamAccountsSpendPane, ComingOnScreenReadsOnlyAMissingOrFiveMinuteOldReading) {
    AccountsHost f;
    // Switching the stacked widget's current page hides and shows the pane, which is what starts a
    // read here.
    QStackedWidget route;
    auto* other = new QWidget;
    route.addWidget(other);
    auto pane = f.pane();
    // The stacked widget becomes the pane's parent and deletes it, so ownership is released from
    // the unique_ptr to avoid a double delete.
    TeamAccountsSpendPane* lens = pane.release();
    route.addWidget(lens);
    route.setCurrentWidget(other);
    route.show();

    // Nothing read yet: the lens reads at once and says so while it runs.
    f.answer = SpendSnapshot::loaded({accountsProvider("claude", 40)}, kAccountsNow);
    // The answer is set before showing because showing is what starts the read.
    route.setCurrentWidget(lens);
    // loading is already true right after the switch, while the fetched result only arrives by the
    // waitUntil below.
    EXPECT_TRUE(f.model.loading());
    EXPECT_EQ(lens->face().stateLine, "Reading CodexBar…");
    EXPECT_TRUE(lens->head()->primaryButton()->busy());
    ASSERT_TRUE(waitUntil([&] { return !f.model.loading(); }));
    EXPECT_EQ(f.reads.load(), 1);
    // The timeline runs while the pane is shown and stops once it is hidden, as the loop checks.
    EXPECT_TRUE(f.model.timelineRunning());
    EXPECT_EQ(lens->findChildren<vantorel::TeamProviderCard*>().size(), 1);

    struct Row {
        int secondsLater;
        int reads;
    };
    for (const Row& row : {Row{299, 1}, Row{300, 2}}) {
        route.setCurrentWidget(other);
        EXPECT_FALSE(f.model.timelineRunning());
        // The clocks are moved while the pane is hidden, so the age is judged when it comes back
        // on screen.
        f.advance(std::chrono::seconds(row.secondsLater));
        route.setCurrentWidget(lens);
        ASSERT_TRUE(waitUntil([&] { return !f.model.loading(); }));
        EXPECT_EQ(f.reads.load(), row.reads) << row.secondsLater;
        // Winding both clocks back means each row's offset is measured from the first reading's
        // time.
        f.advance(-std::chrono::seconds(row.secondsLater));
    }
}

TEST(TeamAccountsSpendPane, RefreshAsksTheDestinationAndTheTimelineOnlyRewords) {
    AccountsHost f;
    f.readOnce(SpendSnapshot::loaded({accountsProvider("claude", 40)}, kAccountsNow));
    auto pane = f.pane();
    // A separate reading view over the same model and clock, used to watch the age text.
    vantorel::TeamSpendReading reading(f.model, f.paneClock);
    const std::string before = *reading.row()->reading().asOf;
    // The click only records refreshSpend through the sink; no read follows, as the count below
    // confirms.
    QTest::mouseClick(pane->head()->primaryButton(), Qt::LeftButton);
    EXPECT_EQ(f.performed, std::vector{vantorel::TeamPrimaryAction::refreshSpend});

    // A tick a minute on moves the age on and reads nothing.
    f.advance(std::chrono::seconds(60));
    // Emitting the tick by hand lets the test choose exactly when the rewording happens.
    emit f.model.timelineTick();
    EXPECT_NE(*reading.row()->reading().asOf, before);
    EXPECT_EQ(f.reads.load(), 1);
}

// Each row gives a snapshot, a download page, the expected number of cards and whether the get
// link shows; the link appears only when nothing is installed and a page was given.
TEST(TeamAccountsSpendPane, CardsLinkAndLegendFollowTheReading) {
    struct Row {
        const char* name;
        SpendSnapshot snapshot;
        std::optional<std::string> page;
        int cards;
        bool link;
    };
    // A provider with an error still gets a card, so the loaded row expects two.
    qevkit::CodexBarProvider broken = accountsProvider("codex", 100);
    broken.errorMessage = "token expired";
    const std::vector<Row> rows{
        {"loaded", SpendSnapshot::loaded({accountsProvider("claude", 40), broken}, kAccountsNow), "https://x.test", 2,
         false},
        {"failed", SpendSnapshot::failed("exit 2"), "https://x.test", 0, false},
        {"not installed", SpendSnapshot::notInstalled(), "https://x.test", 0, true},
        {"not installed, no page", SpendSnapshot::notInstalled(), std::nullopt, 0, false},
    };
    // A fresh host per row keeps read counts and recorded addresses from carrying over between
    // rows.
    for (const Row& row : rows) {
        AccountsHost f;
        f.readOnce(row.snapshot);
        auto pane = f.pane(row.page);
        EXPECT_EQ(pane->findChildren<vantorel::TeamProviderCard*>().size(), row.cards) << row.name;
        auto* link = pane->findChild<qevkitui::VantorButton*>("team-get-codexbar");
        EXPECT_EQ(link != nullptr, row.link) << row.name;
        if (link) {
            // Clicking the link passes the row's page to the opener hook.
            QTest::mouseClick(link, Qt::LeftButton);
            EXPECT_EQ(f.opened, row.page);
        }
        // The legend's six chips, whatever the reading.
        EXPECT_EQ(
            pane->findChild<QWidget*>("team-accounts-spend-absences")->findChildren<QWidget*>("team-absence").size(), 6)
            << row.name;
        // The custody section is present in every state.
        EXPECT_TRUE(pane->findChild<QWidget*>("team-accounts-spend-custody"));
    }
}

TEST(TeamAccountsSpendPane, AProviderWithAnErrorAndWindowsShowsBoth) {
    AccountsHost f;
    qevkit::CodexBarProvider broken = accountsProvider("codex", 100);
    broken.errorMessage = "token expired";
    f.readOnce(SpendSnapshot::loaded({broken}, kAccountsNow));
    auto pane = f.pane();
    auto* card = pane->findChild<vantorel::TeamProviderCard*>();
    ASSERT_TRUE(card);
    // The error turns the card's border to attention, while its two windows and meters still show.
    EXPECT_EQ(card->look().border, qevkit::StateColor::attention);
    EXPECT_TRUE(card->findChild<qevkitui::KitText*>("team-provider-unreadable"));
    EXPECT_EQ(card->findChildren<QWidget*>("team-provider-window").size(), 2);
    auto meters = card->findChildren<vantorel::TeamUsageMeter*>();
    ASSERT_EQ(meters.size(), 2);
    // The first window at 100 gives 1.0 and the second at 50 gives 0.5, so the fraction is the
    // used percent divided by 100.
    EXPECT_DOUBLE_EQ(meters[0]->fraction(), 1.0);
    EXPECT_DOUBLE_EQ(meters[1]->fraction(), 0.5);
}

// Samples a pixel near the right end (x 95 of 100) at mid-height: an empty meter shows the track's
// colour there, a full one the blocked tone's meter colour.
TEST(TeamUsageMeterFill, EmptyDrawsOnlyTheTrackAndFullCoversIt) {
    for (double fraction : {0.0, 1.0}) {
        vantorel::TeamUsageMeter meter(fraction, vantorel::TeamReadingTone::blocked);
        meter.resize(100, 4);
        // A transparent fill means a pixel the meter did not paint would match neither colour.
        QImage image(meter.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        meter.render(&image);
        const QColor end = image.pixelColor(95, 2);
        const QColor track = qevkitui::tokenColor(qevkit::Theme::vantorBorder);
        const QColor used = qevkitui::tokenColor(vantorel::meterColor(vantorel::TeamReadingTone::blocked));
        EXPECT_EQ(end.rgb(), (fraction == 0 ? track : used).rgb()) << fraction;
    }
}

class TeamAccountsSpendRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(TeamAccountsSpendRender, TheLensInBothAppearances) {
    const qevkit::Appearance look = GetParam();
    qevkitui::ActiveAppearance::shared().setForced(look);
    AccountsHost f;
    qevkit::CodexBarProvider broken = accountsProvider("codex", 92);
    broken.errorMessage = "token expired";
    f.readOnce(SpendSnapshot::loaded({accountsProvider("claude", 40), broken}, kAccountsNow));
    auto pane = f.pane();
    const std::string name =
        std::string("team_accounts_spend_") + (look == qevkit::Appearance::dark ? "dark" : "light");
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderAtOwnSize(*pane, name))).isNull());
    // After the pane is drawn, the kit's list of symbols without a glyph must be empty.
    EXPECT_TRUE(qevkitui::symbolsWithoutGlyph().empty());
    // Clears the forced appearance so later tests are not affected.
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Appearances, TeamAccountsSpendRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
