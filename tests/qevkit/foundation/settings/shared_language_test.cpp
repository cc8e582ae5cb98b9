/*
 * Tests for SharedLanguage and SharedTone, two small JSON settings files in the support folder,
 * which treat unusable contents in opposite ways. A language file that cannot be used is reported
 * with a reason, and save() refuses to replace it. Lookups then resolve as if no file were there.
 * A tone file is read as plain unless it is clearly vibe, and save() always replaces it, even when
 * a link is in its place. The tests write raw bytes or build bad files, call read, chosen or
 * resolvedLocale, then save, and compare the bytes and mode on disk.
 */
#include "qevkit/foundation/settings/shared_language.h"
#include "qevkit/foundation/settings/shared_tone.h"

#include <gtest/gtest.h>

#include "bad_files.h"
#include "support/test_env.h"

namespace qevkit {
namespace {

using LanguageReading = SharedLanguage::Reading;

SharedLanguage languageFile() {
    return SharedLanguage::inSupportFolder(testsupport::TestEnv::current().paths.supportFolder);
}
SharedTone toneFile() { return SharedTone::inSupportFolder(testsupport::TestEnv::current().paths.supportFolder); }

// Key order and extra members are ignored. Language codes must match exactly ("DE" is refused). A
// missing version shows as "—". A non-string language counts as none. A non-object and cut-off
// JSON give the same message.
TEST(SharedLanguage, ReadsTheChoiceOrSaysWhyItCannot) {
    const std::string notObject = "The language file is not in the expected format.";
    const std::vector<std::pair<const char*, LanguageReading>> cases = {
        {R"({"version": 1, "language": "system"})", LanguageReading::matchesThisMac()},
        {R"({"language": "de", "version": 1, "note": "x"})", LanguageReading::ofLanguage(AppLocale::de)},
        {R"({"version": 1, "language": "zh-Hans"})", LanguageReading::ofLanguage(AppLocale::zhHans)},
        {R"({"version": 1, "language": "DE"})",
         LanguageReading::unreadable("The language file names a language this build does not ship: DE.")},
        {R"({"version": 2, "language": "de"})",
         LanguageReading::unreadable("The language file is version 2; this build reads version 1.")},
        {R"({"language": "de"})",
         LanguageReading::unreadable("The language file is version —; this build reads version 1.")},
        {R"({"version": 1})", LanguageReading::unreadable("The language file names no language.")},
        {R"({"version": 1, "language": 7})", LanguageReading::unreadable("The language file names no language.")},
        {R"([])", LanguageReading::unreadable(notObject)},
        {R"({"version": 1, "language": )", LanguageReading::unreadable(notObject)},
    };
    const SharedLanguage file = languageFile();
    for (const auto& [content, expected] : cases) {
        testsupport::writeFile(file.path(), content);
        EXPECT_EQ(file.read(), expected) << content;
    }
    std::filesystem::remove(file.path());
    // A missing file reads as absent, which is kept apart from unreadable.
    EXPECT_EQ(file.read(), LanguageReading::absent());
}

TEST(SharedLanguage, AnUnreadableFileIsNeverOverwritten) {
    const std::string cannotRead = "The language file could not be read.";
    // The cap passed is maxBytes, so the "over the cap" case is exactly one byte too long. A fifth
    // case is added whose JSON is well formed but names an unknown language.
    auto bad = settingstest::badFiles(SharedLanguage::maxBytes, R"({"version": 1, "language": "de"})");
    bad.push_back({"unknown language", [](const std::string& path) {
                       testsupport::writeFile(path, R"({"version": 1, "language": "tlh"})");
                   }});
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(bad[i].name);
        // Each case has its own folder, so the bad files made by earlier cases do not get in the
        // way.
        const SharedLanguage file(testsupport::TestEnv::current().root + "/case" + std::to_string(i) +
                                  "/language.json");
        bad[i].make(file.path());
        const auto before = settingstest::snapshot(file.path());
        const LanguageReading reading = file.read();
        ASSERT_EQ(reading.kind, LanguageReading::Kind::unreadable);
        // The four cases from badFiles share one generic reason; the added fifth case has its own
        // reason, checked below through save().
        if (i < 4) {
            EXPECT_EQ(reading.reason, cannotRead);
        }
        // The refusal carries the same reason that read() gave.
        EXPECT_EQ(file.save(AppLocale::fr), std::unexpected(SharedLanguage::WriteError{
                                                SharedLanguage::WriteError::Kind::refusedUnreadable, reading.reason}));
        // The language is then taken as for a missing file.
        EXPECT_EQ(file.resolvedLocale({"fil", "pt-BR"}), AppLocale::pt);
        // The snapshot also covers a link's target, so even the linked valid file must be
        // untouched.
        EXPECT_EQ(settingstest::snapshot(file.path()), before);
    }
}

TEST(SharedLanguage, SavesAndResolvesTheLanguage) {
    const SharedLanguage file = languageFile();
    EXPECT_EQ(file.resolvedLocale({"fil", "pt-BR"}), AppLocale::pt);
    // When nothing in the list is shipped, en is used.
    EXPECT_EQ(file.resolvedLocale({"fil", "xx"}), AppLocale::en);

    ASSERT_TRUE(file.save(std::nullopt));
    // Saving nullopt stores "system" with sorted keys, two-space indent and a trailing newline, in
    // a file of mode 0600.
    EXPECT_EQ(testsupport::readFile(file.path()), "{\n  \"language\": \"system\",\n  \"version\": 1\n}\n");
    EXPECT_EQ(settingstest::permissions(file.path()), 0600u);
    EXPECT_EQ(file.read(), LanguageReading::matchesThisMac());
    EXPECT_EQ(file.explicitChoice(), std::nullopt);

    ASSERT_TRUE(file.save(AppLocale::zhHans));
    EXPECT_EQ(file.read(), LanguageReading::ofLanguage(AppLocale::zhHans));
    EXPECT_EQ(file.explicitChoice(), AppLocale::zhHans);
    // An explicit choice wins over the preferred list.
    EXPECT_EQ(file.resolvedLocale({"de"}), AppLocale::zhHans);
}

// chosen() gives vibe only for a version-1 object whose tone is exactly "vibe" and which fits
// under the cap. Every other case reads as plain, and save() overwrites each one.
TEST(SharedTone, AnythingButAClearVibeIsPlainAndIsOverwritten) {
    const std::vector<std::pair<std::string, Tone>> cases = {
        {R"({"tone": "vibe", "version": 1})", Tone::vibe},
        {R"({"tone": "plain", "version": 1})", Tone::plain},
        {R"({"tone": "Vibe", "version": 1})", Tone::plain},
        {R"({"tone": "vibe", "version": 2})", Tone::plain},
        {R"({"tone": "vibe"})", Tone::plain},
        {R"(["vibe"])", Tone::plain},
        {R"({"tone": "vibe", "version": 1})" + std::string(SharedTone::maxBytes, ' '), Tone::plain},
    };
    // After each case, save(vibe) must succeed on whatever was there, and chosen() then reads it
    // back.
    const SharedTone file = toneFile();
    for (const auto& [content, expected] : cases) {
        testsupport::writeFile(file.path(), content);
        EXPECT_EQ(file.chosen(), expected) << content.substr(0, 40);
        ASSERT_TRUE(file.save(Tone::vibe));
        EXPECT_EQ(file.chosen(), Tone::vibe);
    }
    EXPECT_EQ(testsupport::readFile(file.path()), "{\n  \"tone\": \"vibe\",\n  \"version\": 1\n}\n");

    // A link in the tone file's place is replaced, its target left alone.
    const std::string target = testsupport::TestEnv::current().root + "/elsewhere.json";
    testsupport::writeFile(target, R"({"tone": "vibe", "version": 1})");
    std::filesystem::remove(file.path());
    std::filesystem::create_symlink(target, file.path());
    // A link is not followed: its target says vibe, yet the reading is plain.
    EXPECT_EQ(file.chosen(), Tone::plain);
    ASSERT_TRUE(file.save(Tone::plain));
    EXPECT_FALSE(std::filesystem::is_symlink(file.path()));
    EXPECT_EQ(testsupport::readFile(target), R"({"tone": "vibe", "version": 1})");

    // A folder in its place cannot be replaced: the failure has a reason.
    const SharedTone blocked(testsupport::TestEnv::current().root + "/blocked/tone.json");
    std::filesystem::create_directories(blocked.path() + "/inside");
    EXPECT_EQ(blocked.chosen(), Tone::plain);
    const auto failed = blocked.save(Tone::vibe);
    ASSERT_FALSE(failed);
    // A folder cannot be replaced, so save() fails and explains why.
    EXPECT_FALSE(failed.error().reason.empty());
}

}  // namespace
}  // namespace qevkit
