/*
 * Covers the microphone consent sheet: its keyboard and button answers, its wording and sizing,
 * and how follow ties one sheet to a host's showing-consent flag. The test host records answers in
 * asking and consents. One test instead drives IvuConsentPanelHost over a real IvuMicConsent whose
 * start and stop callbacks count calls and flip a local live flag. That test traces the full
 * sequence of asking, declining, agreeing and later presses. Sheets created by follow disappear
 * only after a delay, so tests poll for them to go rather than checking at once.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ivukit-ui/console/mic/ivu_consent_panel_host.h"
#include "ivukit-ui/console/mic/ivu_mic_consent_sheet.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/ivu_orb_appearance.h"
#include "support/ivu_panel_test_host.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace ivukitui {
namespace {

class IvuMicConsentSheetTest : public testsupport::IvuOrbAppearanceTest {
protected:
    testsupport::IvuPanelTestHost host;
};

TEST_F(IvuMicConsentSheetTest, EscapeIsNotNowAndReturnTurnsTheMicrophoneOn) {
    host.asking = true;
    {
        IvuMicConsentSheet sheet(host);
        sheet.show();
        // Escape declines: asking clears, no consent is counted and the sheet hides.
        QTest::keyClick(&sheet, Qt::Key_Escape);
        EXPECT_FALSE(host.asking);
        EXPECT_EQ(host.consents, 0);
        EXPECT_FALSE(sheet.isVisible());
    }
    host.asking = true;
    IvuMicConsentSheet sheet(host);
    sheet.show();
    // Return accepts: one consent is counted and asking clears as well.
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(host.consents, 1);
    EXPECT_FALSE(host.asking);
}

TEST_F(IvuMicConsentSheetTest, TheFirstStatementNamesTheAssistantAndLongWordsGrowOnlyInHeight) {
    IvuMicConsentSheet sheet(host);
    const auto statement = sheet.findChild<QLabel*>("ivu-mic-consent-statement-0")->text().toStdString();
    EXPECT_EQ(statement, qevkit::L10n::shared().t("qev.ivu.panel.consent.whileOn"));
    // A leftover double brace would mean a template placeholder in the statement was not filled
    // in.
    EXPECT_EQ(statement.find("{{"), std::string::npos);
    sheet.adjustSize();
    const int shortHeight = sheet.height();
    auto* first = sheet.findChild<QLabel*>("ivu-mic-consent-statement-0");
    // Tripling the text forces wrapping; the width must stay at kWidth while only the height
    // grows.
    first->setText(QString::fromStdString(statement + " " + statement + " " + statement));
    sheet.adjustSize();
    EXPECT_EQ(sheet.width(), IvuMicConsentSheet::kWidth);
    EXPECT_GT(sheet.height(), shortHeight);
}

TEST_F(IvuMicConsentSheetTest, TheSheetFollowsTheHostsQuestion) {
    QWidget window;
    // follow creates nothing until the host starts showing the question, and then adds a
    // window-modal sheet as a child of the given window.
    IvuMicConsentSheet::follow(host, window);
    EXPECT_EQ(window.findChild<IvuMicConsentSheet*>(), nullptr);
    host.setShowingMicConsent(true);
    auto* sheet = window.findChild<IvuMicConsentSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    host.setShowingMicConsent(true);  // one sheet at a time
    EXPECT_EQ(window.findChildren<IvuMicConsentSheet*>().size(), 1);
    sheet->findChild<QPushButton*>("ivu-mic-consent-turn-on")->click();
    EXPECT_EQ(host.consents, 1);
    // The sheet is not gone as soon as the click returns, so the check polls for up to two
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.findChild<IvuMicConsentSheet*>() == nullptr; }, 2000));
}

// The console's host over the real consent: the first press asks, a dismissed
// question is asked again, agreeing starts, and later presses need no question.
TEST_F(IvuMicConsentSheetTest, TheConsolesHostAsksFirstAndAgainAfterNotNow) {
    bool live = false;
    int starts = 0, stops = 0;
    // The four callbacks are given in order. The first reports the local live flag and the second
    // always answers true. The third and fourth count a start or a stop and set live to match.
    ivukit::IvuMicConsent consent({[&] { return live; }, [] { return true; },
                                   [&] {
                                       ++starts;
                                       live = true;
                                   },
                                   [&] {
                                       ++stops;
                                       live = false;
                                   }});
    consent.setReadiness(ivukit::IvuMicReadiness::ready);
    IvuConsentPanelHost::Facts facts;
    // The console host reads its posture from the test host through a lambda that returns a
    // reference.
    facts.posture = [this]() -> ivukit::IvuMicPosture& { return host.posture(); };
    IvuConsentPanelHost console(consent, facts);
    QWidget window;
    IvuMicConsentSheet::follow(console, window);

    console.toggleMic();
    auto* sheet = window.findChild<IvuMicConsentSheet*>();
    ASSERT_NE(sheet, nullptr);
    sheet->findChild<QPushButton*>("ivu-mic-consent-not-now")->click();
    // Not now dismisses without starting, and the next press must ask again rather than treat the
    // decline as final.
    EXPECT_FALSE(console.showingMicConsent());
    EXPECT_EQ(starts, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.findChild<IvuMicConsentSheet*>() == nullptr; }, 2000));

    console.toggleMic();
    sheet = window.findChild<IvuMicConsentSheet*>();
    ASSERT_NE(sheet, nullptr);
    sheet->findChild<QPushButton*>("ivu-mic-consent-turn-on")->click();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(live);
    // micOff stops through the fourth callback, and the agreement given above still holds for the
    // next press.
    console.micOff();
    EXPECT_EQ(stops, 1);
    console.toggleMic();  // consented: no second question
    EXPECT_FALSE(console.showingMicConsent());
    EXPECT_EQ(starts, 2);
    console.toggleMic();  // live: the press stops it
    EXPECT_EQ(stops, 2);
}

TEST_F(IvuMicConsentSheetTest, RendersInBothAppearances) {
    for (const auto appearance : {qevkit::Appearance::light, qevkit::Appearance::dark}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        IvuMicConsentSheet sheet(host);
        sheet.adjustSize();
        const std::string suffix = appearance == qevkit::Appearance::light ? "light" : "dark";
        EXPECT_FALSE(testsupport::renderToPng(sheet, "ivu-mic-consent-sheet-" + suffix).empty());
        // Each clipped widget is its own failure, and the three keyed strings must be visibly
        // shown in each appearance.
        for (const std::string& cut : testsupport::cutWidgets(sheet)) ADD_FAILURE() << cut;
        for (const char* key : {"qev.ivu.panel.consent.title", "qev.ivu.panel.consent.notNow",
                                "qev.ivu.panel.consent.turnOn"})
            EXPECT_TRUE(testsupport::showsText(sheet, QString::fromStdString(qevkit::L10n::shared().t(key)))) << key;
    }
}

}  // namespace
}  // namespace ivukitui
