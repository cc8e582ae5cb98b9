#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "qevkit/review/records/qev_review_cache.h"
#include "qevkit/review/records/qev_review_scan.h"
#include "review_fixtures.h"
#include "support/test_env.h"

namespace {

using qevkit::QevReview;
using qevkit::QevReviewCache;
using Reading = qevkit::QevFindingBodies::Reading;

struct BodiesScan {
    qevkit::InMemoryDefaults defaults;
    qevkit::QevService::CanonicalRootCache roots{testsupport::TestEnv::current().home};
    qevkit::QevService::ClaimLog claims;
    qevkit::ManualClock clock;
    qevkit::QevScanContext context{defaults, roots, claims, clock};
    qevkit::QevConfig config;
    std::string root = reviewtest::makeRoot("bodies");
    std::string path = reviewtest::placeRecord(root, "qev_full.json", "full_panel.json");

    BodiesScan() { config.watchRoots = {root}; }

    qevkit::QevSharedReviews scan(QevReviewCache& cache) {
        return qevkit::QevService::scanReviews(config, cache, context).reviews;
    }
};

std::size_t bodiesHeld(const QevReview& review) {
    std::size_t n = 0;
    for (const auto& member : review.members)
        for (const auto& item : member.findings)
            n += !item.detail.empty() + item.evidence.has_value() + item.disproof.has_value() + item.fix.has_value();
    return n;
}

}  // namespace

TEST(FindingBodies, LeftOutByTheCacheAndReadAgainAsTheyWere) {
    BodiesScan s;
    QevReviewCache kept;
    QevReviewCache leaving(1, QevReviewCache::Bodies::readAgain);
    const auto whole = s.scan(kept);
    const auto held = s.scan(leaving);
    ASSERT_EQ(whole->size(), 1u);
    ASSERT_EQ(held->size(), 1u);
    ASSERT_GT(bodiesHeld(whole->front()), 0u);

    // The cached review keeps everything a list or a count shows.
    const QevReview& light = held->front();
    EXPECT_EQ(bodiesHeld(light), 0u);
    ASSERT_TRUE(light.bodiesLeftOut);
    EXPECT_EQ(*light.bodiesLeftOut, *QevReviewCache::Stamp::of(s.path));
    EXPECT_EQ(light.severities(), whole->front().severities());
    EXPECT_EQ(light.maxSeverity(), whole->front().maxSeverity());
    EXPECT_EQ(light.highCount(), whole->front().highCount());
    EXPECT_EQ(light.members[0].findings[0].id(), whole->front().members[0].findings[0].id());

    // Read again, it is the review that kept them, to the last field.
    const auto again = qevkit::QevFindingBodies::whole(std::make_shared<const QevReview>(light));
    EXPECT_EQ(again.reading, Reading::readAgain);
    EXPECT_TRUE(again.complete());
    EXPECT_EQ(*again.review, whole->front());

    // A review that kept them is handed back as it is.
    const auto same = qevkit::QevFindingBodies::whole(whole->front());
    EXPECT_EQ(same.reading, Reading::kept);
    EXPECT_EQ(same.review.get(), &whole->front());

    // A finding's place is the same in both.
    const std::size_t m = light.members.size() - 1;
    ASSERT_FALSE(light.members[m].findings.empty());
    const auto* item = &light.members[m].findings.back();
    const auto* there = qevkit::QevFindingBodies::samePlace(light, item, *again.review);
    ASSERT_TRUE(there);
    EXPECT_EQ(there, &again.review->members[m].findings.back());
    EXPECT_EQ(there->title, item->title);
    const qevkit::QevFindingItem stranger;
    EXPECT_EQ(qevkit::QevFindingBodies::samePlace(light, &stranger, *again.review), nullptr);
}

// The record after it was read: another version never fills in the bodies.
TEST(FindingBodies, ARecordChangedSinceItWasReadGivesNoBodyOfAnotherVersion) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        Reading reading;
    };
    const std::vector<Case> cases = {
        {"rewritten with other bodies",
         [](const std::string& path) {
             std::string bytes = testsupport::readFile(path);
             const auto at = bytes.find("index may run past the end");
             bytes.replace(at, 26, "INDEX MAY RUN PAST THE END");
             testsupport::writeFile(path, bytes);
         },
         Reading::changed},
        {"touched",
         [](const std::string& path) { reviewtest::setModificationTime(path, reviewtest::utc(2030, 1, 1, 0, 0, 0)); },
         Reading::changed},
        {"removed", [](const std::string& path) { std::filesystem::remove(path); }, Reading::changed},
        {"a link now",
         [](const std::string& path) {
             const std::string aside = path + ".aside";
             std::filesystem::rename(path, aside);
             std::filesystem::create_symlink(aside, path);
         },
         Reading::changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BodiesScan s;
        QevReviewCache leaving(1, QevReviewCache::Bodies::readAgain);
        const auto held = s.scan(leaving);
        ASSERT_EQ(held->size(), 1u);
        c.change(s.path);
        const auto answer = qevkit::QevFindingBodies::whole(held->front());
        EXPECT_EQ(answer.reading, c.reading);
        EXPECT_FALSE(answer.complete());
        EXPECT_EQ(bodiesHeld(*answer.review), 0u);
        EXPECT_EQ(answer.review->id, held->front().id);
        std::filesystem::remove_all(s.root);
    }
}

