/*
 * Tests IvuCasting, which gives each persona and locale a voice and speed. Built-in defaults are
 * overridden by entries in casting.json in the support folder. live() reads the file. cast()
 * answers from what was read, refusals() lists rejected overrides with reasons, and overrideRead()
 * says whether the file was absent, read or unreadable. write() saves or clears one override, but
 * only when the file was read cleanly. reloadIfChanged() picks up edits made by other writers.
 */
#include "ivukit/voice/casting/ivu_casting.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_env.h"

namespace {

using ivukit::IvuCast;
using ivukit::IvuCasting;

std::string castingFile() { return testsupport::TestEnv::current().paths.supportFolder + "/ivu/casting.json"; }

TEST(IvuCasting, OverridesRefusalsAndUnreadableFilesAsTheFileSays) {
    struct CastingCase {
        const char* name;
        std::function<void(const std::string&)> prepare;
        std::optional<IvuCast> fresh;  // the cast of "fresh" in English
        std::vector<std::string> why;  // the refusals' reasons
        IvuCasting::OverrideRead::Kind read;
    };
    // Builds a prepare step that writes the given text as the casting file.
    const auto file = [](std::string text) {
        return [text](const std::string& path) { testsupport::writeFile(path, text); };
    };
    const std::vector<CastingCase> cases = {
        {"noFile", [](const std::string&) {}, IvuCast{"af_jessica", 1.0}, {}, IvuCasting::OverrideRead::Kind::absent},
        {"override",
         file(R"({"fresh":{"en":{"speed":1.5,"voice":"bf_emma","note":1}}})"),
         IvuCast{"bf_emma", 1.5},
         {},
         IvuCasting::OverrideRead::Kind::read},
        {"unknownVoice",
         file(R"({"fresh":{"en":{"speed":1,"voice":"xx_nobody"}}})"),
         std::nullopt,
         {"unknown voice"},
         IvuCasting::OverrideRead::Kind::read},
        {"otherLanguage",
         file(R"({"fresh":{"en":{"speed":1,"voice":"jf_alpha"}}})"),
         std::nullopt,
         {"the voice speaks another language"},
         IvuCasting::OverrideRead::Kind::read},
        {"tooFast",
         file(R"({"fresh":{"en":{"speed":2.01,"voice":"bf_emma"}}})"),
         std::nullopt,
         {"speed outside 0.5…2.0"},
         IvuCasting::OverrideRead::Kind::read},
        {"array",
         file("[]"),
         IvuCast{"af_jessica", 1.0},
         {"casting.json is not valid JSON"},
         IvuCasting::OverrideRead::Kind::unreadable},
        {"castWithoutSpeed",
         file(R"({"fresh":{"en":{"voice":"bf_emma"}}})"),
         IvuCast{"af_jessica", 1.0},
         {"casting.json is not valid JSON"},
         IvuCasting::OverrideRead::Kind::unreadable},
        {"tooLarge",
         file(std::string(IvuCasting::maxBytes + 1, ' ')),
         IvuCast{"af_jessica", 1.0},
         {"Ivu's casting file could not be read, so it is shown as unreadable and nothing here is saved over it."},
         IvuCasting::OverrideRead::Kind::unreadable},
        {"link",
         [](const std::string& path) {
             testsupport::writeFile(path + ".real", R"({"fresh":{"en":{"speed":1,"voice":"bf_emma"}}})");
             std::filesystem::create_symlink(path + ".real", path);
         },
         IvuCast{"af_jessica", 1.0},
         {"Ivu's casting file could not be read, so it is shown as unreadable and nothing here is saved over it."},
         IvuCasting::OverrideRead::Kind::unreadable},
    };
    for (const CastingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the whole folder gives every case a clean start, including the .real target
        // left by the link case.
        std::filesystem::remove_all(std::filesystem::path(castingFile()).parent_path());
        c.prepare(castingFile());
        const auto casting = IvuCasting::live(testsupport::TestEnv::current().paths.supportFolder);
        EXPECT_EQ(casting->cast("fresh", "en"), c.fresh);
        // An override for fresh never changes ivu's default.
        EXPECT_EQ(casting->cast("ivu", "en"), (IvuCast{"af_heart", 1.0}));
        std::vector<std::string> reasons;
        for (const IvuCasting::Refusal& refusal : casting->refusals()) reasons.push_back(refusal.why);
        EXPECT_EQ(reasons, c.why);
        EXPECT_EQ(casting->overrideRead().kind, c.read);
        // When the file is unreadable, write refuses with kind unreadable and the bytes stay
        // identical, so a broken or linked file is never saved over.
        if (c.read == IvuCasting::OverrideRead::Kind::unreadable) {
            const std::string before = testsupport::readFile(castingFile());
            EXPECT_EQ(casting->write(IvuCast{"bf_emma", 1.0}, "fresh", "en").kind,
                      IvuCasting::WriteResult::Kind::unreadable);
            EXPECT_EQ(testsupport::readFile(castingFile()), before);
        }
    }
}

TEST(IvuCasting, TheChecksInTheirOrder) {
    struct WhyCase {
        IvuCast cast;
        std::string locale;
        std::optional<std::string> why;
    };
    for (const WhyCase& c : std::vector<WhyCase>{
             {{"bf_emma", 0.5}, "en", std::nullopt},
             {{"bf_emma", 2.0}, "en", std::nullopt},
             {{"bf_emma", 0.49}, "en", "speed outside 0.5…2.0"},
             {{"bf_emma", std::nan("")}, "en", "speed outside 0.5…2.0"},
             {{"ff_siwis", 1.0}, "fr", "Ivu speaks English only for now — this locale is text only"},
             {{"nobody", 9.0}, "fr", "unknown voice"},
         })
        EXPECT_EQ(IvuCasting::why(c.cast, c.locale), c.why) << c.cast.voice << " " << c.cast.speed;
}

TEST(IvuCasting, WritesOnlyWhatChangesAndRereadsAChangedFile) {
    const auto casting = IvuCasting::live(testsupport::TestEnv::current().paths.supportFolder);
    // A refused write creates no file.
    EXPECT_EQ(casting->write(IvuCast{"nobody", 1.0}, "fresh", "en"),
              (IvuCasting::WriteResult{IvuCasting::WriteResult::Kind::refused, "unknown voice"}));
    EXPECT_FALSE(std::filesystem::exists(castingFile()));
    EXPECT_EQ(casting->write(IvuCast{"bf_emma", 1.25}, "fresh", "en").kind, IvuCasting::WriteResult::Kind::saved);
    EXPECT_EQ(casting->cast("fresh", "en"), (IvuCast{"bf_emma", 1.25}));
    // A saved file is owner read/write only.
    EXPECT_EQ(std::filesystem::status(castingFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto before = std::filesystem::last_write_time(castingFile());
    // Writing the same cast again still reports saved but leaves the modification time unchanged,
    // and the casting sees no change of its own to reload.
    EXPECT_EQ(casting->write(IvuCast{"bf_emma", 1.25}, "fresh", "en").kind, IvuCasting::WriteResult::Kind::saved);
    EXPECT_EQ(std::filesystem::last_write_time(castingFile()), before);
    EXPECT_FALSE(casting->reloadIfChanged());

    // Someone else edits the file: the next look sees it.
    testsupport::writeFile(castingFile(), R"({"fresh":{"en":{"speed":1.0,"voice":"am_adam"}}})");
    // A change made outside is seen once; the next call reports nothing new.
    EXPECT_TRUE(casting->reloadIfChanged());
    EXPECT_FALSE(casting->reloadIfChanged());
    EXPECT_EQ(casting->cast("fresh", "en"), (IvuCast{"am_adam", 1.0}));

    // Writing nullopt clears the override. The file becomes an empty object and fresh returns to
    // its default.
    EXPECT_EQ(casting->write(std::nullopt, "fresh", "en").kind, IvuCasting::WriteResult::Kind::saved);
    EXPECT_EQ(testsupport::readFile(castingFile()), "{}\n");
    EXPECT_EQ(casting->cast("fresh", "en"), (IvuCast{"af_jessica", 1.0}));

    // Built with no file path, so write has nowhere to save and fails with its message.
    IvuCasting noFile({}, {}, std::nullopt);
    EXPECT_EQ(noFile.write(IvuCast{"bf_emma", 1.0}, "fresh", "en"),
              (IvuCasting::WriteResult{IvuCasting::WriteResult::Kind::failed,
                                       "There is no casting file to write to, so nothing was saved."}));
    EXPECT_EQ(ivukit::IvuCharacter::traitCount, 7);
}

}  // namespace
