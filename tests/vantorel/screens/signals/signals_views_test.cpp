// The consent banner, onboarding line, privacy section and batch viewer over
// one switch model on a temporary signals folder, drawn offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QTest>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/signals/pipeline/signals_switch.h"
#include "support/test_clock.h"
#include "support/test_env.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"
#include "vantorel/screens/signals/signals_views.h"

namespace {

// The pipeline works in a signals subfolder, sends through a transport that does nothing, and
// reads a manual clock fixed at kNow.
struct SignalsViewsHome {
    qevkit::ManualClock clock{testsupport::kNow};
    qevkit::SignalsNoTransport none;
    qevkit::SignalsPipeline pipeline{testsupport::TestEnv::current().paths.supportFolder + "/signals",
                                     none,
                                     "US",
                                     {qevkit::SignalProduct::vl, "1.0", "100", 12, "x86_64", "unmeasured"},
                                     clock};
    qevkit::SignalsSwitchModel model{pipeline, "Vantorel"};
    // The runner passed to the binding runs each piece of work at once on the calling thread;
    // settle() then delivers any queued events.
    vantorel::SignalsViewBinding binding{model, qevkit::SignalsReach::service, [](std::function<void()> work) { work(); }};
    vantorel::SignalsConsentBanner banner;
    vantorel::SignalsOnboardingLine line;
    vantorel::SignalsPrivacySection section;

    // Only binding happens here; each test calls load() itself, so the state before loading can be
    // checked.
    SignalsViewsHome() {
        binding.bind(banner);
        binding.bind(line);
        binding.bind(section);
    }
    void settle() { QCoreApplication::processEvents(); }
};

TEST(SignalsViews, AnAnswerAnywhereShowsEverywhere) {
    SignalsViewsHome h;
    auto* lineToggle = h.line.findChild<QCheckBox*>("onboarding-signals-toggle");
    auto* sectionToggle = h.section.findChild<QCheckBox*>("settings-signals-toggle");
    ASSERT_TRUE(lineToggle && sectionToggle);
    // Before load the toggles are disabled and the banner hidden, since nothing is known yet.
    EXPECT_FALSE(lineToggle->isEnabled());
    EXPECT_FALSE(sectionToggle->isEnabled());
    EXPECT_TRUE(h.banner.isHidden());
    h.binding.load();
    h.settle();
    // No answer yet: off everywhere, even here, and the banner asks.
    EXPECT_FALSE(h.banner.isHidden());
    EXPECT_FALSE(lineToggle->isChecked());
    EXPECT_TRUE(lineToggle->isEnabled());
    EXPECT_FALSE(h.section.findChild<qevkitui::KitText*>("settings-signals-region-note")->isHidden());
    EXPECT_TRUE(
        h.section.findChild<qevkitui::KitText*>("settings-signals-install-id")->text().startsWith("Install id "));
    // Answering on the onboarding line hides the banner, checks the section's toggle and turns the
    // pipeline on.
    lineToggle->click();
    h.settle();
    EXPECT_TRUE(h.banner.isHidden());
    EXPECT_TRUE(sectionToggle->isChecked());
    EXPECT_TRUE(h.pipeline.isOn());
    // The id is kept so that rotating can be shown to change it.
    const auto before = h.section.findChild<qevkitui::KitText*>("settings-signals-install-id")->text();
    h.section.findChild<qevkitui::VantorButton*>("settings-signals-rotate")->click();
    h.settle();
    EXPECT_NE(h.section.findChild<qevkitui::KitText*>("settings-signals-install-id")->text(), before);
    // Turning off from the section unchecks the onboarding line.
    sectionToggle->click();
    h.settle();
    EXPECT_FALSE(lineToggle->isChecked());
}

TEST(SignalsViews, TheViewerShowsTheBytesThatWouldBeSent) {
    SignalsViewsHome h;
    h.binding.load();
    h.settle();
    vantorel::SignalsBatchViewer viewer;
    // Bound after load, the viewer shows the current off state as soon as it is bound.
    h.binding.bind(viewer);
    h.settle();
    EXPECT_EQ(viewer.shownText(), "Signals are off. Nothing is gathered and nothing is sent.");
    h.banner.findChild<qevkitui::VantorButton*>("signals-banner-yes")->click();
    h.settle();
    EXPECT_EQ(viewer.shownText(), "Nothing is waiting to be sent.");
    // After usage is recorded, loadPreview makes the model fetch the waiting batch, and the viewer
    // must show exactly the pipeline's next batch bytes.
    h.pipeline.recordUsage(qevkit::SignalSurface::findings);
    h.model.loadPreview();
    h.settle();
    EXPECT_EQ(viewer.shownText().toStdString(), *h.pipeline.nextBatchBytes());
}

class SignalsViewsView : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(SignalsViewsView, DrawInBothAppearances) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string mode = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    SignalsViewsHome h;
    h.binding.load();
    h.settle();
    // Fixes the widget at the given width, with its height the larger of heightForWidth and the
    // size hint; the size hint covers widgets whose heightForWidth returns -1.
    const auto fit = [](QWidget& w, int width) {
        w.setFixedSize(width, std::max(w.heightForWidth(width), w.sizeHint().height()));
    };
    fit(h.banner, 584);
    fit(h.section, 520);
    fit(h.line, 420);
    // Laid out as a window lays them out, so what the checks below read is
    // what a person sees.
    for (QWidget* shown : std::initializer_list<QWidget*>{&h.banner, &h.section, &h.line}) shown->show();
    QTest::qWait(100);
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(h.banner, "signals_banner_" + mode))).isNull());
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(h.line, "signals_onboarding_line_" + mode))).isNull());
    // The question, its words and its three answers drawn whole, at its widest and narrower.
    for (const QString& shown : {QString("Help improve Vantorel?"), QString("never your code"), QString("Accept"),
                                 QString("Decline")})
        EXPECT_TRUE(testsupport::showsText(h.banner, shown)) << shown.toStdString();
    // cutWidgets lists every widget that is not shown whole at its current size.
    for (const std::string& cut : testsupport::cutWidgets(h.banner)) ADD_FAILURE() << cut;
    for (const std::string& cut : testsupport::cutWidgets(h.line)) ADD_FAILURE() << cut;
    // Narrower than the detail column leaves it at the window's minimum.
    fit(h.banner, 720);
    QTest::qWait(100);
    for (const std::string& cut : testsupport::cutWidgets(h.banner)) ADD_FAILURE() << "at 720: " << cut;
    // Turns signals on through the model without the banner, and records radar usage so the viewer
    // has a batch to show.
    h.model.set(true);
    h.pipeline.recordUsage(qevkit::SignalSurface::radar);
    vantorel::SignalsBatchViewer viewer;
    h.binding.bind(viewer);
    h.settle();
    viewer.resize(520, 360);
    // Fitted again after the model change, since the section's content and height may change once
    // signals are on.
    fit(h.section, 520);
    QTest::qWait(100);
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(h.section, "signals_privacy_section_" + mode)))
                     .isNull());
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(viewer, "signals_batch_viewer_" + mode))).isNull());
    for (const std::string& cut : testsupport::cutWidgets(h.section)) ADD_FAILURE() << cut;
    // The section's toggle follows the model turned on directly.
    EXPECT_TRUE(h.section.findChild<QCheckBox*>("settings-signals-toggle")->isChecked());
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, SignalsViewsView,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light));

}  // namespace
