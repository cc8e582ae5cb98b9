/*
 * Tests VantorButton styles and state visuals, the label and settings button, and the round icon
 * button. Buttons sit in windows whose accent is set by setVantorAccent and are compared against
 * tokenColor of design tokens, under dark and light appearance via useAppearance. State is read
 * from visual(), which holds plate opacity, scale and wash, and from rendered pixel alpha. Hover
 * and unhover send enter and leave events directly instead of moving a pointer. Reduced motion is
 * switched on the shared ActiveAppearance and checked for press scale and spinning.
 */
#include <QAccessible>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "kit_fixture.h"
#include "qevkit-ui/kit/kit_environment.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit-ui/kit/vantor_settings_button.h"
#include "qevkit/foundation/design/button_metrics.h"
#include "qevkit/foundation/design/color_tokens.h"

using namespace qevkitui;
using qevkit::ColorToken;
using qevkit::IconHue;
using qevkit::VantorIcon;
using qevkit::VantorIconTone;
using M = qevkit::VantorButtonMetrics;

namespace {

// A synthetic enter event at (4, 4) sets hover state without a real pointer.
void hover(QWidget* w) {
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(w, &enter);
}

void unhover(QWidget* w) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

// 4 px in from the left at mid-height: inside the rounded plate, clear of the corners, where plate
// colour is sampled and clicks land.
QPoint plateEdge(const QWidget* w) { return QPoint(4, w->height() / 2); }

}  // namespace

// Every style in a window whose accent is the pipeline's: plate colours,
// text colour and the tone its label's icons take.
TEST_F(KitTest, EachStyleHasItsPlateForegroundAndImposedTone) {
    // One row per style: the plate's token list, the text colour it imposes if any, and the tone a
    // sky icon inside takes.
    struct Row {
        const char* name;
        VantorButtonKind kind;
        QList<ColorToken> plate;
        std::optional<ColorToken> foreground;
        VantorIconTone iconTone;  // of a sky icon inside
    };
    const ColorToken sky = qevkit::color(IconHue::sky);
    // A primary without its own accent takes the window's pipeline accent (core to deep), while
    // vantorel gives sky to indigo. The icon kind imposes no foreground, and quiet leaves the sky
    // icon its own hue.
    const Row rows[] = {
        {"primary without accent",
         VantorPrimaryButtonStyle{},
         {qevkit::IvuColor::core, qevkit::IvuColor::deep},
         qevkit::IvuColor::onAccent,
         VantorIconTone::onAccent()},
        {"primary vantorel",
         VantorPrimaryButtonStyle{qevkit::VantorAccent::vantorel},
         {sky, qevkit::color(IconHue::indigo)},
         qevkit::IvuColor::onAccent,
         VantorIconTone::onAccent()},
        {"tinted orchid",
         VantorTintedButtonStyle{IconHue::orchid},
         {qevkit::color(IconHue::orchid)},
         qevkit::color(IconHue::orchid),
         VantorIconTone::hue(IconHue::orchid)},
        {"quiet",
         VantorQuietButtonStyle{},
         {qevkit::VantorColor::ink},
         qevkit::VantorColor::ink,
         VantorIconTone::hue(IconHue::sky)},
        {"destructive",
         VantorDestructiveButtonStyle{},
         {qevkit::VantorRole::alert},
         qevkit::VantorRole::alert,
         VantorIconTone::alert()},
        {"icon cyan",
         VantorButtonKind::icon(IconHue::cyan),
         {qevkit::color(IconHue::cyan)},
         std::nullopt,
         VantorIconTone::hue(IconHue::cyan)},
    };
    for (auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        useAppearance(appearance);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (appearance == qevkit::Appearance::dark ? " dark" : " light"));
            QWidget window;
            // Each fresh window gets the pipeline accent, which primary without an accent
            // inherits.
            setVantorAccent(&window, qevkit::VantorAccent::qevPipeline);
            auto* button = new VantorButton(row.kind, &window);
            auto* icon = new VantorIconView(VantorIcon::info, IconHue::sky, 16);
            button->setContent(icon);

            QList<QColor> expected;
            for (const ColorToken& token : row.plate) expected << tokenColor(token, appearance);
            // Two colours for a gradient plate, one otherwise, resolved in the current appearance.
            EXPECT_EQ(button->plateColors(), expected);
            if (row.foreground) {
                ASSERT_TRUE(button->foreground());
                EXPECT_EQ(*button->foreground(), tokenColor(*row.foreground, appearance));
                // The foreground also reaches the icon's WindowText palette role.
                EXPECT_EQ(icon->palette().color(QPalette::WindowText), tokenColor(*row.foreground, appearance));
            } else {
                EXPECT_FALSE(button->foreground());
            }
            EXPECT_EQ(icon->effectiveTone(), row.iconTone);
            EXPECT_EQ(icon->glyphColor(), tokenColor(row.iconTone.color(), appearance));
        }
    }
    // Outside any kit button the icon keeps its own tone.
    VantorIconView loose(VantorIcon::info, IconHue::sky, 16);
    // Outside a button no tone is imposed, so the icon keeps its own sky hue.
    EXPECT_EQ(loose.effectiveTone(), VantorIconTone::hue(IconHue::sky));
}

