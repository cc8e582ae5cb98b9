#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "support/test_env.h"

using namespace qevkit;
using testsupport::readFile;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

std::string fixtureText() { return readFile(testsupport::fixturePath("lexicon/tool/lib/reader-lexicon.json")); }

// A tool root of the test's own holding the fixture lexicon.
std::string makeToolRoot(const std::string& name, const std::string& text) {
    const std::string root = testsupport::TestEnv::current().root + "/" + name;
    writeFile(root + "/lib/reader-lexicon.json", text);
    return root;
}

void setModifiedAfter(const std::string& path, long seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

}  // namespace

TEST(ReaderLexicon, KeepsValidLanguagesWithDefaults) {
    const auto lexicon = QevReaderLexicon::parse(fixtureText());
    ASSERT_TRUE(lexicon);
    std::vector<std::string> codes;
    for (const auto& [code, _] : lexicon->languages) codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<std::string>{"de", "ja", "nl"}));

    const auto* de = lexicon->language("de");
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(de->name, "Deutsch");
    EXPECT_EQ(de->severity.at("UNVERIFIED"), "UNGEPRÜFT");
    EXPECT_EQ(de->englishExempt, (std::set<std::string>{"ok", "okay"}));
    EXPECT_FALSE(lexicon->language("ja")->cased);

    const auto* nl = lexicon->language("nl");
    ASSERT_NE(nl, nullptr);
    EXPECT_EQ(nl->name, "nl");  // no name: the code
    EXPECT_TRUE(nl->cased);
    EXPECT_TRUE(nl->calm.empty());  // a text, not a list
    EXPECT_EQ(nl->dismissals, std::vector<std::string>{"vals alarm"});

    EXPECT_EQ(lexicon->language("en"), nullptr);
    EXPECT_EQ(lexicon->language(std::nullopt), nullptr);
    EXPECT_FALSE(lexicon->supports(AppLocale::en));  // even though the file lists it
    EXPECT_TRUE(lexicon->supports(AppLocale::de));
    EXPECT_FALSE(lexicon->supports(AppLocale::fr));
}

TEST(ReaderLexicon, RefusesFilesThatAreNotThisSchema) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {R"({"_schema":"qev.reader-lexicon/1","languages":{}})", true},
        {R"({"_schema":"qev.reader-lexicon/2","languages":{}})", false},
        {R"({"_schema":"qev.reader-lexicon/1 ","languages":{}})", false},
        {R"({"languages":{}})", false},
        {R"({"_schema":1,"languages":{}})", false},
        {R"({"_schema":"qev.reader-lexicon/1","languages":[]})", false},
        {R"({"_schema":"qev.reader-lexicon/1"})", false},
        {R"(["qev.reader-lexicon/1"])", false},
        {"{", false},
    };
    for (const auto& [text, accepted] : cases) EXPECT_EQ(QevReaderLexicon::parse(text).has_value(), accepted) << text;
    EXPECT_TRUE(QevReaderLexicon::parse(cases[0].first)->languages.empty());
}

TEST(ReaderLexicon, LoadRefusesLinksAndOversizedFiles) {
    const std::string good = makeToolRoot("good", fixtureText());
    EXPECT_TRUE(QevReaderLexicon::load(good));
    EXPECT_FALSE(QevReaderLexicon::load(""));

    // The file itself a link, or the lib folder a link: refused.
    const std::string fileLink = testsupport::TestEnv::current().root + "/file-link";
    fs::create_directories(fileLink + "/lib");
    fs::create_symlink(good + "/lib/reader-lexicon.json", fileLink + "/lib/reader-lexicon.json");
    EXPECT_FALSE(QevReaderLexicon::load(fileLink));
    const std::string folderLink = testsupport::TestEnv::current().root + "/folder-link";
    fs::create_directories(folderLink);
    // Root's links in folders only root may write are the system's own and
    // are followed; a folder others may write makes this link a user's.
    fs::permissions(folderLink, fs::perms::group_write, fs::perm_options::add);
    fs::create_directory_symlink(good + "/lib", folderLink + "/lib");
    EXPECT_FALSE(QevReaderLexicon::load(folderLink));

    // Exactly the cap is read; one byte more is not.
    std::string padded = R"({"_schema":"qev.reader-lexicon/1","languages":{},"pad":")";
    padded.append(QevReaderLexicon::maxBytes - padded.size() - 2, 'x');
    padded += "\"}";
    ASSERT_EQ(padded.size(), QevReaderLexicon::maxBytes);
    EXPECT_TRUE(QevReaderLexicon::load(makeToolRoot("at-cap", padded)));
    padded.insert(padded.size() - 2, "x");
    EXPECT_FALSE(QevReaderLexicon::load(makeToolRoot("over-cap", padded)));
}

TEST(ReaderLexicon, CacheFollowsTheFileStampAndTheNamedRoot) {
    const std::string home = testsupport::TestEnv::current().home;
    const std::string defaultRoot = home + "/tessary/oxtrel/tools/qev-auto";
    writeFile(defaultRoot + "/lib/reader-lexicon.json", R"({"_schema":"qev.reader-lexicon/1","languages":{}})");
    const std::string one =
        R"({"_schema":"qev.reader-lexicon/1","languages":{"de":{"scripts":["Latin"],"severity":{"HIGH":"HOCH"}}}})";
    const std::string two =
        R"({"_schema":"qev.reader-lexicon/1","languages":{"de":{"scripts":["Latin"],"severity":{"HIGH":"HOHE"}}}})";
    const std::string named = makeToolRoot("named", one);
    const std::string file = named + "/lib/reader-lexicon.json";
    setModifiedAfter(file, 1'700'000'000);

    QevReaderLexiconCache cache(home);
    // Nothing named yet: the default configuration's tool root.
    ASSERT_TRUE(cache.installed(std::nullopt));
    EXPECT_TRUE(cache.installed(std::nullopt)->languages.empty());

    EXPECT_EQ(cache.installed(named)->language("de")->severity.at("HIGH"), "HOCH");
    // Same size, same time: served from the cache without a read.
    writeFile(file, two);
    setModifiedAfter(file, 1'700'000'000);
    EXPECT_EQ(cache.installed(std::nullopt)->language("de")->severity.at("HIGH"), "HOCH");
    // Touched: read again, and a call without a root still means the named one.
    setModifiedAfter(file, 1'700'000'100);
    EXPECT_EQ(cache.installed(std::nullopt)->language("de")->severity.at("HIGH"), "HOHE");

    // An empty root gives nothing and is not remembered.
    EXPECT_FALSE(cache.installed(""));
    EXPECT_TRUE(cache.installed(std::nullopt));
    // A broken file is not read again until it changes; a missing one gives nothing.
    writeFile(file, "{broken");
    EXPECT_FALSE(cache.installed(std::nullopt));
    fs::remove(file);
    EXPECT_FALSE(cache.installed(std::nullopt));
}
