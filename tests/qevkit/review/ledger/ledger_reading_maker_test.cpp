// The pane bar's figures are kept with the list they were made from: the
// same list, roots, language and tone hand the reading back without a look
// at any review, and any of them changing makes it again.
#include <gtest/gtest.h>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/ledger/ledger_reading_maker.h"

using qevkit::QevReview;

namespace {

std::shared_ptr<const std::vector<QevReview>> reviews(int count, bool withFinding) {
    auto list = std::make_shared<std::vector<QevReview>>();
    for (int i = 0; i < count; ++i) {
        QevReview r;
        r.id = "r" + std::to_string(i);
        r.repoRoot = "/home/dev/p" + std::to_string(i % 3);
        r.path = r.repoRoot + "/.qev/findings/" + r.id + ".json";
        r.projectName = "Project";
        r.createdAt = qevkit::TimePoint{std::chrono::hours(500'000 - i)};
        r.panelComplete = true;
        qevkit::QevMemberResult member;
        member.name = "zen";
        member.ran = true;
        if (withFinding) member.findings.push_back({.severity = "HIGH", .title = "Unchecked index"});
        r.members.push_back(member);
        list->push_back(r);
    }
    return list;
}

}  // namespace

TEST(LedgerReadingMaker, KeepsTheReadingWithItsListAndMakesItAgainOnAnyChange) {
    qevkit::LedgerReadingMaker maker;
    const std::vector<std::string> roots{"/home/dev/p0", "/home/dev/unreviewed"};
    const auto clean = reviews(6, false);
    const qevkit::TimePoint now{std::chrono::hours(500'010)};

    const auto first = maker.make(clean, roots, "/home/dev", now);
    EXPECT_EQ(first.reading,
              qevkit::FindingsLedger::reading(qevkit::FindingsLedger::entries(*clean, roots, {}, "/home/dev")));
    EXPECT_EQ(first.lead, qevkit::FindingsFleetLead::state(*clean, now));
    EXPECT_EQ(first.madeOn, std::this_thread::get_id());

    // The same list later: the kept reading, measured against the new time.
    const qevkit::TimePoint later = now + std::chrono::hours(30);
    const auto again = maker.make(clean, roots, "/home/dev", later);
    EXPECT_EQ(maker.readingsMade(), 1);
    EXPECT_EQ(again.reading, first.reading);
    EXPECT_EQ(again.lead, qevkit::FindingsFleetLead::state(*clean, later));

    // Another list, other roots, another tone: made again.
    const auto found = reviews(6, true);
    const auto changed = maker.make(found, roots, "/home/dev", now);
    EXPECT_EQ(maker.readingsMade(), 2);
    EXPECT_EQ(changed.reading,
              qevkit::FindingsLedger::reading(qevkit::FindingsLedger::entries(*found, roots, {}, "/home/dev")));
    maker.make(found, {"/home/dev/p0"}, "/home/dev", now);
    EXPECT_EQ(maker.readingsMade(), 3);
    const auto tone = qevkit::L10n::shared().activeTone();
    qevkit::L10n::shared().setTone(tone == qevkit::Tone::plain ? qevkit::Tone::vibe : qevkit::Tone::plain);
    maker.make(found, {"/home/dev/p0"}, "/home/dev", now);
    qevkit::L10n::shared().setTone(tone);
    EXPECT_EQ(maker.readingsMade(), 4);
}
