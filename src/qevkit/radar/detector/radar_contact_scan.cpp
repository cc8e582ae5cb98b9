/*
 * Finds recently modified transcript files under the home folder's `.claude/projects`, reads the
 * tail of each, and builds a judged contact per file. The projects folder is checked first. Then
 * each project folder's top-level `.jsonl` files and each session folder's
 * `subagents/agent-*.jsonl` files are either made candidates, skipped as too old, or refused.
 * Candidates are ordered newest first and capped at `maxContacts`. Each kept candidate is parsed
 * and passed through `RadarContact::build` with the directive tally for its contact, and the
 * report counts what was considered, cut, out of window and unreadable.
 */
#include "qevkit/radar/detector/radar_contact_scan.h"

#include <unistd.h>

#include <algorithm>

#include "qevkit/connectors/spool/connector_spool.h"
#include "qevkit/radar/adapters/radar_adapter.h"
#include "qevkit/radar/detector/radar_transcript_trace.h"

namespace qevkit {

namespace {

struct ScanCandidate {
    std::string path;
    TimePoint modified;
    bool refused = false;
};

// Sorting makes the walk order independent of listing order, and so also the order of equal-time
// candidates after the stable sort.
std::vector<std::string> scanSortedNames(const ProjectDiscovery& fs, const std::string& folder) {
    auto names = fs.list(folder);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

namespace RadarContactScan {

RadarContactScanReport scan(const std::string& home, TimePoint now, const RadarDirectiveLedgerReading& directives,
                            double within, const ProjectDiscovery& fs) {
    using Reading = RadarContactScanReport::Reading;
    RadarContactScanReport report;
    const std::string projects = home + "/.claude/projects";
    // A missing folder is noSource, not an error. A link is refused rather than followed. A
    // directory the process cannot read, or any other kind, is unreadable.
    switch (fs.kind(projects)) {
        case ProjectDiscovery::EntryKind::missing: report.reading = {Reading::Kind::noSource, {}}; return report;
        case ProjectDiscovery::EntryKind::symlink:
            report.reading = {Reading::Kind::unreadable, std::string(RadarReason::linkRefused)};
            return report;
        case ProjectDiscovery::EntryKind::directory:
            if (::access(projects.c_str(), R_OK) == 0) break;
            [[fallthrough]];
        default:
            report.reading = {Reading::Kind::unreadable, std::string(RadarReason::unreadableFolder)};
            return report;
    }

    std::vector<ScanCandidate> candidates;
    const auto judge = [&](const std::string& path) {
        switch (fs.kind(path)) {
            case ProjectDiscovery::EntryKind::other: {
                const auto modified = RadarAdapterSupport::modified(path);
                if (!modified) {
                    // A file with no modification time is kept but refused and stamped with now.
                    // It therefore sorts among the newest and is reported unreadable instead of
                    // being dropped.
                    candidates.push_back({path, now, true});
                } else if (std::chrono::duration<double>(now - *modified).count() > within) {
                    ++report.outsideWindow;
                } else {
                    candidates.push_back({path, *modified, false});
                }
                break;
            }
            case ProjectDiscovery::EntryKind::symlink:
            // Links and unreadable entries are refused rather than followed or skipped, so they
            // still show up as unreadable contacts.
            case ProjectDiscovery::EntryKind::unreadable: candidates.push_back({path, now, true}); break;
            case ProjectDiscovery::EntryKind::directory:
            // Directories, and entries that vanished after listing, are ignored without being
            // counted.
            case ProjectDiscovery::EntryKind::missing: break;
        }
    };
    for (const auto& project : scanSortedNames(fs, projects)) {
        if (project.starts_with('.')) continue;
        const std::string folder = projects + "/" + project;
        if (fs.kind(folder) != ProjectDiscovery::EntryKind::directory) continue;
        for (const auto& name : scanSortedNames(fs, folder)) {
            if (name.starts_with('.')) continue;
            const std::string path = folder + "/" + name;
            if (name.ends_with(".jsonl")) {
                judge(path);
                continue;
            }
            // A non-transcript entry counts as a session folder only if it is a directory holding
            // a `subagents` directory.
            if (fs.kind(path) != ProjectDiscovery::EntryKind::directory) continue;
            const std::string subagents = path + "/subagents";
            if (fs.kind(subagents) != ProjectDiscovery::EntryKind::directory) continue;
            for (const auto& agent : scanSortedNames(fs, subagents))
                if (agent.starts_with("agent-") && agent.ends_with(".jsonl")) judge(subagents + "/" + agent);
        }
    }
    // The stable sort keeps name order among equal times.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ScanCandidate& a, const ScanCandidate& b) { return a.modified > b.modified; });
    report.considered = static_cast<int>(candidates.size());
    // considered excludes files outside the window. E.g. 230 candidates means 200 are read and cut
    // is reported as 30.
    const std::size_t reading = std::min(candidates.size(), maxContacts);
    report.cut = static_cast<int>(candidates.size() - reading);
    for (std::size_t i = 0; i < reading; ++i) {
        const auto& candidate = candidates[i];
        const RadarContactID id = RadarTranscriptTrace::contactFromPath(candidate.path);
        RadarTrace trace = RadarTranscriptTrace::unreadable(id);
        // A refused candidate, or one whose tail cannot be read, keeps the unreadable trace made
        // above.
        if (!candidate.refused)
            if (const auto tail = ConnectorSpool::readTail(candidate.path, RadarTranscriptTrace::maxTailBytes))
                trace = RadarTranscriptTrace::parse(tail->bytes, id, tail->cut, home);
        // Counts every unreadable trace, whether it was refused, failed to read, or was marked
        // unreadable by the parser.
        if (trace.reading.kind == RadarTraceReading::Kind::unreadable) ++report.unreadable;
        report.contacts.push_back(RadarContact::build(trace, RadarDirectiveTally::tally(directives, trace.contact), now,
                                                      RadarThresholds::declared()));
    }
    // The read state is set even when no transcript was found.
    report.reading = {Reading::Kind::read, {}};
    return report;
}

}  // namespace RadarContactScan

}  // namespace qevkit
