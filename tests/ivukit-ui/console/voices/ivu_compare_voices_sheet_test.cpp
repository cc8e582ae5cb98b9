/*
 * Tests the compare-voices sheet, which has one row per persona card with Hear and Use buttons,
 * over a live settings source and a recording auditioner that logs spoken text and stop calls.
 * VoicesHarness builds and shows a sheet from those parts and then settles the event loop so that
 * widgets dropped on a rebuild are really gone before lookups. click settles again after each
 * press. The tests cover the stacking width, the in-use mark, one-at-a-time playback, stopping on
 * Done or close, the silent-voice line, the part frames each row reports, and light and dark
 * renders.
 */
#include "ivukit-ui/console/voices/ivu_compare_voices_sheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "support/ivu_form_live_source.h"
#include "support/ivu_recording_auditioner.h"
#include "support/test_env.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace {

using ivukitui::IvuCompareVoicesSheet;
namespace VoicesParts = ivukitui::IvuCompareVoicesParts;

// Three rounds of processing events and delivering deferred deletes, so widgets scheduled with
// deleteLater are destroyed and findChild no longer sees them.
void voicesSettle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct VoicesHarness {
    testsupport::IvuFormLiveSource live;
    // The test and the sheet's parts hold the same recorder; passing nullptr instead builds a
    // sheet with no speaker.
    std::shared_ptr<testsupport::IvuRecordingAuditioner> speaker =
        std::make_shared<testsupport::IvuRecordingAuditioner>();
    int done = 0;
    std::unique_ptr<IvuCompareVoicesSheet> sheet;

    // speaker is initialised before the body runs, so its off reason is set before the parts are
    // handed over. The parts are, in order: the source, the palette, the casting from the test
    // support folder, the speaker, the width, and a done callback that counts calls.
    explicit VoicesHarness(int width = 600, std::optional<std::string> off = std::nullopt, bool withSpeaker = true) {
        speaker->off = std::move(off);
        IvuCompareVoicesSheet::Parts parts{
            &live,
            ivukit::IvuFormPalette::standard(),
            ivukit::IvuCasting::live(testsupport::TestEnv::current().paths.supportFolder),
            withSpeaker ? speaker : nullptr,
            width,
            [this] { ++done; }};
        sheet = std::make_unique<IvuCompareVoicesSheet>(std::move(parts));
        sheet->show();
        voicesSettle();
    }
    template <typename T = QWidget>
    T* find(const std::string& name) const {
        return sheet->findChild<T*>(QString::fromStdString(name));
    }
    // An ASSERT here returns only from click, so a missing or disabled button fails the test, but
    // the caller keeps running.
    void click(const std::string& name) {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
        voicesSettle();
    }
};

// Returns an empty string when the button is missing or its content is not a VantorLabel.
QString voicesButtonTitle(const VoicesHarness& h, const std::string& name) {
    auto* button = h.find<qevkitui::VantorButton>(name);
    if (!button) return {};
    auto* label = qobject_cast<qevkitui::VantorLabel*>(button->content());
    return label ? label->title() : QString();
}

// 559 stacks and 560 does not, so rows stack below a width of 560. Every card's row carries a
// stacked property to match, and the sheet takes exactly the width it was given.
TEST(IvuCompareVoicesSheetWidget, TheRowStacksBelowTheWideWidth) {
    struct Case {
        int width;
        bool stacked;
    };
    for (const Case c : {Case{559, true}, Case{560, false}, Case{440, true}, Case{720, false}}) {
        VoicesHarness h(c.width);
        EXPECT_EQ(h.sheet->width(), c.width);
        for (const auto& card : h.sheet->cards()) {
            QWidget* row = h.find("ivu-compare-row-" + card.id);
            ASSERT_NE(row, nullptr) << card.id;
            EXPECT_EQ(row->property("stacked").toBool(), c.stacked) << c.width << " " << card.id;
        }
    }
}

