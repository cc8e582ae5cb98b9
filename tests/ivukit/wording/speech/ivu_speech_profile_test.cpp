/*
 * Covers how IvuSpeechPatternStore keeps an IvuSpeechProfile in a JSON file. read tells an absent
 * file from an unreadable one, and load returns the profile when the file reads. save leaves
 * updatedAt out when it was never set and otherwise keeps it to whole seconds. A missing key or a
 * file over byteCap makes the file unreadable, an extra key does not, and forget reports success
 * whether or not a file remains.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ivukit/wording/speech/ivu_speech_profile.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

std::string speechPath() {
    return testsupport::TestEnv::current().home + "/.local/share/Vantorel/ivu/speech-pattern.json";
}

TEST(IvuSpeechPatternStore, SavesReadsAndKeepsAnUnreadableFile) {
    const IvuSpeechPatternStore store(speechPath());
    EXPECT_EQ(store.read(), IvuSpeechPatternStore::Reading(IvuSpeechPatternStore::Absent{}));
    IvuSpeechProfile profile;
    profile.samples = 6;
    profile.words = 7.5;
    // Two openings tie at three; topOpening is expected to give "hey".
    profile.openings = {{"hey", 3}, {"hi", 3}};
    ASSERT_TRUE(store.save(profile));
    EXPECT_EQ(store.load(), profile);
    EXPECT_EQ(testsupport::readFile(store.path()).find("updatedAt"), std::string::npos);
    // 750 milliseconds past a whole second; the load below gets the whole second back, so the
    // fraction is dropped.
    profile.updatedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'800'000'000'750));
    ASSERT_TRUE(store.save(profile));
    EXPECT_EQ(store.load()->updatedAt, std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)));
    EXPECT_EQ(profile.topOpening(), "hey");
    EXPECT_TRUE(profile.isUsable());

    // Every key except slang: one missing key is enough to make the file unreadable.
    const std::string noSlang = R"({"casual":0,"emoji":0,"openings":{},"samples":1,"swears":0,"version":1,"words":1})";
    testsupport::writeFile(store.path(), noSlang);
    EXPECT_EQ(store.read(), IvuSpeechPatternStore::Reading(IvuSpeechPatternStore::Unreadable{}));
    testsupport::writeFile(
        store.path(),
        R"({"casual":0,"emoji":0,"extra":1,"openings":{},"samples":1,"slang":0,"swears":0,"version":1,"words":1})");
    EXPECT_TRUE(store.load());
    // A file one byte over byteCap is refused whatever it holds.
    testsupport::writeFile(store.path(), std::string(IvuSpeechPatternStore::byteCap + 1, ' '));
    EXPECT_EQ(store.read(), IvuSpeechPatternStore::Reading(IvuSpeechPatternStore::Unreadable{}));
    // The second forget finds nothing to delete and still reports success.
    EXPECT_TRUE(store.forget());
    EXPECT_TRUE(store.forget());
    EXPECT_EQ(IvuSpeechProfile{}.topOpening(), std::nullopt);
}

}  // namespace
}  // namespace ivukit