TEST_F(KitTest, PrimaryPlateRunsFromTopColourAtTheLeadingEdgeToBottomAtTheTrailing) {
    QWidget window;
    setVantorAccent(&window, qevkit::VantorAccent::qevPipeline);
    auto* column = new QVBoxLayout(&window);
    auto* inherited = new VantorButton(VantorPrimaryButtonStyle{}, "Inherited accent");
    auto* own = new VantorButton(VantorPrimaryButtonStyle{qevkit::VantorAccent::vantorel}, "Own accent");
    column->addWidget(inherited);
    column->addWidget(own);
    // adjustSize lays out the window so both buttons have real sizes before rendering.
    window.adjustSize();
    const std::pair<VantorButton*, std::pair<ColorToken, ColorToken>> rows[] = {
        {inherited, {qevkit::IvuColor::core, qevkit::IvuColor::deep}},
        {own, {qevkit::color(IconHue::sky), qevkit::color(IconHue::indigo)}},
    };
    for (const auto& [button, ends] : rows) {
        const QImage image = render(*button);
        const int y = image.height() / 2;
        // Leading pixel x = 1 and trailing x = width − 2 at mid-height; the tolerance of 24 allows
        // for the gradient not reaching its end colours exactly.
        EXPECT_LT(distance(image.pixelColor(1, y), tokenColor(ends.first)), 24);
        EXPECT_LT(distance(image.pixelColor(image.width() - 2, y), tokenColor(ends.second)), 24);
    }
}

TEST_F(KitTest, StateOpacitiesPressedWinsAndDisabledNeverHovers) {
    QWidget window;
    auto* tinted = new VantorButton(VantorTintedButtonStyle{IconHue::sky}, "Tinted", &window);
    tinted->adjustSize();
    EXPECT_DOUBLE_EQ(tinted->visual().plateOpacity, 0.14);
    hover(tinted);
    // Tinted plate opacity: 0.14 at rest, 0.22 hovered, 0.30 pressed; release returns to 0.22
    // because the button is still hovered.
    EXPECT_DOUBLE_EQ(tinted->visual().plateOpacity, 0.22);
    QTest::mousePress(tinted, Qt::LeftButton, {}, plateEdge(tinted));
    EXPECT_DOUBLE_EQ(tinted->visual().plateOpacity, 0.30);
    EXPECT_DOUBLE_EQ(tinted->visual().scale, M::pressScale);
    QTest::mouseRelease(tinted, Qt::LeftButton, {}, plateEdge(tinted));
    EXPECT_DOUBLE_EQ(tinted->visual().plateOpacity, 0.22);

    tinted->setEnabled(false);
    // Disabling while hovered drops the plate back to 0.14 and the whole button to 0.4 opacity.
    EXPECT_DOUBLE_EQ(tinted->visual().plateOpacity, 0.14);
    EXPECT_DOUBLE_EQ(tinted->opacity(), 0.4);
    // Leaving before re-enabling means the button returns enabled but not hovered.
    unhover(tinted);
    tinted->setEnabled(true);
    EXPECT_DOUBLE_EQ(tinted->opacity(), 1.0);

    // The primary plate takes a white wash when hovered, black when pressed.
    auto* primary = new VantorButton(VantorPrimaryButtonStyle{}, "Go", &window);
    primary->adjustSize();
    EXPECT_DOUBLE_EQ(primary->visual().wash, 0);
    hover(primary);
    EXPECT_DOUBLE_EQ(primary->visual().wash, M::primaryHoverWhite);
    QTest::mousePress(primary, Qt::LeftButton, {}, plateEdge(primary));
    // A negative wash stands for the black press wash, a positive one for the white hover wash.
    EXPECT_DOUBLE_EQ(primary->visual().wash, -M::primaryPressedBlack);
    QTest::mouseRelease(primary, Qt::LeftButton, {}, plateEdge(primary));

    // Less motion: a pressed button keeps its size.
    ActiveAppearance::shared().setReduceMotion(true);
    QTest::mousePress(primary, Qt::LeftButton, {}, plateEdge(primary));
    // With reduced motion, pressing keeps scale at 1.0 instead of M::pressScale.
    EXPECT_DOUBLE_EQ(primary->visual().scale, 1.0);
    QTest::mouseRelease(primary, Qt::LeftButton, {}, plateEdge(primary));
}

