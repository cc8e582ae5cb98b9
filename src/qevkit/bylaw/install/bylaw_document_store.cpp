/*
 * Loads, saves, merges and installs the bylaw document through a DocumentStore made of load and
 * save callbacks, install places, a clock and an optional writer mutex. Every save restamps the
 * time and rewrites the mirror target. commitEdits applies only the fields an editor changed, on
 * top of the freshly stored document, under the lock. installAll and repairDrift choose targets
 * and hand them to one helper that installs each, collects the outcomes and saves the document
 * either way, while crewReport checks for or places the crew block in each enabled agent file.
 */
#include "qevkit/bylaw/install/bylaw_document_store.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/live/rulefiles/person_agent_file.h"

namespace qevkit::BylawService {

namespace {

// Every enabled target whose agent is here, or those `pick` keeps, installed;
// then the document saved whatever happened.
std::expected<std::vector<std::string>, InstallFailure> storeInstallEach(
    const BylawDocument& doc, const BylawCrew& crew, const DocumentStore& store,
    const std::vector<std::pair<BylawInstallTarget, std::string>>& targets) {
    // A failure does not stop the loop: every target is tried, and the error carries the written
    // paths alongside the failed ones.
    InstallFailure outcome;
    for (const auto& [target, path] : targets) {
        auto written = install(doc, target, store.places, crew);
        if (written)
            outcome.written.push_back(*written);
        else
            outcome.failed.push_back({target, path, written.error()});
    }
    // Saving restamps updatedAt and rewrites the mirror even when some target failed.
    saveDocument(doc, store);
    if (!outcome.failed.empty()) return std::unexpected(std::move(outcome));
    return outcome.written;
}

}  // namespace

// The callbacks capture defaults by reference, so the Defaults object must outlive the store.
DocumentStore DocumentStore::over(Defaults& defaults, BylawPlaces places, std::shared_ptr<const Clock> clock) {
    DocumentStore store;
    store.load = [&defaults]() { return defaults.value(kDocumentDefaultsKey); };
    store.save = [&defaults](const nlohmann::json& value) { defaults.set(kDocumentDefaultsKey, value); };
    store.places = std::move(places);
    store.clock = std::move(clock);
    return store;
}

// Falls back to a fresh default stamped now when there is no loader, nothing is stored, or the
// stored value fails to decode; clock must be non-null.
BylawDocument loadDocument(const DocumentStore& store) {
    if (store.load) {
        if (const std::optional<nlohmann::json> stored = store.load())
            if (auto doc = BylawDocumentJson::decode(*stored)) return *doc;
    }
    return BylawDocument::defaultDocument(store.clock->now());
}

namespace {

// The caller holds the store's lock.
void storeSaveLocked(const BylawDocument& doc, const DocumentStore& store) {
    // Works on a copy so the caller's document keeps its own time, while the stored one carries
    // the moment of the save.
    BylawDocument stamped = doc;
    stamped.updatedAt = store.clock->now();
    if (store.save) store.save(BylawDocumentJson::encode(stamped));
    // The mirror follows every save, switched on or not; a failure shows in
    // the reach as missing or drifted.
    (void)install(stamped, BylawInstallTarget::vlMirror, store.places, BylawCrew{});
}

// An empty unique_lock owns nothing, so without a mutex the saves are not serialised.
std::unique_lock<std::mutex> storeWriter(const DocumentStore& store) {
    return store.writing ? std::unique_lock<std::mutex>(*store.writing) : std::unique_lock<std::mutex>();
}

}  // namespace

void saveDocument(const BylawDocument& doc, const DocumentStore& store) {
    const auto writer = storeWriter(store);
    storeSaveLocked(doc, store);
}

// A three-way merge by top-level JSON key. A key whose encoded value is equal in edited and base
// keeps the currently stored value; otherwise the edited value wins, and a key found only in base
// is removed. Example: if the editor changed only title while another commit changed enforced, the
// result has the new title and the other commit's enforced.
BylawDocument commitEdits(const BylawDocument& edited, const BylawDocument& base, const DocumentStore& store) {
    // Loaded under the lock: a commit running beside this one has stored its
    // fields before this load, or loads after this save.
    const auto writer = storeWriter(store);
    const BylawDocument current = loadDocument(store);
    const nlohmann::json editedJson = BylawDocumentJson::encode(edited);
    const nlohmann::json baseJson = BylawDocumentJson::encode(base);
    nlohmann::json merged = BylawDocumentJson::encode(current);

    std::vector<std::string> keys;
    for (const auto& [key, value] : editedJson.items()) keys.push_back(key);
    for (const auto& [key, value] : baseJson.items())
        if (!editedJson.contains(key)) keys.push_back(key);
    for (const std::string& key : keys) {
        const bool inEdited = editedJson.contains(key);
        const bool inBase = baseJson.contains(key);
        if (inEdited && inBase && editedJson.at(key) == baseJson.at(key)) continue;
        if (inEdited)
            merged[key] = editedJson.at(key);
        else
            merged.erase(key);
    }
    const std::optional<BylawDocument> decoded = BylawDocumentJson::decode(merged);
    // A merge that no longer decodes stores nothing and returns the current document unchanged.
    if (!decoded) return current;
    storeSaveLocked(*decoded, store);
    // Reloads so that the caller sees the document as stored, with the stamp from the save.
    return loadDocument(store);
}

std::expected<std::vector<std::string>, InstallFailure> installAll(const BylawDocument& doc, const BylawCrew& crew,
                                                                   const DocumentStore& store) {
    std::vector<std::pair<BylawInstallTarget, std::string>> targets;
    // Targets follow the fixed enumeration order. Disabled ones and those for which agentPresent
    // is false are skipped without being reported.
    for (BylawInstallTarget target : kAllBylawInstallTargets) {
        if (!doc.isEnabled(target) || !agentPresent(target, store.places)) continue;
        targets.emplace_back(target, store.places.resolvedPath(target));
    }
    return storeInstallEach(doc, crew, store, targets);
}

// Works from the stored document, not one passed in. Targets marked skipped, or already present
// with a matching hash, are left alone.
std::expected<std::vector<std::string>, InstallFailure> repairDrift(const BylawCrew& crew, const DocumentStore& store) {
    const BylawDocument doc = loadDocument(store);
    std::vector<std::pair<BylawInstallTarget, std::string>> targets;
    for (const BylawInstallStatus& s : status(doc, store.places, &crew)) {
        if (s.skipped || (s.present && s.matchesHash)) continue;
        targets.emplace_back(s.target, s.path);
    }
    return storeInstallEach(doc, crew, store, targets);
}

// The mirror is excluded. With write false nothing is changed, and a file that still needs the
// block is reported as notYet.
CrewFileReport crewReport(const BylawDocument& doc, const BylawCrew& crew, bool write, const BylawPlaces& places) {
    CrewFileReport report;
    const std::optional<std::string> block = crew.blockFor(doc);
    for (BylawInstallTarget target : kAllBylawInstallTargets) {
        if (target == BylawInstallTarget::vlMirror || !doc.isEnabled(target) || !agentPresent(target, places)) continue;
        CrewFileReport::Entry entry{target, places.resolvedPath(target), CrewFileReport::Outcome::withoutLaw, {}};
        // Returning none leaves the file unchanged; the outcome is recorded through the captured
        // entry in this order: no law block, unbalanced placement, already carried, then notYet or
        // written.
        auto transform = [&](const std::string& text) -> std::optional<std::string> {
            if (!firstBlock(text)) {
                entry.outcome = CrewFileReport::Outcome::withoutLaw;
                return std::nullopt;
            }
            const std::optional<std::string> placedText = CrewBylawBlock::placed(block, text);
            if (!placedText) {
                entry.outcome = CrewFileReport::Outcome::unbalanced;
                return std::nullopt;
            }
            if (*placedText == text) {
                entry.outcome = CrewFileReport::Outcome::carried;
                return std::nullopt;
            }
            entry.outcome = write ? CrewFileReport::Outcome::carried : CrewFileReport::Outcome::notYet;
            return write ? placedText : std::nullopt;
        };
        // A refused rewrite overrides whatever outcome the transform recorded.
        if (auto done = PersonAgentFile::rewrite(entry.path, places.home, transform); !done) {
            entry.outcome = CrewFileReport::Outcome::refused;
            entry.refusal = PersonAgentFile::describe(done.error());
        }
        report.entries.push_back(std::move(entry));
    }
    return report;
}

}  // namespace qevkit::BylawService
