/*
 * Keeps every decision record in one value and moves it to and from decisions.json. Loading reads
 * through a size-capped regular-file read, and then decodes the whole file or rejects it. Each
 * operation looks a record up by id, changes its status, checks or drift marker, and appends a
 * note to its history. The caller loads, changes a copy, and then saves. save reads the existing
 * file again first, so a file that cannot be read is never overwritten.
 */
#include "qevkit/decisions/registry/decision_registry.h"

#include <set>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "qevkit/decisions/record/decision_json.h"
#include "qevkit/decisions/seeding/decision_seeder.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit {

namespace {

// Separates the event word from its detail in history notes, as in "superseded — <reason>".
constexpr std::string_view kEmDashNote = " \u2014 ";

std::string registryNote(std::string_view what, std::string_view detail) {
    return std::string(what) + std::string(kEmDashNote) + std::string(detail);
}

}  // namespace

std::string DecisionRegistry::filePath(const std::string& dataFolder) {
    return dataFolder + "/" + std::string(kFileName);
}

DecisionLoadOutcome DecisionRegistry::loadOutcome(const std::string& path) {
    using Kind = QevSafeRead::Outcome::Kind;
    const auto read = QevSafeRead::regularFileOutcome(path, kMaxFileBytes);
    // A zero-byte file counts as absent, so it is treated like a missing file and not as a
    // decoding failure.
    if (read.kind == Kind::absent || (read.kind == Kind::data && read.bytes.empty()))
        return {DecisionLoadOutcome::Kind::absent, {}};
    if (read.kind != Kind::data) return {DecisionLoadOutcome::Kind::unreadable, {}};
    auto registry = decoded(read.bytes);
    if (!registry) return {DecisionLoadOutcome::Kind::unreadable, {}};
    return {DecisionLoadOutcome::Kind::loaded, std::move(*registry)};
}

std::string DecisionRegistry::encoded() const {
    nlohmann::json records = nlohmann::json::array();
    for (const auto& record : decisions) records.push_back(DecisionJson::toJson(record));
    nlohmann::json file = {{"version", version}, {"decisions", std::move(records)}};
    if (seededAt) file["seededAt"] = DecisionJson::dateText(*seededAt);
    // nlohmann's default object keeps its keys sorted, so members come out in key order; records
    // keep their vector order; indentation is two spaces and the text ends with a newline.
    return file.dump(2) + "\n";
}

// All or nothing: any record that throws DecisionJson::Error makes the whole registry none. Only
// that error type is caught here.
std::optional<DecisionRegistry> DecisionRegistry::decoded(std::string_view bytes) {
    const auto file = BoundedJson::parse(bytes);
    if (file.is_discarded() || !file.is_object()) return std::nullopt;
    auto version = JsonMembers::integer(file, "version");
    auto records = file.find("decisions");
    if (!version || records == file.end() || !records->is_array()) return std::nullopt;
    DecisionRegistry registry;
    registry.version = *version;
    try {
        for (const auto& record : *records) registry.decisions.push_back(DecisionJson::recordFrom(record));
        auto seeded = file.find("seededAt");
        // An absent or null seededAt both leave the registry marked as never seeded.
        if (seeded != file.end() && !seeded->is_null()) registry.seededAt = DecisionJson::dateFrom(*seeded);
    } catch (const DecisionJson::Error&) {
        return std::nullopt;
    }
    return registry;
}

bool DecisionRegistry::save(const std::string& path) const {
    // An absent file may be created and a loaded one replaced; only an unreadable one is refused.
    // Because of this check, every save reads and decodes the current file first.
    if (loadOutcome(path).kind == DecisionLoadOutcome::Kind::unreadable) return false;
    return OnboardingFileIO::writePrivately(encoded(), path).has_value();
}

// The known set comes from the existing records only and is not updated while candidates are
// appended. seededAt is stamped even when nothing is added.
std::size_t DecisionRegistry::merge(const std::vector<DecisionRecord>& candidates, TimePoint now) {
    std::set<std::string> known;
    for (const auto& record : decisions) known.insert(record.id);
    std::size_t added = 0;
    for (const auto& candidate : candidates) {
        if (known.contains(candidate.id)) continue;
        decisions.push_back(candidate);
        ++added;
    }
    seededAt = now;
    return added;
}

