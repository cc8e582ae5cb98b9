// Review cards offscreen over a real state hub: their faces (no seat ran,
// HIGH opens at once, a long seat list stops at six), their buttons and
// menu, verdicts recorded from a finding card, and renders of both
// appearances.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "ivukit-ui/crewboard/board/crew_owner_line_view.h"
#include "ivukit/crewboard/kit/crew_palette.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/theme.h"
#include "support/hub/hub_test_support.h"
#include "support/test_clock.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"
#include "vantorel/screens/reviewcards/review_card.h"
#include "vantorel/screens/seats/seat_finding_card.h"
#include "vantorel/services/opening/finding_opening.h"
#include "vantorel/services/reviews/seat_verdict_service.h"
#include "vantorel/state/reviews/reviews_state.h"

using qevkit::QevReview;
using qevkit::ReviewCardAction;
using qevkit::Theme;
using vantorel::QevReviewCard;

namespace {

using testsupport::kNow;

qevkit::QevFindingItem finding(std::string severity, std::string title, std::optional<std::string> file = {}) {
    qevkit::QevFindingItem f;
    f.severity = std::move(severity);
    f.title = std::move(title);
    f.file = std::move(file);
    f.line = 12;
    f.detail = "The index comes from the request and is never checked against the table's length.";
    return f;
}

// A seat that ran gets the verdict "FAIL" and a summary, and one that did not run gets empty ones,
// so the seat's ran flag is the only thing the tests vary.
qevkit::QevMemberResult member(std::string name, bool ran, std::vector<qevkit::QevFindingItem> findings = {}) {
    qevkit::QevMemberResult m;
    m.name = std::move(name);
    m.ran = ran;
    m.verdict = ran ? "FAIL" : "";
    m.summary = ran ? "Two places trust their input." : "";
    m.findings = std::move(findings);
    return m;
}

// Every finding made here is titled "Finding 0", "Finding 1" and so on, shares one severity and
// points at src/f.c, so only the count matters to the tests.
std::vector<qevkit::QevFindingItem> many(int count, const std::string& severity) {
    std::vector<qevkit::QevFindingItem> out;
    for (int i = 0; i < count; ++i) out.push_back(finding(severity, "Finding " + std::to_string(i), "src/f.c"));
    return out;
}

// The hub is built on a manual clock fixed at kNow, so review ages are exact; the three vectors
// collect what the card's hooks were asked to reveal, copy and filter.
struct Cards : ::testing::Test {
    hubtest::Hub hub;
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>(kNow);
    vantorel::AppState* state = nullptr;
    std::vector<std::string> revealed, copied, filtered;

    void SetUp() override {
        state = &hub.make([&](vantorel::HubContext& c) { c.clock = clock; });
    }

    // The base review is two hours old, has a complete panel and status "read", and keeps its
    // record under the project's .qev/findings folder; tests change single fields from here.
    QevReview review(std::vector<qevkit::QevMemberResult> members) const {
        QevReview r;
        r.id = "r1";
        r.createdAt = kNow - std::chrono::hours(2);
        r.projectName = "shop";
        r.repoRoot = hub.home() + "/shop";
        r.scope = "last-work";
        r.triggerEvent = "stop";
        r.headline = "QEV · index checks";
        r.panelComplete = true;
        r.members = std::move(members);
        r.path = r.repoRoot + "/.qev/findings/qev_1.json";
        r.status = "read";
        return r;
    }

    // With copy set to false the all-findings hook stays unset, which the buttons test uses to
    // show the copy button is then left out.
    vantorel::ReviewCardHooks hooks(bool copy = true) {
        vantorel::ReviewCardHooks h;
        h.reveal = [this](const std::string& p) { revealed.push_back(p); };
        h.onFilterProject = [this](const std::string& root) { filtered.push_back(root); };
        h.copyText = [this](const std::string& text) { copied.push_back(text); };
        if (copy) h.allFindingsText = [](const QevReview& r) { return "# all findings of " + r.id; };
        return h;
    }
};

// A missing label gives an empty string, so a wrong object name fails the comparison instead of
// dereferencing null.
QString textOf(QWidget* root, const char* name) {
    auto* label = root->findChild<qevkitui::KitText*>(name);
    return label ? label->text() : QString();
}

}  // namespace

