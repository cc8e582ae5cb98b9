// The chat at the orb offscreen over a real ask session: its fixed size, the
// settings page and back, the consent question over either page, and renders
// in both appearances.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "ivukit-ui/chat/view/ivu_chat_header.h"
#include "ivukit-ui/console/window/ivu_orb_chat_popover.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/ivu_chat_standins.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace ivukitui {
namespace {

class PopoverHostStandIn final : public IvuPanelHosting {
public:
    bool asking = false;
    bool hosting() const override { return true; }
    std::optional<std::string> hostElsewhere() const override { return std::nullopt; }
    ivukit::IvuMicReadiness micReadiness() const override { return ivukit::IvuMicReadiness::ready; }
    std::optional<std::string> micError() const override { return std::nullopt; }
    bool showingMicConsent() const override { return asking; }
    void setShowingMicConsent(bool showing) override {
        asking = showing;
        emit changed();
    }
    std::optional<std::string> setupScript() const override { return std::nullopt; }
    // std::abort ends the whole test run, so these tests pass only while nothing here calls
    // posture().
    ivukit::IvuMicPosture& posture() const override { std::abort(); }
    void toggleMic() override {}
    void micOff() override {}
    void consentAndStart() override {}
};

// The manual clock is shared by the scheduler and the session, so time moves only when a test
// moves it. clock is declared before gui because gui is built from it.
struct PopoverRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    qevkit::ManualScheduler gui{clock};
    std::unique_ptr<ivukit::IvuAskSession> session;
    PopoverHostStandIn host;
    testsupport::IvuQuietChatVoice voice;
    // Counts calls to the settings factory. The settings test expects two after two popovers are
    // built.
    int settingsMade = 0;

    PopoverRig() { session = testsupport::ivuQuietAskSession(gui, clock); }

    // Each call builds a fresh popover over the same host, session and voice. The parts hold raw
    // pointers into the rig, so the rig must outlive every popover it makes.
    std::unique_ptr<IvuOrbChatPopover> popover() {
        IvuOrbChatPopover::Parts parts;
        parts.chat.kind = qevkit::HonestState::Kind::completeWithFindings;
        parts.chat.host = &host;
        parts.chat.ask = session.get();
        parts.chat.voice = &voice;
        parts.chat.footnote = QStringLiteral("Answers come from this computer only.");
        parts.chat.timing = {&gui, clock};
        parts.chat.reduceMotion = true;
        parts.chat.calendar = {"UTC", "en"};
        parts.title = QStringLiteral("Ivu");
        // The factory gets a done callback and ties it to the page's Done button. The settings
        // test expects a click on that button to bring the chat back.
        parts.settings = [this](std::function<void()> done) {
            ++settingsMade;
            auto* page = new QPushButton(QStringLiteral("Done"));
            page->setObjectName("popover-settings-done");
            // With the page as the connection's context, the connection goes away when the button
            // is destroyed.
            QObject::connect(page, &QPushButton::clicked, page, [done] { done(); });
            return page;
        };
        parts.consent = [] {
            auto* sheet = new QLabel(QStringLiteral("Let Ivu listen?"));
            sheet->setObjectName("popover-consent");
            return sheet;
        };
        // The chip is made without a parent and handed over through parts. The fixed-size test
        // finds it inside the header.
        auto* chip = new QLabel(QStringLiteral("Findings"));
        chip->setObjectName("popover-chip");
        parts.chip = chip;
        return std::make_unique<IvuOrbChatPopover>(std::move(parts));
    }
};

// The localized subtitle must take exactly one line, and its tool tip must hold the whole text.
// Any cut must be marked by a trailing ellipsis (U+2026).
TEST(IvuOrbChatPopoverTest, TheSubtitleFitsOnOneLineAndEndsInAnEllipsisWhereItIsCut) {
    PopoverRig rig;
    auto popover = rig.popover();
    popover->show();
    const std::string words = qevkit::L10n::shared().t("qev.ivu.orbChat.subtitle");
    // Checks for exactly one shown line whose width fits the contents rect. The extra 0.5 allows
    // for rounding, since QFontMetricsF measures in fractional pixels.
    const auto fits = [](qevkitui::KitText& subtitle) {
        const QStringList shown = subtitle.shownLines();
        EXPECT_EQ(shown.size(), 1);
        EXPECT_LE(QFontMetricsF(subtitle.font()).horizontalAdvance(shown.value(0)),
                  subtitle.contentsRect().width() + 0.5);
        return shown.value(0);
    };
    auto* subtitle = popover->header()->findChild<qevkitui::KitText*>("ivu-chat-header-subtitle");
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->text().toStdString(), words);
    EXPECT_EQ(subtitle->toolTip().toStdString(), words);
    const QString shown = fits(*subtitle);
    // The real subtitle may fit or be cut depending on the font and language, so either outcome is
    // accepted here.
    EXPECT_TRUE(shown == subtitle->text() || shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // A subtitle longer than the header has room for is cut, and says so.
    IvuChatHeader::Parts head;
    head.title = QStringLiteral("Ivu");
    // Repeating the words three times, in a header 32 narrower than the panel, makes a cut
    // certain.
    head.subtitle = QString::fromStdString(words + " " + words + " " + words);
    IvuChatHeader header(std::move(head));
    header.resize(IvuOrbChatPopover::panelSize.width() - 32, 60);
    header.show();
    auto* cut = header.findChild<qevkitui::KitText*>("ivu-chat-header-subtitle");
    ASSERT_NE(cut, nullptr);
    const QString cutShown = fits(*cut);
    EXPECT_TRUE(cutShown.endsWith(QChar(0x2026))) << cutShown.toStdString();
    // chopped(1) drops the ellipsis, so the shown part must be a prefix of the full text. Cutting
    // may only remove text from the end.
    EXPECT_TRUE(cut->text().startsWith(cutShown.chopped(1)));
}

