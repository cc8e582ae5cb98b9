// A review whose findings' long texts the cache left out exports as the
// review that kept them: both row writers read them again from the record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qevkit/export/rows/export_json_text.h"
#include "qevkit/export/rows/export_review_text.h"
#include "qevkit/export/rows/export_rows.h"
#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "support/test_env.h"

namespace {

std::string exportedText(const qevkit::QevReview& review) {
    qevkit::ExportRows::ReviewRowText rows;
    std::string out;
    qevkit::ExportJsonText writer(out);
    rows.write(writer, review);
    return out;
}

}  // namespace

TEST(ExportBodies, ALeftOutReviewExportsItsBodiesAsRead) {
    const std::string path = testsupport::TestEnv::current().home + "/parser/.qev/findings/qev_full.json";
    testsupport::writeFile(path, testsupport::readFile(testsupport::fixturePath("review/full_panel.json")));
    const qevkit::ManualClock clock;
    const auto whole = qevkit::QevService::parseReview(testsupport::readFile(path), path, {}, clock);
    ASSERT_TRUE(whole);
    qevkit::QevReview light = *whole;
    qevkit::QevFindingBodies::leaveOut(light, *qevkit::QevRecordStamp::of(path));
    ASSERT_NE(exportedText(*whole).find("index may run past the end"), std::string::npos);

    EXPECT_EQ(exportedText(light), exportedText(*whole));
    EXPECT_EQ(qevkit::ExportRows::qevRow(light), qevkit::ExportRows::qevRow(*whole));
}

// One writer over many reviews keeps its buffers from one to the next: a
// review whose record changed since it was read exports without its long
// texts (as the review it holds), and takes none of the review before it.
TEST(ExportBodies, OneWriterOverReviewsReadAgainOrNot) {
    const std::string home = testsupport::TestEnv::current().home;
    const std::string first = home + "/one/.qev/findings/qev_a.json";
    const std::string second = home + "/two/.qev/findings/qev_b.json";
    const std::string fixture = testsupport::readFile(testsupport::fixturePath("review/full_panel.json"));
    testsupport::writeFile(first, fixture);
    testsupport::writeFile(second, fixture);
    const qevkit::ManualClock clock;
    const auto wholeA = qevkit::QevService::parseReview(fixture, first, {}, clock);
    const auto wholeB = qevkit::QevService::parseReview(fixture, second, {}, clock);
    ASSERT_TRUE(wholeA && wholeB);
    qevkit::QevReview lightA = *wholeA, lightB = *wholeB;
    qevkit::QevFindingBodies::leaveOut(lightA, *qevkit::QevRecordStamp::of(first));
    qevkit::QevFindingBodies::leaveOut(lightB, *qevkit::QevRecordStamp::of(second));
    testsupport::writeFile(second, fixture + "\n");  // another version now

    qevkit::ExportRows::ReviewRowText rows;
    auto written = [&rows](const qevkit::QevReview& review) {
        std::string out;
        qevkit::ExportJsonText writer(out);
        rows.write(writer, review);
        return out;
    };
    EXPECT_EQ(written(lightA), exportedText(*wholeA));
    const std::string changed = written(lightB);
    EXPECT_EQ(changed, exportedText(lightB));
    EXPECT_EQ(changed.find("index may run past the end"), std::string::npos);
    EXPECT_EQ(written(lightA), exportedText(*wholeA));
}

// Reviews in time order take their projects in turn: one writer over the
// records of more folders than it keeps open, round after round, fills in
// each review from its own record.
TEST(ExportBodies, OneWriterOverFoldersInTurnTakesEachReviewsOwnTexts) {
    const std::string home = testsupport::TestEnv::current().home;
    const std::string fixture = testsupport::readFile(testsupport::fixturePath("review/full_panel.json"));
    const std::string marker = "index may run past the end";
    ASSERT_NE(fixture.find(marker), std::string::npos);
    const qevkit::ManualClock clock;
    const std::size_t folders = qevkit::QevFindingBodies::Scratch::kKeptFolders + 3;
    std::vector<std::string> paths;
    std::vector<qevkit::QevReview> whole, light;
    for (std::size_t f = 0; f < folders; ++f) {
        std::string text = fixture;
        text.replace(text.find(marker), marker.size(), "text of folder " + std::to_string(f) + ".");
        paths.push_back(home + "/turns/p" + std::to_string(f) + "/.qev/findings/qev_full.json");
        testsupport::writeFile(paths.back(), text);
        auto read = qevkit::QevService::parseReview(text, paths.back(), {}, clock);
        ASSERT_TRUE(read);
        whole.push_back(*read);
        qevkit::QevFindingBodies::leaveOut(*read, *qevkit::QevRecordStamp::of(paths.back()));
        light.push_back(std::move(*read));
    }
    qevkit::ExportRows::ReviewRowText rows;
    auto written = [&rows](const qevkit::QevReview& review) {
        std::string out;
        qevkit::ExportJsonText writer(out);
        rows.write(writer, review);
        return out;
    };
    for (int round = 0; round < 2; ++round)
        for (std::size_t f = 0; f < folders; ++f) {
            SCOPED_TRACE(paths[f]);
            const std::string out = written(light[f]);
            EXPECT_EQ(out, exportedText(whole[f]));
            EXPECT_NE(out.find("text of folder " + std::to_string(f) + "."), std::string::npos);
        }
}