// Neither seat ran and the panel is marked incomplete; the card is expected open at once even
// though no finding exists.
TEST_F(Cards, NoSeatRanShowsNotReviewedAndTheIncompletePanelOpensTheCard) {
    auto r = review({member("zizev", false), member("echo", false)});
    r.panelComplete = false;
    QevReviewCard card(*state, r, hooks());
    EXPECT_TRUE(card.expanded());
    auto* badge = card.findChild<qevkitui::Badge*>("review-card-severity");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->shownText(), "NOT REVIEWED");
    EXPECT_EQ(card.face().severitySymbol, "circle.slash");
    EXPECT_EQ(textOf(&card, "qev-panel-incomplete"),
              "⚠ Panel incomplete — absence of findings is NOT proof of correctness.");
    // The accessible name puts the severity state first and the project name after it, lower case.
    EXPECT_EQ(card.accessibleName(), "not reviewed, shop");
    // Nothing any seat found: only the run strip in the detail.
    ASSERT_NE(card.findChild<QWidget*>("findings-seat-run-strip"), nullptr);
    EXPECT_TRUE(card.findChildren<vantorel::SeatFindingCard*>().isEmpty());
}

// Only the exact upper-case "HIGH" opens the card on creation; CRITICAL stays closed, and so does
// lower-case "high", so the match is case sensitive.
TEST_F(Cards, HighOpensAtOnceOthersStayClosedAndTheHeadToggles) {
    struct Case {
        std::string severity;
        bool expanded;
    } cases[] = {{"HIGH", true}, {"CRITICAL", false}, {"MEDIUM", false}, {"high", false}, {"LOW", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.severity);
        QevReviewCard card(*state, review({member("zen", true, {finding(c.severity, "t")})}), hooks());
        card.resize(720, 400);
        card.show();
        EXPECT_EQ(card.expanded(), c.expanded);
        // In each case the detail widget exists exactly when the card opened itself, and the mini
        // run strip shows only while the card is closed.
        auto* detail = card.findChild<QWidget*>("review-card-detail");
        EXPECT_EQ(detail != nullptr, c.expanded);
        auto* mini = card.findChild<QWidget*>("findings-seat-run-mini");
        ASSERT_NE(mini, nullptr);
        EXPECT_EQ(mini->isVisible(), !c.expanded);
    }
    // The appearance is shared by every test, so reduce motion is set only for the head clicks and
    // cleared again at the end.
    qevkitui::ActiveAppearance::shared().setReduceMotion(true);
    QevReviewCard card(*state, review({member("zen", true, {finding("LOW", "t")})}), hooks());
    card.show();
    auto* head = card.findChild<QAbstractButton*>("review-card-head");
    ASSERT_NE(head, nullptr);
    // The head's accessible name flips between "Expand review:" and "Collapse review:" with the
    // card's state, followed by the face title.
    EXPECT_EQ(head->accessibleName().toStdString(), "Expand review: " + card.face().title);
    head->click();
    EXPECT_TRUE(card.expanded());
    EXPECT_NE(card.findChild<QWidget*>("review-card-detail"), nullptr);
    EXPECT_FALSE(card.findChild<QWidget*>("findings-seat-run-mini")->isVisible());
    EXPECT_EQ(head->accessibleName().toStdString(), "Collapse review: " + card.face().title);
    head->click();
    EXPECT_FALSE(card.expanded());
    EXPECT_TRUE(card.findChild<QWidget*>("findings-seat-run-mini")->isVisible());
    qevkitui::ActiveAppearance::shared().setReduceMotion(false);
}

// The seats mix nine HIGH, two LOW, nine CRITICAL and one seat that did not run.
TEST_F(Cards, ASeatWithNineFindingsShowsSixCardsAndAMoreLine) {
    auto r = review({member("zen", true, many(9, "HIGH")), member("echo", true, many(2, "LOW")),
                     member("oracle", true, many(9, "CRITICAL")), member("codex", false)});
    QevReviewCard card(*state, r, hooks());
    // CRITICAL heads the record, so the card starts closed.
    EXPECT_FALSE(card.expanded());
    // Expanding by hand builds the detail that the lookups below search.
    card.setExpanded(true);
    auto* zen = card.findChild<QWidget*>("seat-findings-zen");
    ASSERT_NE(zen, nullptr);
    EXPECT_EQ(zen->findChildren<vantorel::SeatFindingCard*>().size(), 6);
    // Nine findings with six shown leave 9 − 6 = 3 for the more line.
    EXPECT_EQ(textOf(zen, "seat-more"), "+ 3 more from Duz — pick Duz above to see them all");
    auto* echo = card.findChild<QWidget*>("seat-findings-echo");
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->findChildren<vantorel::SeatFindingCard*>().size(), 2);
    // Echo has only two findings, under the six-card cap, so it gets no more line.
    EXPECT_EQ(echo->findChild<QWidget*>("seat-more"), nullptr);
    // The other members' blocks: six lines at most and no more line.
    const auto blocks = card.findChildren<QWidget*>("member-block");
    // Only oracle and codex appear as member blocks: oracle is capped at six finding lines out of
    // nine and gets a capitalised name, and codex, which did not run, gives its reason in a
    // tooltip.
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0]->property("member").toString(), "oracle");
    EXPECT_EQ(blocks[0]->findChildren<qevkitui::KitText*>("member-finding").size(), 6);
    EXPECT_EQ(textOf(blocks[0], "member-name"), "Oracle");
    EXPECT_EQ(blocks[1]->findChild<qevkitui::KitText*>("member-reason")->toolTip(), "did not run");
}

