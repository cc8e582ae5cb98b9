/*
 * Exercises CompanyProfileStore on a profile file at its default path in the test environment's
 * support folder. The tests cover merging answers into a new or existing file, refusing files that
 * do not read as a profile, and validating field limits. Each test writes or inspects raw bytes
 * through the support helpers, then checks the Reading that read returns and the bytes left on
 * disk. A refused merge must leave the file byte for byte as it was. A successful merge only
 * replaces the fields the new answers carry.
 */
#include "qevkit/crew/store/company_profile_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/file_mode.h"
#include "support/test_clock.h"
#include "support/test_env.h"

namespace qevkit::crew {
namespace {

namespace fs = std::filesystem;
using PKind = CompanyProfileStore::Reading::Kind;

CompanyProfileStore profileStoreUnderTest() {
    return CompanyProfileStore(CompanyProfileStore::defaultPath(testsupport::TestEnv::current().paths.supportFolder));
}

TEST(CompanyProfileStoreTest, MergeCreatesThenKeepsWhatItIsNotGiven) {
    const auto store = profileStoreUnderTest();
    // Before any merge there is no file: read reports absent and load yields nullopt, not an empty
    // profile.
    EXPECT_EQ(store.read().kind, PKind::absent);
    EXPECT_EQ(store.load(), std::nullopt);
    CompanyProfile first;
    first.ownerName = "Ada";
    first.companyName = "Acme";
    first.requestedCrewSize = 20;
    first.ownerRole = CompanyProfile::Role::founder;
    // The first merge creates both the file and its folder, and records the second argument as
    // writtenBy.
    ASSERT_TRUE(store.merge(first, "onboarding", testsupport::kNow).has_value());
    // The file is owner read-write only (0600) and its folder owner-only (0700).
    EXPECT_EQ(testsupport::modeOf(store.path()), 0600u);
    EXPECT_EQ(testsupport::modeOf(fs::path(store.path()).parent_path()), 0700u);
    auto json = nlohmann::json::parse(testsupport::readFile(store.path()));
    EXPECT_EQ(json["schema"], "vl.company-profile/1");
    EXPECT_EQ(json["writtenBy"], "onboarding");
    // Roles are written as lowercase names; FilesLeftAlone shows that the spelling "Founder" is
    // refused on read.
    EXPECT_EQ(json["ownerRole"], "founder");
    EXPECT_FALSE(json.contains("shape"));

    // An unknown top-level key does not make the file unreadable; read lists it in ignored
    // instead.
    json["extra"] = 1;
    testsupport::writeFile(store.path(), json.dump());
    EXPECT_EQ(store.read().ignored, std::vector<std::string>{"extra"});
    CompanyProfile second;
    second.companyName = "Beta";
    // A merge carrying only companyName replaces that field and keeps ownerName and
    // requestedCrewSize. Rewriting the file drops the unknown key, so ignored comes back empty.
    ASSERT_TRUE(store.merge(second, "board", testsupport::kNow).has_value());
    const auto r = store.read();
    EXPECT_TRUE(r.ignored.empty());
    EXPECT_EQ(r.profile.ownerName, "Ada");
    EXPECT_EQ(r.profile.companyName, "Beta");
    EXPECT_EQ(r.profile.requestedSize(), CrewSize::twenty);
}

TEST(CompanyProfileStoreTest, FilesLeftAlone) {
    const auto store = profileStoreUnderTest();
    const nlohmann::json good = {{"schema", "vl.company-profile/1"}, {"companyName", "Acme"}};
    struct Case {
        const char* name;
        std::string bytes;
        std::string_view reason;
    };
    // Every case is a single fault. 65,537 bytes of spaces gives kCannotRead. The rest parse, but
    // break the schema, the allowed integer sizes, a role's exact spelling, the forbidden shape
    // key, string-or-absent names, or the 13-item stack limit, and give kNotAProfile.
    const std::vector<Case> cases = {
        {"too large", std::string(65'537, ' '), CompanyProfileStore::kCannotRead},
        {"another schema", R"({"schema":"vl.company-profile/2"})", CompanyProfileStore::kNotAProfile},
        {"no schema", R"({"companyName":"x"})", CompanyProfileStore::kNotAProfile},
        {"array", "[]", CompanyProfileStore::kNotAProfile},
        {"size 25", R"({"schema":"vl.company-profile/1","requestedCrewSize":25})", CompanyProfileStore::kNotAProfile},
        {"size true", R"({"schema":"vl.company-profile/1","requestedCrewSize":true})",
         CompanyProfileStore::kNotAProfile},
        {"size text", R"({"schema":"vl.company-profile/1","requestedCrewSize":"20"})",
         CompanyProfileStore::kNotAProfile},
        {"role case", R"({"schema":"vl.company-profile/1","ownerRole":"Founder"})", CompanyProfileStore::kNotAProfile},
        {"shape", R"({"schema":"vl.company-profile/1","shape":"huge"})", CompanyProfileStore::kNotAProfile},
        {"null name", R"({"schema":"vl.company-profile/1","ownerName":null})", CompanyProfileStore::kNotAProfile},
        {"13 stack",
         R"({"schema":"vl.company-profile/1","stack":["a","b","c","d","e","f","g","h","i","j","k","l","m"]})",
         CompanyProfileStore::kNotAProfile},
    };
    for (const Case& c : cases) {
        testsupport::writeFile(store.path(), c.bytes);
        const auto r = store.read();
        EXPECT_EQ(r.kind, PKind::unreadable) << c.name;
        EXPECT_EQ(r.reasonKey, c.reason) << c.name;
        CompanyProfile answers;
        answers.companyName = "New";
        // A merge over an unreadable file reports refusedUnreadable, and the next line confirms
        // the raw bytes are untouched.
        EXPECT_EQ(store.merge(answers, "x", testsupport::kNow).error().kind,
                  CompanyProfileStore::WriteError::Kind::refusedUnreadable)
            << c.name;
        EXPECT_EQ(testsupport::readFile(store.path()), c.bytes) << c.name;
    }
    // A minimal file with only a schema and an allowed size still loads, so each case above fails
    // on its own fault and not on missing fields.
    testsupport::writeFile(store.path(), R"({"schema":"vl.company-profile/1","requestedCrewSize":20})");
    EXPECT_EQ(store.load()->requestedCrewSize, 20);

    fs::remove(store.path());
    // A directory at the profile path is reported as kNotAFile, not as a parse failure.
    fs::create_directory(store.path());
    EXPECT_EQ(store.read().reasonKey, CompanyProfileStore::kNotAFile);
    fs::remove(store.path());
    const std::string target = testsupport::TestEnv::current().root + "/p.json";
    testsupport::writeFile(target, good.dump());
    // A symlink to a valid profile still reads as kNotAFile: the link is not followed, and a merge
    // through it fails and leaves the link in place.
    fs::create_symlink(target, store.path());
    if (::getuid() == 0) {
        ASSERT_EQ(::lchown(store.path().c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(store.read().reasonKey, CompanyProfileStore::kNotAFile);
    EXPECT_FALSE(store.merge(CompanyProfile{}, "x", testsupport::kNow).has_value());
    EXPECT_TRUE(fs::is_symlink(store.path()));
}

TEST(CompanyProfileStoreTest, LimitsAndCompanyLine) {
    const auto store = profileStoreUnderTest();
    struct Case {
        CompanyProfile answers;
        std::optional<std::string> field;
    };
    CompanyProfile eighty, eightyOne, both, stack13, item33, size25;
    eighty.ownerName = std::string(80, 'a');
    eightyOne.ownerName = std::string(81, 'a');
    both = eightyOne;
    both.companyName = std::string(81, 'b');
    stack13.stack = std::vector<std::string>(13, "x");
    item33.stack = std::vector<std::string>{std::string(33, 'x')};
    size25.requestedCrewSize = 25;
    for (const Case& c : {Case{eighty, std::nullopt}, Case{eightyOne, "ownerName"}, Case{both, "ownerName"},
                          Case{stack13, "stack"}, Case{item33, "stack"}, Case{size25, "requestedCrewSize"}}) {
        // violation names the first field over its limit. 80 characters pass and 81 fail. With
        // both names at 81, only ownerName is reported. Either 13 stack items or one 33-character
        // item fails as stack.
        EXPECT_EQ(c.answers.violation(), c.field);
        if (c.field) {
            // Each violating profile makes merge fail with Kind::invalid and that same field name.
            EXPECT_EQ(store.merge(c.answers, "x", testsupport::kNow).error(),
                      (CompanyProfileStore::WriteError{CompanyProfileStore::WriteError::Kind::invalid, *c.field}));
        }
    }
    CompanyProfile p;
    p.companyName = "  ";
    p.whatYouBuild = "tools";
    // A company name of only whitespace yields no line, even when whatYouBuild is set.
    EXPECT_EQ(p.crewCompanyLine(), std::nullopt);
    p.companyName = "\n Acme \t";
    p.whatYouBuild = std::nullopt;
    // Both parts are needed: a real company name without whatYouBuild still gives nullopt.
    EXPECT_EQ(p.crewCompanyLine(), std::nullopt);
    p.whatYouBuild = " tools\n";
    // Both parts are trimmed, so "\n Acme \t" becomes "Acme" and " tools\n" becomes "tools".
    EXPECT_EQ(p.crewCompanyLine(), (CrewCompanyLine{"Acme", "tools"}));
    EXPECT_TRUE(CompanyProfile{}.isEmpty());
}

}  // namespace
}  // namespace qevkit::crew
