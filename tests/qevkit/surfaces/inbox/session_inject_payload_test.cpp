#include "qevkit/surfaces/inbox/session_inject_payload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "qevkit/surfaces/inbox/inject_text.h"

namespace {

using nlohmann::json;
using qevkit::QevReview;
namespace inject = qevkit::QevSessionInject;

constexpr const char* kHome = "/home/ada";

QevReview review() {
    QevReview r;
    r.id = "rv-1";
    r.createdAt = qevkit::TimePoint{std::chrono::seconds{1'741'079'100}};  // 2025-03-04T09:05:00Z
    r.projectId = "shop";
    r.projectName = "Shop";
    r.repoRoot = "/home/ada/src/shop";
    r.scope = "last-work";
    r.headline = "2 HIGH in parser";
    r.panelComplete = true;
    qevkit::QevMemberResult seat;
    seat.name = "zizev";
    seat.ran = true;
    seat.findings.push_back({.severity = "HIGH",
                             .title = "Unchecked input",
                             .detail = "d",
                             .file = "src/app.py",
                             .line = 42,
                             .domain = "security"});
    r.members.push_back(seat);
    return r;
}

std::vector<std::string> lines(const std::string& page) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at = page.find('\n'); at != std::string::npos; at = page.find('\n', from)) {
        out.push_back(page.substr(from, at - from));
        from = at + 1;
    }
    out.push_back(page.substr(from));
    return out;
}

TEST(SessionInjectPayload, HoldsTheNineteenKeysOfAReview) {
    json p = inject::payload(review(), false, kHome);
    EXPECT_EQ(p.size(), 19u);
    EXPECT_EQ(p["schema"], "qev.session_inject/1");
    EXPECT_EQ(p["created_at"], "2025-03-04T09:05:00Z");
    EXPECT_EQ(p["repo_root"], "/home/ada/src/shop");  // as recorded: the hook matches on it
    EXPECT_EQ(p["max_severity"], "HIGH");
    EXPECT_EQ(p["severity_measured"], true);
    EXPECT_EQ(p["consumed"], false);
    // No target: no counts, nothing cut, the panel's word stands.
    EXPECT_TRUE(p["target_file_count"].is_null());
    EXPECT_TRUE(p["target_files_shown"].is_null());
    EXPECT_EQ(p["target_files_truncated"], false);
    EXPECT_EQ(p["panel_complete"], p["panel_seats_complete"]);
    ASSERT_EQ(p["findings"].size(), 1u);
    EXPECT_EQ(p["findings"][0], (json{{"member", "zizev"},
                                      {"severity", "HIGH"},
                                      {"title", "Unchecked input"},
                                      {"detail", "d"},
                                      {"file", "src/app.py"},
                                      {"line", 42}}));
}

TEST(SessionInjectPayload, TheTargetDecidesBannerAndWarnings) {
    struct Case {
        const char* name;
        bool filesCut, diffCut;
        std::optional<std::int64_t> total, shown;
        const char* phrase;
    };
    const Case cases[] = {
        {"diff over 12", false, true, 12, 12, "a truncated diff across all 12 files"},
        {"diff over 1", false, true, 1, 1, "a truncated diff across all 1 file"},
        {"diff, no count", false, true, std::nullopt, std::nullopt, "a truncated diff"},
        {"5 of 40", true, false, 40, 5, "5 of 40 files"},
        {"1 shown, no total", true, false, std::nullopt, 1, "1 file of a larger change"},
        {"no counts", true, false, std::nullopt, std::nullopt, "part of the change"},
        {"total only", true, true, 9, std::nullopt, "part of 9 files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QevReview r = review();
        r.target = qevkit::QevReviewTarget{.kind = "commit",
                                           .fileCount = c.total,
                                           .filesShown = c.shown,
                                           .filesTruncated = c.filesCut,
                                           .diffTruncated = c.diffCut};
        json p = inject::payload(r, false, kHome);
        EXPECT_EQ(p["panel_seats_complete"], true);
        EXPECT_EQ(p["panel_complete"], false);
        auto page = lines(inject::markdown(p, kHome));
        EXPECT_EQ(page[2], std::string("**Partial target — the seats examined ") + c.phrase +
                               ". Zizev / Zovo / Duz all finished; they were not shown the whole change.**");
        EXPECT_EQ(page[3], "");  // the seats all finished: no incomplete warning
        EXPECT_EQ(page[4],
                  "**⚠ Partial target** — absence of findings says nothing about the files the seats "
                  "never saw.");
    }
}

TEST(SessionInjectPayload, ASeedIsNeverACompletePanel) {
    QevReview r = review();
    r.triggerSource = "SEED";
    json p = inject::payload(r, false, kHome);
    EXPECT_EQ(p["seed"], true);
    EXPECT_EQ(p["panel_seats_complete"], false);
    EXPECT_EQ(p["panel_complete"], false);
    auto page = lines(inject::markdown(p, kHome));
    EXPECT_TRUE(page[2].starts_with("**SEED / board-proof**"));
    EXPECT_EQ(page[3], "");
}

TEST(SessionInjectPayload, NoSeatRanMeansUnmeasured) {
    QevReview r = review();
    r.members[0].ran = false;
    json p = inject::payload(r, true, kHome);
    EXPECT_EQ(p["max_severity"], "UNKNOWN");
    EXPECT_EQ(p["severity_measured"], false);
    EXPECT_EQ(p["partial"], true);
    EXPECT_TRUE(lines(inject::markdown(p, kHome))[2].starts_with("**PARTIAL panel**"));
}

TEST(SessionInjectMarkdown, AnEmptyPayloadTakesEveryDefault) {
    const std::string expected =
        "# QEV finding (independent review — author did not audit themselves)\n"
        "\n"
        "**Panel completeness not stated** — this record does not say that all of Zizev / Zovo / Duz finished.\n"
        "**⚠ Panel incomplete** — missing auditors; absence of findings is not a green pass.\n"
        "\n"
        "\n"
        "**Project:** project not recorded\n"
        "**Headline:** \n"
        "\n"
        "## Findings\n"
        "- (no line-level findings in this record — see panel verdicts in Vantorel → QEV)\n"
        "\n"
        "Address material findings before claiming the work done. Open Vantorel → QEV for full JSON.\n"
        "\n"
        "<!-- vantorel.qev-live/1 — re-read this file each non-trivial turn (Grok + multi-session) -->\n";
    EXPECT_EQ(inject::markdown(json::object(), kHome), expected);
    // Mistyped keys read as missing ones.
    EXPECT_EQ(inject::markdown(json{{"project", 3}, {"findings", "none"}, {"seed", "yes"}}, kHome), expected);
    EXPECT_EQ(inject::markdown(json::array(), kHome), expected);
}

TEST(SessionInjectMarkdown, FindingLines) {
    std::string longDetail(500, 'x');
    json p{{"panel_complete", true},
           {"repo_root", "/home/ada/src/shop"},
           {"findings",
            {{{"member", "zOVO team"},
              {"severity", "HIGH"},
              {"title", "Unchecked input"},
              {"file", "/home/ada/src/a.py"},
              {"line", 42},
              {"detail", longDetail}},
             {{"title", "Loose"}, {"line", 7}, {"detail", ""}},
             "not an object"}}};
    auto page = lines(inject::markdown(p, kHome));
    EXPECT_EQ(page[2], "**Full panel record.**");
    EXPECT_EQ(page[8], "**Repo:** ~/src/shop");
    EXPECT_EQ(page[11], "- **[HIGH] Zovo Team** — Unchecked input · ~/src/a.py:42");
    EXPECT_EQ(page[12], "  " + std::string(280, 'x'));
    // A line without a file shows no place; no seat, no severity, no detail.
    EXPECT_EQ(page[13], "- **[UNKNOWN] Seat not recorded** — Loose");
    EXPECT_EQ(page[14], "");

    QevReview r = review();
    r.members[0].findings[0].detail = longDetail;
    EXPECT_EQ(inject::payload(r, false, kHome)["findings"][0]["detail"], std::string(400, 'x'));
}

// A line number past the signed range used to wrap round to ":-1".
TEST(SessionInjectMarkdown, LineNumberPastTheSignedRangeShowsNoLine) {
    json p{{"findings",
            {{{"title", "Huge"}, {"file", "/srv/a.py"}, {"line", std::numeric_limits<std::uint64_t>::max()}},
             {{"title", "Negative"}, {"file", "/srv/b.py"}, {"line", -3}}}}};
    auto page = lines(inject::markdown(p, kHome));
    const auto huge =
        std::find_if(page.begin(), page.end(), [](const std::string& l) { return l.find("Huge") != l.npos; });
    ASSERT_NE(huge, page.end());
    EXPECT_TRUE(huge->ends_with("Huge · /srv/a.py")) << *huge;
    const auto negative =
        std::find_if(page.begin(), page.end(), [](const std::string& l) { return l.find("Negative") != l.npos; });
    ASSERT_NE(negative, page.end());
    EXPECT_TRUE(negative->ends_with("/srv/b.py:-3")) << *negative;
}

TEST(SessionInjectMarkdown, HoldsNoPlantedKeyOrHomePath) {
    QevReview r = review();
    r.headline = "leaked ghp_A1b2C3d4E5f6G7h8 from /home/ada/.ssh/id_rsa";
    r.members[0].findings[0].title = "AKIAIOSFODNN7EXAMPLE in /home/ada/notes";
    r.members[0].findings[0].detail = "see /home/ada for ghp_A1b2C3d4E5f6G7h8";
    r.members[0].findings[0].file = "/home/ada/src/shop/.env";
    r.repoRoot = "/home/ada/src/shop";
    const std::string page = inject::markdown(inject::payload(r, false, kHome), kHome);
    for (const char* planted : {"ghp_A1b2C3d4E5f6G7h8", "AKIAIOSFODNN7EXAMPLE", "/home/ada"})
        EXPECT_EQ(page.find(planted), std::string::npos) << planted << "\n" << page;
    EXPECT_NE(page.find("~/.ssh/id_rsa"), std::string::npos);
    // A worker's payload is read the same careful way.
    json raw{{"headline", "token ghp_A1b2C3d4E5f6G7h8"},
             {"findings", {{{"title", "x"}, {"detail", "at /home/ada/x"}, {"file", "/home/ada/y"}}}}};
    const std::string workerPage = inject::markdown(raw, kHome);
    EXPECT_EQ(workerPage.find("ghp_A1b2C3d4E5f6G7h8"), std::string::npos);
    EXPECT_EQ(workerPage.find("/home/ada"), std::string::npos);
    // A longer name that only starts like the home folder is not it.
    EXPECT_EQ(qevkit::InjectText::redactedProse("/home/adam/x and /home/ada", kHome), "/home/adam/x and ~");
}

TEST(SessionInjectText, CutsNeverSplitACharacter) {
    EXPECT_EQ(qevkit::InjectText::firstCharacters("e\xCC\x81"
                                                  "abc",
                                                  2),
              "e\xCC\x81"
              "a");  // é as e + accent
    EXPECT_EQ(qevkit::InjectText::firstCharacters("ab", 5), "ab");
    EXPECT_EQ(qevkit::InjectText::titleCased("zIZEV duz"), "Zizev Duz");
}

TEST(SessionInjectCloudEvent, TypeAndDomain) {
    QevReview r = review();
    json e = inject::cloudEventPayload(r, "posture_changed");
    EXPECT_EQ(e, (json{{"type", "posture_changed"},
                       {"projectId", "shop"},
                       {"payload", {{"finding_id", "rv-1"}, {"severity", "HIGH"}, {"domain", "security"}}}}));
    EXPECT_EQ(inject::cloudEventPayload(r, "finding_deleted")["type"], "finding_created");
    r.members[0].ran = false;  // published severity UNKNOWN: no finding has it
    EXPECT_EQ(inject::cloudEventPayload(r, "scan_completed")["payload"]["domain"], "code");
}

}  // namespace