TEST_F(Cards, TheButtonsAndTheMenuDoWhatTheySay) {
    auto r = review({member("zen", true, {finding("MED", "t")})});
    r.status = "unread";
    // The review is published into the state with status "unread" so the acknowledge button has a
    // stored record to change.
    auto published = std::make_shared<std::vector<QevReview>>(std::vector{r});
    state->reviews().setQevReviews(published);
    QevReviewCard card(*state, r, hooks());
    for (const char* name : {"review-card-ack", "review-card-copy-all", "review-card-open"})
        EXPECT_NE(card.findChild<QAbstractButton*>(name), nullptr) << name;

    auto* copyAll = card.findChild<QAbstractButton*>("review-card-copy-all");
    // Before any click the copy button does not yet carry the "Copied" mark.
    EXPECT_NE(copyAll->accessibleName(), "Copied");
    copyAll->click();
    EXPECT_EQ(copied, (std::vector<std::string>{"# all findings of r1"}));
    // The kit's mark says the copy happened.
    EXPECT_EQ(copyAll->accessibleName(), "Copied");
    card.findChild<QAbstractButton*>("review-card-open")->click();
    EXPECT_EQ(revealed, (std::vector<std::string>{r.path}));
    card.findChild<QPushButton*>("review-card-project")->click();
    EXPECT_EQ(filtered, (std::vector<std::string>{r.repoRoot}));
    card.findChild<QAbstractButton*>("review-card-ack")->click();
    // Acknowledging changes the stored copy in the published list, not the card's own review, from
    // "unread" to "read".
    EXPECT_EQ(state->reviews().qevReviews().front().status, "read");

    // The menu is built with no parent, so the unique_ptr owns it and frees it at the end of the
    // test.
    std::unique_ptr<QMenu> menu(card.buildMenu(nullptr));
    QStringList titles;
    // Separators are skipped, so the list holds only the six action titles.
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Filter to shop", "Run last-work · shop", "Run last-commit · shop",
                                   "Reveal project folder", "Reveal JSON", "Ack"}));
    // The menu action with index 3 is expected to reveal the project root, the same path "Reveal
    // project folder" names.
    menu->findChild<QAction*>("review-card-menu-3")->trigger();
    EXPECT_EQ(revealed.back(), r.repoRoot);

    // Without a way to word the findings, the copy button is left out; a
    // read review has no acknowledge.
    r.status = "Unread";
    QevReviewCard quiet(*state, r, hooks(false));
    EXPECT_EQ(quiet.findChild<QAbstractButton*>("review-card-copy-all"), nullptr);
    EXPECT_EQ(quiet.findChild<QAbstractButton*>("review-card-ack"), nullptr);
    // The open button stays even when copy and acknowledge are gone.
    EXPECT_NE(quiet.findChild<QAbstractButton*>("review-card-open"), nullptr);
}

