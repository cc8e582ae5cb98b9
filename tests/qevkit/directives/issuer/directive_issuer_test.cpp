/*
 * Tests drive DirectiveIssuer::issue against a fresh bus root under the test home, then inspect
 * what it left on disk. That is the directive text under .autonomous/directives, a JSON state
 * file, an empty open marker per session, and a stamped copy in the lane folder. The cases cover
 * re-issuing, acknowledged state, refusals for bad lanes, bad ids, links and paths outside the
 * root, and the sweeping of stale temporaries. Refusals arrive as the error side of the Outcome,
 * or as a thrown DirectiveIssuerError from realDirectory.
 */
#include "qevkit/directives/issuer/directive_issuer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "qevkit/directives/directive_refusal_print.h"
#include "qevkit/directives/record/directive_time.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "support/test_clock.h"
#include "support/test_env.h"

using namespace qevkit;
namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

using testsupport::kNow;

// Agent-routed HIGH directive whose target session and orchestrator session are both "sess-1", so
// exactly one marker folder is expected.
AutonomousDirective directive(std::string id = "vld-0123456789abcdef", std::string lane = "repo-app") {
    AutonomousDirective d;
    d.id = std::move(id);
    d.severity = "HIGH";
    d.repoRoot = "/work/app";
    d.lane = std::move(lane);
    d.reviewId = "rev/1";
    d.title = "T";
    d.panel = "complete";
    d.routing = AutonomousDirective::Routing::agent;
    d.target = AutonomousDirective::Target{"sess-1", "main", "/work/app"};
    d.orchestratorSessionId = "sess-1";
    d.body = "# body\n";
    return d;
}

