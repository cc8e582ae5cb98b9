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