// The history note carries the check kind's label when the evaluation names one, for example
// "drifted — <label>: <summary>".
bool DecisionRegistry::apply(const DriftEvaluation& evaluation, const std::string& id, TimePoint now) {
    DecisionRecord* record = find(id);
    if (!record) return false;
    const std::string detail =
        evaluation.checkKind ? label(*evaluation.checkKind) + ": " + evaluation.summary : evaluation.summary;
    switch (evaluation.verdict) {
        // Only the start of an episode is noted: evaluations drifted, drifted, holding leave two
        // entries, one "drifted" and one "recovered".
        case DriftVerdict::drifted:
            if (!record->firstDriftedAt) {
                record->firstDriftedAt = now;
                record->history.push_back({now, registryNote("drifted", detail)});
            }
            break;
        case DriftVerdict::holding:
            if (record->firstDriftedAt) {
                record->firstDriftedAt.reset();
                record->history.push_back({now, registryNote("recovered", detail)});
            }
            break;
        case DriftVerdict::unverifiable:
            // An unverifiable result ends an open episode with the bare summary, without the kind
            // label.
            if (record->firstDriftedAt) {
                record->firstDriftedAt.reset();
                record->history.push_back({now, registryNote("no longer checked", evaluation.summary)});
            }
            break;
        case DriftVerdict::checkFailed:
        case DriftVerdict::repoMissing:
        // Failures that stop the check from running are noted on every call and leave
        // firstDriftedAt as it was, so an open episode stays open.
        case DriftVerdict::timedOut: record->history.push_back({now, detail}); break;
    }
    return true;
}

// Problems accumulate, so an empty title and a malformed reference are both reported together. The
// duplicate search runs only when both the title and the folder are present.
std::vector<DecisionRegistry::RecordProblem> DecisionRegistry::recordProblems(std::string_view title,
                                                                              std::string_view repoRoot,
                                                                              const std::optional<std::string>& docRef,
                                                                              std::string_view home) const {
    std::vector<RecordProblem> problems;
    const std::string normalised = normalisedTitle(title);
    if (normalised.empty()) problems.push_back({RecordProblem::Kind::emptyTitle, std::nullopt});
    const std::string_view repo = UnicodeText::trimmed(repoRoot);
    if (repo.empty()) {
        problems.push_back({RecordProblem::Kind::noRepo, std::nullopt});
    } else if (!normalised.empty()) {
        const std::string standard = standardDecisionPath(repo, home);
        for (const auto& record : decisions) {
            // Superseded, deferred and dismissed records do not block a new record with the same
            // title.
            if (!record.status.isActive()) continue;
            // Both sides are standardised with the same home, so "~/src/app/" and
            // "/home/u/src/app" match when home is "/home/u".
            if (standardDecisionPath(record.repoRoot, home) != standard) continue;
            if (normalisedTitle(record.title) != normalised) continue;
            problems.push_back({RecordProblem::Kind::duplicateOpenTitle, record});
            // Only the first clash is reported, and that record is copied into the problem.
            break;
        }
    }
    // The view must not outlive the text it trims.
    const std::string referenceText = docRef.value_or("");
    const std::string_view reference = UnicodeText::trimmed(referenceText);
    // A missing or blank reference is allowed; a given one must already be exactly canonical, so
    // "doc/17" is reported.
    if (!reference.empty() && !DecisionSeeder::canonicalDocRef(reference))
        problems.push_back({RecordProblem::Kind::malformedDocRef, std::nullopt});
    return problems;
}

// A blank reason is refused before the lookup. Whatever the status was, it is replaced.
bool DecisionRegistry::supersede(const std::string& id, std::string_view reason, TimePoint now) {
    const std::string trimmed(UnicodeText::trimmed(reason));
    if (trimmed.empty()) return false;
    DecisionRecord* record = find(id);
    if (!record) return false;
    record->status = DecisionStatus::superseded(trimmed, now);
    record->history.push_back({now, registryNote("superseded", trimmed)});
    return true;
}