// The seat name and the review id in the stored verdict come from the card's own member and
// review.
TEST_F(Cards, AVerdictGivenOnAFindingCardIsRecordedForItsSeat) {
    auto r = review({member("obsidian", true, {finding("HIGH", "Unchecked index", "src/a.c")})});
    QevReviewCard card(*state, r, hooks());
    auto* wrong = card.findChild<QAbstractButton*>("finding-verdict-wrong");
    auto* refuted = card.findChild<QAbstractButton*>("finding-verdict-refuted");
    ASSERT_TRUE(wrong && refuted);
    wrong->click();
    // Two verdicts on one finding leave a single record holding the later one, so a new verdict
    // replaces the old one instead of adding to it.
    refuted->click();
    const auto& verdicts = state->reviews().qevSeatVerdicts();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].seat, "obsidian");
    EXPECT_EQ(verdicts[0].reviewID, "r1");
    EXPECT_EQ(verdicts[0].verdict, qevkit::QevSeatVerdictKind::refuted);
    EXPECT_EQ(verdicts[0].note, std::nullopt);
    // Drawn again, the card shows it as the current verdict.
    QevReviewCard again(*state, r, hooks());
    EXPECT_EQ(textOf(&again, "finding-verdict-recorded"), "You marked this: Refuted");
}

TEST_F(Cards, AFailedVerdictStoreDisablesEveryVerdictButtonAndSaysWhy) {
    // The setter reports success, and from then on the state holds an error in place of a usable
    // store.
    ASSERT_TRUE(state->reviews().setQevSeatVerdictError("the verdict folder is a file"));
    auto r = review({member("zen", true, {finding("HIGH", "Unchecked index", "src/a.c")})});
    QevReviewCard card(*state, r, hooks());
    for (const char* name :
         {"finding-verdict-right", "finding-verdict-wrong", "finding-verdict-refuted", "finding-verdict-artifact"}) {
        auto* button = card.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
        // Clicking a disabled button does nothing in Qt, so the empty verdict list shows that no
        // other path records one.
        button->click();
    }
    EXPECT_TRUE(state->reviews().qevSeatVerdicts().empty());
    // The note puts a fixed prefix before the error text exactly as the state holds it.
    EXPECT_EQ(textOf(&card, "finding-verdict-note"), "Cannot record a verdict — the verdict folder is a file");
}

TEST_F(Cards, EachFindingCarriesTheHostsActionRowAndItsOwnerLine) {
    auto r = review({member("zen", true, {finding("HIGH", "first", "src/a.c"), finding("HIGH", "second", "src/b.c")}),
                     member("echo", true, {finding("HIGH", "third")})});
    auto h = hooks();
    std::vector<std::string> askedFor;
    // The host's hook is called once per finding and returns a fresh widget, which ends up inside
    // that finding's card; the push records the order of the calls.
    h.findingActions = [&](const qevkit::SeatFinding& f) -> QWidget* {
        askedFor.push_back(std::string(rawValue(f.seat)) + ":" + f.item->title);
        auto* row = new QWidget;
        row->setObjectName("finding-actions");
        row->setProperty("title", QString::fromStdString(f.item->title));
        return row;
    };
    std::size_t ownersAsked = 0;
    // The owner hook is called once for the whole card with every finding, keyed, and returns
    // lines only for the keys it wants; "second" gets none.
    h.ownerLines = [&](const std::vector<std::pair<std::string, const qevkit::QevFindingItem*>>& findings) {
        ownersAsked = findings.size();
        qevkit::ReviewCardDetail::OwnerLines lines;
        for (const auto& [key, item] : findings) {
            if (item->title == "first") lines[key] = {"codex · lane 2", "src/", std::nullopt, false};
            // "third" has no route but a caveat and the refused flag, and its expected route label
            // shows the caveat text.
            if (item->title == "third") lines[key] = {"gemini", std::nullopt, "refused the lane", true};
        }
        return lines;
    };
    QevReviewCard card(*state, r, h);
    ASSERT_TRUE(card.expanded());
    EXPECT_EQ(ownersAsked, 3u);
    // Seat order: echo before zen.
    EXPECT_EQ(askedFor, (std::vector<std::string>{"echo:third", "zen:first", "zen:second"}));
    // The owner line is the crew's own line view in this application's
    // palette: the owner, then the route and any caveat after it.
    struct Expect {
        const char* seat;
        int index;
        QString actionsFor;
        QString owner;  // empty: no owner line
        QString route;  // empty: no route text
        bool refused;
    } cases[] = {{"zen", 0, "first", "codex · lane 2", "src/", false},
                 {"zen", 1, "second", "", "", false},
                 {"echo", 0, "third", "gemini", "refused the lane", true}};
    // The owner text uses this application's crew palette: muted when the lane was refused, ink
    // otherwise.
    const auto palette = ivukit::CrewPalette::of(ivukit::CrewBoardHost::vantorel);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actionsFor.toStdString());
        auto* group = card.findChild<QWidget*>(QString("seat-findings-") + c.seat);
        ASSERT_NE(group, nullptr);
        const auto cards = group->findChildren<vantorel::SeatFindingCard*>();
        ASSERT_GT(cards.size(), c.index);
        auto* seatCard = cards[c.index];
        auto* actions = seatCard->findChild<QWidget*>("finding-actions");
        ASSERT_NE(actions, nullptr);
        EXPECT_EQ(actions->property("title").toString(), c.actionsFor);
        auto* line = seatCard->findChild<ivukitui::CrewOwnerLineView*>("finding-owner");
        // A finding with no owner line gets no owner view at all, not an empty one.
        ASSERT_EQ(line != nullptr, !c.owner.isEmpty());
        if (!line) continue;
        EXPECT_EQ(line->face().refused, c.refused);
        EXPECT_EQ(textOf(line, "crew-board-owner-line-owner"), c.owner);
        EXPECT_EQ(textOf(line, "crew-board-owner-line-route"), c.route);
        EXPECT_EQ(line->findChild<qevkitui::KitText*>("crew-board-owner-line-owner")->textColor(),
                  qevkitui::tokenColor(c.refused ? palette.muted : palette.ink));
    }
}