// The path helpers spell out the on-disk layout the tests expect. root is declared before issuer
// so it is initialised first and can be passed to it.
struct IssuerBus {
    std::string root = testsupport::TestEnv::current().home + "/.tessary/lane-bus";
    DirectiveIssuer issuer{root};
    std::string autonomous() const { return root + "/.autonomous"; }
    std::string directiveFile(const std::string& id) const { return autonomous() + "/directives/" + id + ".md"; }
    std::string stateFile(const std::string& id) const { return autonomous() + "/state/" + id + ".json"; }
    std::string marker(const std::string& session, const std::string& id) const {
        return autonomous() + "/open/" + session + "/" + id;
    }
    // Lists only regular files directly inside lane/sub, sorted, so a copy moved into a done
    // subfolder no longer counts. A missing folder gives an empty list.
    std::vector<std::string> laneFiles(const std::string& lane, const std::string& sub = "") const {
        std::vector<std::string> names;
        const fs::path folder = fs::path(root) / lane / sub;
        if (!fs::is_directory(folder)) return names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// lstat reports a link's own mode rather than its target's. The mask keeps the permission and
// special bits and drops the file type.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

}  // namespace

namespace {

// Records a failure when the outcome succeeded, and then returns a default refusal so the caller's
// comparison fails too instead of reading error() from a value.
DirectiveRefusal refusalOf(const DirectiveIssuer::Outcome& outcome) {
    EXPECT_FALSE(outcome.has_value());
    return outcome ? DirectiveRefusal{} : outcome.error();
}

}  // namespace

TEST(DirectiveIssuer, IssuesFilesOnceAndRewritesTheDirectiveAfter) {
    IssuerBus bus;
    const AutonomousDirective d = directive();
    // The first list holds newly issued ids and the second holds re-issued ones, as the later call
    // shows.
    EXPECT_EQ(bus.issuer.issue({d}, kNow), (DirectiveIssuer::Issued{{d.id}, {}}));
    EXPECT_EQ(readFile(bus.directiveFile(d.id)), d.fileText());
    // State keys come out sorted, the slash in the review id is escaped as \/, and the file ends
    // with a newline.
    EXPECT_EQ(readFile(bus.stateFile(d.id)), "{\"issued_at\":\"" + InternetDateTime::utcSeconds(kNow) +
                                                 "\",\"review_id\":\"rev\\/1\",\"status\":\"issued\"}\n");
    EXPECT_TRUE(fs::is_regular_file(bus.marker("sess-1", d.id)));
    EXPECT_EQ(readFile(bus.marker("sess-1", d.id)), "");
    // The lane copy is named from the lane stamp of the issue time, "-qev-", the id and ".md".
    const std::string copy = DirectiveTime::laneStamp(kNow) + "-qev-" + d.id + ".md";
    EXPECT_EQ(bus.laneFiles("repo-app"), std::vector<std::string>{copy});
    EXPECT_EQ(readFile(bus.root + "/repo-app/" + copy), d.fileText());
    // Every file written is 0600 and every folder made is 0700.
    for (const std::string& file : {bus.directiveFile(d.id), bus.stateFile(d.id), bus.root + "/repo-app/" + copy})
        EXPECT_EQ(modeOf(file), 0600u) << file;
    for (const std::string& folder :
         {bus.root, bus.autonomous(), bus.autonomous() + "/open/sess-1", bus.root + "/repo-app"})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;

    // Again, an hour later and reworded: re-issued, nothing else duplicated.
    AutonomousDirective again = d;
    again.body = "# reworded\n";
    const std::string stateBefore = readFile(bus.stateFile(d.id));
    // The same id an hour later is reported as re-issued. The directive text is rewritten, but the
    // state file keeps its original issued_at and the lane still holds one copy.
    EXPECT_EQ(bus.issuer.issue({again}, kNow + std::chrono::hours(1)), (DirectiveIssuer::Issued{{}, {d.id}}));
    EXPECT_EQ(readFile(bus.directiveFile(d.id)), again.fileText());
    EXPECT_EQ(readFile(bus.stateFile(d.id)), stateBefore);
    EXPECT_EQ(bus.laneFiles("repo-app").size(), 1u);
}

TEST(DirectiveIssuer, ACopyMovedToDoneIsNotCopiedAgain) {
    IssuerBus bus;
    const AutonomousDirective d = directive();
    ASSERT_TRUE(bus.issuer.issue({d}, kNow));
    const std::string copy = bus.laneFiles("repo-app").at(0);
    fs::create_directories(bus.root + "/repo-app/done");
    // Moving the copy into done/ marks it as taken. A later issue two hours on must not put a new
    // copy back in the lane.
    fs::rename(bus.root + "/repo-app/" + copy, bus.root + "/repo-app/done/" + copy);
    ASSERT_TRUE(bus.issuer.issue({d}, kNow + std::chrono::hours(2)));
    EXPECT_TRUE(bus.laneFiles("repo-app").empty());
}

TEST(DirectiveIssuer, AcknowledgedStateGetsNoNewMarkerButKeepsTheOldOne) {
    IssuerBus bus;
    AutonomousDirective d = directive();
    ASSERT_TRUE(bus.issuer.issue({d}, kNow));
    writeFile(bus.stateFile(d.id), R"({"status":"acknowledged-fixed"})");
    // A new session addressed after the acknowledgement gets no marker.
    d.target->sessionId = "sess-2";
    // After the state says acknowledged-fixed, the new session sess-2 gets no marker. The old
    // sess-1 marker stays, and the state file is not rewritten.
    ASSERT_TRUE(bus.issuer.issue({d}, kNow));
    EXPECT_FALSE(fs::exists(bus.marker("sess-2", d.id)));
    EXPECT_TRUE(fs::exists(bus.marker("sess-1", d.id)));
    EXPECT_EQ(readFile(bus.stateFile(d.id)), R"({"status":"acknowledged-fixed"})");
    // A state file that is not JSON does not stop issuing; it only counts as open.
    writeFile(bus.stateFile(d.id), "not json");
    // With unreadable state the directive counts as open, so sess-2 now gets its marker.
    ASSERT_TRUE(bus.issuer.issue({d}, kNow));
    EXPECT_TRUE(fs::exists(bus.marker("sess-2", d.id)));
}

TEST(DirectiveIssuer, SessionKeysThatCannotNameAFolderGetNoMarker) {
    // With the target reset, orchestratorSessionId is the only session key. Absent, containing a
    // slash or underscore, "..", or 129 characters long, it yields no open folder at all, and
    // issuing still succeeds.
    const std::optional<std::string> keys[] = {std::nullopt, "a/b", "a_b", "..", std::string(129, 'a')};
    for (const auto& key : keys) {
        IssuerBus bus;
        AutonomousDirective d = directive();
        d.target.reset();
        d.orchestratorSessionId = key;
        EXPECT_TRUE(bus.issuer.issue({d}, kNow)) << key.value_or("-");
        EXPECT_FALSE(fs::exists(bus.autonomous() + "/open")) << key.value_or("-");
        // Every IssuerBus uses the same root, so each case clears it before the next.
        fs::remove_all(bus.root);
    }
}

TEST(DirectiveIssuer, BadLaneIsRefusedAfterDirectiveAndStateAreWritten) {
    // Uppercase, a leading dash, 82 characters, a path and the reserved ".autonomous" name are all
    // notALaneName.
    for (const std::string& lane :
         std::vector<std::string>{"Repo-App", "-app", std::string(82, 'a'), "../x", ".autonomous"}) {
        IssuerBus bus;
        const AutonomousDirective d = directive("vld-0123456789abcdef", lane);
        EXPECT_EQ(refusalOf(bus.issuer.issue({d}, kNow)),
                  (DirectiveRefusal{DirectiveRefusal::Kind::notALaneName, lane}));
        // The directive and state files already exist, so the lane is checked only at the copy
        // step.
        EXPECT_TRUE(fs::exists(bus.directiveFile(d.id)));
        EXPECT_TRUE(fs::exists(bus.stateFile(d.id)));
        fs::remove_all(bus.root);
    }
    IssuerBus bus;
    // 81 characters is accepted, so the lane length limit sits between 81 and 82.
    EXPECT_TRUE(bus.issuer.issue({directive("vld-0123456789abcdef", std::string(81, 'a'))}, kNow));
}

TEST(DirectiveIssuer, LinksAndWrongKindsAreRefusedNotFollowed) {
    {
        // Each block clears the root so the test alone builds the layout, with a link planted
        // where the issuer expects a folder or file.
        IssuerBus bus;
        fs::remove_all(bus.root);
        const std::string elsewhere = testsupport::TestEnv::current().root + "/elsewhere";
        fs::create_directories(elsewhere);
        fs::create_directories(bus.autonomous());
        fs::create_directory_symlink(elsewhere, bus.autonomous() + "/directives");
        EXPECT_EQ(refusalOf(bus.issuer.issue({directive()}, kNow)),
                  (DirectiveRefusal{DirectiveRefusal::Kind::linkOrNotAFolder, bus.autonomous() + "/directives"}));
        // The link's target stays empty, so nothing was created through it.
        EXPECT_TRUE(fs::is_empty(elsewhere));
    }
    {
        IssuerBus bus;
        fs::remove_all(bus.root);
        const std::string elsewhere = testsupport::TestEnv::current().root + "/elsewhere2";
        fs::create_directories(elsewhere);
        fs::create_directories(bus.root);
        fs::create_directory_symlink(elsewhere, bus.root + "/repo-app");
        EXPECT_EQ(refusalOf(bus.issuer.issue({directive()}, kNow)).kind, DirectiveRefusal::Kind::linkOrNotAFolder);
        EXPECT_TRUE(fs::is_empty(elsewhere));
    }
    {
        IssuerBus bus;
        fs::remove_all(bus.root);
        const AutonomousDirective d = directive();
        // A directory standing where the state file belongs is refused as not a regular file, with
        // its path.
        fs::create_directories(bus.stateFile(d.id));
        EXPECT_EQ(refusalOf(bus.issuer.issue({d}, kNow)),
                  (DirectiveRefusal{DirectiveRefusal::Kind::linkOrNotARegularFile, bus.stateFile(d.id)}));
    }
    {
        // A link at the directive file is refused, never written through.
        IssuerBus bus;
        fs::remove_all(bus.root);
        const AutonomousDirective d = directive();
        const std::string target = testsupport::TestEnv::current().root + "/victim";
        writeFile(target, "keep");
        fs::create_directories(bus.autonomous() + "/directives");
        fs::create_symlink(target, bus.directiveFile(d.id));
        EXPECT_EQ(refusalOf(bus.issuer.issue({d}, kNow)).kind, DirectiveRefusal::Kind::linkOrNotARegularFile);
        EXPECT_EQ(readFile(target), "keep");
    }
}

// A write killed between its temporary file and the rename leaves
// ".<name>.<UUID>" behind. The issuer's names are new with every directive
// and copy, so no later write of the same name would take it away: the
// issuer sweeps its own stale ones from every folder it writes into, and
// leaves fresh ones (a write in progress) and everyone else's alone.
TEST(DirectiveIssuer, StaleTemporariesOfItsOwnWritesAreSwept) {
    IssuerBus bus;
    // Any name ending in a dot and this suffix has the shape of the issuer's temporary files.
    const std::string uuid = "123e4567-e89b-42d3-a456-426614174000";
    const std::string other = "vld-aaaaaaaaaaaaaaaa";
    struct Planted {
        std::string path;
        bool stale;
        bool swept;
    };
    // Only entries that are both stale and named after one of the issuer's own files are swept.
    // That covers a directive .md, a state .json, a -qev- lane copy and an open marker. A fresh
    // one, other names and a finished directive stay.
    const std::vector<Planted> planted = {
        {bus.autonomous() + "/directives/." + other + ".md." + uuid, true, true},
        {bus.autonomous() + "/directives/.vld-bbbbbbbbbbbbbbbb.md." + uuid, false, false},  // in progress
        {bus.autonomous() + "/directives/.notes.md." + uuid, true, false},                  // not the issuer's
        {bus.autonomous() + "/directives/" + other + ".md", true, false},                   // a directive
        {bus.autonomous() + "/state/." + other + ".json." + uuid, true, true},
        {bus.root + "/repo-app/.20260101-0900-qev-" + other + ".md." + uuid, true, true},
        {bus.root + "/repo-app/.20260101-0900-agent-status.md." + uuid, true, false},  // an agent's own
        {bus.autonomous() + "/open/sess-1/." + other + "." + uuid, true, true},
    };
    for (const auto& p : planted) {
        writeFile(p.path, "half");
        // Stale entries are backdated 11 minutes on the filesystem clock; the rest keep the
        // current time and count as writes in progress.
        if (p.stale) fs::last_write_time(p.path, fs::file_time_type::clock::now() - std::chrono::minutes(11));
    }
    ASSERT_TRUE(bus.issuer.issue({directive()}, kNow));
    for (const auto& p : planted) EXPECT_EQ(fs::exists(p.path), !p.swept) << p.path;
}

TEST(DirectiveIssuer, BadIdStopsAfterTheDirectivesBeforeIt) {
    IssuerBus bus;
    const AutonomousDirective good = directive();
    // The batch stops at the malformed id "vld-1". The good directive before it has already been
    // written, lane copy included.
    EXPECT_EQ(refusalOf(bus.issuer.issue({good, directive("vld-1")}, kNow)),
              (DirectiveRefusal{DirectiveRefusal::Kind::notADirectiveId, "vld-1"}));
    EXPECT_TRUE(fs::exists(bus.directiveFile(good.id)));
    EXPECT_EQ(bus.laneFiles("repo-app").size(), 1u);
}

TEST(DirectiveIssuer, EmptyListMakesTheFoldersOnly) {
    IssuerBus bus;
    // An empty list returns an empty Issued and still creates the directives and state folders.
    // The open folder is made only when a marker is written.
    EXPECT_EQ(bus.issuer.issue({}, kNow), (DirectiveIssuer::Issued{}));
    EXPECT_TRUE(fs::is_directory(bus.autonomous() + "/directives"));
    EXPECT_TRUE(fs::is_directory(bus.autonomous() + "/state"));
    EXPECT_FALSE(fs::exists(bus.autonomous() + "/open"));
}

TEST(DirectiveIssuer, FoldersOutsideTheRootAreRefused) {
    IssuerBus bus;
    // writeFailed stands as the answer when nothing is thrown, so an accepted path shows up as a
    // mismatch.
    const auto refusedKind = [&](const std::string& path) {
        try {
            bus.issuer.realDirectory(path);
        } catch (const DirectiveIssuerError& error) {
            return error.refusal.kind;
        }
        return DirectiveRefusal::Kind::writeFailed;
    };
    // A sibling sharing the root's name as a prefix is outside, so the check is not a plain string
    // prefix. ".." that climbs out is outside too.
    EXPECT_EQ(refusedKind(bus.root + "-other"), DirectiveRefusal::Kind::outsideTheBusRoot);
    EXPECT_EQ(refusedKind(bus.root + "/../x"), DirectiveRefusal::Kind::outsideTheBusRoot);
    EXPECT_EQ(refusedKind("/tmp"), DirectiveRefusal::Kind::outsideTheBusRoot);
    // A refusal's description is its kind name followed by its detail, quoted, in parentheses.
    EXPECT_EQ(DirectiveRefusal(DirectiveRefusal::Kind::notALaneName, "X").description(), "notALaneName(\"X\")");
}
