// A finding card over a review whose findings' long texts the cache left
// out: the card reads them again from the record file, and says so plainly
// when the record changed since it was read.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <memory>
#include <string>

#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "support/test_env.h"
#include "vantorel/screens/seats/seat_finding_card.h"

namespace {

constexpr const char* kBodiesRecord = R"({"id": "rb", "created_at": "2025-03-01T10:00:00Z",
 "project": {"id": "p", "display_name": "ledger"},
 "members": {"zen": {"ran": true, "findings": [
   {"severity": "HIGH", "title": "Unchecked index", "detail": "index may run past the end",
    "evidence": "buf[i]", "disproof": "a bound check", "fix": "check i < n"}]}}})";

// The record as the cache keeps it: read, then its long texts left out.
std::shared_ptr<const qevkit::QevReview> leftOutReview(const std::string& path) {
    const qevkit::ManualClock clock;
    auto review = qevkit::QevService::parseReview(testsupport::readFile(path), path, {}, clock);
    EXPECT_TRUE(review);
    qevkit::QevFindingBodies::leaveOut(*review, *qevkit::QevRecordStamp::of(path));
    return std::make_shared<const qevkit::QevReview>(std::move(*review));
}

QString bodiesCardText(QWidget* root, const char* name) {
    auto* label = root->findChild<qevkitui::KitText*>(name);
    return label ? label->text() : QString("<none>");
}

std::unique_ptr<vantorel::SeatFindingCard> bodiesCard(const std::shared_ptr<const qevkit::QevReview>& review,
                                                      const qevkit::QevReview** handed) {
    vantorel::SeatCardEnvironment environment;
    environment.actionRow = [handed](const qevkit::QevFindingItem& item, const qevkit::QevReview& r,
                                     const vantorel::FindingSendToLane&) -> QWidget* {
        *handed = &r;
        EXPECT_EQ(item.fix.value_or(""), r.members[0].findings[0].fix.value_or(""));
        return nullptr;
    };
    const qevkit::SeatFinding finding{qevkit::ReviewSeat::zen, 0, review, &review->members[0].findings[0]};
    return std::make_unique<vantorel::SeatFindingCard>(
        vantorel::SeatFindingCard::Inputs{
            finding, review, std::nullopt, {}, qevkit::SeatVerdictControl::make(std::nullopt, std::nullopt, {})},
        environment);
}

}  // namespace

TEST(SeatCardBodies, ACardReadsTheLeftOutTextsAgainOrSaysTheRecordChanged) {
    const std::string path = testsupport::TestEnv::current().home + "/ledger/.qev/findings/qev_rb.json";
    testsupport::writeFile(path, kBodiesRecord);
    const auto review = leftOutReview(path);
    ASSERT_TRUE(review->members[0].findings[0].detail.empty());

    const qevkit::QevReview* handed = nullptr;
    auto card = bodiesCard(review, &handed);
    EXPECT_EQ(bodiesCardText(card.get(), "seat-card-detail"), "index may run past the end");
    EXPECT_EQ(bodiesCardText(card.get(), "seat-card-disproof"), "Would be disproved by: a bound check");
    EXPECT_EQ(bodiesCardText(card.get(), "seat-card-evidence-text"), "buf[i]");
    EXPECT_FALSE(card->findChild<QWidget*>("seat-card-bodies-missing"));
    // The action row is handed the whole review, with the fix to copy.
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->members[0].findings[0].fix.value_or(""), "check i < n");

    // Written again since it was read: no text of the new version shows.
    testsupport::writeFile(path,
                           std::string(kBodiesRecord).replace(std::string(kBodiesRecord).find("past"), 4, "PAST"));
    auto stale = bodiesCard(review, &handed);
    EXPECT_EQ(bodiesCardText(stale.get(), "seat-card-detail"), "<none>");
    EXPECT_EQ(bodiesCardText(stale.get(), "seat-card-bodies-missing"),
              "This record changed on disk since it was read: its details show again after the next refresh.");
    EXPECT_FALSE(stale->findChild<QWidget*>("seat-card-evidence-toggle"));
}