// A finding's "Open <file>" hands the file itself (never its folder) to the
// desktop's opener, a real child on a PATH of its own, and says where it was
// pressed why the file did not open.
TEST_F(Cards, OpeningAFindingsFileHandsTheFileOnAndSaysWhyWhenItCannot) {
    // Only a.c is written; src/b.c is left absent so the second finding's file is missing.
    testsupport::writeFile(hub.home() + "/shop/src/a.c", "int a;\n");
    const std::string bin = hub.home() + "/bin";
    const std::string record = hub.home() + "/opened";
    // An opener that finds no application for the type: records what it got,
    // then gives up as xdg-open does.
    testsupport::writeFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\nexit 3\n");
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    // The opener searches only the bin folder written above, and is given a D-Bus connection by a
    // name that was never connected.
    vantorel::FindingOpening opening(
        {{bin, {}}, hub.home(), QDBusConnection("not-connected"), std::nullopt, "vantorel"});
    auto h = hooks();
    // The card's hook forwards to the real opener along with the callback that reports the outcome
    // back to the card.
    h.openFindingFile = [&opening](const qevkit::QevFindingItem& item, const QevReview& review, auto answered) {
        opening.openFindingFile(item, review, std::move(answered));
    };
    auto r = review({member("zen", true, {finding("HIGH", "present", "src/a.c"), finding("HIGH", "gone", "src/b.c")})});
    QevReviewCard card(*state, r, h);
    const auto cards = card.findChildren<vantorel::SeatFindingCard*>();
    ASSERT_EQ(cards.size(), 2);
    auto failedOf = [](QWidget* seatCard) { return seatCard->findChild<qevkitui::KitText*>("seat-card-open-failed"); };
    ASSERT_TRUE(failedOf(cards[0]));
    // Each finding card builds its failure label up front but keeps it hidden until an open fails.
    EXPECT_TRUE(failedOf(cards[0])->isHidden());

    cards[0]->findChild<QAbstractButton*>("seat-card-open")->click();
    // The opener runs as a child process and answers later, so the test waits for the label to
    // appear.
    ASSERT_TRUE(hubtest::waitUntil([&] { return !failedOf(cards[0])->isHidden(); }));
    EXPECT_EQ(failedOf(cards[0])->text().toStdString(),
              "xdg-open could not open a.c (it ended with status 3). Choose an application for this kind of file in "
              "your desktop's settings, or install a code editor.");
    // The opener received exactly one argument: the canonical absolute path of the file, not its
    // folder.
    EXPECT_EQ(testsupport::readFile(record), std::filesystem::canonical(hub.home() + "/shop/src/a.c").string() + "\n");
    // A failed open does not fall back to the reveal hook.
    EXPECT_TRUE(revealed.empty());

    cards[1]->findChild<QAbstractButton*>("seat-card-open")->click();
    ASSERT_TRUE(hubtest::waitUntil([&] { return !failedOf(cards[1])->isHidden(); }));
    // For the missing file the card says so instead of reporting an opener status.
    EXPECT_EQ(failedOf(cards[1])->text().toStdString(), "The file is not on this computer.");
    // The first card's message stays up after the second fails, so each card keeps its own failure
    // text.
    EXPECT_TRUE(failedOf(cards[0])->isVisibleTo(&card));
}

