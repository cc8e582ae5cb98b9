/*
 * Reads the operator verdict files in one folder, keeps the ledger's current verdicts and stores
 * one row per verdict. The fingerprint covers the sorted file names with their stamps and the
 * number of review-record rows already in the index, so new review rows cause a fresh read; each
 * row's project is looked up from those rows by the review record's pointer. A digest map keyed by
 * review, seat, finding and time ties each row back to the bytes of the file it came from.
 */
#include "qevkit/radar/adapters/radar_seat_verdict_adapter.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/review/verdicts/qev_seat_verdict_codec.h"
#include "qevkit/review/verdicts/qev_seat_verdict_kind.h"
#include "qevkit/review/verdicts/qev_seat_verdict_ledger.h"

namespace qevkit {

namespace {

// The shortest text that reads back as the same double.
std::string verdictShortest(double value) {
    // to_chars with no format writes the shortest round-trip form; 64 characters is ample for any
    // double.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Joins review id, seat, finding key and recorded time in seconds; it links a verdict the ledger
// keeps back to the digest of its file.
std::string verdictKey(const QevSeatVerdict& verdict) {
    const double seconds = std::chrono::duration<double>(verdict.recordedAt.time_since_epoch()).count();
    return verdict.reviewID + "|" + verdict.seat + "|" + verdict.findingKey + "|" + verdictShortest(seconds);
}

}  // namespace

RadarSeatVerdictAdapter::RadarSeatVerdictAdapter(const std::string& directory, ProjectDiscovery fs, std::string home)
    : directory_(LexicalPath::standardize(directory)), fs_(std::move(fs)), home_(std::move(home)) {}

RadarIngestReport RadarSeatVerdictAdapter::ingest(RadarIndex& index, TimePoint now) const {
    if (auto refusal = RadarAdapterSupport::folderRefusal(directory_, fs_, home_))
        return RadarAdapterSupport::recordFolderRefusal(id, rootID, *refusal, index, now);
    std::vector<std::string> names;
    for (auto& name : fs_.list(directory_))
        if (name.ends_with(".json") && !name.starts_with('.')) names.push_back(std::move(name));
    std::sort(names.begin(), names.end());

    // The review-record row count is included because rows take their project from those rows.
    std::vector<std::string> parts{"verdict.v1", "qev:" + std::to_string(index.count(RadarSource::qevRecord))};
    for (const auto& name : names)
        parts.push_back(name + "|" + RadarAdapterSupport::stamp(directory_ + "/" + name).value_or("?"));
    const std::string fingerprint = RadarFingerprint::of(parts);
    if (auto skipped = RadarAdapterSupport::skipIfUnchanged(id, rootID, fingerprint, index)) return *skipped;

    long long failures = 0;
    std::vector<QevSeatVerdict> verdicts;
    std::map<std::string, std::string> digests;
    for (const auto& name : names) {
        const std::string path = directory_ + "/" + name;
        // Anything but a regular file counts as a failure here, including a name that vanished
        // since listing.
        if (fs_.kind(path) != ProjectDiscovery::EntryKind::other) {
            ++failures;
            continue;
        }
        const auto read = QevSafeRead::regularFileOutcome(path, maxVerdictBytes);
        if (!read.isData()) {
            ++failures;
            continue;
        }
        auto decoded = QevSeatVerdictCodec::decode(read.bytes);
        if (!decoded) {
            ++failures;
            continue;
        }
        // When two files share a key, the later name in sorted order sets the digest.
        digests[verdictKey(*decoded)] = RadarAdapterSupport::digest(read.bytes);
        verdicts.push_back(std::move(*decoded));
    }
    std::vector<RadarRow> rows;
    for (const auto& verdict : QevSeatVerdictLedger::current(verdicts)) {
        const std::string pointer = "seat-verdicts/" + verdict.reviewID + "#" + verdict.seat + "/" + verdict.findingKey;
        const std::string word(rawValue(verdict.verdict));
        std::string body;
        // Verdict word, seat and review id with empty pieces skipped, then any note, separated by
        // " · ", for example "<verdict> · alpha · qev_1 · <note>".
        for (const std::string* piece : {&word, &verdict.seat, &verdict.reviewID}) {
            if (piece->empty()) continue;
            if (!body.empty()) body += " \u00b7 ";
            body += *piece;
        }
        if (verdict.note && !verdict.note->empty()) body += (body.empty() ? "" : " \u00b7 ") + *verdict.note;
        RadarRow row;
        row.id = RadarAdapterSupport::rowID(id, pointer);
        row.source = RadarSource::seatVerdict;
        row.rootID = rootID;
        // Empty when no review-record row has this pointer.
        row.project = index.project(RadarSource::qevRecord, ".qev/findings/" + verdict.reviewID + ".json").value_or("");
        row.pointer = RadarAdapterSupport::projection(pointer, 600, home_);
        row.category = RadarCategoryKey::verdict;
        row.categoryBasis = RadarCategoryBasis::recorded;
        row.severity = RadarSeverity::notRated;
        row.reviewState = RadarReviewState::notAReview;
        row.occurredAt = verdict.recordedAt;
        row.dating = RadarDating::recorded;
        row.seat = verdict.seat;
        row.title = RadarAdapterSupport::projection(verdict.findingKey, 300, home_);
        row.body = RadarAdapterSupport::projection(body, RadarAdapterSupport::maxBodyCharacters, home_);
        row.trust = RadarTrust::localRecord;
        const auto digest = digests.find(verdictKey(verdict));
        // Empty when the kept verdict's key matches no decoded file.
        row.sourceDigest = digest == digests.end() ? "" : digest->second;
        rows.push_back(std::move(row));
    }
    // Failures are reported out of every listed .json name.
    const auto outcome = failures > 0 ? RadarIngestOutcome::partial(RadarIngestOutcome::partialDetail(
                                            failures, static_cast<long long>(names.size())))
                                      : RadarIngestOutcome::read();
    return RadarAdapterSupport::record(id, rootID, rows, outcome, index, now, fingerprint);
}

}  // namespace qevkit
