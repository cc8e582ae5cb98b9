/*
 * Checks the caption panel: when its floating window appears, how long the last line lingers after
 * speech stops, how blank and repeated lines are handled, where the card sits beside the orb, what
 * its buttons call, and how the card is worded and drawn. The fixture feeds the panel through
 * push(), which passes the current line, speaking flag, orb frame and clock time to update(). The
 * panel's recheck hook is wired back to push(). A check the panel schedules therefore answers with
 * a fresh update at the scheduler's later time. Tests move time either through the scheduler or
 * through the clock alone.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "ivukit-ui/orb/caption/ivu_caption_card.h"
#include "ivukit-ui/orb/caption/ivu_caption_panel.h"
#include "ivukit-ui/orb/floating/ivu_desktop.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/compositing.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "support/ivu_orb_appearance.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace ivukitui {
namespace {

using CaptionKind = qevkit::HonestState::Kind;

class IvuCaptionPanelTest : public testsupport::IvuOrbAppearanceTest {
protected:
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    // The scheduler is built over this clock, so now() reads the same time the scheduler runs its
    // tasks at.
    std::shared_ptr<qevkit::ManualScheduler> scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    IvuCaptionPanel panel{scheduler};
    // The orb's frame as the panel sees it; resetting it tells the panel the orb is gone.
    std::optional<ivukit::IvuRect> orb;
    // The runtime's current caption line, which may be unset while the panel still shows the last
    // line heard.
    std::optional<std::string> line;
    bool speaking = false;

    void SetUp() override {
        testsupport::IvuOrbAppearanceTest::SetUp();
        // The orb in the lower-left quarter of the main screen.
        const ivukit::IvuRect visible = *IvuDesktop::mainVisibleFrame();
        // A 233 by 243 frame, the floating orb's window size, offset 40 and 30 from the visible
        // frame's origin.
        orb = ivukit::IvuRect{visible.x + 40, visible.y + 30, 233, 243};
        // The owner answers a re-check with a fresh update.
        panel.recheck = [this] { push(); };
    }
    // Seconds since the clock's epoch as a double; after a four-second advance, the value passed
    // to update() is 4.0 larger.
    double now() const { return std::chrono::duration<double>(clock->now().time_since_epoch()).count(); }
    void push() { panel.update(line, speaking, orb, now()); }
};

TEST_F(IvuCaptionPanelTest, TheCardLingersStrictlyFourSecondsAfterSpeechThenHidesItself) {
    line = "Two reviews are done.";
    speaking = true;
    push();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.window()->objectName(), "ivu-caption-panel");
    const auto flags = panel.window()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    speaking = false;
    line.reset();  // the runtime's caption may go; the last line heard stays
    push();
    EXPECT_TRUE(panel.isVisible());
    // Updates during the linger do not queue more checks: a single task stays pending.
    for (int i = 0; i < 3; ++i) push();  // several updates, one re-check
    EXPECT_EQ(scheduler->pending(), 1u);
    // At 3999 ms the card is still up. Another 51 ms makes 4050, the scheduled recheck pushes an
    // update past four seconds, and the card hides with nothing left pending.
    scheduler->advance(std::chrono::milliseconds(3999));
    EXPECT_TRUE(panel.isVisible());
    scheduler->advance(std::chrono::milliseconds(51));  // 4.05 s after the stop
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(scheduler->pending(), 0u);
}

TEST_F(IvuCaptionPanelTest, AnUpdateExactlyFourSecondsAfterTheStopHides) {
    line = "Done.";
    speaking = true;
    push();
    speaking = false;
    push();
    // Only the clock moves here, so no scheduled recheck runs and the explicit update alone sees
    // the four seconds. Exactly 4.0 s already counts as over.
    clock->advance(std::chrono::seconds(4));
    push();
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(IvuCaptionPanelTest, BlankLinesNeverShowAndEmptyOnesKeepThePreviousLine) {
    speaking = true;
    // A line of spaces, a newline and a tab counts as blank. With no earlier line, no window is
    // created at all.
    line = "  \n\t";
    push();
    EXPECT_EQ(panel.window(), nullptr);
    line = "First line.";
    push();
    ASSERT_TRUE(panel.isVisible());
    IvuCaptionCard* card = panel.card();
    // An empty line keeps the line already shown instead of clearing it.
    line = "";
    push();
    EXPECT_EQ(panel.shownLine(), std::optional<std::string>("First line."));
    line = "First line.";
    push();
    EXPECT_EQ(panel.card(), card);  // the same line does not rebuild the card
    line = "Second line.";
    push();
    // A different line puts the new text on the card.
    EXPECT_NE(panel.card()->face().line, "First line.");
}

TEST_F(IvuCaptionPanelTest, AnOrbGoingAwayCutsTheLingerForGood) {
    line = "Done.";
    speaking = true;
    push();
    speaking = false;
    push();
    const auto frame = orb;
    // Losing the orb during the linger hides the card. Restoring the orb one second later, still
    // inside four seconds, does not bring the card back.
    orb.reset();
    push();
    EXPECT_FALSE(panel.isVisible());
    orb = frame;
    clock->advance(std::chrono::seconds(1));
    push();
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(IvuCaptionPanelTest, TheCardSitsAboveALowOrbWithLeftEdgesAligned) {
    line = "Done.";
    speaking = true;
    push();
    ASSERT_TRUE(panel.isVisible());
    // up() turns the Qt frame into coordinates measured up from the screen's bottom, the same
    // coordinates as the orb frame. In those coordinates the card's y equal to the orb's maxY plus
    // 12 puts it 12 points above the orb, with its left edge on the orb's.
    const ivukit::IvuRect card = IvuDesktop::up(panel.window()->frameGeometry());
    EXPECT_EQ(card.width, IvuCaptionCard::cardWidth);
    EXPECT_EQ(card.x, orb->x);
    EXPECT_EQ(card.y, orb->maxY() + 12);
}

TEST_F(IvuCaptionPanelTest, TheCardsButtonsMuteAndOpen) {
    int mutes = 0, opens = 0;
    panel.mute = [&] { ++mutes; };
    panel.open = [&] { ++opens; };
    line = "Done.";
    speaking = true;
    push();
    auto* mute = panel.window()->findChild<qevkitui::VantorButton*>("ivu-caption-mute");
    auto* open = panel.window()->findChild<qevkitui::VantorButton*>("ivu-caption-open");
    ASSERT_TRUE(mute && open);
    // The window must take mouse events for its buttons to be clicked.
    EXPECT_FALSE(panel.window()->testAttribute(Qt::WA_TransparentForMouseEvents));
    mute->click();
    open->click();
    EXPECT_EQ(mutes, 1);
    EXPECT_EQ(opens, 1);
}

TEST_F(IvuCaptionPanelTest, TheCardWordsEachKindOfCaption) {
    {
        // A spoken caption with no name: no eyebrow label, and the voice label reads SPEAKING.
        IvuCaptionCard card(
            ivukit::IvuCaption::spoken("All three seats finished."), [] {}, [] {});
        EXPECT_EQ(card.findChild<QLabel*>("ivu-caption-eyebrow"), nullptr);
        EXPECT_EQ(card.findChild<QLabel*>("ivu-caption-voice")->text(), "SPEAKING");
        auto* mute = card.findChild<QWidget*>("ivu-caption-mute");
        auto* open = card.findChild<QWidget*>("ivu-caption-open");
        ASSERT_TRUE(mute && open);
        card.resize(card.sizeHint());
        // Activates the layout so the children's geometry is final before positions are compared.
        card.layout()->activate();
        EXPECT_LT(mute->x(), open->x());  // Mute left of Open, both at the trailing edge
        EXPECT_GT(open->geometry().right(), IvuCaptionCard::cardWidth - 40);
    }
    {
        IvuCaptionCard card(
            {"Shown only.", ivukit::IvuCaption::Shown{"The voice is off."}, std::nullopt, std::nullopt}, [] {}, [] {});
        EXPECT_EQ(card.findChild<QWidget*>("ivu-caption-mute"), nullptr);
        EXPECT_EQ(card.findChild<QLabel*>("ivu-caption-voice")->text(), "SHOWN, NOT SPOKEN");
        EXPECT_EQ(card.findChild<QLabel*>("ivu-caption-footnote")->text(), "The voice is off.");
    }
    {
        IvuCaptionCard card(
            {"Line.", ivukit::IvuCaption::Speaking{}, "atlas", std::nullopt}, [] {}, [] {});
        EXPECT_EQ(card.findChild<QLabel*>("ivu-caption-eyebrow")->text(), "ATLAS");
        EXPECT_EQ(card.findChild<QLabel*>("ivu-caption-not-measured")->text(), "not measured");
    }
    {
        IvuCaptionCard shortCard(
            ivukit::IvuCaption::spoken("Short."), [] {}, [] {});
        std::string words;
        // Forty repetitions make a line long enough to wrap. The card keeps its fixed width and
        // grows taller.
        for (int i = 0; i < 40; ++i) words += "a line that keeps going ";
        IvuCaptionCard tall(
            ivukit::IvuCaption::spoken(words), [] {}, [] {});
        EXPECT_EQ(tall.sizeHint().width(), IvuCaptionCard::cardWidth);
        EXPECT_GT(tall.sizeHint().height(), shortCard.sizeHint().height());
    }
}

TEST_F(IvuCaptionPanelTest, TheWindowIsTranslucentOnlyOverACompositor) {
    for (const bool composites : {true, false}) {
        // Each pass forces the compositor check and builds its own panel under it. The override is
        // cleared after the loop so later tests use the real check.
        qevkitui::Compositing::setCheckForTesting([composites] { return composites; });
        IvuCaptionPanel own{scheduler};
        own.update("Two reviews are done.", true, orb, now());
        ASSERT_NE(own.window(), nullptr);
        QWidget& window = *own.window();
        EXPECT_EQ(window.testAttribute(Qt::WA_TranslucentBackground), composites);
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        window.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        // The card's rounded corner: see-through over a compositor, the
        // window colour without one.
        const QColor corner = image.pixelColor(1, 1);
        if (composites)
            EXPECT_EQ(corner.alpha(), 0);
        else
            EXPECT_EQ(corner, window.palette().color(QPalette::Window));
        // Saves each render for inspection, under a name that records the pass.
        ASSERT_TRUE(image.save(testsupport::renderPath(std::string("ivu-caption-panel-") +
                                                       (composites ? "composited" : "opaque"))));
    }
    qevkitui::Compositing::setCheckForTesting(std::nullopt);
}

TEST_F(IvuCaptionPanelTest, RendersTheCardInBothAppearances) {
    for (const auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        // Forces each appearance in turn. Each card is resized to its size hint before rendering,
        // so the image holds the whole card.
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        const std::string theme = appearance == qevkit::Appearance::dark ? "dark" : "light";
        IvuCaptionCard speakingCard(
            {"Atlas finished its review: two findings, one of them high.", ivukit::IvuCaption::Speaking{}, "atlas",
             CaptionKind::completeWithFindings},
            [] {}, [] {});
        speakingCard.resize(speakingCard.sizeHint());
        testsupport::renderUncut(speakingCard, "ivu-caption-card-speaking-" + theme);
        EXPECT_TRUE(testsupport::showsText(speakingCard, "Atlas finished its review: two findings, one of them high."));
        IvuCaptionCard shownCard(
            {"Two reviews are done.", ivukit::IvuCaption::Shown{"The voice speaks English only."}, std::nullopt,
             std::nullopt},
            [] {}, [] {});
        shownCard.resize(shownCard.sizeHint());
        testsupport::renderUncut(shownCard, "ivu-caption-card-shown-" + theme);
        EXPECT_TRUE(testsupport::showsText(shownCard, "Two reviews are done."));
        EXPECT_TRUE(testsupport::showsText(shownCard, "The voice speaks English only."));
    }
}

}  // namespace
}  // namespace ivukitui
