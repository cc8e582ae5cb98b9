/*
 * Checks the wording helpers. IvuPanelCopy::stateWord names the voice state for the panel, and
 * IvuMicWords builds the readiness line, the mode help, the call line and the card line from a
 * plain CardInput. Expected text is either written out in English or looked up through L10n, so
 * the tests assume the English strings.
 */
#include <gtest/gtest.h>

#include "ivukit/chat/words/ivu_mic_words.h"
#include "ivukit/chat/words/ivu_panel_state_word.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {
namespace {

std::string wordsText(std::string_view key) { return qevkit::L10n::shared().t(key); }

TEST(IvuPanelStateWordTest, WordsFollowTheStateAndTheOrb) {
    using S = IvuVoiceState;
    // The listening level does not change the word.
    EXPECT_EQ(IvuPanelCopy::stateWord(S::listening(0)), IvuPanelCopy::stateWord(S::listening(1)));
    EXPECT_EQ(IvuPanelCopy::stateWord(S::listening(0.3f)), "Listening");
    EXPECT_EQ(IvuPanelCopy::stateWord(S::unavailable(IvuUnavailable::sidecarExited(3))), "Shown instead of spoken");
    // For idle, a first argument of true gives still; otherwise the number decides, with 32 still
    // and 33 drifting.
    EXPECT_EQ(IvuPanelCopy::stateWord(S::of(S::Kind::idle), true, 200), "Idle · still");
    EXPECT_EQ(IvuPanelCopy::stateWord(S::of(S::Kind::idle), false, 32), "Idle · still");
    EXPECT_EQ(IvuPanelCopy::stateWord(S::of(S::Kind::idle), false, 33), "Idle · drifting");
    EXPECT_EQ(IvuPanelCopy::stateWord(S::of(S::Kind::thinking), true, 200), "Thinking");
    EXPECT_EQ(IvuPanelCopy::stateWord(S::of(S::Kind::muted)), "Muted");
}

TEST(IvuMicWordsTest, ReadinessHelpAndCalls) {
    EXPECT_FALSE(IvuMicWords::readinessLine(IvuMicReadiness::ready));
    EXPECT_NE(IvuMicWords::readinessLine(IvuMicReadiness::unsupportedLanguage)->find("English"), std::string::npos);
    IvuSettings settings;
    settings.micMode = IvuMicMode::liveSession;
    // Minutes below 1 read as a single minute; 2 gives the plural.
    for (const auto minutes : {0, 1, -4}) {
        settings.silentSessionMinutes = minutes;
        EXPECT_NE(IvuMicWords::help(settings).find("after 1 silent minute."), std::string::npos) << minutes;
    }
    settings.silentSessionMinutes = 2;
    EXPECT_NE(IvuMicWords::help(settings).find("after 2 silent minutes."), std::string::npos);
    // Off mode has its own help text.
    settings.micMode = IvuMicMode::off;
    EXPECT_EQ(IvuMicWords::help(settings), wordsText("qev.ivu.micMode.helpOff"));
    EXPECT_EQ(IvuMicWords::callLine(IvuCallReading::notInCall), "Right now no other app is using the microphone.");
}

TEST(IvuMicWordsTest, CardLineTable) {
    using In = IvuMicWords::CardInput;
    const auto ptt = IvuMicMode::pushToTalk;
    const auto live = IvuMicMode::liveSession;
    const std::string ended = wordsText("qev.ivu.micMode.ended");
    // CardInput is filled by position: mode, mic live, this app hosting, host name, readiness, end
    // reason, chord taken, and no chords on this desktop.
    struct Case {
        const char* name;
        In in;
        std::optional<std::string> expected;
    };
    // An end reason wins over everything. Readiness other than ready hides the line, and off mode
    // has none. Push-to-talk asks the user to hold, says taken when taken (taken beats no chords),
    // or explains that the chord is unavailable. A live session speaks only while live. A host
    // elsewhere is named, or shown as not measured when unknown.
    const std::vector<Case> cases = {
        {"ended first", In{IvuMicMode::off, false, true, {}, IvuMicReadiness::unsupportedLanguage, "the screen locked"},
         qevkit::L10n::shared().t("qev.ivu.micMode.ended", {{"reason", "the screen locked"}})},
        {"not ready", In{ptt, false, true, {}, IvuMicReadiness::needsSignedBuild}, std::nullopt},
        {"off", In{IvuMicMode::off, false, true}, std::nullopt},
        {"hold", In{ptt, false, true}, wordsText("qev.ivu.micMode.cardHold")},
        {"chord taken", In{ptt, false, true, {}, IvuMicReadiness::ready, {}, true},
         wordsText("qev.ivu.micMode.chordTaken")},
        {"no chords on this desktop", In{ptt, false, true, {}, IvuMicReadiness::ready, {}, false, true},
         "Alt+Space is not available on this desktop, so holding it does nothing here. Choose another mode."},
        {"taken wins", In{ptt, false, true, {}, IvuMicReadiness::ready, {}, true, true},
         wordsText("qev.ivu.micMode.chordTaken")},
        {"no chords, live session", In{live, false, true, {}, IvuMicReadiness::ready, {}, false, true}, std::nullopt},
        {"live elsewhere", In{live, true, false, "Sibling"},
         qevkit::L10n::shared().t("qev.ivu.micMode.notThisApp", {{"host", "Sibling"}})},
        {"hold elsewhere unnamed", In{ptt, false, false},
         qevkit::L10n::shared().t("qev.ivu.micMode.notThisApp", {{"host", "not measured"}})},
        {"live, hosting, idle", In{live, false, true}, std::nullopt},
        {"live, hosting, live", In{live, true, true}, wordsText("qev.ivu.micMode.cardLive")},
    };
    for (const auto& c : cases) EXPECT_EQ(IvuMicWords::cardLine(c.in), c.expected) << c.name;
}

}  // namespace
}  // namespace ivukit
