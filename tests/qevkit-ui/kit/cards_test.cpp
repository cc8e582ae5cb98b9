/*
 * Exercises the kit's small display widgets (badge, card, section overline, live dot, detail fill
 * and text) through the KitTest fixture, whose render, distance, tokenColor and useAppearance
 * helpers turn each widget into an image and compare it with theme tokens. Each test first checks
 * layout or text state through the widget's accessors, then samples chosen pixels to check colour
 * and opacity.
 */
#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>

#include "kit_fixture.h"
#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/detail_fill.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/live_dot.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit/foundation/design/theme.h"

using namespace qevkitui;

// A 200-pixel row with no margins sets an expanding title of stretch 1 against a badge: the badge
// must keep its full size-hint width while only the title gives way.
TEST_F(KitTest, BadgeIsUpperCaseAndKeepsItsWidthBesideFlexibleText) {
    QWidget row;
    row.setFixedWidth(200);
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new KitText("A long flexible title that is squeezed before the badge is");
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* badge = new Badge("Needs a second look", qevkit::Theme::beacon);
    layout->addWidget(title, 1);
    layout->addWidget(badge);
    row.adjustSize();
    render(row);
    EXPECT_EQ(badge->shownText(), "NEEDS A SECOND LOOK");
    EXPECT_EQ(badge->width(), badge->sizeHint().width());
    // U+2026 is the ellipsis, so a first line ending in it shows that the title, not the badge,
    // was cut.
    EXPECT_TRUE(title->shownLines().front().endsWith(QChar(0x2026)));
    EXPECT_EQ(Badge("live", qevkit::Theme::signal).shownText(), "LIVE");

    // Fill at 16%, text at full strength, in the badge's colour.
    Badge live("live", qevkit::Theme::signal);
    live.resize(live.sizeHint());
    const QImage image = render(live);
    // Row 1 at mid-width lies in the badge's fill. The expected alpha is 0.16 × 255 ≈ 40.8, so
    // anything from 37 to 45 passes with the tolerance of 4.
    const QColor fill = image.pixelColor(image.width() / 2, 1);
    EXPECT_NEAR(fill.alpha(), 0.16 * 255, 4);
    // Alpha is dropped before comparing, so this checks only the hue of the fill against the
    // signal token.
    EXPECT_LT(distance(QColor(fill.red(), fill.green(), fill.blue()), tokenColor(qevkit::Theme::signal)), 12);
}

// A card with padding 12 in a 400-wide column with a trailing stretch must take the column's full
// width and keep 12 pixels between its outline and the 40×20 content at the left, top and bottom.
TEST_F(KitTest, CardPadsItsContentInsideTheOutlineAndSpansTheColumn) {
    QWidget column;
    column.setFixedWidth(400);
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    content->setFixedSize(40, 20);
    auto* card = new VantorCard(12, content);
    layout->addWidget(card);
    layout->addStretch(1);
    column.adjustSize();
    render(column);
    EXPECT_EQ(card->width(), 400);
    const QRectF outline = card->outlineRect();
    // Offsets are measured from outlineRect, not the card's own rect, so space the card keeps
    // outside its outline does not count as padding.
    EXPECT_EQ(content->x() - outline.left(), 12);
    EXPECT_EQ(content->y() - outline.top(), 12);
    EXPECT_EQ(outline.bottom() - (content->y() + content->height()), 12);

    // The fill is the elevated panel at 92%.
    useAppearance(qevkit::Appearance::light);
    const QImage image = render(*card);
    // The sample is taken 20 pixels in from the outline's right edge at its vertical centre, far
    // from the content at the left, so only the fill is read.
    const QColor fill =
        image.pixelColor(static_cast<int>(outline.right()) - 20, static_cast<int>(outline.center().y()));
    // 0.92 × 255 ≈ 234.6, with a tolerance of 4.
    EXPECT_NEAR(fill.alpha(), 0.92 * 255, 4);
    EXPECT_LT(distance(fill, QColor(255, 255, 255)), 4);
}

// A card large enough is drawn from a small cached face, stretched: over a
// panel, every pixel stays within a level or two per channel of the layers drawn whole.
TEST_F(KitTest, ALargeCardLooksAsItsLayersDrawnWhole) {
    // Both appearances and four sizes, from 49×49 up to a window-sized 1054×656, compare the
    // widget's own paint with paintFace drawn straight onto the same panel colour.
    for (qevkit::Appearance appearance : {qevkit::Appearance::light, qevkit::Appearance::dark}) {
        useAppearance(appearance);
        for (QSize size : {QSize(49, 49), QSize(50, 120), QSize(400, 90), QSize(1054, 656)}) {
            QWidget panel;
            panel.setAutoFillBackground(true);
            auto* card = new VantorCard(12, nullptr, &panel);
            card->setGeometry(QRect(QPoint(0, 0), size));
            panel.resize(size);
            QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(tokenColor(qevkit::Theme::vantorPanel));
            // whole is a copy of drawn, so both paths start from the same panel-coloured
            // background.
            QImage whole = drawn;
            card->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
            {
                QPainter painter(&whole);
                VantorCard::paintFace(painter, card->outlineRect());
            }
            int worst = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    worst = std::max(worst, distance(drawn.pixelColor(x, y), whole.pixelColor(x, y)));
            // The size is streamed into the failure message so a failing case names itself.
            EXPECT_LE(worst, 8) << size.width() << "x" << size.height();
        }
    }
}

