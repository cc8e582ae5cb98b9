/*
 * Drives the team screen's kit widgets through real Qt events and checks what each one shows and
 * calls back. Reading rows, ledger heads, receipt lines, lens tabs and the record header are built
 * directly and clicked with QTest. Their callbacks record each action into a local vector, which
 * is then compared. The confirmation dialogs are opened with ask or askTeamConfirmation on a shown
 * host and watched through QPointer: the tests expect the dialog to be closed before its callback
 * runs, and to be deleted afterwards, and they wait for both with qWaitFor. A parameterised suite
 * renders the widgets once in the light appearance and once in the dark, forcing the shared
 * appearance and clearing it at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"
#include "team_kit_fixture.h"
#include "vantorel/screens/team/kit/team_confirmation.h"
#include "vantorel/screens/team/kit/team_guarded_confirmation.h"
#include "vantorel/screens/team/kit/team_ledger_rows.h"
#include "vantorel/screens/team/kit/team_lens_tabs.h"
#include "vantorel/screens/team/kit/team_primary_button.h"
#include "vantorel/screens/team/kit/team_record_face.h"
#include "vantorel/screens/team/kit/team_record_header.h"

namespace {

using vantorel::TeamPrimaryAction;
using vantorel::TeamReading;
using vantorel::TeamReadingAction;
using vantorel::TeamReadingTone;

// A row built with a perform callback and an action gets a button. A row without perform gets
// none, even for the same reading. Replacing the reading with one that has no action removes the
// button from the existing row.
TEST(TeamKitWidgets, ReadingRowShowsItsButtonOnlyWithAnActionAndPerform) {
    std::vector<TeamReadingAction> asked;
    // The fields run overline, sentence, tone, as-of text and action. With no as-of text the row
    // has no as-of label, as checked below.
    const TeamReading problem{"DEVICES", "The roster could not be read.", TeamReadingTone::attention, std::nullopt,
                              TeamReadingAction::dismissProblem};
    vantorel::TeamReadingRow withPerform(problem, [&](TeamReadingAction a) { asked.push_back(a); });
    ASSERT_TRUE(withPerform.actionButton());
    // The accessor and the object-name lookup must reach the same widget.
    EXPECT_EQ(withPerform.findChild<QWidget*>("team-reading-action"), withPerform.actionButton());
    EXPECT_FALSE(withPerform.findChild<QWidget*>("team-reading-as-of"));
    // The click passes the reading's own action to the callback, so asked holds exactly
    // dismissProblem.
    QTest::mouseClick(withPerform.actionButton(), Qt::LeftButton);
    EXPECT_EQ(asked, std::vector<TeamReadingAction>{TeamReadingAction::dismissProblem});

    vantorel::TeamReadingRow withoutPerform(problem);
    EXPECT_FALSE(withoutPerform.actionButton());
    TeamReading plain = problem;
    plain.action.reset();
    plain.asOf = "read 3 min ago";
    // setReading updates the row in place. The button goes, the as-of label appears and the row
    // keeps its object name.
    withPerform.setReading(plain);
    EXPECT_FALSE(withPerform.actionButton());
    ASSERT_TRUE(withPerform.findChild<qevkitui::KitText*>("team-reading-as-of"));
    EXPECT_EQ(withPerform.objectName(), "team-reading");
    // The tone bar and the overline always share the tone's colour.
    for (TeamReadingTone tone : {TeamReadingTone::observed, TeamReadingTone::attention, TeamReadingTone::blocked,
                                 TeamReadingTone::unverified, TeamReadingTone::stale}) {
        plain.tone = tone;
        withPerform.setReading(plain);
        // Pending events are processed so that any deferred update has run before the colours are
        // read.
        QCoreApplication::processEvents();
        auto* bar = withPerform.findChild<vantorel::TeamPanel*>("team-reading-bar");
        auto* overline = withPerform.findChild<qevkitui::KitText*>("team-reading-overline");
        ASSERT_TRUE(bar && overline);
        // The bar's fill is compared with the tone's colour token itself, while the overline's
        // text colour is compared with that token resolved through tokenColor.
        EXPECT_EQ(bar->look().fill, vantorel::toneColor(tone));
        EXPECT_EQ(overline->textColor(), qevkitui::tokenColor(vantorel::toneColor(tone)));
    }
}

// The state line exists only while setLine holds text, and it is capped at two lines. setPrimary
// swaps the button's object name, tooltip and action, and disables the button while busy.
TEST(TeamKitWidgets, LedgerHeadLineComesAndGoesAndThePrimaryButtonFollowsBusy) {
    std::vector<TeamPrimaryAction> pressed;
    vantorel::TeamLedgerHead head("DEVICES", std::nullopt, TeamPrimaryAction::refreshTeam, false,
                                  [&](TeamPrimaryAction a) { pressed.push_back(a); });
    EXPECT_FALSE(head.findChild<QWidget*>("team-state-line"));
    ASSERT_TRUE(head.findChild<QWidget*>("team-refresh"));
    head.setLine("3 devices · 1 active");
    ASSERT_TRUE(head.lineText());
    EXPECT_EQ(head.lineText()->maxLines(), 2);
    EXPECT_EQ(head.lineText()->text(), "3 devices · 1 active");
    head.setLine(std::nullopt);
    EXPECT_FALSE(head.lineText());

    // This first click reports refreshTeam, the action given at construction.
    QTest::mouseClick(head.primaryButton(), Qt::LeftButton);
    // Busy is true, so the button is disabled and the next click records nothing.
    head.setPrimary(TeamPrimaryAction::refreshSpend, true);
    EXPECT_FALSE(head.primaryButton()->isEnabled());
    EXPECT_EQ(head.primaryButton()->objectName(), "team-accounts-spend-refresh");
    QTest::mouseClick(head.primaryButton(), Qt::LeftButton);
    head.setPrimary(TeamPrimaryAction::enrol, false);
    EXPECT_EQ(head.primaryButton()->objectName(), "team-start-enrolment");
    EXPECT_EQ(head.primaryButton()->toolTip().toStdString(),
              "Enrolment writes a device key to this computer's keyring, so it lives in Settings.");
    QTest::mouseClick(head.primaryButton(), Qt::LeftButton);
    // Only two presses are recorded, because the click on the disabled refreshSpend button never
    // reached the callback.
    EXPECT_EQ(pressed, (std::vector<TeamPrimaryAction>{TeamPrimaryAction::refreshTeam, TeamPrimaryAction::enrol}));
}

// Each click on the dismiss button runs the callback once.
TEST(TeamKitWidgets, ReceiptDismisses) {
    int dismissed = 0;
    vantorel::TeamReceiptLine receipt("Heartbeat sent.", [&] { ++dismissed; });
    EXPECT_EQ(receipt.objectName(), "team-receipt");
    QTest::mouseClick(receipt.dismissButton(), Qt::LeftButton);
    EXPECT_EQ(dismissed, 1);
}

TEST(TeamKitWidgets, ConfirmingClosesFirstThenPassesOnlyTheTickedDevices) {
    // The dialog is opened on a shown host so that it can be window-modal to it, as checked below.
    QWidget host;
    host.resize(600, 400);
    host.show();
    std::vector<std::vector<std::string>> runs;
    // The QPointer turns null once the dialog deletes itself. This lets the callback check that
    // the dialog is hidden or gone, and lets the test wait for the deletion.
    QPointer<vantorel::TeamConfirmation> dialog =
        vantorel::TeamConfirmation::ask(&host, teamkittest::shareRequest(), [&](std::vector<std::string> ids) {
            EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
            runs.push_back(std::move(ids));
        });
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // A second ask while it is open gives the same dialog.
    EXPECT_EQ(vantorel::TeamConfirmation::ask(&host, teamkittest::shareRequest(), {}), dialog.data());
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("team-confirm-tick-dev-move"));
    // Tick names carry only the first eight characters of the device id, so dev-new-0001 gives
    // team-confirm-tick-dev-new-.
    auto* tick = dialog->findChild<QCheckBox*>("team-confirm-tick-dev-new-");
    ASSERT_TRUE(tick);
    tick->setChecked(true);
    // Confirming closes the dialog first, and the callback comes later, so runs is still empty
    // straight after the click.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(runs.empty());  // not before the dialog has closed
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runs.empty(); }, 2000));
    // Only the ticked device reaches the callback, with its full id rather than the shortened one.
    EXPECT_EQ(runs, (std::vector<std::vector<std::string>>{{"dev-new-0001"}}));
    // After confirming, the dialog also deletes itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
}

// Neither the cancel button nor a direct reject() runs the callback. Both close the dialog and
// delete it.
TEST(TeamKitWidgets, CancelAndEscapeRunNothing) {
    QWidget host;
    host.show();
    int runs = 0;
    vantorel::TeamConfirmationRequest revoke{"Revoke this device?", "Revoke device", "It stops.", true,
                                             "Device: Lab box"};
    QPointer<vantorel::TeamConfirmation> dialog =
        vantorel::TeamConfirmation::ask(&host, revoke, [&](std::vector<std::string>) { ++runs; });
    ASSERT_TRUE(dialog);
    // A request that lists no devices gets no device list widget.
    EXPECT_FALSE(dialog->findChild<QWidget*>("team-confirmation-devices"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
    dialog = vantorel::TeamConfirmation::ask(&host, revoke, [&](std::vector<std::string>) { ++runs; });
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
    // The short extra wait gives any callback posted after the deletion a chance to run before
    // runs is checked.
    QTest::qWait(20);
    EXPECT_EQ(runs, 0);
}

// The five tabs act as one exclusive group. A click selects a tab and reports it, and clicking it
// again reports it again without unchecking it. setSelection moves the check without calling back.
TEST(TeamKitWidgets, LensTabsChooseOneLensAndFollowTheOwner) {
    std::vector<qevkit::TeamPane> chosen;
    vantorel::TeamLensTabs tabs(qevkit::TeamPane::devices, [&](qevkit::TeamPane p) { chosen.push_back(p); });
    ASSERT_EQ(tabs.tabs().size(), 5u);
    EXPECT_EQ(tabs.accessibleName(), "Team lens");
    // Counts the checked tabs, to show that exactly one is on after each change.
    auto checkedCount = [&] {
        return std::ranges::count_if(tabs.tabs(), [](vantorel::TeamLensTab* t) { return t->isChecked(); });
    };
    EXPECT_EQ(checkedCount(), 1);
    auto* spend = tabs.findChild<vantorel::TeamLensTab*>("team-lens-accountsSpend");
    ASSERT_TRUE(spend);
    EXPECT_EQ(spend->accessibleName(), "Accounts & Spend");
    QTest::mouseClick(spend, Qt::LeftButton);
    EXPECT_EQ(tabs.selection(), qevkit::TeamPane::accountsSpend);
    EXPECT_TRUE(spend->isChecked());
    EXPECT_EQ(checkedCount(), 1);
    // Pressing the chosen lens again keeps it chosen.
    QTest::mouseClick(spend, Qt::LeftButton);
    EXPECT_TRUE(spend->isChecked());
    // Both clicks reached the callback, the repeat included.
    EXPECT_EQ(chosen,
              (std::vector<qevkit::TeamPane>{qevkit::TeamPane::accountsSpend, qevkit::TeamPane::accountsSpend}));
    // setSelection is the owner's way in. It moves the check to crew but adds nothing to chosen,
    // which stays at two entries.
    tabs.setSelection(qevkit::TeamPane::crew);
    EXPECT_TRUE(tabs.findChild<vantorel::TeamLensTab*>("team-lens-crew")->isChecked());
    EXPECT_FALSE(spend->isChecked());
    EXPECT_EQ(chosen.size(), 2u);
}

// The header is built from a subtitle, a pane and an empty third argument. Its reading slot starts
// empty, takes a row through setReading and is emptied again by nullptr.
TEST(TeamKitWidgets, RecordHeaderCarriesTitleTabsAndReadingSlot) {
    vantorel::TeamRecordHeader header(vantorel::TeamRecordFace::subtitle(qevkit::TeamPane::thisMac, false),
                                      qevkit::TeamPane::thisMac, {});
    EXPECT_EQ(header.accessibleName(), "Team");
    EXPECT_EQ(header.subtitleText()->maxLines(), 0);  // wraps to what it needs, never cut
    EXPECT_TRUE(header.findChild<QWidget*>("team-lens-tabs"));
    EXPECT_FALSE(header.reading());
    header.setReading(new vantorel::TeamReadingRow(
        {"THIS COMPUTER", "Not enrolled.", TeamReadingTone::unverified, std::nullopt, std::nullopt}));
    // Once the row is placed in the slot, it can be found by its object name under the header.
    EXPECT_TRUE(header.findChild<QWidget*>("team-reading"));
    header.setReading(nullptr);
    EXPECT_FALSE(header.reading());
}

// The header at the detail's narrowest is as tall as its words: a reading
// of two lines given, and one that wraps, each shown whole.
TEST(TeamKitWidgets, TheReadingRowIsAsTallAsItsSentence) {
    // Each sentence is paired with the page width it is laid out at. One has an explicit line
    // break and is laid out at 900, the other is long enough to wrap at 944.
    for (const auto& [sentence, width] :
         {std::pair<std::string, int>{"The keyring did not let Vantorel read the enrolment.\nUnlock it, then refresh.",
                                      900},
          {"The keyring did not let Vantorel read this computer's team enrolment, so nothing was changed on "
           "this computer. Unlock the keyring, or allow access when the desktop asks, then refresh.",
           944}}) {
        QWidget page;
        page.resize(width, 400);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        // Here the reading row goes in through the header's constructor rather than through
        // setReading.
        column->addWidget(new vantorel::TeamRecordHeader(
            vantorel::TeamRecordFace::subtitle(qevkit::TeamPane::thisMac, false), qevkit::TeamPane::thisMac, {},
            new vantorel::TeamReadingRow({"THIS COMPUTER", sentence, TeamReadingTone::blocked, std::nullopt,
                                          TeamReadingAction::openSettings},
                                         [](TeamReadingAction) {})));
        // The stretch takes up the spare height, so the header keeps only the height it asks for.
        column->addStretch(1);
        page.show();
        QCoreApplication::processEvents();
        // An empty list from cutWidgets means no widget was cut. The width is streamed on failure
        // to tell the two cases apart.
        EXPECT_EQ(testsupport::cutWidgets(page), std::vector<std::string>{}) << width;
    }
}

// askTeamConfirmation builds the request from a guarded action. On confirming, it hands that same
// action back together with the ticked key confirmations.
TEST(TeamKitWidgets, GuardedConfirmationHandsBackTheAction) {
    QWidget host;
    host.show();
    std::vector<qevkit::TeamGuardedAction> ran;
    QPointer<vantorel::TeamConfirmation> dialog = vantorel::askTeamConfirmation(
        &host, qevkit::TeamGuardedAction::revokeDevice, "Device: Lab box", {},
        [&](qevkit::TeamGuardedAction action, std::vector<qevkit::TeamKeyConfirmation> ticked) {
            // A revoke lists no devices, so nothing can be ticked.
            EXPECT_TRUE(ticked.empty());
            ran.push_back(action);
        });
    ASSERT_TRUE(dialog);
    auto* message = dialog->findChild<qevkitui::KitText*>("team-confirmation-message");
    ASSERT_TRUE(message);
    // The subject comes first, then a blank line, then the action's own text.
    EXPECT_TRUE(message->text().startsWith("Device: Lab box\n\nThat device"));
    // Revoking is destructive, so the confirm button takes the destructive kind.
    EXPECT_EQ(dialog->confirmButton()->kind().kind(), qevkitui::VantorButtonKind::Kind::destructive);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, 2000));
    EXPECT_EQ(ran, std::vector<qevkit::TeamGuardedAction>{qevkit::TeamGuardedAction::revokeDevice});

    // A key share hands back each ticked device with the fingerprint shown
    // beside its tick, ready for the board's share.
    std::vector<qevkit::TeamKeyConfirmation> confirmed;
    dialog = vantorel::askTeamConfirmation(
        &host, qevkit::TeamGuardedAction::shareKey, std::nullopt, teamkittest::shareRequest().candidates,
        [&](qevkit::TeamGuardedAction, std::vector<qevkit::TeamKeyConfirmation> ticked) { confirmed = ticked; });
    ASSERT_TRUE(dialog);
    // dev-other-02 is ticked under its eight-character prefix, dev-othe.
    dialog->findChild<QCheckBox*>("team-confirm-tick-dev-othe")->setChecked(true);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !confirmed.empty(); }, 2000));
    EXPECT_EQ(confirmed, (std::vector<qevkit::TeamKeyConfirmation>{{"dev-other-02", "0f0f 0f0f 0f0f 0f0f 0f0f"}}));
}

// Runs the render test once for each appearance listed in the instantiation below.
class TeamKitRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(TeamKitRender, LedgerFurnitureAndTheShareConfirmation) {
    // Forcing the shared appearance makes every kit widget built from here on use it. It is set
    // back to nullopt at the end so that later tests are not forced.
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    QWidget page;
    // Auto-fill paints the page's palette background, so the render shows the appearance's base
    // colour behind the widgets.
    page.setAutoFillBackground(true);
    page.resize(900, 560);
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new vantorel::TeamRecordHeader(
        vantorel::TeamRecordFace::subtitle(qevkit::TeamPane::devices, true), qevkit::TeamPane::devices, {},
        new vantorel::TeamReadingRow({"DEVICES", "Enrolled as owner; 3 devices, 1 active.", TeamReadingTone::observed,
                                      std::nullopt, std::nullopt})));
    column->addWidget(new vantorel::TeamLedgerHead("THIS COMPUTER", "Enrolled as owner · 3 devices",
                                                   TeamPrimaryAction::refreshTeam, false, {}));
    column->addWidget(new vantorel::TeamReceiptLine("Heartbeat sent. The cloud saw this computer just now.", [] {}));
    // Three rows cover a plain observed reading, a blocked reading with an action button, and a
    // stale reading with an as-of note.
    for (const TeamReading& reading :
         {TeamReading{"THIS COMPUTER", "Enrolled in team 0a1b2c3d… as owner.", TeamReadingTone::observed, std::nullopt,
                      std::nullopt},
          TeamReading{"DEVICES", "The cloud refused this computer's device credential.", TeamReadingTone::blocked,
                      std::nullopt, TeamReadingAction::openSettings},
          TeamReading{"ACCOUNTS & SPEND", "One account is near a limit.", TeamReadingTone::stale,
                      std::string("read 2 min ago"), std::nullopt}})
        column->addWidget(new vantorel::TeamReadingRow(reading, [](TeamReadingAction) {}));
    column->addWidget(
        new vantorel::TeamLedgerHead("ACCOUNTS & SPEND", std::nullopt, TeamPrimaryAction::refreshSpend, true, {}));
    column->addStretch(1);
    // renderAtOwnSize returns a file path. The image loading from that path shows that a render
    // was written.
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderAtOwnSize(page, "team_kit_ledger_" + look))).isNull());

    // The dialog is built directly, without ask, so it has no host. adjustSize sizes it to its
    // content before rendering.
    vantorel::TeamConfirmation dialog(teamkittest::shareRequest(), {});
    dialog.adjustSize();
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderAtOwnSize(dialog, "team_kit_confirm_share_" + look)))
                     .isNull());
    // No symbol asked for while building these widgets may lack a glyph.
    EXPECT_TRUE(qevkitui::symbolsWithoutGlyph().empty());
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Appearances, TeamKitRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
