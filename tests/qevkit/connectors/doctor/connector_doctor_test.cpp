/*
 * Tests for ConnectorDoctor, which combines three readings per tool: detection on disk, that
 * tool's figures from the spool, and the last heartbeat. It turns them into one IDEConnectorState
 * and then into words with ages. state() depends only on those readings and the given now.
 * evaluate() gathers the readings itself for every catalog entry over a real home through
 * ProjectDiscovery, returning rows in catalog order. IDEDetection expands probes into paths across
 * the XDG application directories and reports links and unreadable entries instead of following
 * them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/connectors/catalog/ide_connector_catalog.h"
#include "qevkit/connectors/doctor/connector_doctor.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/connectors/connectors_home.h"
#include "support/test_clock.h"

using namespace qevkit;
using connectorstest::spoolRecord;
using testsupport::kNow;
using namespace std::chrono_literals;

namespace {

// Builds a spool reading marked as read that holds the figures for a single tool.
ConnectorSpoolReading doctorSpoolWith(const std::string& ide, ConnectorIDEReading reading) {
    ConnectorSpoolReading s;
    s.kind = ConnectorSpoolReading::Kind::read;
    s.ides[ide] = std::move(reading);
    return s;
}

}  // namespace

// A linked or unreadable spool makes the tool not measured, whatever else is known. A heartbeat
// counts as being on this computer even when detection found nothing, and an event counts as
// connected even then. Events exactly 86,400 s old are still connected, while one second older is
// stale.
TEST(ConnectorDoctor, SettlesEachStateFromSpoolDetectionAndHeartbeat) {
    const auto found = IDEDetectionFinding::found({"/h/.claude"});
    const auto notFound = IDEDetectionFinding::notFound({"/h/.x", "/usr/bin/x"});
    const auto unchecked = IDEDetectionFinding::couldNotCheck({"/h/.locked"}, {"/h/.locked"});
    const auto withEvent = [](TimePoint at) { return doctorSpoolWith("zed", {.events = 1, .lastEventAt = at}); };
    struct Case {
        const char* what;
        IDEDetectionFinding detection;
        ConnectorSpoolReading spool;
        std::optional<TimePoint> beat;
        IDEConnectorState state;
        std::string words;
    };
    // Refused paths outrank malformed lines, and an event outranks both; three malformed lines
    // with no event give not measured rather than never connected.
    const std::vector<Case> cases = {
        {"linked spool", found, ConnectorSpoolReading::refusedAt("/r/spool"), kNow,
         IDEConnectorState::notMeasured("/r/spool is a link, and links are never followed"),
         "Not measured — /r/spool is a link, and links are never followed"},
        {"unreadable spool", notFound, ConnectorSpoolReading::unreadableAt("/r"), std::nullopt,
         IDEConnectorState::notMeasured("/r could not be read"), "Not measured — /r could not be read"},
        {"not on this computer", notFound, ConnectorSpoolReading::noSpool(), std::nullopt,
         IDEConnectorState::notOnThisMac({"/h/.x", "/usr/bin/x"}), "Not on this computer"},
        {"never connected", found, ConnectorSpoolReading::noSpool(), std::nullopt,
         IDEConnectorState::neverConnected(false), "On this computer · not connected"},
        {"hook fired", found, ConnectorSpoolReading::noSpool(), kNow - 1h, IDEConnectorState::neverConnected(true),
         "On this computer · hook fired, nothing delivered"},
        {"not found but hook fired", notFound, ConnectorSpoolReading::noSpool(), kNow - 1h,
         IDEConnectorState::neverConnected(true), "On this computer · hook fired, nothing delivered"},
        {"could not check", unchecked, ConnectorSpoolReading::noSpool(), std::nullopt,
         IDEConnectorState::notMeasured("couldn't check /h/.locked — check its permissions"),
         "Not measured — couldn't check /h/.locked — check its permissions"},
        {"stale after 25 hours", found, withEvent(kNow - 25h), std::nullopt, IDEConnectorState::stale(kNow - 25h),
         "Last event 1 d ago"},
        {"stale one second past the window", found, withEvent(kNow - 86'401s), std::nullopt,
         IDEConnectorState::stale(kNow - 86'401s), "Last event 1 d ago"},
        {"connected at the window", notFound, withEvent(kNow - 86'400s), std::nullopt,
         IDEConnectorState::connected(kNow - 86'400s), "Connected · last event 1 d ago"},
        {"connected from the future", found, withEvent(kNow + 200s), std::nullopt,
         IDEConnectorState::connected(kNow + 200s), "Connected · last event just now"},
        {"refused paths win over malformed lines", found,
         doctorSpoolWith("zed", {.malformedLines = 2, .refused = {"/a"}}), std::nullopt,
         IDEConnectorState::notMeasured("1 spool path not read — links are never followed"),
         "Not measured — 1 spool path not read — links are never followed"},
        {"malformed lines", found, doctorSpoolWith("zed", {.malformedLines = 3}), std::nullopt,
         IDEConnectorState::notMeasured("3 spool lines could not be read"),
         "Not measured — 3 spool lines could not be read"},
        {"an event wins over malformed lines", found,
         doctorSpoolWith("zed", {.events = 1, .lastEventAt = kNow - 10min, .malformedLines = 3}), std::nullopt,
         IDEConnectorState::connected(kNow - 10min), "Connected · last event 10 min ago"},
    };
    // words() receives the same now, so each age in the expected text is kNow minus the event
    // time; for example, kNow - 25h reads "1 d ago".
    for (const Case& c : cases) {
        const IDEConnectorState s = ConnectorDoctor::state(c.detection, c.spool, "zed", c.beat, kNow);
        EXPECT_EQ(s, c.state) << c.what;
        EXPECT_EQ(ConnectorDoctor::words(s, kNow), c.words) << c.what;
    }
}

// A heartbeat up to 5 s after the last test event is taken as caused by that test and ignored: at
// +5 s the hook does not count as fired, at +6 s it does. With no spool, a heartbeat at the test
// time counts.
TEST(ConnectorDoctor, AHeartbeatThatCameWithATestDoesNotCount) {
    const auto found = IDEDetectionFinding::found({"/h/.grok"});
    const auto spool = doctorSpoolWith("grok", {.events = 1, .lastTestAt = kNow - 1h});
    EXPECT_EQ(ConnectorDoctor::state(found, spool, "grok", kNow - 1h + 5s, kNow),
              IDEConnectorState::neverConnected(false));
    EXPECT_EQ(ConnectorDoctor::state(found, spool, "grok", kNow - 1h + 6s, kNow),
              IDEConnectorState::neverConnected(true));
    EXPECT_EQ(ConnectorDoctor::state(found, ConnectorSpoolReading::noSpool(), "grok", kNow - 1h, kNow),
              IDEConnectorState::neverConnected(true));
}

// age() floors to the largest whole unit. Anything under 60 s, negative included, is "just now";
// 3,599 s reads "59 min"; 86,399 s reads "23 h"; nine days reads "9 d".
TEST(ConnectorDoctor, WordsAgesInWholeUnits) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {-5, "just now"},   {59, "just now"},     {60, "1 min ago"},   {3'599, "59 min ago"},
        {3'600, "1 h ago"}, {86'399, "23 h ago"}, {86'400, "1 d ago"}, {9 * 86'400, "9 d ago"}};
    for (const auto& [seconds, words] : cases) EXPECT_EQ(ConnectorDoctor::age(seconds), words) << seconds;
    // calmness() ranks states, with notMeasured at 0 and connected at 3.
    EXPECT_EQ(IDEConnectorState::notMeasured("x").calmness(), 0);
    EXPECT_EQ(IDEConnectorState::connected(kNow).calmness(), 3);
}

// app probes become NAME.desktop in each given application directory, plus the user's local
// applications folder when it is not already listed. binary probes expand ~/, and homePath probes
// are joined to the home.
TEST(IDEDetection, BuildsPathsAndFindsTracesWithoutFollowingLinks) {
    const std::string home = "/home/u";
    const std::vector<std::string> dirs = {"/usr/share/applications", "/home/u/.local/share/applications"};
    EXPECT_EQ(IDEDetection::paths(IDEProbe::app("code"), home, dirs),
              (std::vector<std::string>{"/usr/share/applications/code.desktop",
                                        "/home/u/.local/share/applications/code.desktop"}));
    EXPECT_EQ(IDEDetection::paths(IDEProbe::app("zed"), home, {"/usr/share/applications"}).back(),
              "/home/u/.local/share/applications/zed.desktop");
    EXPECT_EQ(IDEDetection::paths(IDEProbe::binary("~/.local/bin/grok"), home, dirs),
              std::vector<std::string>{"/home/u/.local/bin/grok"});
    EXPECT_EQ(IDEDetection::paths(IDEProbe::binary("/usr/bin/vim"), home, dirs),
              std::vector<std::string>{"/usr/bin/vim"});
    EXPECT_EQ(IDEDetection::paths(IDEProbe::homePath(".vimrc"), home, dirs),
              std::vector<std::string>{"/home/u/.vimrc"});

    // XDG_DATA_DIRS mixes an absolute directory, a relative one and one with a trailing slash. The
    // relative entry is dropped, the slash is not doubled, and three fixed application folders
    // follow the XDG ones.
    const auto env = [](const std::string& name) -> std::optional<std::string> {
        if (name == "XDG_DATA_HOME") return "/d";
        if (name == "XDG_DATA_DIRS") return "/x:relative:/usr/share/";
        return std::nullopt;
    };
    EXPECT_EQ(IDEDetection::applicationDirs(env, home),
              (std::vector<std::string>{"/d/applications", "/x/applications", "/usr/share/applications",
                                        "/home/u/.local/share/flatpak/exports/share/applications",
                                        "/var/lib/flatpak/exports/share/applications",
                                        "/var/lib/snapd/desktop/applications"}));

    // The fake filesystem treats every path not in kinds as missing, and its lister returns
    // nothing.
    std::map<std::string, ProjectDiscovery::EntryKind> kinds = {
        {"/home/u/.local/share/applications/code.desktop", ProjectDiscovery::EntryKind::symlink},
        {"/home/u/.vscode", ProjectDiscovery::EntryKind::unreadable}};
    const ProjectDiscovery fs([](const std::string&) { return std::vector<std::string>{}; },
                              [&kinds](const std::string& p) {
                                  auto it = kinds.find(p);
                                  return it == kinds.end() ? ProjectDiscovery::EntryKind::missing : it->second;
                              });
    // A linked desktop file still counts as found, and its path is reported with a note that the
    // link was not followed.
    const IDEConnectorEntry vscode = *IDEConnectorCatalog::entry("vscode");
    EXPECT_EQ(IDEDetection::detect(vscode, home, {"/home/u/.local/share/applications"}, fs),
              IDEDetectionFinding::found({"/home/u/.local/share/applications/code.desktop (a link — not followed)"}));
    // Once the link entry is removed, the unreadable ~/.vscode makes the result couldNotCheck
    // instead of notFound, and all six probed paths are recorded as looked at.
    kinds.erase("/home/u/.local/share/applications/code.desktop");
    const IDEDetectionFinding unchecked = IDEDetection::detect(vscode, home, {"/home/u/.local/share/applications"}, fs);
    EXPECT_EQ(unchecked.kind, IDEDetectionFinding::Kind::couldNotCheck);
    EXPECT_EQ(unchecked.paths, std::vector<std::string>{"/home/u/.vscode"});
    EXPECT_EQ(unchecked.lookedAt.size(), 6u);
}

// Over a real home, evaluate gives 52 rows in catalog order. A spool event makes one tool
// connected, and a heartbeat alone reads "hook fired". A tool with no source hook gets its own
// wording, and entries without Linux probes are not on this computer with no paths.
TEST(ConnectorDoctor, EvaluatesEveryCatalogEntryOverARealHome) {
    connectorstest::ConnectorsHome h;
    std::filesystem::create_directories(h.home + "/.claude");
    std::filesystem::create_directories(h.home + "/.ollama");
    std::filesystem::create_directories(h.home + "/.grok");
    h.makeIDE("claude-code");
    h.append("claude-code", "s.jsonl", spoolRecord("claude-code", "turn.stop", kNow - 2h));
    h.beat("grok", kNow - 1h);
    const auto rows = ConnectorDoctor::evaluate(h.home, h.root, kNow, {}, ProjectDiscovery::live());
    ASSERT_EQ(rows.size(), 52u);
    std::map<std::string, IDEConnectorRow> byId;
    for (const auto& r : rows) byId[r.id] = r;
    EXPECT_EQ(rows.front().id, "claude-code");
    EXPECT_EQ(byId["claude-code"].state, IDEConnectorState::connected(kNow - 2h));
    EXPECT_EQ(byId["claude-code"].words, "Connected · last event 2 h ago");
    EXPECT_EQ(byId["grok"].words, "On this computer · hook fired, nothing delivered");
    EXPECT_EQ(byId["ollama"].state, IDEConnectorState::neverConnected(false));
    EXPECT_EQ(byId["ollama"].words, "On this computer · no source hook — read after the fact");
    EXPECT_EQ(byId["xcode"].state, IDEConnectorState::notOnThisMac({}));
    EXPECT_EQ(byId["xcode"].words, "Not on this computer");
    EXPECT_EQ(byId["claude-desktop"].words, "Not on this computer");

    // Replacing the spool folder with a link turns every row into not measured, with wording that
    // names the link.
    std::filesystem::rename(h.spool(), h.home + "/spool-real");
    std::filesystem::create_symlink(h.home + "/spool-real", h.spool());
    for (const auto& r : ConnectorDoctor::evaluate(h.home, h.root, kNow, {}, ProjectDiscovery::live()))
        EXPECT_EQ(r.state, IDEConnectorState::notMeasured(h.spool() + " is a link, and links are never followed"))
            << r.id;
}
