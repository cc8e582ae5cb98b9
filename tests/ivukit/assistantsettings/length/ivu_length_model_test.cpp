/*
 * Tests the answer-length model over the shared settings file: an absent file reads as medium, a
 * set writes the length with the writer stamp, and an unrecognised length is treated as
 * unreadable. Such a file is kept whole and a note is shown until a later write succeeds.
 * Listeners are told on reload only when the file's meaning changes, and not just its bytes.
 */
#include "ivukit/assistantsettings/length/ivu_length_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "support/test_env.h"

namespace {

using ivukit::IvuLengthModel;
using qevkit::IvuResponseLength;

// Each test gets its own shared settings path under the environment root, so no file carries over
// between cases.
std::shared_ptr<const qevkit::SharedSettings> lengthSettingsIn(const std::string& name) {
    return std::make_shared<const qevkit::SharedSettings>(testsupport::TestEnv::current().root + "/" + name +
                                                          "/shared-settings.json");
}

TEST(IvuLengthModel, NoFileIsMediumAndSettingLongWritesItWithTheWriterStamp) {
    const auto settings = lengthSettingsIn("absent");
    IvuLengthModel model(settings, "vantorel-test");
    // No file reads as absent, and the length defaults to medium.
    EXPECT_EQ(model.reading().kind, IvuLengthModel::Reading::Kind::absent);
    EXPECT_EQ(model.current(), IvuResponseLength::medium);
    int told = 0;
    // A set that succeeds tells the listener exactly once.
    model.listen([&] { ++told; });
    model.set(IvuResponseLength::long_);
    EXPECT_EQ(model.current(), IvuResponseLength::long_);
    EXPECT_EQ(model.note(), std::nullopt);
    EXPECT_EQ(told, 1);
    // The stored JSON holds the length under ivu.responseLength and the writer name under
    // writtenBy.
    const nlohmann::json file = nlohmann::json::parse(testsupport::readFile(settings->path()));
    EXPECT_EQ(file["ivu"]["responseLength"], "long");
    EXPECT_EQ(file["writtenBy"], "vantorel-test");
    EXPECT_EQ(IvuLengthModel::name(IvuResponseLength::long_), "Long");
}

TEST(IvuLengthModel, AFileWithoutALengthIsMediumAndAnUnknownOneIsUnreadableAndKeptWhole) {
    struct LengthCase {
        const char* name;
        const char* bytes;
        std::optional<IvuResponseLength> current;
    };
    // A missing key falls back to medium. An unknown string, or a number in place of a string,
    // gives no current length, and those cases then try a write.
    const std::vector<LengthCase> cases = {
        {"noLength", R"({"version":1,"ivu":{}})", IvuResponseLength::medium},
        {"unknownLength", R"({"version":1,"ivu":{"responseLength":"huge"}})", std::nullopt},
        {"numberLength", R"({"version":1,"ivu":{"responseLength":3}})", std::nullopt},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto settings = lengthSettingsIn(c.name);
        testsupport::writeFile(settings->path(), c.bytes);
        IvuLengthModel model(settings, "vantorel-test");
        EXPECT_EQ(model.current(), c.current);
        if (c.current) continue;
        // The inode is compared so that a rewrite by replacing the file would also be caught.
        struct stat before {};
        ASSERT_EQ(::stat(settings->path().c_str(), &before), 0);
        model.set(IvuResponseLength::short_);
        EXPECT_EQ(testsupport::readFile(settings->path()), c.bytes);
        struct stat after {};
        ASSERT_EQ(::stat(settings->path().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        ASSERT_TRUE(model.note());
        EXPECT_TRUE(model.note()->starts_with("The length wasn't saved: ")) << *model.note();
        EXPECT_EQ(model.current(), std::nullopt);
        // Mended from outside, the next write goes through and the note goes.
        testsupport::writeFile(settings->path(), R"({"version":1})");
        model.set(IvuResponseLength::short_);
        EXPECT_EQ(model.note(), std::nullopt);
        EXPECT_EQ(model.current(), IvuResponseLength::short_);
    }
}

TEST(IvuLengthModel, AReloadTellsOnlyOfAChangeInMeaning) {
    const auto settings = lengthSettingsIn("reload");
    testsupport::writeFile(settings->path(), R"({"version":1,"ivu":{"responseLength":"short"}})");
    IvuLengthModel model(settings, "vantorel-test");
    // Every view of the process listens to the one model: each is told,
    // until it stops.
    int told = 0;
    int toldOther = 0;
    int toldGone = 0;
    model.listen([&] { ++told; });
    model.listen([&] { ++toldOther; });
    // listen returns a token that stopListening takes, so this third listener is removed before
    // any reload.
    model.stopListening(model.listen([&] { ++toldGone; }));
    // Only whitespace differs from the first file, so the meaning is the same and no one is told.
    testsupport::writeFile(settings->path(), R"({"version":1, "ivu":{"responseLength":"short"}})");
    model.reload();
    EXPECT_EQ(told, 0);
    // An added name field changes the meaning although the length stays short, so each remaining
    // listener is told once.
    testsupport::writeFile(settings->path(), R"({"version":1,"ivu":{"responseLength":"short","name":"Pip"}})");
    model.reload();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(toldOther, 1);
    EXPECT_EQ(toldGone, 0);
    EXPECT_EQ(model.current(), IvuResponseLength::short_);
}

}  // namespace