// With default settings the ivu row is in use: the badge reads Default · in use, that row has no
// Use button, and exactly one in-use mark exists. After sentinel is published as the persona, the
// badge reads In use and the ivu row gets its Use button back.
TEST(IvuCompareVoicesSheetWidget, TheInUseMarkFollowsTheSettings) {
    VoicesHarness h;
    ASSERT_GT(h.sheet->cards().size(), 2u);
    // The host's default persona in use.
    EXPECT_EQ(h.find<qevkitui::KitText>("ivu-compare-badge")->text(), "Default · in use");
    EXPECT_EQ(h.find("ivu-compare-row-ivu")->findChild<QWidget*>("ivu-compare-in-use") != nullptr, true);
    EXPECT_EQ(h.find("ivu-compare-use-ivu"), nullptr);
    EXPECT_NE(h.find("ivu-compare-use-sentinel"), nullptr);
    EXPECT_EQ(h.sheet->findChildren<QWidget*>("ivu-compare-in-use").size(), 1);

    h.live.current.personaId = "sentinel";
    h.live.publish();
    voicesSettle();
    EXPECT_EQ(h.find<qevkitui::KitText>("ivu-compare-badge")->text(), "In use");
    EXPECT_NE(h.find("ivu-compare-row-sentinel")->findChild<QWidget*>("ivu-compare-in-use"), nullptr);
    EXPECT_NE(h.find("ivu-compare-use-ivu"), nullptr);
    EXPECT_EQ(h.find("ivu-compare-use-sentinel"), nullptr);
}

TEST(IvuCompareVoicesSheetWidget, HearPlaysOneSampleAtATimeAndUseStopsIt) {
    VoicesHarness h;
    EXPECT_EQ(voicesButtonTitle(h, "ivu-compare-hear-sentinel"), "Hear");
    h.click("ivu-compare-hear-sentinel");
    ASSERT_EQ(h.speaker->spoken.size(), 1u);
    EXPECT_TRUE(h.speaker->spoken[0].starts_with("Good day. I am Ivu"));
    // The playing key is persona: followed by the card id, and the playing row's button title
    // switches to Stop.
    EXPECT_EQ(h.sheet->audition().playing(), "persona:sentinel");
    EXPECT_EQ(voicesButtonTitle(h, "ivu-compare-hear-sentinel"), "Stop");

    // Hear on another row moves playback there.
    h.click("ivu-compare-hear-counsel");
    EXPECT_GE(h.speaker->stops, 1);
    h.speaker->end();  // the stopped sample ends, then the next one starts
    voicesSettle();
    ASSERT_EQ(h.speaker->spoken.size(), 2u);
    EXPECT_EQ(h.sheet->audition().playing(), "persona:counsel");
    EXPECT_EQ(voicesButtonTitle(h, "ivu-compare-hear-sentinel"), "Hear");
    EXPECT_EQ(voicesButtonTitle(h, "ivu-compare-hear-counsel"), "Stop");

    // Use while it plays: stopped, then the persona is the one in use.
    const int stopsBefore = h.speaker->stops;
    // Use during playback stops the sample, clears playing, writes the persona id to the live
    // source in a single update and moves the in-use mark to that row.
    h.click("ivu-compare-use-mentor");
    EXPECT_GT(h.speaker->stops, stopsBefore);
    EXPECT_FALSE(h.sheet->audition().playing());
    EXPECT_EQ(h.live.current.personaId, "mentor");
    EXPECT_EQ(h.live.updates, 1);
    EXPECT_NE(h.find("ivu-compare-row-mentor")->findChild<QWidget*>("ivu-compare-in-use"), nullptr);
}

// Both ways hide the sheet and stop the playing sample, but only the Done button calls the done
// callback.
TEST(IvuCompareVoicesSheetWidget, DoneOrClosingStopsTheSample) {
    for (const bool byDone : {true, false}) {
        VoicesHarness h;
        h.click("ivu-compare-hear-vantor");
        ASSERT_TRUE(h.sheet->audition().playing());
        const int stopsBefore = h.speaker->stops;
        if (byDone)
            h.click("ivu-compare-done");
        else
            h.sheet->close();
        voicesSettle();
        EXPECT_FALSE(h.sheet->isVisible());
        EXPECT_FALSE(h.sheet->audition().playing()) << byDone;
        EXPECT_GT(h.speaker->stops, stopsBefore) << byDone;
        EXPECT_EQ(h.done, byDone ? 1 : 0);
    }
}

