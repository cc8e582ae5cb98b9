// One sample at a time over a recording speaker: the sound device is the
// machine's edge, so the speaker here records every request and ends each
// sample when the test says.
#include <gtest/gtest.h>

#include "ivukit/cast/audition/ivu_cast_audition.h"
#include "support/ivu_recording_auditioner.h"

namespace {

using ivukit::IvuCast;
using ivukit::IvuCastAudition;
using ivukit::IvuHearOutcome;

using AuditionRecordingSpeaker = testsupport::IvuRecordingAuditioner;

// One cast for every sample. The speaker records each request as text@voice id, as in
// "two@af_heart".
const IvuCast auditionCast{"af_heart", 1.0};

TEST(IvuCastAuditionTest, TheSameKeyStopsAndAnotherCutsTheOneBefore) {
    auto speaker = std::make_shared<AuditionRecordingSpeaker>();
    IvuCastAudition audition(speaker);
    int changes = 0;
    audition.setOnChange([&] { ++changes; });
    // Toggling the key that is playing stops it through the speaker.
    audition.toggle("a", "one", auditionCast);
    EXPECT_EQ(audition.playing(), "a");
    audition.toggle("a", "one", auditionCast);
    EXPECT_EQ(audition.playing(), std::nullopt);
    EXPECT_EQ(speaker->stops, 1);
    speaker->end(IvuHearOutcome::showing("late"));  // stale: publishes nothing
    EXPECT_EQ(audition.shown(), std::nullopt);
    EXPECT_EQ(audition.playing(), std::nullopt);

    audition.toggle("a", "one", auditionCast);
    // Another key while one plays asks the speaker to stop the first, and holds the new sample
    // until the speaker ends the old one.
    audition.toggle("b", "two", auditionCast);
    EXPECT_EQ(speaker->stops, 2);
    EXPECT_EQ(speaker->spoken.size(), 2U);  // b waits for a to give up
    speaker->end();
    EXPECT_EQ(audition.playing(), "b");
    EXPECT_EQ(speaker->spoken.back(), "two@af_heart");
    speaker->end();
    EXPECT_EQ(audition.playing(), std::nullopt);
    // The test requires only that the change callback fired at least once.
    EXPECT_GT(changes, 0);
}

TEST(IvuCastAuditionTest, TheNewestOfSeveralWaitingStartsWins) {
    auto speaker = std::make_shared<AuditionRecordingSpeaker>();
    IvuCastAudition audition(speaker);
    // b and c both wait while a is still ending. When a ends only the newest, c, is spoken, and b
    // never reaches the speaker.
    audition.toggle("a", "one", auditionCast);
    audition.toggle("b", "two", auditionCast);
    audition.toggle("c", "three", auditionCast);
    speaker->end();
    EXPECT_EQ(speaker->spoken, (std::vector<std::string>{"one@af_heart", "three@af_heart"}));
    EXPECT_EQ(audition.playing(), "c");
}

TEST(IvuCastAuditionTest, ShownOutcomesAndStops) {
    auto speaker = std::make_shared<AuditionRecordingSpeaker>();
    IvuCastAudition audition(speaker);
    audition.stop();  // nothing plays: only the generation moves
    EXPECT_EQ(speaker->stops, 0);
    EXPECT_EQ(audition.generation(), 1);
    audition.toggle("a", "one", auditionCast);
    // A showing outcome is kept as the shown text, tied to the key of the sample that ended.
    speaker->end(IvuHearOutcome::showing("not measured"));
    EXPECT_EQ(audition.shown(), "not measured");
    EXPECT_EQ(audition.shownKey(), "a");  // said where it was asked for
    audition.toggle("a", "one", auditionCast);
    EXPECT_EQ(audition.shown(), std::nullopt);  // cleared when a sample begins
    EXPECT_EQ(audition.shownKey(), std::nullopt);
    audition.stop();
    EXPECT_EQ(audition.shown(), std::nullopt);
    // This end answers the stopped sample. When b later ends with a spoken outcome, nothing is
    // shown.
    speaker->end();
    audition.toggle("b", "two", auditionCast);
    speaker->end(IvuHearOutcome::spoken());
    EXPECT_EQ(audition.shown(), std::nullopt);
    // off passes the speaker's own reason through unchanged.
    speaker->off = "why";
    EXPECT_EQ(audition.off(), "why");
}

TEST(IvuCastAuditionTest, WithoutAnEngineNothingPlaysAndTheReasonShows) {
    // With no speaker, toggling plays nothing and shows the off reason against the asked key.
    IvuCastAudition audition(nullptr);
    audition.toggle("a", "one", auditionCast);
    EXPECT_EQ(audition.playing(), std::nullopt);
    ASSERT_TRUE(audition.shown().has_value());
    EXPECT_EQ(audition.shown(), audition.off());
    EXPECT_EQ(audition.shownKey(), "a");
    EXPECT_NE(audition.shown()->find("isn't installed"), std::string::npos);
}

TEST(IvuCastAuditionTest, AnEndAfterTheAuditionIsGoneReachesNobody) {
    auto speaker = std::make_shared<AuditionRecordingSpeaker>();
    {
        IvuCastAudition audition(speaker);
        audition.toggle("a", "one", auditionCast);
    }
    // The speaker ends after the audition is destroyed, and no request may be left pending.
    speaker->end();
    EXPECT_TRUE(speaker->pending.empty());
}

}  // namespace
