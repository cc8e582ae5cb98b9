/*
 * Turns each IDE connector spool file into one session row. It first checks the connectors root
 * and the spool folder for refusal, then walks spool subfolders named by catalog IDE ids and
 * collects visible .jsonl regular files in sorted order. A fingerprint of names and stamps is
 * built and checked only when discovery had no failures, so any failure makes every run read
 * again. Each file's tail is split into lines, parsed into events and summarised into counts of
 * event kinds, touched paths and tools.
 */
#include "qevkit/radar/adapters/radar_session_adapter.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "qevkit/connectors/catalog/ide_connector_catalog.h"
#include "qevkit/connectors/spool/connector_spool.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace qevkit {

namespace {

// One spool file found during discovery: its IDE folder and file name.
struct SessionCandidate {
    std::string ide;
    std::string name;
};

// Sorting keeps candidate order, and so the fingerprint and row order, stable between runs.
std::vector<std::string> sessionSortedList(const ProjectDiscovery& fs, const std::string& folder) {
    auto names = fs.list(folder);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

RadarSessionAdapter::RadarSessionAdapter(std::string supportFolder, ProjectDiscovery fs, std::string home)
    : supportFolder_(std::move(supportFolder)), fs_(std::move(fs)), home_(std::move(home)) {}

RadarIngestReport RadarSessionAdapter::ingest(RadarIndex& index, TimePoint now) const {
    const std::string connectors = ConnectorSpool::root(supportFolder_);
    const std::string spool = ConnectorSpool::spoolDir(connectors);
    for (const auto& folder : {connectors, spool})
        if (auto refusal = RadarAdapterSupport::folderRefusal(folder, fs_, home_))
            return RadarAdapterSupport::recordFolderRefusal(id, rootID, *refusal, index, now);

    std::map<std::string, std::string> names;
    // Catalog ids mapped to display names; spool folders with other names are skipped without
    // counting as failures.
    for (const auto& entry : IDEConnectorCatalog::all()) names.emplace(entry.id, entry.name);
    long long discoveryFailures = 0;
    std::vector<SessionCandidate> candidates;
    for (const auto& ide : sessionSortedList(fs_, spool)) {
        if (!names.contains(ide)) continue;
        const std::string folder = spool + "/" + ide;
        // A catalog folder that is not a directory or cannot be read counts as one discovery
        // failure.
        if (fs_.kind(folder) != ProjectDiscovery::EntryKind::directory || ::access(folder.c_str(), R_OK) != 0) {
            ++discoveryFailures;
            continue;
        }
        for (const auto& name : sessionSortedList(fs_, folder)) {
            if (!name.ends_with(".jsonl") || name.starts_with('.')) continue;
            // Regular files become candidates, vanished names are ignored, and links or folders
            // count as failures.
            switch (fs_.kind(folder + "/" + name)) {
                case ProjectDiscovery::EntryKind::other: candidates.push_back({ide, name}); break;
                case ProjectDiscovery::EntryKind::missing: break;
                default: ++discoveryFailures; break;
            }
        }
    }
    std::optional<std::string> fingerprint;
    // With any discovery failure the fingerprint stays nullopt and is recorded as such.
    if (discoveryFailures == 0) {
        std::vector<std::string> parts{"session.v1"};
        for (const auto& c : candidates)
            parts.push_back(c.ide + "/" + c.name + "|" +
                            RadarAdapterSupport::stamp(spool + "/" + c.ide + "/" + c.name).value_or("?"));
        fingerprint = RadarFingerprint::of(parts);
        if (auto skipped = RadarAdapterSupport::skipIfUnchanged(id, rootID, fingerprint, index)) return *skipped;
    }

    long long readFailures = 0;
    std::vector<RadarRow> rows;
    for (const auto& c : candidates) {
        // Only the last maxTailBytes are read, so older events in a long file are not seen.
        const auto tail = ConnectorSpool::readTail(spool + "/" + c.ide + "/" + c.name, maxTailBytes);
        if (!tail) {
            ++readFailures;
            continue;
        }
        const std::string text = RadarAdapterSupport::utf8(tail->bytes);
        std::vector<ConnectorEvent> events;
        std::string_view rest = text;
        // Splits on newlines; a final line with no newline is still parsed, blank lines are
        // skipped and lines that do not parse are dropped.
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            const auto line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            if (line.empty()) continue;
            if (auto event = ConnectorSpool::parseLine(line, c.ide, now)) events.push_back(std::move(*event));
        }
        // A file with no parseable events yields no row and counts as no failure.
        if (events.empty()) continue;
        TimePoint latest = events.front().at;
        std::string project;
        std::map<std::string, int> kinds;
        std::set<std::string> paths;
        std::set<std::string> tools;
        for (const auto& event : events) {
            latest = std::max(latest, event.at);
            // The project is the last path part of the first event that has a working folder.
            if (project.empty() && event.cwd) project = LexicalPath::lastComponent(*event.cwd);
            ++kinds[std::string(rawValue(event.kind))];
            if (event.path) paths.insert(IvuRedaction::redactHomePrefix(*event.path, home_));
            if (event.tool) tools.insert(*event.tool);
        }
        std::string summary;
        // Map order makes kinds alphabetical, for example "edit 3 · open 1".
        for (const auto& [kind, count] : kinds)
            summary += (summary.empty() ? "" : " \u00b7 ") + kind + " " + std::to_string(count);
        std::string body = summary;
        std::size_t listed = 0;
        for (const auto& path : paths) {
            // Stops after maxPaths entries; the set is sorted, so the first paths alphabetically
            // are the ones shown.
            if (listed++ == maxPaths) break;
            body += "\n" + path;
        }
        listed = 0;
        for (const auto& tool : tools) {
            if (listed++ == maxTools) break;
            body += "\n" + tool;
        }
        const auto named = names.find(c.ide);
        std::string title = named == names.end() ? c.ide : named->second;
        if (!project.empty()) title += " \u00b7 " + project;

        RadarRow row;
        row.pointer = "connectors/spool/" + c.ide + "/" + c.name;
        row.id = RadarAdapterSupport::rowID(id, row.pointer);
        row.source = RadarSource::session;
        row.rootID = rootID;
        row.project = project;
        row.category = RadarCategoryKey::session;
        row.categoryBasis = RadarCategoryBasis::recorded;
        row.severity = RadarSeverity::notRated;
        row.reviewState = RadarReviewState::notAReview;
        row.occurredAt = latest;
        row.dating = RadarDating::recorded;
        row.title = RadarAdapterSupport::projection(title, 300, home_);
        row.body = RadarAdapterSupport::projection(body, RadarAdapterSupport::maxBodyCharacters, home_);
        row.trust = RadarTrust::localRecord;
        row.sourceDigest = RadarAdapterSupport::digest(tail->bytes);
        rows.push_back(std::move(row));
    }
    const long long failures = discoveryFailures + readFailures;
    // Failures are counted out of candidates plus discovery failures: 4 candidates, 1 bad folder
    // and 1 unreadable tail give 2 of 5.
    const auto outcome = failures > 0 ? RadarIngestOutcome::partial(RadarIngestOutcome::partialDetail(
                                            failures, static_cast<long long>(candidates.size()) + discoveryFailures))
                                      : RadarIngestOutcome::read();
    return RadarAdapterSupport::record(id, rootID, rows, outcome, index, now, fingerprint);
}

}  // namespace qevkit
