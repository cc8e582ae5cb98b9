/*
 * Tests three console rules: how a fleet's state kind is taken from its projects, which text key
 * names whoever else holds the host role, and how often the fleet pass comes due. A helper builds
 * each project through the Project factory from a name, a watched flag and an optional state word.
 */
#include "ivukit/console/fleet/ivu_console_rules.h"

#include <gtest/gtest.h>

namespace {

ivukit::IvuFactSheet::Project rulesProject(std::string name, bool watched, std::optional<std::string> word) {
    ivukit::IvuFactSheet::Project p;
    p.name = std::move(name);
    p.watched = watched;
    p.stateWord = std::move(word);
    return ivukit::IvuFactSheet::Project::make(p);
}

TEST(IvuConsoleRules, FleetKindIsTheFirstWatchedProjects) {
    using Kind = ivukit::HonestKind;
    struct Row {
        std::vector<ivukit::IvuFactSheet::Project> projects;
        Kind expected;
    };
    const std::string withFindings = qevkit::word(Kind::completeWithFindings);
    const std::string clean = qevkit::word(Kind::completeClean);
    // The kind comes from the first watched project's state word. Unwatched projects are skipped,
    // so in the second row b's with-findings word counts. In the third row a is watched and clean,
    // so b is never looked at. A missing word, a word naming no state, or no watched project gives
    // never opened.
    const std::vector<Row> rows{
        {{}, Kind::neverOpened},
        {{rulesProject("a", false, clean), rulesProject("b", true, withFindings)}, Kind::completeWithFindings},
        {{rulesProject("a", true, clean), rulesProject("b", true, withFindings)}, Kind::completeClean},
        {{rulesProject("a", true, std::nullopt), rulesProject("b", true, clean)}, Kind::neverOpened},
        {{rulesProject("a", true, "a word of no state")}, Kind::neverOpened},
        {{rulesProject("a", false, clean)}, Kind::neverOpened},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ivukit::IvuFactSheet sheet;
        sheet.projects = rows[i].projects;
        EXPECT_EQ(ivukit::fleetKindOf(sheet), rows[i].expected) << "row " << i;
    }
}

TEST(IvuConsoleRules, WhoElseSpeaks) {
    using Role = ivukit::IvuHostSession::Role;
    // The two holders differ in their second field: the console's own bundle identifier marks
    // another console, while any other identifier here is reported as the pipeline.
    ivukit::IvuHostLease::Holder sibling{42, std::string(ivukit::IvuHostLease::consoleBundleId), {}};
    ivukit::IvuHostLease::Holder pipeline{43, "com.marquent.qev", {}};
    // Hosting gives no key; not hosting with no known holder gives the not-measured key.
    EXPECT_EQ(ivukit::hostElsewhereKey(Role::hostingRole()), std::nullopt);
    EXPECT_EQ(ivukit::hostElsewhereKey(Role::notHosting(std::nullopt)), "vl.ivu.host.notMeasured");
    EXPECT_EQ(ivukit::hostElsewhereKey(Role::notHosting(sibling)), "vl.ivu.host.anotherVantorel");
    EXPECT_EQ(ivukit::hostElsewhereKey(Role::notHosting(pipeline)), "vl.ivu.host.qevPipeline");
}

TEST(IvuConsoleRules, FleetEveryTwelfthPass) {
    // countPass is true on every twelfth call, counting from the first, so out of 36 passes only
    // 12, 24 and 36 are due.
    ivukit::IvuConsoleCadence cadence;
    std::vector<int> due;
    for (int pass = 1; pass <= 36; ++pass)
        if (cadence.countPass()) due.push_back(pass);
    EXPECT_EQ(due, (std::vector<int>{12, 24, 36}));
}

}  // namespace