TEST_F(KitTest, DisabledButtonDrawsAtFortyPercentAndQuietPlateIsClearButClickable) {
    QWidget window;
    auto* tinted = new VantorButton(VantorTintedButtonStyle{IconHue::sky}, "Tinted", &window);
    tinted->adjustSize();
    const int enabledAlpha = render(*tinted).pixelColor(plateEdge(tinted)).alpha();
    tinted->setEnabled(false);
    const int disabledAlpha = render(*tinted).pixelColor(plateEdge(tinted)).alpha();
    EXPECT_NEAR(enabledAlpha, 0.14 * 255, 3);
    // Enabled alpha about 35.7 (0.14 × 255); disabled about 14.3 (0.14 × 0.4 × 255); both within
    // 3.
    EXPECT_NEAR(disabledAlpha, 0.14 * 0.4 * 255, 3);

    auto* quiet = new VantorButton(VantorQuietButtonStyle{}, "Quiet", &window);
    quiet->adjustSize();
    // Placed below the tinted button so the two do not overlap in the window.
    quiet->move(0, 60);
    EXPECT_EQ(render(*quiet).pixelColor(plateEdge(quiet)).alpha(), 0);
    QSignalSpy clicks(quiet, &QAbstractButton::clicked);
    QTest::mouseClick(quiet, Qt::LeftButton, {}, plateEdge(quiet));
    EXPECT_EQ(clicks.count(), 1);
    // Outside the rounded corner is outside the button.
    QTest::mouseClick(quiet, Qt::LeftButton, {}, QPoint(1, 1));
    // The click at (1, 1) falls outside the rounded shape, so the count stays 1.
    EXPECT_EQ(clicks.count(), 1);
    // A quiet button is at least the standard button height.
    EXPECT_GE(quiet->height(), static_cast<int>(M::height));
}

TEST_F(KitTest, LabelShowsOneLineAndTheSettingsButtonItsTexts) {
    QWidget box;
    box.setFixedWidth(120);
    auto* layout = new QVBoxLayout(&box);
    auto* label = new VantorLabel("A very long title that cannot fit in this narrow column", VantorIcon::findings,
                                  IconHue::indigo);
    layout->addWidget(label);
    box.adjustSize();
    render(box);
    const QStringList lines = label->titleText()->shownLines();
    ASSERT_EQ(lines.size(), 1);
    // In a 120 px column the title stays on one line and is elided with a trailing ellipsis
    // character.
    EXPECT_TRUE(lines.front().endsWith(QChar(0x2026)));
    EXPECT_EQ(label->iconView()->boxSize(), M::iconSize);
    EXPECT_GT(label->titleText()->x(), label->iconView()->x());

    // The quiet style imposes no tone, and stops an outer one.
    QWidget alertZone;
    // An alert tone is imposed on the container; the quiet settings button inside stops it, so its
    // icon stays violet.
    setImposedIconTone(&alertZone, VantorIconTone::alert());
    int opened = 0;
    auto* settings = new VantorSettingsButton([&] { ++opened; }, &alertZone);
    EXPECT_EQ(settings->label()->title(), "Settings");
    EXPECT_EQ(settings->toolTip(), QString::fromUtf8("Open Settings — the same window as Ctrl+,"));
    EXPECT_EQ(settings->kind(), VantorButtonKind::quiet());
    EXPECT_EQ(settings->label()->iconView()->effectiveTone(), VantorIconTone::hue(IconHue::violet));
    EXPECT_EQ(settings->label()->iconView()->icon(), VantorIcon::settings);
    settings->adjustSize();
    QTest::mouseClick(settings, Qt::LeftButton, {}, plateEdge(settings));
    EXPECT_EQ(opened, 1);

    // A title is what assistive tools read, ampersand and all, and makes no shortcut.
    VantorButton titled(VantorQuietButtonStyle{}, "Save & close");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&titled);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Save & close");
    // The ampersand is kept in the accessible name and creates no mnemonic shortcut.
    EXPECT_TRUE(titled.shortcut().isEmpty());
}

TEST_F(KitTest, IconButtonIsRoundSpeaksItsLabelAndSpinsUnlessMotionIsReduced) {
    int refreshed = 0;
    VantorIconButton button("Refresh reviews", VantorIcon::refresh, IconHue::cyan, true, [&] { ++refreshed; });
    // A 28 × 28 button around a 20 × 20 icon.
    EXPECT_EQ(button.size(), QSize(28, 28));
    EXPECT_EQ(button.iconView()->size(), QSize(20, 20));
    EXPECT_EQ(button.toolTip(), "Refresh reviews");
    EXPECT_EQ(button.accessibleName(), "Refresh reviews");
    // The accessible name sits on the button only; the icon view inside has none.
    EXPECT_TRUE(button.iconView()->accessibleName().isEmpty());
    // The constructor's true argument starts it spinning.
    EXPECT_TRUE(button.isTurning());

    ActiveAppearance::shared().setReduceMotion(true);
    // Reduced motion stops turning and resets rotation to 0; turning resumes when motion is
    // allowed again.
    EXPECT_FALSE(button.isTurning());
    EXPECT_EQ(button.iconView()->rotation(), 0);
    ActiveAppearance::shared().setReduceMotion(false);
    EXPECT_TRUE(button.isTurning());
    button.setSpinning(false);
    EXPECT_FALSE(button.isTurning());
    EXPECT_EQ(button.iconView()->rotation(), 0);

    // The disc is the button: a click in a corner of its box misses.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(14, 14));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(refreshed, 1);
}