TEST_F(KitTest, OverlineIsUpperCaseMutedAndKeepsItsHeightWhenEmpty) {
    // The shown text is upper-cased while sourceText keeps the original, in the muted token
    // colour, on one line.
    SectionOverline overline("Watch roots");
    EXPECT_EQ(overline.text(), "WATCH ROOTS");
    EXPECT_EQ(overline.sourceText(), "Watch roots");
    EXPECT_EQ(overline.textColor(), tokenColor(qevkit::Theme::vantorMuted));
    EXPECT_EQ(overline.maxLines(), 1);
    // An empty overline still reserves the same positive height as a filled one.
    SectionOverline empty("");
    EXPECT_GT(empty.sizeHint().height(), 0);
    EXPECT_EQ(empty.sizeHint().height(), overline.sizeHint().height());

    // Too long for its width: shrinks to 85%, then cuts.
    SectionOverline longer("A heading far too long for the little space it is given here");
    // At 120 pixels the heading cannot fit, so it is drawn at 0.85 scale and, still too long, ends
    // in an ellipsis.
    longer.resize(120, longer.sizeHint().height());
    EXPECT_DOUBLE_EQ(longer.shownScale(), 0.85);
    EXPECT_TRUE(longer.shownLines().front().endsWith(QChar(0x2026)));
}

TEST_F(KitTest, LiveDotStatesHaloAndReadOut) {
    struct Row {
        bool active, reduceMotion, unknown;
        LiveDot::State state;
        bool halo;
        const char* speech;
    };
    // The rows set the precedence: unknown gives notCheckedYet even when active is set, and
    // reduceMotion keeps the active state but drops the halo.
    const Row rows[] = {
        {true, false, false, LiveDot::State::active, true, "Active"},
        {true, true, false, LiveDot::State::active, false, "Active"},
        {true, false, true, LiveDot::State::notCheckedYet, false, "Not checked yet"},
        {false, false, false, LiveDot::State::idle, false, "Idle"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.speech);
        LiveDot dot(row.active, row.reduceMotion, row.unknown);
        EXPECT_EQ(dot.size(), QSize(14, 14));
        EXPECT_EQ(dot.state(), row.state);
        EXPECT_EQ(dot.showsHalo(), row.halo);
        EXPECT_EQ(dot.accessibleName(), row.speech);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&dot);
        ASSERT_NE(accessible, nullptr);
        // The animated flag follows the state alone, so the reduced-motion row still reports
        // animated while showing no halo.
        EXPECT_EQ(accessible->state().animated, row.state == LiveDot::State::active);

        const QImage image = render(dot);
        // The halo reaches the box's edge; the dot alone does not.
        EXPECT_EQ(image.pixelColor(7, 1).alpha() > 0, row.halo);
        const QColor centre = image.pixelColor(7, 7);
        if (row.state == LiveDot::State::active) {
            EXPECT_LT(distance(centre, tokenColor(qevkit::Theme::signal)), 12);
        }
        if (row.state == LiveDot::State::notCheckedYet) {
            EXPECT_EQ(centre.alpha(), 0);  // a ring, nothing filled
        }
    }
}

// 50×30 content aligned top-leading in a 900×700 pane must stay at the origin. The pane grows
// horizontally and asks for no more minimum width than its content.
TEST_F(KitTest, DetailFillKeepsContentAtTheTopLeadingCorner) {
    auto* content = new QWidget;
    content->setFixedSize(50, 30);
    std::unique_ptr<VantorDetailFill> pane(vantorDetailFill(content, Qt::AlignTop | Qt::AlignLeading));
    pane->resize(900, 700);
    render(*pane);
    EXPECT_EQ(content->pos(), QPoint(0, 0));
    EXPECT_EQ(pane->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(pane->minimumSizeHint().width() <= 50, true);
}

TEST_F(KitTest, TextBreaksAtItsOwnLineBreaks) {
    // A finding's detail arrives with line breaks; each starts a new line.
    KitText text("first\nsecond\nthird\nfourth");
    // With a limit of 0 all four lines show, so 0 acts as no limit.
    text.setMaxLines(0);
    text.resize(400, text.heightForWidth(400));
    EXPECT_EQ(text.shownLines(), (QStringList{"first", "second", "third", "fourth"}));
    text.setMaxLines(2);
    text.resize(400, text.heightForWidth(400));
    ASSERT_EQ(text.shownLines().size(), 2);
    EXPECT_EQ(text.shownLines().front(), "first");
    // The last line kept under the limit must not carry a line separator, so the dropped lines are
    // not folded into it.
    EXPECT_FALSE(text.shownLines().back().contains(QChar::LineSeparator));
}
