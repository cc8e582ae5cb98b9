/*
 * Checks the Markdown that KestruneJourneyBrief builds in two forms. markdown renders one
 * project's resume window, capping and cutting each list. crossProjectMarkdown renders a list of
 * distilled days, each labelled with its provenance. Both forms end in the same separator and
 * footer, and the empty cases are compared byte for byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "qevkit/history/brief/kestrune_journey_brief.h"

namespace {

using namespace qevkit::history;

// Every brief closes with this line. The tests pass the same version string to the renderers, so
// the string embedded here and the argument must stay in step.
const std::string kBriefFooter =
    "Vantorel 1.2.3 · read-only over the kestrune CLI · nothing here was written by Vantorel.";

// Nothing is in the lists, and the note is empty. Only the title, the window line and the footer
// remain. A resolved list holding just the project's own name adds no resolved-names line, unlike
// the two-name list in the next test.
TEST(KestruneJourneyBrief, EmptyResumeIsTitleWindowAndFooter) {
    KestruneResume r;
    r.project = "app";
    r.days = 7;
    r.generatedAt = "g";
    r.resolved = {"app"};
    r.note = "";
    EXPECT_EQ(
        KestruneJourneyBrief::markdown(r, "1.2.3"),
        "# Resume — app\n\n_Window: last 7 day(s) · generated g · read-only from the local encrypted archive._\n\n"
        "---\n" +
            kBriefFooter);
}

// More rows are fed in than the brief shows. Of 16 commits, subject 14 appears and subject 15 does
// not, which pins a cap of 15. Of the inputs, a 240-character body is kept whole, while a
// 241-character body is cut to 240 characters plus an ellipsis.
TEST(KestruneJourneyBrief, ResumeSectionsCapsAndCuts) {
    KestruneResume r;
    r.project = "app";
    r.days = 3;
    r.generatedAt = "g";
    r.resolved = {"a", "b"};
    r.note = "  ";
    r.openThreads = {{"d1", "thread"}};
    for (int i = 0; i < 16; ++i)
        r.recentCommits.push_back({"2026-03-01T10:00:00Z", " subject " + std::to_string(i) + "\nmore"});
    for (int i = 0; i < 11; ++i) r.recentInputs.push_back({"2026-03-01T10:00:00Z", "claude", std::string(241, 'x')});
    r.recentInputs[0].body = std::string(240, 'y');
    r.nextPrompt = KestruneNextPrompt{"/p/next.md", "2026-03-02T01:00:00Z", std::string(1200, 'e')};
    KestruneJourneyEntry day{5, "", "", "2026-03-01", "deterministic", "c", 0, 0, 0, "story", "chose", "open", "fact"};
    r.journeyDays = {day};
    const std::string md = KestruneJourneyBrief::markdown(r, "1.2.3");
    EXPECT_NE(md.find("_Resolved project names: a, b._"), std::string::npos);
    // A note of only spaces is not dropped: it still renders as a quoted line with its spaces
    // intact.
    EXPECT_NE(md.find("\n>   \n"), std::string::npos);
    EXPECT_NE(md.find("## Open threads\n- [d1] thread\n"), std::string::npos);
    // A deterministic model is labelled as a mechanical index. With every count at zero the counts
    // read "no rows counted", and an empty project shows as "all projects".
    EXPECT_NE(md.find("### 2026-03-01 — all projects\n_provenance: mechanical index (no model wrote this) · no rows "
                      "counted_\n\n> Assembled deterministically"),
              std::string::npos);
    EXPECT_NE(md.find("\n\nstory\n\n**Decisions**\nchose\n"), std::string::npos);
    // This variant renders the day's narrative and decisions but not its open threads. The
    // cross-project form below does the reverse.
    EXPECT_EQ(md.find("open\n"), std::string::npos);  // the day's threads stay out of this variant
    EXPECT_NE(md.find("- [2026-03-01] subject 14\n\n"), std::string::npos);
    EXPECT_EQ(md.find("subject 15"), std::string::npos);
    EXPECT_NE(md.find("- [2026-03-01T10:00] (claude) " + std::string(240, 'y') + "\n"), std::string::npos);
    EXPECT_NE(md.find(std::string(240, 'x') + "…"), std::string::npos);
    // The 1200-character next prompt appears uncut in a fenced block. Its timestamp is shortened
    // to the date.
    EXPECT_NE(md.find("- `/p/next.md` · updated 2026-03-02\n```\n" + std::string(1200, 'e') + "\n```"),
              std::string::npos);
    EXPECT_TRUE(md.ends_with("---\n" + kBriefFooter));
}

// With no entries, the header reports zero days. Both later entries share a day, so the one with
// the higher id is listed first. Its padded, mixed-case fallback model is labelled in capitals.
TEST(KestruneJourneyBrief, CrossProjectJourney) {
    EXPECT_EQ(
        KestruneJourneyBrief::crossProjectMarkdown({}, "1.2.3"),
        "# Journey — all projects on this computer\n\n_0 distilled day(s), newest first · read-only from the local "
        "encrypted archive._\n\n---\n" +
            kBriefFooter);
    KestruneJourneyEntry low{1, "", "app", "2026-03-01", "claude", "c", 1, 0, 0, "n", "decided", "threads", "facts"};
    KestruneJourneyEntry high = low;
    high.id = 2;
    high.model = " Fallback-Index ";
    const std::string md = KestruneJourneyBrief::crossProjectMarkdown({low, high}, "1.2.3");
    EXPECT_LT(md.find("provenance: MECHANICAL INDEX"), md.find("provenance: AI-distilled"));
    // Cross-project days show open threads and hard-won facts. Their decisions stay out, as the
    // last check confirms.
    EXPECT_NE(md.find("## 2026-03-01 — app\n_provenance: AI-distilled · 1 input_\n\nn\n\n**Open threads**\nthreads\n\n"
                      "**Hard-won facts**\nfacts\n"),
              std::string::npos);
    EXPECT_EQ(md.find("decided"), std::string::npos);
}

}  // namespace
