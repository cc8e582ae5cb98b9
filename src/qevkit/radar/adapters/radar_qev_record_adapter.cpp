/*
 * Turns one watch root's review records into radar rows in the index. ingestIfChanged builds a
 * fingerprint from the findings listing (each record's file name and stamp) and returns early when
 * skipIfUnchanged says the index already matches it. Otherwise it and ingest both go through run,
 * which reads the listing, counts record names it could not use, gathers rows from rows() and
 * hands them to one replaceRows call. rows reads each record twice: as raw JSON for headline,
 * domain, severity and title, and through QevService::parseReview for the members and findings.
 * Parsed findings are matched to the raw findings array by position.
 */
#include "qevkit/radar/adapters/radar_qev_record_adapter.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"
#include "qevkit/review/records/qev_findings_listing.h"
#include "qevkit/review/records/qev_record_reader.h"

namespace qevkit {

namespace {

// Heads every fingerprint's parts, so changing it changes each root's fingerprint.
constexpr const char* kQevRecordVersion = "v3.1";

// Null for a non-object or a missing key, so callers can chain lookups through absent or mistyped
// members without throwing.
const nlohmann::json* qevMember(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Present only for a JSON string; a number, null or object under the key reads as absent.
std::optional<std::string> qevText(const nlohmann::json& object, const char* key) {
    const auto* value = qevMember(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// For example {"a","b","c"} with " · " gives "a · b · c"; no parts gives an empty string.
std::string qevJoin(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

}  // namespace

// Making the path absolute and standard first means two spellings of one root get the same id;
// only the first 16 hex digits of the digest are kept.
std::string RadarQevRecordAdapter::rootID(const std::string& root) {
    return "root-" + sha256Hex(LexicalPath::standardize(LexicalPath::absolute(root))).substr(0, 16);
}

// Hashes root id, record pointer and a per-row key ("review" or "<seat>#<index>"), so the same
// finding in the same record keeps its id from run to run.
std::string RadarQevRecordAdapter::rowID(const std::string& rootID, const std::string& pointer,
                                         const std::string& key) {
    return sha256Hex(rootID + "|" + pointer + "|" + key);
}

// Parts are the version, the project, then either "no_store" or one "name|stamp" per record; a
// record without a stamp, or a listing that is refused or unreadable, gives no fingerprint.
std::optional<std::string> RadarQevRecordAdapter::fingerprint(const std::string& root,
                                                              const std::string& project) const {
    std::vector<std::string> parts{kQevRecordVersion, project};
    const auto listing = QevFindingsListing::read(root, fs_);
    if (std::holds_alternative<QevFindingsListing::NoStore>(listing.value())) {
        parts.emplace_back("no_store");
    } else if (const auto* records = listing.records()) {
        for (const auto& path : *records) {
            const auto stamp = RadarAdapterSupport::stamp(path);
            if (!stamp) return std::nullopt;
            parts.push_back(LexicalPath::lastComponent(path) + "|" + *stamp);
        }
    } else {
        return std::nullopt;
    }
    return RadarFingerprint::of(parts);
}

RadarIngestReport RadarQevRecordAdapter::ingestIfChanged(const std::string& root, const std::string& project,
                                                         RadarIndex& index, TimePoint now) const {
    const std::string id = rootID(root);
    const auto print = fingerprint(root, project);
    if (auto skipped = RadarAdapterSupport::skipIfUnchanged(adapterID, id, print, index)) return *skipped;
    // The fingerprint just compared is passed on so run stores exactly that value with the new
    // rows.
    RadarIngestOutcome outcome = run(root, project, index, now, print);
    const auto last = index.lastRun(adapterID, id);
    // The report's row count comes from the index's last run for this root, or 0 when none is
    // recorded.
    return RadarIngestReport{adapterID, id, std::move(outcome), last ? last->rows : 0, false};
}

RadarIngestOutcome RadarQevRecordAdapter::ingest(const std::string& root, const std::string& project, RadarIndex& index,
                                                 TimePoint now) const {
    // Same run with no fingerprint, so nothing is stored for a later skip to match.
    return run(root, project, index, now, std::nullopt);
}

RadarIngestOutcome RadarQevRecordAdapter::run(const std::string& root, const std::string& project, RadarIndex& index,
                                              TimePoint now, const std::optional<std::string>& fingerprint) const {
    const std::string id = rootID(root);
    const auto listing = QevFindingsListing::read(root, fs_);
    // Stays noStore when the listing is NoStore, since no branch below matches; rows then stays
    // empty and the root's rows are replaced with none.
    RadarIngestOutcome outcome = RadarIngestOutcome::noStore();
    std::vector<RadarRow> rows;
    std::optional<std::string> print = fingerprint;
    if (const auto* refused = std::get_if<QevFindingsListing::RefusedSymlink>(&listing.value())) {
        outcome = RadarIngestOutcome::refused(IvuRedaction::redactHomePrefix(refused->path, home_));
        // A refused or unreadable listing stores its outcome with no fingerprint.
        print.reset();
    } else if (const auto* unreadable = std::get_if<QevFindingsListing::Unreadable>(&listing.value())) {
        outcome = RadarIngestOutcome::unreadable(IvuRedaction::redactHomePrefix(unreadable->path, home_));
        print.reset();
    } else if (const auto* records = listing.records()) {
        // The listing leaves out record names that are links or no regular
        // file; each is a record not read, never a record that is clean.
        long long failures = 0;
        const std::string folder = root + "/.qev/findings";
        for (const auto& name : fs_.list(folder)) {
            if (!QevFindingsListing::isRecordFileName(name)) continue;
            const auto kind = fs_.kind(folder + "/" + name);
            // A name that vanished between listing and check (missing) is not counted; links,
            // folders and the like are.
            if (kind != ProjectDiscovery::EntryKind::other && kind != ProjectDiscovery::EntryKind::missing) ++failures;
        }
        // For example 2 linked names and 5 listed records give 7 considered; if one record then
        // fails to parse, failures becomes 3 of 7.
        const long long considered = failures + static_cast<long long>(records->size());
        for (const auto& path : *records) {
            // this-> is needed because the local vector named rows hides the member function.
            auto recordRows = this->rows(path, id, project);
            if (!recordRows) {
                ++failures;
                continue;
            }
            for (auto& row : *recordRows) rows.push_back(std::move(row));
        }
        outcome = failures > 0 ? RadarIngestOutcome::partial(RadarIngestOutcome::partialDetail(failures, considered))
                               : RadarIngestOutcome::read();
    }
    // Called on every path, partial ones included, so the index always reflects the latest
    // listing.
    index.replaceRows(adapterID, id, rows, outcome, now, print);
    return outcome;
}

std::optional<std::vector<RadarRow>> RadarQevRecordAdapter::rows(const std::string& recordPath,
                                                                 const std::string& rootID,
                                                                 const std::string& project) const {
    const auto read = QevSafeRead::regularFileOutcome(recordPath, maxRecordBytes);
    // An empty file is treated like one that could not be read.
    if (!read.isData() || read.bytes.empty()) return std::nullopt;
    const auto raw = BoundedJson::parse(read.bytes);
    if (!raw.is_object()) return std::nullopt;
    // parseReview needs a clock argument; a default ManualClock fills it.
    const ManualClock unusedClock;
    const auto review = QevService::parseReview(read.bytes, recordPath, {}, unusedClock);
    if (!review) return std::nullopt;

    const std::string digest = RadarAdapterSupport::digest(read.bytes);
    const std::string pointer = ".qev/findings/" + LexicalPath::lastComponent(recordPath);
    const auto [occurredAt, datingKind] = dating(raw, recordPath);

    bool anyRan = false;
    std::size_t findingCount = 0;
    std::vector<std::string> ranSeats;
    // findingCount adds findings from every member, whether or not that member ran.
    for (const auto& member : review->members) {
        if (member.ran) {
            anyRan = true;
            ranSeats.push_back(member.name);
        }
        findingCount += member.findings.size();
    }
    // No member ran gives neverOpened; otherwise an incomplete panel gives partiallyReviewed, then
    // zero findings gives completeClean and any finding completeWithFindings. Example: panel
    // complete, two seats ran, 0 findings gives completeClean.
    RadarReviewState state = RadarReviewState::neverOpened;
    if (anyRan)
        state = !review->panelComplete ? RadarReviewState::partiallyReviewed
                : findingCount == 0    ? RadarReviewState::completeClean
                                       : RadarReviewState::completeWithFindings;

    RadarRow base;
    base.source = RadarSource::qevRecord;
    base.rootID = rootID;
    base.project = project;
    base.reviewState = state;
    base.occurredAt = occurredAt;
    base.dating = datingKind;
    base.trust = RadarTrust::localRecord;
    base.sourceDigest = digest;

    std::vector<RadarRow> out;
    // A review with no findings becomes a single review row; only completeClean is rated info, the
    // rest unmeasured.
    if (findingCount == 0) {
        RadarRow row = base;
        row.id = rowID(rootID, pointer, "review");
        row.pointer = pointer;
        row.category = RadarCategoryKey::review;
        row.categoryBasis = RadarCategoryBasis::recorded;
        row.severity = state == RadarReviewState::completeClean ? RadarSeverity::info : RadarSeverity::unmeasured;
        row.title = RadarAdapterSupport::projection(qevText(raw, "headline").value_or(""), 300, home_);
        row.body = RadarAdapterSupport::projection(reviewBody(raw, ranSeats), 4000, home_);
        row.settleDating();
        out.push_back(std::move(row));
        return out;
    }
    // Stands in for a raw finding that is absent or not an object, so its text lookups all come
    // back empty.
    static const nlohmann::json emptyObject = nlohmann::json::object();
    const nlohmann::json* members = qevMember(raw, "members");
    for (const auto& member : review->members) {
        const nlohmann::json* rawMember = members ? qevMember(*members, member.name.c_str()) : nullptr;
        const nlohmann::json* rawFindings = rawMember ? qevMember(*rawMember, "findings") : nullptr;
        // A findings member that is not an array is ignored, and every finding then uses the empty
        // object.
        if (rawFindings && !rawFindings->is_array()) rawFindings = nullptr;
        for (std::size_t i = 0; i < member.findings.size(); ++i) {
            const auto& finding = member.findings[i];
            const nlohmann::json& rawFinding = rawFindings && i < rawFindings->size() && (*rawFindings)[i].is_object()
                                                   ? (*rawFindings)[i]
                                                   : emptyObject;
            // Becomes "file:line" with the home prefix redacted; a line number without a file is
            // dropped.
            std::string location;
            if (finding.file) {
                location = IvuRedaction::redactHomePrefix(*finding.file, home_);
                if (finding.line) location += ":" + std::to_string(*finding.line);
            }
            RadarRow row = base;
            const std::string position = std::to_string(i);
            // Key "<seat>#<i>", for example "alpha#0"; the pointer then reads
            // ".qev/findings/<record>#alpha/0" plus " src/a.cc:12" when a location exists.
            row.id = rowID(rootID, pointer, member.name + "#" + position);
            row.pointer = pointer + "#" + member.name + "/" + position + (location.empty() ? "" : " " + location);

            // The raw finding's domain wins over the parsed one; it is secret-redacted, trimmed
            // and lowercased, and if nothing remains the category is derived from the file path,
            // else uncategorised.
            std::optional<std::string> domain = qevText(rawFinding, "domain");
            if (!domain && finding.domain) domain = *finding.domain;
            std::string category;
            if (domain) category = UnicodeText::lowercased(UnicodeText::trimmed(IvuRedaction::redactSecrets(*domain)));
            if (!category.empty()) {
                row.category = category;
                row.categoryBasis = RadarCategoryBasis::recorded;
            } else if (auto derived = RadarCategoryRule::derive(
                           finding.file ? std::optional<std::string_view>(*finding.file) : std::nullopt)) {
                row.category = *derived;
                row.categoryBasis = RadarCategoryBasis::derived;
            } else {
                row.category = RadarCategoryRule::uncategorised;
                row.categoryBasis = RadarCategoryBasis::none;
            }
            // Severity is taken only from the raw JSON; fromRecorded receives nullopt when it is
            // absent.
            const auto severity = qevText(rawFinding, "severity");
            row.severity =
                RadarSeverityRank::fromRecorded(severity ? std::optional<std::string_view>(*severity) : std::nullopt);
            row.seat = member.name;
            row.title = RadarAdapterSupport::projection(qevText(rawFinding, "title").value_or(""), 300, home_);
            // Body lines, in order: detail, evidence, "¬ " plus disproof, location, joined by
            // newlines and capped at 4000.
            std::vector<std::string> body;
            if (!finding.detail.empty()) body.push_back(finding.detail);
            if (finding.evidence && !finding.evidence->empty()) body.push_back(*finding.evidence);
            if (finding.disproof) body.push_back("\u00ac " + *finding.disproof);
            if (!location.empty()) body.push_back(location);
            row.body = RadarAdapterSupport::projection(qevJoin(body, "\n"), 4000, home_);
            row.settleDating();
            out.push_back(std::move(row));
        }
    }
    return out;
}

// A created_at that parses as an internet date-time is recorded dating; an absent or unparsable
// one falls back to the file's modification time, then to undated.
std::pair<std::optional<TimePoint>, RadarDating> RadarQevRecordAdapter::dating(const nlohmann::json& raw,
                                                                               const std::string& path) {
    if (const auto created = qevText(raw, "created_at"))
        if (const auto at = IsoTimestamp::parseInternetDateTime(*created)) return {*at, RadarDating::recorded};
    if (const auto at = RadarAdapterSupport::modified(path)) return {*at, RadarDating::fileModified};
    return {std::nullopt, RadarDating::undated};
}

// Scope, then the trigger's event or, failing that, its source, then each ran seat with its
// verdict, joined by " · ". Example: scope "diff", event "push", seat "alpha" with verdict "pass"
// give "diff · push · alpha pass".
std::string RadarQevRecordAdapter::reviewBody(const nlohmann::json& raw, const std::vector<std::string>& ranSeats) {
    std::vector<std::string> parts;
    if (const auto scope = qevText(raw, "scope")) parts.push_back(*scope);
    if (const auto* trigger = qevMember(raw, "trigger")) {
        if (const auto event = qevText(*trigger, "event"))
            parts.push_back(*event);
        else if (const auto source = qevText(*trigger, "source"))
            parts.push_back(*source);
    }
    const nlohmann::json* members = qevMember(raw, "members");
    for (const auto& seat : ranSeats) {
        std::string word = seat;
        if (const auto* member = members ? qevMember(*members, seat.c_str()) : nullptr)
            if (const auto verdict = qevText(*member, "verdict")) word += " " + *verdict;
        parts.push_back(std::move(word));
    }
    return qevJoin(parts, " \u00b7 ");
}

}  // namespace qevkit