// Size, minimum and maximum are all 380×540 both before and after show(), so nothing can resize
// the popover.
TEST(IvuOrbChatPopoverTest, FixedSizeChatFirstWithTheChipInTheHeader) {
    PopoverRig rig;
    auto popover = rig.popover();
    EXPECT_EQ(popover->objectName(), "ivu-orb-chat");
    EXPECT_EQ(popover->page(), IvuOrbChatPopover::Page::chat);
    EXPECT_EQ(popover->size(), QSize(380, 540));
    EXPECT_EQ(popover->minimumSize(), QSize(380, 540));
    EXPECT_EQ(popover->maximumSize(), QSize(380, 540));
    EXPECT_NE(popover->header()->findChild<QLabel*>("popover-chip"), nullptr);
    popover->show();
    EXPECT_TRUE(popover->chat()->isVisible());
    EXPECT_EQ(popover->size(), QSize(380, 540));
}

TEST(IvuOrbChatPopoverTest, SettingsPageAndBack) {
    PopoverRig rig;
    auto popover = rig.popover();
    popover->show();
    popover->header()->settingsButton()->click();
    EXPECT_EQ(popover->page(), IvuOrbChatPopover::Page::settings);
    ASSERT_NE(popover->settingsPage(), nullptr);
    EXPECT_TRUE(popover->settingsPage()->isVisible());
    // The settings page replaces the chat in the same fixed frame, so the chat is hidden while
    // settings show.
    EXPECT_FALSE(popover->chat()->isVisible());
    EXPECT_EQ(popover->size(), QSize(380, 540));
    popover->findChild<QPushButton*>("popover-settings-done")->click();
    EXPECT_EQ(popover->page(), IvuOrbChatPopover::Page::chat);
    EXPECT_TRUE(popover->chat()->isVisible());
    // A popover opened again after leaving it on settings starts on the chat.
    popover->showPage(IvuOrbChatPopover::Page::settings);
    auto again = rig.popover();
    EXPECT_EQ(again->page(), IvuOrbChatPopover::Page::chat);
    EXPECT_EQ(rig.settingsMade, 2);
}

// Consent hides the current page without changing page(), so turning consent off brings back the
// page that was showing, settings here.
TEST(IvuOrbChatPopoverTest, ConsentCoversEitherPageAndLeavesIt) {
    PopoverRig rig;
    auto popover = rig.popover();
    popover->show();
    popover->showPage(IvuOrbChatPopover::Page::settings);
    rig.host.setShowingMicConsent(true);
    EXPECT_TRUE(popover->showsConsent());
    EXPECT_FALSE(popover->settingsPage()->isVisible());
    EXPECT_EQ(popover->page(), IvuOrbChatPopover::Page::settings);
    rig.host.setShowingMicConsent(false);
    EXPECT_FALSE(popover->showsConsent());
    EXPECT_TRUE(popover->settingsPage()->isVisible());
    popover->showPage(IvuOrbChatPopover::Page::chat);
    rig.host.setShowingMicConsent(true);
    EXPECT_TRUE(popover->showsConsent());
    rig.host.setShowingMicConsent(false);
    EXPECT_TRUE(popover->chat()->isVisible());
}

class IvuOrbChatPopoverRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(IvuOrbChatPopoverRender, ChatAndSettingsPages) {
    // The appearance is forced before the rig is built, so every widget is created in that
    // appearance. The force is cleared at the end for later tests.
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string suffix = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    PopoverRig rig;
    auto popover = rig.popover();
    // The header's subtitle may end in an ellipsis: its tool tip holds it whole.
    const std::vector<std::string> subtitle{"ivu-chat-header-subtitle"};
    // Each page and appearance gets its own image name, so light and dark renders do not overwrite
    // each other.
    testsupport::renderUncut(*popover, "ivu_orb_chat_popover_" + suffix, subtitle);
    EXPECT_TRUE(testsupport::showsText(*popover->header(), "Ivu"));
    popover->showPage(IvuOrbChatPopover::Page::settings);
    testsupport::renderUncut(*popover, "ivu_orb_chat_popover_settings_" + suffix, subtitle);
    ASSERT_NE(popover->settingsPage(), nullptr);
    // isVisibleTo asks about visibility relative to the popover, so it holds even when the popover
    // itself is not visible on screen.
    EXPECT_TRUE(popover->settingsPage()->isVisibleTo(popover.get()));
    EXPECT_FALSE(popover->chat()->isVisibleTo(popover.get()));
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

// Every render test runs twice, once light and once dark.
INSTANTIATE_TEST_SUITE_P(BothAppearances, IvuOrbChatPopoverRender,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
}  // namespace ivukitui