TEST(FindingBodies, ARecordWithTheSameStampButOtherFindingsIsRefused) {
    // Bytes that parse to other findings under the noted stamp (a stamp
    // forged by hand here) fill in nothing.
    BodiesScan s;
    QevReviewCache leaving(1, QevReviewCache::Bodies::readAgain);
    auto light = s.scan(leaving)->front();
    std::string bytes = testsupport::readFile(s.path);
    bytes.replace(bytes.find("Unchecked index"), 15, "Checked index!!");
    testsupport::writeFile(s.path, bytes);
    light.bodiesLeftOut = QevReviewCache::Stamp::of(s.path);
    const auto answer = qevkit::QevFindingBodies::whole(light);
    EXPECT_EQ(answer.reading, Reading::changed);
    EXPECT_EQ(bodiesHeld(*answer.review), 0u);

    // Bytes that are no record at all.
    testsupport::writeFile(s.path, "not json");
    light.bodiesLeftOut = QevReviewCache::Stamp::of(s.path);
    EXPECT_EQ(qevkit::QevFindingBodies::whole(light).reading, Reading::unreadable);
}

namespace {

// A record written as `text` at a record's place, read as the cache reads
// it and with its long texts left out.
struct OddRecord {
    std::string root = reviewtest::makeRoot("odd-bodies");
    std::string path = root + "/.qev/findings/odd.json";
    qevkit::ManualClock clock;

    std::optional<QevReview> read(const std::string& text) {
        testsupport::writeFile(path, text);
        return qevkit::QevService::parseReview(testsupport::readFile(path), path, {}, clock);
    }
    ~OddRecord() { std::filesystem::remove_all(root); }
};

}  // namespace

// Reading the long texts again places findings exactly as a whole read of
// the record does, whatever shape the record's parts take: each read again
// gives the review a whole read gives.
TEST(FindingBodies, OddRecordsReadAgainAsAWholeReadGivesThem) {
    const std::vector<std::string> records = {
        // No id (the file's name stands in), no title, no severity, a file
        // that is no text and a whole line written as a fraction.
        R"({"members":{"zen":{"findings":[{"detail":"d1","file":7,"line":12.0,"fix":"f1"}]}}})",
        // A seat that is no object, a seat without findings, findings that
        // are not all objects (none kept), seats out of order.
        R"({"id":"r2","members":{"zz":{"findings":[{"title":"t","detail":"kept"}]},"aa":3,)"
        R"("mm":{"ran":true},"bb":{"findings":[{"title":"x","detail":"y"},4]}}})",
        // A seat named twice (the last counts), a key named twice in a finding.
        R"({"id":"r3","members":{"echo":{"findings":[{"detail":"first"}]},)"
        R"("echo":{"findings":[{"title":"a","title":"b","detail":"last","evidence":"e","disproof":"p"}]}}})",
        // Bytes simdjson refuses and the general parser settles: a number
        // past every range.
        R"({"id":"r4","cost_usd":123456789012345678901234567890,"members":{"zen":{"findings":[{"title":"t","detail":"big","line":3}]}}})",
    };
    for (const std::string& text : records) {
        SCOPED_TRACE(text);
        OddRecord record;
        const auto whole = record.read(text);
        ASSERT_TRUE(whole);
        QevReview light = *whole;
        qevkit::QevFindingBodies::leaveOut(light, *qevkit::QevRecordStamp::of(record.path));
        const auto again = qevkit::QevFindingBodies::whole(light);
        EXPECT_EQ(again.reading, Reading::readAgain);
        QevReview expected = *whole;
        expected.bodiesLeftOut.reset();
        EXPECT_EQ(*again.review, expected);
    }
}

// Findings placed otherwise in a record under the noted stamp fill in
// nothing: another id, a seat more or fewer, a finding's line, file,
// severity or title changed.
TEST(FindingBodies, AnyOtherPlacingIsRefused) {
    const std::string base =
        R"({"id":"r","members":{"echo":{"findings":[{"severity":"HIGH","title":"t","file":"a.cpp","line":4,)"
        R"("detail":"d"}]},"zen":{"findings":[]}}})";
    const std::vector<std::pair<std::string, std::string>> edits = {
        {R"("id":"r")", R"("id":"s")"},
        {R"("zen")", R"("zed")"},
        {R"("line":4)", R"("line":5)"},
        {R"("line":4)", R"("line":4.5)"},
        {R"("a.cpp")", R"("b.cpp")"},
        {R"("file":"a.cpp",)", ""},
        {R"("HIGH")", R"("LOW")"},
        {R"("severity":"HIGH",)", ""},
        {R"("title":"t",)", ""},
        {R"(,"zen":{"findings":[]})", ""},
        {R"("zen":{"findings":[]})", R"("zen":{"findings":[{"title":"t"}]})"},
    };
    for (const auto& [from, to] : edits) {
        SCOPED_TRACE(to);
        OddRecord record;
        auto light = record.read(base);
        ASSERT_TRUE(light);
        std::string changed = base;
        changed.replace(changed.find(from), from.size(), to);
        testsupport::writeFile(record.path, changed);
        light->bodiesLeftOut = qevkit::QevRecordStamp::of(record.path);
        qevkit::QevFindingBodies::Scratch scratch;
        scratch.texts.resize(1);
        EXPECT_EQ(qevkit::QevFindingBodies::readAgain(*light, scratch), Reading::changed);
        EXPECT_TRUE(scratch.texts.empty());
    }
}
