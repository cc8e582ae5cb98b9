/*
 * Checks how NotificationEvent::from turns a queue item into an event. The kind comes from the
 * reviewed flag and the severity, and the incomplete reason is read from the headline text. The
 * tests also cover the dead-seat and partial flags, project cleanup and the filtering of HIGH
 * fingerprints. The text helpers seatDied, liveHigh and classifyIncompleteReason are checked on
 * their own, mostly through tables of inputs and expected results.
 */
#include "qevkit/notifications/policy/notification_event.h"

#include <gtest/gtest.h>

namespace {

using namespace qevkit;
using Item = QevNotifyQueue::Item;

// Builds an item with just the fields these tests vary; an empty headline leaves the item's
// headline unset.
Item item(std::optional<std::string> severity, std::optional<bool> reviewed = true, bool partial = false,
          std::string headline = "") {
    Item i;
    i.severity = std::move(severity);
    i.reviewed = reviewed;
    i.partial = partial;
    if (!headline.empty()) i.headline = headline;
    return i;
}

TEST(NotificationEvent, KindsFromSeverities) {
    struct Case {
        std::optional<std::string> severity;
        NotificationKind kind;
    };
    // Matching ignores case. SEVERE, an empty severity and a missing one all give findingHigh, and
    // MED and MEDIUM both give findingMed.
    const Case cases[] = {{"HIGH", NotificationKind::findingHigh},   {"high", NotificationKind::findingHigh},
                          {"SEVERE", NotificationKind::findingHigh}, {std::nullopt, NotificationKind::findingHigh},
                          {"", NotificationKind::findingHigh},       {"MEDIUM", NotificationKind::findingMed},
                          {"MED", NotificationKind::findingMed},     {"INFO", NotificationKind::findingLow},
                          {"LOW", NotificationKind::findingLow}};
    for (const auto& c : cases)
        EXPECT_EQ(NotificationEvent::from(item(c.severity)).kind, c.kind) << c.severity.value_or("-");
    // An empty severity yields no detail text.
    EXPECT_EQ(NotificationEvent::from(item("")).detail, std::nullopt);
}

TEST(NotificationEvent, NotReviewedComesBeforeSeverity) {
    // reviewed false wins over a HIGH severity. The event becomes reviewIncomplete, and its reason
    // is read from the headline.
    auto e = NotificationEvent::from(item("HIGH", false, false, "2 HIGH but ollama is down"));
    EXPECT_EQ(e.kind, NotificationKind::reviewIncomplete);
    EXPECT_EQ(e.reason, IncompleteReason::noLocalModel);
    EXPECT_FALSE(e.examined);
}

TEST(NotificationEvent, ReviewedAbsentIsNotACompleteHigh) {
    // With reviewed unset the event is still findingHigh by severity, but it is not examined and
    // so not a complete HIGH. A reviewed CRITICAL item is a complete HIGH.
    auto e = NotificationEvent::from(item("HIGH", std::nullopt));
    EXPECT_EQ(e.kind, NotificationKind::findingHigh);
    EXPECT_FALSE(e.examined);
    EXPECT_FALSE(e.isCompleteHigh());
    EXPECT_TRUE(NotificationEvent::from(item("CRITICAL")).isCompleteHigh());
}

TEST(NotificationEvent, DeadSeats) {
    // A PANEL INCOMPLETE headline that still names a HIGH stays a finding from a partial panel.
    // One naming no count becomes reviewIncomplete, with its reason read from the text.
    auto dead =
        NotificationEvent::from(item("HIGH", std::nullopt, false, "PANEL INCOMPLETE: 1 HIGH — seat did not finish"));
    EXPECT_EQ(dead.kind, NotificationKind::findingHigh);
    EXPECT_EQ(dead.detail, "HIGH");
    EXPECT_TRUE(dead.examined && dead.partial && dead.panelIncomplete);
    EXPECT_FALSE(dead.isCompleteHigh());

    auto quiet =
        NotificationEvent::from(item("HIGH", std::nullopt, false, "PANEL INCOMPLETE: seat did not finish, json"));
    EXPECT_EQ(quiet.kind, NotificationKind::reviewIncomplete);
    EXPECT_EQ(quiet.reason, IncompleteReason::unreadableReply);
    EXPECT_TRUE(quiet.panelIncomplete);

    // In these cases seatDied is true only when the flag is set and the error text mentions no
    // finding.
    EXPECT_FALSE(NotificationEvent::seatDied("auditor error finding(x)", true));
    EXPECT_TRUE(NotificationEvent::seatDied("auditor error", true));
    EXPECT_FALSE(NotificationEvent::seatDied("PANEL INCOMPLETE", false));
    // The headline mentions a finding after the error, so this is a partial HIGH, not a dead
    // panel.
    auto partial = NotificationEvent::from(item("HIGH", true, true, "auditor error then finding(1)"));
    EXPECT_EQ(partial.kind, NotificationKind::findingHigh);
    EXPECT_TRUE(partial.partial);
    EXPECT_FALSE(partial.panelIncomplete);
}

TEST(NotificationEvent, ProjectsAndFingerprints) {
    Item i = item("HIGH");
    // A project of only spaces becomes no project. Only fingerprints with the HIGH segment are
    // kept, an empty list stays empty, and a missing list stays missing.
    i.project = "   ";
    i.issueFingerprints = std::vector<std::string>{"loc1.HIGH.a", "loc1.MED.b"};
    auto e = NotificationEvent::from(i);
    EXPECT_EQ(e.project, std::nullopt);
    EXPECT_EQ(e.highFingerprints, (std::vector<std::string>{"loc1.HIGH.a"}));
    i.issueFingerprints = std::vector<std::string>{};
    EXPECT_EQ(NotificationEvent::from(i).highFingerprints, std::vector<std::string>{});
    i.issueFingerprints.reset();
    EXPECT_EQ(NotificationEvent::from(i).highFingerprints, std::nullopt);
}

TEST(NotificationEvent, LiveHigh) {
    // liveHigh needs a positive count before the word and prefers CRITICAL over HIGH. A leading
    // plus is accepted, while a twenty-digit count gives nothing.
    EXPECT_EQ(NotificationEvent::liveHigh("2 HIGH · 1 CRITICAL"), "CRITICAL");
    EXPECT_EQ(NotificationEvent::liveHigh("3 HIGH, 0 CRITICAL"), "HIGH");
    EXPECT_EQ(NotificationEvent::liveHigh("HIGH 2"), std::nullopt);
    EXPECT_EQ(NotificationEvent::liveHigh("0 HIGH"), std::nullopt);
    EXPECT_EQ(NotificationEvent::liveHigh("+1 HIGH"), "HIGH");
    EXPECT_EQ(NotificationEvent::liveHigh("99999999999999999999 HIGH"), std::nullopt);
}

TEST(IncompleteReason, Classify) {
    struct Case {
        std::optional<std::string> text;
        IncompleteReason reason;
    };
    // In these cases both phrasings of confirming the model mean noLocalModel, but "confirmed
    // model" does not. 403 and rate-limit mean keyLimit, non-JSON replies mean unreadableReply,
    // and truncation, timeouts and missing text fall to other.
    const Case cases[] = {{"Cannot confirm the model is loaded", IncompleteReason::noLocalModel},
                          {"model confirm failed", IncompleteReason::noLocalModel},
                          {"confirmed model", IncompleteReason::other},
                          {"provider answered 403", IncompleteReason::keyLimit},
                          {"rate-limit", IncompleteReason::keyLimit},
                          {"reply was not JSON", IncompleteReason::unreadableReply},
                          {"truncate", IncompleteReason::other},
                          {"timed out", IncompleteReason::other},
                          {std::nullopt, IncompleteReason::other}};
    for (const auto& c : cases) EXPECT_EQ(classifyIncompleteReason(c.text), c.reason) << c.text.value_or("-");
}

}  // namespace
