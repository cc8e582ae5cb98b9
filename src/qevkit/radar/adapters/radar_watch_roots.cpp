/*
 * Turns the shared watch list into the roots the radar ingests, and keeps the review-record rows
 * in step with that list. `reading` maps the list's three states onto two: an absent list becomes
 * a measured, empty list, and each root is paired with its last path component as the project
 * name. `ingestQevRecords` first prunes the record adapter's rows to the watched roots and then
 * ingests each root, so a root dropped from the list loses its rows before anything new is
 * written. `RadarWatchListAdapter` only records how the read went.
 */
#include "qevkit/radar/adapters/radar_watch_roots.h"

#include <set>

#include "qevkit/foundation/core/lexical_path.h"

namespace qevkit {

namespace RadarWatchRoots {

RadarWatchRootsReading reading(const SharedWatchList& list) {
    const auto read = list.read();
    RadarWatchRootsReading out;
    switch (read.kind) {
        case SharedWatchList::Reading::Kind::unreadable:
            out.kind = RadarWatchRootsReading::Kind::unreadable;
            out.reason = read.reason;
            break;
        case SharedWatchList::Reading::Kind::roots:
            for (const auto& root : read.roots) out.roots.push_back({root, LexicalPath::lastComponent(root)});
            break;
        case SharedWatchList::Reading::Kind::absent: break;
    }
    return out;
}

std::optional<std::string> ingestQevRecords(const RadarWatchRootsReading& reading, RadarIndex& index, TimePoint now,
                                            const RadarQevRecordAdapter& adapter) {
    // Stopping here means an unreadable list never reaches retainRoots with an empty keep set.
    if (reading.kind == RadarWatchRootsReading::Kind::unreadable) return std::nullopt;
    std::optional<std::string> error;
    std::set<std::string> keeping;
    for (const auto& root : reading.roots) keeping.insert(RadarQevRecordAdapter::rootID(root.root));
    // A failed prune does not stop ingestion. Each later failure overwrites `error`, so only the
    // last message comes back.
    try {
        index.retainRoots(RadarQevRecordAdapter::adapterID, keeping);
    } catch (const RadarIndex::IndexError& failure) {
        error = failure.what();
    }
    for (const auto& root : reading.roots) {
        try {
            adapter.ingestIfChanged(root.root, root.project, index, now);
        } catch (const RadarIndex::IndexError& failure) {
            error = failure.what();
        }
    }
    return error;
}

}  // namespace RadarWatchRoots

RadarIngestReport RadarWatchListAdapter::ingest(RadarIndex& index, TimePoint now) const {
    const auto read = list_.read();
    RadarIngestOutcome outcome = RadarIngestOutcome::read();
    // An absent list is reported as no store rather than read. The empty row list passed below
    // means this adapter never writes rows.
    if (read.kind == SharedWatchList::Reading::Kind::absent) outcome = RadarIngestOutcome::noStore();
    if (read.kind == SharedWatchList::Reading::Kind::unreadable) outcome = RadarIngestOutcome::unreadable(read.reason);
    return RadarAdapterSupport::record(id, rootID, {}, outcome, index, now, std::nullopt);
}

}  // namespace qevkit
