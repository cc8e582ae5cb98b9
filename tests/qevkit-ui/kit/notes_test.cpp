#include <QPushButton>
#include <QToolButton>

#include "kit_fixture.h"
#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/env_banner.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"

using namespace qevkitui;

TEST_F(KitTest, StatusNoteShowsAButtonOnlyWithTitleAndAction) {
    int fixed = 0;
    const std::function<void()> action = [&] { ++fixed; };
    struct Row {
        const char* name;
        std::optional<QString> title;
        std::function<void()> action;
        bool button;
    };
    const Row rows[] = {{"neither", std::nullopt, {}, false},
                        {"title only", QString("Retry"), {}, false},
                        {"action only", std::nullopt, action, false},
                        {"both", QString("Retry"), action, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StatusNote note("info.circle.fill", "The worker is paused.", qevkit::Theme::beacon, row.title, row.action);
        note.resize(400, note.sizeHint().height());
        render(note);
        EXPECT_EQ(note.findChild<QPushButton*>("action") != nullptr, row.button);
        EXPECT_EQ(note.accessibleName(), "The worker is paused.");
        EXPECT_TRUE(note.iconView()->accessibleName().isEmpty());
        if (row.button) {
            EXPECT_GT(note.actionButton()->x(), note.textView()->x());
            note.actionButton()->click();
            EXPECT_EQ(fixed, 1);
        }
    }

    // Five lines of text show as three, the last cut.
    StatusNote longNote("info.circle.fill", "one two three four five six seven eight nine ten eleven twelve",
                        qevkit::Theme::signal);
    longNote.setFixedWidth(110);
    longNote.adjustSize();
    render(longNote);
    const QStringList lines = longNote.textView()->shownLines();
    EXPECT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026)));
    EXPECT_EQ(longNote.textView()->textColor(), tokenColor(qevkit::SystemColor::secondaryLabel));
}

TEST_F(KitTest, EmptyStateIdentifierButtonsAndTheirArrangement) {
    int main = 0, second = 0;
    EmptyStateContent base;
    base.icon = "folder.fill";
    base.title = "No findings";
    base.bodyText = "Nothing has been reviewed in this folder yet.";

    {
        EmptyState plain(base);
        EXPECT_EQ(plain.objectName(), "empty-state");
        EXPECT_EQ(plain.accessibleName(), "No findings. Nothing has been reviewed in this folder yet.");
        EXPECT_EQ(plain.buttonRow(), nullptr);
    }
    {
        EmptyStateContent c = base;
        c.accessibilityId = "journey-empty-archive";
        c.cta = "Start";  // a title without its action shows no buttons at all
        c.secondaryCta = "Later";
        c.secondaryAction = [&] { ++second; };
        EmptyState noAction(c);
        EXPECT_EQ(noAction.objectName(), "journey-empty-archive");
        EXPECT_EQ(noAction.findChild<QPushButton*>("secondaryCta"), nullptr);
        EXPECT_EQ(noAction.findChild<VantorButton*>("cta"), nullptr);
    }
    {
        EmptyStateContent c = base;
        c.cta = "Start";
        c.action = [&] { ++main; };
        EmptyState single(c);
        ASSERT_NE(single.mainButton(), nullptr);
        EXPECT_EQ(single.secondButton(), nullptr);
        EXPECT_EQ(single.mainButton()->kind(), VantorButtonKind::primary());
    }

    EmptyStateContent both = base;
    both.cta = "Add a folder to watch";
    both.action = [&] { ++main; };
    both.secondaryCta = "Read the guide first";
    both.secondaryAction = [&] { ++second; };
    EmptyState state(both);
    state.resize(700, 500);
    render(state);
    VantorButton* first = state.mainButton();
    QPushButton* next = state.secondButton();
    ASSERT_TRUE(first && next);
    EXPECT_TRUE(state.buttonRow()->isHorizontal());
    EXPECT_EQ(next->x() - (first->x() + first->width()), 10);
    EXPECT_LE(state.bodyView()->width(), 360);
    EXPECT_GT(state.bodyView()->y(), state.titleView()->y());

    state.resize(220, 500);
    render(state);
    EXPECT_FALSE(state.buttonRow()->isHorizontal());
    EXPECT_EQ(next->y() - (first->y() + first->height()), 8);
    first->click();
    next->click();
    EXPECT_EQ(main, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(KitTest, EnvBannerOffersFixInSettingsWideAndAGearNarrow) {
    int opened = 0;
    EnvBanner banner("node could not be found on this computer.", [&] { ++opened; });
    EXPECT_EQ(banner.objectName(), "env-banner");
    banner.resize(900, banner.heightForWidth(900) > 0 ? banner.heightForWidth(900) : 60);
    render(banner);
    ASSERT_TRUE(banner.bar()->showsWide());
    auto* fix = banner.bar()->wideView()->findChild<QPushButton*>("fixInSettings");
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->text(), "Fix in Settings");
    EXPECT_TRUE(fix->isVisibleTo(&banner));
    fix->click();

    banner.resize(240, 80);
    render(banner);
    ASSERT_FALSE(banner.bar()->showsWide());
    EXPECT_FALSE(fix->isVisibleTo(&banner));
    auto* gear = banner.bar()->compactView()->findChild<QToolButton*>("fixInSettings");
    ASSERT_NE(gear, nullptr);
    EXPECT_TRUE(gear->isVisibleTo(&banner));
    EXPECT_EQ(gear->toolTip(), "Fix in Settings");
    EXPECT_EQ(gear->accessibleName(), "Fix in Settings");
    gear->click();
    EXPECT_EQ(opened, 2);
    auto* message = banner.bar()->compactView()->findChild<KitText*>("message");
    ASSERT_NE(message, nullptr);
    EXPECT_LE(message->shownLines().size(), 2);

    // Without a handler: the icon and the message alone, in both widths.
    EnvBanner bare("node could not be found on this computer.");
    for (int width : {900, 240}) {
        bare.resize(width, 80);
        render(bare);
        EXPECT_TRUE(bare.findChildren<QAbstractButton*>().isEmpty());
    }
}
