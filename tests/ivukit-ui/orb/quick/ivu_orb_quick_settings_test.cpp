/*
 * Tests the orb quick settings view, built over a test host and a runtime fixture. A live
 * microphone locks the show switch and swaps the turn-on button for a stop button that calls the
 * host. The turn-on button and the help text follow the host's readiness and hosting, and a
 * non-English locale locks the announcement picker. The size, show and mic-mode pickers write the
 * settings, while the position box only reports a placement through a callback. Other tests cover
 * the header with no state, Return as done, and rendering in both appearances. The last test
 * checks that the shared request object reaches only connected listeners.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"
#include "ivukit-ui/orb/quick/ivu_orb_quick_request.h"
#include "ivukit-ui/orb/quick/ivu_orb_quick_settings.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "support/ivu_orb_appearance.h"
#include "support/ivu_orb_runtime.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace ivukitui {
namespace {

using QuickKind = qevkit::HonestState::Kind;

// Test host whose answers are plain public fields: a test changes a field and then emits changed()
// so the view reads it again. Only micOff has an effect, which is counting the calls.
class QuickTestHost final : public IvuPanelHosting {
public:
    bool hosting() const override { return hostingHere; }
    std::optional<std::string> hostElsewhere() const override { return elsewhere; }
    ivukit::IvuMicReadiness micReadiness() const override { return readiness; }
    // Aborts the run if it is ever called, since the host has no posture object to return a
    // reference to.
    ivukit::IvuMicPosture& posture() const override { std::abort(); }  // the panel never asks
    std::optional<std::string> micError() const override { return std::nullopt; }
    bool showingMicConsent() const override { return false; }
    void setShowingMicConsent(bool) override {}
    std::optional<std::string> setupScript() const override { return std::nullopt; }
    void toggleMic() override {}
    void micOff() override { ++micOffs; }
    void consentAndStart() override {}

    // The defaults give a host that hosts here, is ready and names no other host, which is the
    // case where turning the mic on is offered.
    bool hostingHere = true;
    ivukit::IvuMicReadiness readiness = ivukit::IvuMicReadiness::ready;
    std::optional<std::string> elsewhere;
    int micOffs = 0;
};

class IvuOrbQuickSettingsTest : public testsupport::IvuOrbAppearanceTest {
protected:
    // A fixture member, so it lives for the whole test, longer than any view that make() builds
    // over it.
    QuickTestHost host;
    // Records each placement the view asks for, in order. The counters below count the done and
    // turn-on callbacks.
    std::vector<ivukit::IvuOrbPlacement> chosen;
    int dones = 0, turnOns = 0;

    // Builds a view whose callbacks only record into the members above. The view starts with the
    // free placement. The state defaults to completeClean, and passing nullopt means no state has
    // been read yet.
    std::unique_ptr<IvuOrbQuickSettingsView> make(testsupport::IvuOrbRuntimeFixture& fixture,
                                                  std::optional<QuickKind> state = QuickKind::completeClean) {
        IvuOrbQuickSettingsView::Actions actions;
        actions.choosePlacement = [this](ivukit::IvuOrbPlacement mode) { chosen.push_back(mode); };
        actions.done = [this] { ++dones; };
        actions.turnOnMic = [this] { ++turnOns; };
        return std::make_unique<IvuOrbQuickSettingsView>(host, *fixture.runtime, state, ivukit::IvuOrbPlacement::free,
                                                         actions);
    }
    // Looks a child up by object name. A missing child is reported with that name, and the null is
    // still returned to the caller.
    template <class T>
    static T* quickFind(QWidget& view, const char* name) {
        auto* found = view.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(IvuOrbQuickSettingsTest, ALiveMicrophoneLocksTheSwitchAndItsStopTurnsItOffThroughTheHost) {
    testsupport::IvuOrbRuntimeFixture fixture;
    auto view = make(fixture);
    auto* show = quickFind<QCheckBox>(*view, "ivu-orb-quick-show");
    // With the mic off and the orb visible, the switch starts enabled and checked.
    EXPECT_TRUE(show->isEnabled());
    EXPECT_TRUE(show->isChecked());
    // The view is expected to disable the switch as soon as the fixture reports the microphone
    // live, with no emit from the test.
    fixture.setMicLive(true);
    EXPECT_FALSE(show->isEnabled());
    auto* stop = quickFind<QAbstractButton>(*view, "ivu-orb-quick-mic-stop");
    EXPECT_FALSE(stop->isHidden());
    EXPECT_TRUE(quickFind<QAbstractButton>(*view, "ivu-orb-quick-mic-on")->isHidden());
    // The stop goes through the host's micOff, which the test host counts, and not through the
    // view's own callbacks.
    stop->click();
    EXPECT_EQ(host.micOffs, 1);
    // Once the microphone is off again the switch unlocks, so the click below can reach it.
    fixture.setMicLive(false);
    EXPECT_TRUE(show->isEnabled());
    show->click();  // the switch hides the orb and records the choice, never silencing
    // Hiding is recorded in two places: orbVisible turns false, and the stored choice becomes an
    // explicit false rather than unset.
    EXPECT_FALSE(fixture.runtime->settings().orbVisible());
    EXPECT_EQ(fixture.runtime->settings().orbChoice.chosen, std::optional<bool>(false));
}

TEST_F(IvuOrbQuickSettingsTest, TurningOnIsOfferedOnlyWhenTheFaceAllowsIt) {
    testsupport::IvuOrbRuntimeFixture fixture;
    auto view = make(fixture);
    auto* on = quickFind<QAbstractButton>(*view, "ivu-orb-quick-mic-on");
    EXPECT_TRUE(on->isEnabled());
    // A changed field is only picked up after the emit; without it the button would keep its old
    // state.
    host.readiness = ivukit::IvuMicReadiness::needsSignedBuild;
    emit host.changed();
    EXPECT_FALSE(on->isEnabled());  // not ready, even while hosting here
    host.readiness = ivukit::IvuMicReadiness::ready;
    emit host.changed();
    EXPECT_TRUE(on->isEnabled());
    // Readiness is ready again here, so the disabled state below comes from hosting alone.
    host.hostingHere = false;
    emit host.changed();
    EXPECT_FALSE(on->isEnabled());  // another application hosts the microphone
    // Replaces the function that turns the host's answers into a face. The custom one returns a
    // face built from false and a text naming the other host, or "?" when none is given. The label
    // then proves the view shows whatever face it is given.
    view->setMicFace([](bool, ivukit::IvuMicReadiness, bool, const std::optional<std::string>& elsewhere) {
        return IvuOrbQuickSettingsView::MicFace{false, "Listens from " + elsewhere.value_or("?")};
    });
    host.elsewhere = "Vantorel Review";
    emit host.changed();
    // Searches every label in the view, visible or not, for the injected text.
    auto labels = view->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* l) { return l->text() == "Listens from Vantorel Review"; }));
}

TEST_F(IvuOrbQuickSettingsTest, TheMicrophoneHelpIsTheQuickToggleFaces) {
    testsupport::IvuOrbRuntimeFixture fixture;
    auto view = make(fixture);
    // Matches only visible labels with the exact text, so help left hidden from another state does
    // not count.
    const auto shows = [&view](const std::string& text) {
        const auto labels = view->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(),
                           [&text](QLabel* l) { return !l->isHidden() && l->text() == QString::fromStdString(text); });
    };
    const auto& l10n = qevkit::L10n::shared();
    // With the mic off, ready and hosted here, the off help is the one shown.
    EXPECT_TRUE(shows(l10n.t("qev.ivu.quick.micOffHelp")));
    fixture.setMicLive(true);
    EXPECT_TRUE(shows(l10n.t("qev.ivu.quick.micOnHelp")));
    fixture.setMicLive(false);
    // The mic is turned off first, so the readiness help is tested on its own and not behind the
    // live-mic help.
    host.readiness = ivukit::IvuMicReadiness::needsSignedBuild;
    emit host.changed();
    EXPECT_TRUE(shows(l10n.t("qev.ivu.mic.needsSignedBuild")));
    host.readiness = ivukit::IvuMicReadiness::ready;
    host.hostingHere = false;
    host.elsewhere = std::nullopt;
    emit host.changed();
    // With no other host named, the not-this-app help fills "host" with the localized "not
    // measured" text.
    EXPECT_TRUE(shows(l10n.t("qev.ivu.micMode.notThisApp", {{"host", l10n.t("qev.honest.notMeasured")}})));
    host.elsewhere = "Vantorel Review";
    emit host.changed();
    EXPECT_TRUE(shows(l10n.t("qev.ivu.micMode.notThisApp", {{"host", "Vantorel Review"}})));
}

TEST_F(IvuOrbQuickSettingsTest, AnotherLanguageLocksTheAnnouncementsAndSaysWhy) {
    struct Row {
        const char* locale;
        bool enabled;
    };
    // Expects "de" to lock the picker and the upper-case, region-tagged "EN-GB" to leave it
    // enabled.
    for (const Row row : {Row{"de", false}, Row{"EN-GB", true}}) {
        // The fixture is built with the row's locale, so each pass gets a fresh runtime in that
        // language.
        testsupport::IvuOrbRuntimeFixture fixture(row.locale);
        auto view = make(fixture);
        auto* picker = quickFind<QWidget>(*view, "ivu-orb-quick-announce");
        const auto buttons = picker->findChildren<QPushButton*>();
        // The picker must hold exactly three buttons; only the first one's enabled state is
        // checked.
        ASSERT_EQ(buttons.size(), 3);
        EXPECT_EQ(buttons.front()->isEnabled(), row.enabled) << row.locale;
        auto labels = view->findChildren<QLabel*>();
        // A prefix match, because the label may carry more text after the English-only phrase. It
        // must show exactly when the picker is locked.
        const bool englishOnly = std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
            return l->text().startsWith(QString::fromStdString(qevkit::L10n::shared().t("qev.voice.englishOnlyVoice")));
        });
        EXPECT_EQ(englishOnly, !row.enabled) << row.locale;
    }
}

TEST_F(IvuOrbQuickSettingsTest, PickersWriteTheirSettingAndPositionOnlyChoosesPlacement) {
    testsupport::IvuOrbRuntimeFixture fixture;
    auto view = make(fixture);
    auto* sizes = quickFind<QWidget>(*view, "ivu-orb-quick-size");
    auto* medium = sizes->findChild<QPushButton*>(
        QStringLiteral("ivu-orb-quick-size-%1").arg(static_cast<int>(ivukit::IvuOrbSize::medium)));
    ASSERT_NE(medium, nullptr);
    EXPECT_TRUE(medium->isChecked());  // unset shows as Medium
    EXPECT_EQ(fixture.runtime->settings().orbSize, std::nullopt);
    // Clicking the already-checked Medium still writes it, turning unset into an explicit value.
    medium->click();
    EXPECT_EQ(fixture.runtime->settings().orbSize, ivukit::IvuOrbSize::medium);  // now stored explicitly

    // With announcements silent a size pick also stops speech in progress.
    const auto generation = fixture.runtime->auditionGeneration();
    sizes
        ->findChild<QPushButton*>(
            QStringLiteral("ivu-orb-quick-size-%1").arg(static_cast<int>(ivukit::IvuOrbSize::large)))
        ->click();
    // Announcements are silent at this point, so the large pick is expected to add exactly one.
    EXPECT_EQ(fixture.runtime->auditionGeneration(), generation + 1);
    auto* show = quickFind<QCheckBox>(*view, "ivu-orb-quick-show");
    show->click();
    EXPECT_EQ(fixture.runtime->auditionGeneration(), generation + 1);  // the switch never silences

    auto* modes = quickFind<QWidget>(*view, "ivu-orb-quick-mic-mode");
    // Mic-mode buttons are also named by integer enum value, like the size buttons.
    modes
        ->findChild<QPushButton*>(
            QStringLiteral("ivu-orb-quick-mic-mode-%1").arg(static_cast<int>(ivukit::IvuMicMode::liveSession)))
        ->click();
    EXPECT_EQ(fixture.runtime->settings().micMode, ivukit::IvuMicMode::liveSession);

    // A full copy of the settings, compared with == after the placement pick to prove nothing was
    // written.
    const ivukit::IvuSettings before = fixture.runtime->settings();
    auto* position = quickFind<QComboBox>(*view, "ivu-orb-quick-position");
    // Six placements are offered, and the box starts on free because make() passes that placement.
    EXPECT_EQ(position->count(), 6);
    EXPECT_EQ(position->currentText().toStdString(), qevkit::L10n::shared().t("qev.ivuOrb.placeFree"));
    // Changing the index in code does not emit activated, which Qt sends only for user choices, so
    // the test emits it itself. Index 0 is expected to map to roam.
    position->setCurrentIndex(0);
    emit position->activated(0);
    EXPECT_EQ(chosen, std::vector<ivukit::IvuOrbPlacement>{ivukit::IvuOrbPlacement::roam});
    // The only effect of the position box is the choosePlacement callback; the settings stay as
    // they were.
    EXPECT_EQ(fixture.runtime->settings(), before);
}

TEST_F(IvuOrbQuickSettingsTest, WithoutAStateTheHeadSaysNotReadYetAndReturnIsDone) {
    testsupport::IvuOrbRuntimeFixture fixture;
    // With no state, the header shows the not-read label instead of the chip and the orb falls
    // back to neverOpened. All five setting groups are still built.
    auto view = make(fixture, std::nullopt);
    EXPECT_NE(view->findChild<QLabel*>("ivu-orb-quick-not-read"), nullptr);
    EXPECT_EQ(view->findChild<QWidget*>("ivu-orb-quick-chip"), nullptr);
    auto* orb = view->findChild<IvuOrbView*>("ivu-orb-quick-orb");
    ASSERT_NE(orb, nullptr);
    EXPECT_EQ(orb->state(), QuickKind::neverOpened);
    for (const char* group : {"ivu-orb-quick-appearance", "ivu-orb-quick-placement", "ivu-orb-quick-announces",
                              "ivu-orb-quick-speaking", "ivu-orb-quick-microphone"})
        EXPECT_NE(view->findChild<QWidget*>(group), nullptr) << group;
    // Return sent straight to the view counts as done, just like the done button, so each of the
    // two adds one to the count.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &enter);
    EXPECT_EQ(dones, 1);
    quickFind<QAbstractButton>(*view, "ivu-orb-quick-done")->click();
    EXPECT_EQ(dones, 2);
}

TEST_F(IvuOrbQuickSettingsTest, RendersInBothAppearances) {
    for (const auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        const std::string theme = appearance == qevkit::Appearance::dark ? "dark" : "light";
        testsupport::IvuOrbRuntimeFixture fixture;
        // Speech is set to headline-only before the view is built, so the view is rendered with
        // that setting in place.
        fixture.runtime->update([](ivukit::IvuSettings& s) { s.speak = ivukit::IvuSettings::Speak::headlineOnly; });
        auto view = make(fixture, QuickKind::completeWithFindings);
        // Sized to its hint so the uncut render shows the full layout.
        view->resize(view->sizeHint());
        testsupport::renderUncut(*view, "ivu-orb-quick-settings-" + theme);
        // Mic is still off for this first view, so no stop button shows.
        EXPECT_TRUE(quickFind<QAbstractButton>(*view, "ivu-orb-quick-mic-stop")->isHidden());
        fixture.setMicLive(true);
        // A second view built after the mic went live, so it starts in the listening layout
        // without needing a change event.
        auto unread = make(fixture, std::nullopt);
        unread->resize(unread->sizeHint());
        testsupport::renderUncut(*unread, "ivu-orb-quick-settings-listening-" + theme);
        // Listening: the stop button shows in place of the one that turns it on.
        EXPECT_TRUE(quickFind<QAbstractButton>(*unread, "ivu-orb-quick-mic-stop")->isVisibleTo(unread.get()));
        EXPECT_TRUE(quickFind<QAbstractButton>(*unread, "ivu-orb-quick-mic-on")->isHidden());
        EXPECT_NE(unread->findChild<QLabel*>("ivu-orb-quick-not-read"), nullptr);
    }
}

}  // namespace
}  // namespace ivukitui

namespace ivukitui {
namespace {

// post() on the shared request emits requested to every connected listener. After disconnecting,
// the second post reaches nobody, so the count stays at one.
TEST(IvuOrbQuickSettingsRequestTest, APostedRequestReachesWhoeverListens) {
    int heard = 0;
    auto connection = QObject::connect(&IvuOrbQuickSettingsRequest::shared(), &IvuOrbQuickSettingsRequest::requested,
                                       [&] { ++heard; });
    IvuOrbQuickSettingsRequest::shared().post();
    QObject::disconnect(connection);
    IvuOrbQuickSettingsRequest::shared().post();
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace ivukitui