// `until` goes into the status and `now` only into the history entry.
bool DecisionRegistry::defer(const std::string& id, std::string_view reason, TimePoint until, TimePoint now) {
    const std::string trimmed(UnicodeText::trimmed(reason));
    if (trimmed.empty()) return false;
    DecisionRecord* record = find(id);
    if (!record) return false;
    record->status = DecisionStatus::deferred(trimmed, until);
    record->history.push_back({now, registryNote("deferred", trimmed)});
    return true;
}

// No check of the current status: reopening a record that is already active still appends
// "reopened".
bool DecisionRegistry::reopen(const std::string& id, TimePoint now) {
    DecisionRecord* record = find(id);
    if (!record) return false;
    record->status = DecisionStatus::active();
    record->history.push_back({now, "reopened"});
    return true;
}

bool DecisionRegistry::dismissSeed(const std::string& id, TimePoint now) {
    DecisionRecord* record = find(id);
    // Operator-entered records are refused. `now` becomes the status time.
    if (!record || record->origin != DecisionOrigin::gitHistory) return false;
    record->status = DecisionStatus::dismissed(now);
    return true;
}

bool DecisionRegistry::attach(const AcceptanceCheck& check, const std::string& id, TimePoint now) {
    DecisionRecord* record = find(id);
    if (!record) return false;
    // Uses whole-value equality, so a check that differs in any one field (kind, subject, scope or
    // mustMatch) counts as new.
    for (const auto& existing : record->checks)
        if (existing == check) return false;
    record->checks.push_back(check);
    // Clearing the marker with no history note means the next drifted evaluation opens a fresh
    // episode and is noted again.
    record->firstDriftedAt.reset();
    record->history.push_back({now, registryNote("check attached", check.restatement())});
    return true;
}

// Does no validation; run recordProblems first. A docRef that is not canonical is dropped silently
// rather than refused.
DecisionRecord DecisionRegistry::handRecord(const RecordDecisionForm& form, std::string_view uuid, TimePoint now,
                                            std::string_view home) {
    DecisionRecord record;
    record.id = "op-" + UnicodeText::lowercased(uuid);
    record.title = std::string(UnicodeText::trimmed(form.title));
    record.repoRoot = standardDecisionPath(UnicodeText::trimmed(form.repoRoot), home);
    record.origin = DecisionOrigin::operatorEntered;
    record.decidedAt = form.decidedAt;
    if (auto reference = DecisionSeeder::canonicalDocRef(form.docRef)) record.docRef = *reference;
    record.history.push_back({now, "recorded by hand"});
    return record;
}

// "  Use  SQLite\tnow " gives "use sqlite now". An ill-formed UTF-8 sequence yields a negative
// code point, and its bytes stay part of the current word.
std::string DecisionRegistry::normalisedTitle(std::string_view title) {
    std::string joined;
    std::string word;
    int32_t i = 0;
    const auto length = static_cast<int32_t>(title.size());
    auto flush = [&] {
        if (word.empty()) return;
        if (!joined.empty()) joined.push_back(' ');
        joined += word;
        word.clear();
    };
    while (i < length) {
        const int32_t start = i;
        UChar32 c = 0;
        // U8_NEXT advances i past one code point, so start..i is that code point's bytes and the
        // original encoding is kept.
        U8_NEXT(reinterpret_cast<const uint8_t*>(title.data()), i, length, c);
        if (c >= 0 && u_isUWhiteSpace(c)) {
            flush();
        } else {
            word.append(title.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    flush();
    return UnicodeText::lowercased(joined);
}

// Linear scan, first match. The pointer is invalidated when decisions reallocates, for example
// during merge.
DecisionRecord* DecisionRegistry::find(const std::string& id) {
    for (auto& record : decisions)
        if (record.id == id) return &record;
    return nullptr;
}

const DecisionRecord* DecisionRegistry::find(const std::string& id) const {
    for (const auto& record : decisions)
        if (record.id == id) return &record;
    return nullptr;
}

}  // namespace qevkit
