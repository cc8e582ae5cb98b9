// A review whose findings' long texts the cache left out exports as the
// review that kept them: both row writers read them again from the record.
#include <gtest/gtest.h>

#include <string>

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