// Hearing is off either when the speaker carries an off reason or when no speaker is passed. The
// off line's accessible name gives the reason, every Hear button is disabled, and each row quotes
// its card's greeting.
TEST(IvuCompareVoicesSheetWidget, ASilentVoiceShowsWhyAndQuotesTheLines) {
    struct Case {
        std::optional<std::string> off;
        bool withSpeaker;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"the voice speaks English only", true, "Hear is off: the voice speaks English only"},
        {std::nullopt, false, "Hear is off: Ivu's voice isn't installed on this computer"},
    };
    for (const Case& c : cases) {
        VoicesHarness h(600, c.off, c.withSpeaker);
        auto* offLine = h.find("ivu-compare-hear-off");
        ASSERT_NE(offLine, nullptr);
        EXPECT_EQ(offLine->accessibleName().toStdString(), c.line);
        for (const auto& card : h.sheet->cards()) {
            EXPECT_FALSE(h.find<QAbstractButton>("ivu-compare-hear-" + card.id)->isEnabled()) << card.id;
            auto* quote = h.find("ivu-compare-row-" + card.id)->findChild<qevkitui::KitText*>("ivu-compare-quote");
            ASSERT_NE(quote, nullptr) << card.id;
            EXPECT_TRUE(quote->text().contains(QString::fromStdString(*card.greeting)));
        }
    }
    // With a working speaker there is no off line and no quote.
    VoicesHarness speaking;
    EXPECT_EQ(speaking.find("ivu-compare-hear-off"), nullptr);
    EXPECT_EQ(speaking.find("ivu-compare-quote"), nullptr);
}

// fromRaw matches exact lowercase names only and yields nothing for other letter case or empty
// text.
TEST(IvuCompareVoicesSheetWidget, EveryRowReportsItsPartsAndNames) {
    EXPECT_EQ(VoicesParts::fromRaw("words"), VoicesParts::Part::words);
    EXPECT_EQ(VoicesParts::fromRaw("hear"), VoicesParts::Part::hear);
    EXPECT_EQ(VoicesParts::fromRaw("row"), VoicesParts::Part::row);
    EXPECT_FALSE(VoicesParts::fromRaw("Row"));
    EXPECT_FALSE(VoicesParts::fromRaw(""));

    VoicesHarness h;
    // Frames are keyed as card id, slash and raw part name, with three non-empty entries per card,
    // and each row's frame contains its hear frame.
    const auto frames = h.sheet->partFrames();
    EXPECT_EQ(frames.size(), h.sheet->cards().size() * 3);
    for (const auto& card : h.sheet->cards()) {
        for (const auto part : {VoicesParts::Part::row, VoicesParts::Part::words, VoicesParts::Part::hear}) {
            const auto found = frames.find(card.id + "/" + VoicesParts::raw(part));
            ASSERT_NE(found, frames.end()) << card.id;
            EXPECT_FALSE(found->second.isEmpty());
        }
        EXPECT_TRUE(frames.at(card.id + "/row").contains(frames.at(card.id + "/hear")));
    }
}

class IvuCompareVoicesRenderTest : public ::testing::TestWithParam<qevkit::Appearance> {
protected:
    // Clears the forced appearance so later tests do not inherit it.
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
};

TEST_P(IvuCompareVoicesRenderTest, WideNarrowAndSilentRender) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    VoicesHarness wide(640);
    // The wide sheet plays a sample first, so the Stop title and the in-use badge appear in the
    // image.
    wide.click("ivu-compare-hear-sentinel");
    wide.sheet->adjustSize();
    testsupport::renderUncut(*wide.sheet, "ivu-compare-voices-wide-" + look);
    // The voice being heard says Stop on its button; the one in use wears its badge.
    EXPECT_TRUE(testsupport::showsText(*wide.find("ivu-compare-hear-sentinel"), "Stop"));
    EXPECT_TRUE(testsupport::showsText(*wide.sheet, "Default · in use"));
    // At 480 the narrow sheet stacks its rows, and it carries an off reason so the silent line is
    // rendered.
    VoicesHarness narrow(480, "the voice speaks English only");
    narrow.sheet->adjustSize();
    testsupport::renderUncut(*narrow.sheet, "ivu-compare-voices-narrow-" + look);
    EXPECT_TRUE(testsupport::showsText(*narrow.sheet, "the voice speaks English only"));
}

INSTANTIATE_TEST_SUITE_P(Appearances, IvuCompareVoicesRenderTest,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