TEST_F(Cards, CardsRenderInBothAppearances) {
    // Three records cover distinct faces: an unread commit review with a truncated diff, one five
    // days old, and a seed record in which no seat ran and the panel is incomplete.
    auto high = review({member("zen", true, many(9, "HIGH")), member("echo", true, many(1, "MED")),
                        member("zizev", false), member("oracle", true, many(2, "LOW"))});
    high.status = "unread";
    high.target = qevkit::QevReviewTarget{.kind = "commit", .commitShort = "4f2a9c1", .diffTruncated = true};
    auto stale = review({member("zen", true, {finding("MED", "Retry loop has no ceiling", "src/retry.c")})});
    stale.id = "r2";
    stale.createdAt = kNow - std::chrono::hours(24 * 5);
    auto empty = review({member("zizev", false), member("echo", false)});
    empty.id = "r3";
    empty.panelComplete = false;
    empty.triggerSource = "seed";
    for (auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&sheet);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        column->addWidget(new QevReviewCard(*state, stale, hooks()));
        column->addWidget(new QevReviewCard(*state, empty, hooks()));
        column->addWidget(new QevReviewCard(*state, high, hooks()));
        column->addStretch(1);
        sheet.setFixedWidth(760);
        // The sheet's height is the larger of the two size answers at 760 pixels, plus 24, so
        // nothing is clipped by the fixed size.
        sheet.setFixedHeight(std::max(sheet.heightForWidth(760), sheet.sizeHint().height()) + 24);
        const auto suffix = appearance == qevkit::Appearance::dark ? "_dark" : "_light";
        testsupport::renderToPng(sheet, std::string("reviewcards_cards") + suffix);
        // Each card's title drawn whole, and nothing on the sheet cut.
        for (const auto* card : sheet.findChildren<QevReviewCard*>())
            EXPECT_TRUE(testsupport::showsText(*card, QString::fromStdString(card->face().title)))
                << card->face().title;
        // Every widget the helper finds cut off is reported as a separate failure.
        for (const std::string& cut : testsupport::cutWidgets(sheet)) ADD_FAILURE() << cut;
    }
    // The forced appearance is shared state and is cleared so later tests see the normal one.
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

// A seed's card keeps the runs its record gives, each seat's strip as it ran,
// under the badge and the note that say it is a sample and no live run.
TEST_F(Cards, ASeedCardShowsTheRunsItRecordsUnderItsSeedNote) {
    auto seed = review({member("zen", true, {finding("HIGH", "Shell command built from the request path", "src/x.c")}),
                        member("echo", true), member("zizev", true), member("obsidian", false)});
    seed.id = "qev_vlseed_1";
    seed.triggerSource = "seed";
    for (auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&sheet);
        column->setContentsMargins(16, 16, 16, 16);
        auto* closed = new QevReviewCard(*state, seed, hooks());
        closed->setExpanded(false);
        auto* open = new QevReviewCard(*state, seed, hooks());
        open->setExpanded(true);
        column->addWidget(closed);
        column->addWidget(open);
        sheet.setFixedWidth(760);
        sheet.setFixedHeight(std::max(sheet.heightForWidth(760), sheet.sizeHint().height()) + 24);
        // Showing the sheet is needed for the visibility checks on the mini and full strips below.
        sheet.show();
        for (QevReviewCard* card : {closed, open}) {
            EXPECT_EQ(textOf(card, "qev-seed-honesty"),
                      "Board-proof seed — not a live Zizev/Zovo/Duz run. Do not treat as independent panel green.");
            ASSERT_FALSE(card->face().badges.empty());
            EXPECT_EQ(card->face().badges.front().text, "seed");
        }
        auto* mini = closed->findChild<QWidget*>("findings-seat-run-mini");
        ASSERT_TRUE(mini);
        EXPECT_TRUE(mini->isVisible());
        QStringList seats;
        // Only entries with an accessible name are counted; four means one per seat, including the
        // seat that did not run.
        for (QWidget* item : mini->findChildren<QWidget*>())
            if (!item->accessibleName().isEmpty()) seats << item->accessibleName();
        EXPECT_EQ(seats.size(), 4) << seats.join(" | ").toStdString();
        auto* strip = open->findChild<QWidget*>("findings-seat-run-strip");
        ASSERT_TRUE(strip);
        EXPECT_TRUE(strip->isVisible());
        const auto suffix = appearance == qevkit::Appearance::dark ? "_dark" : "_light";
        testsupport::renderToPng(sheet, std::string("reviewcards_seed") + suffix);
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}
