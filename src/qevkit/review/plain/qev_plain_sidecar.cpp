/*
 * Reads one record's plain sidecar and decides what a reader sees for each finding. load checks,
 * through ProjectDiscovery and in order, the .qev folder, its plain folder and the sidecar file.
 * It then reads the file within maxSidecarBytes below the root, parses it and requires the schema
 * and a known status; each problem becomes a Missing or Refused state rather than an error.
 * loadForRecord finds the root in the record's own path. rendering takes a Loaded and a finding,
 * matches an entry by fingerprint or source hash, demands the current hash and severity, and shows
 * the text only if it passes the English or reader floor.
 */
#include "qevkit/review/plain/qev_plain_sidecar.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/app_locale.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/plain/qev_plain_floor.h"
#include "qevkit/review/records/qev_plain_explanation_source.h"

namespace qevkit::QevPlainExplanation {

namespace {

using nlohmann::json;
using Kind = ProjectDiscovery::EntryKind;

Loaded refused(Reason reason) {
    Loaded loaded;
    loaded.state = Loaded::Refused{std::move(reason)};
    return loaded;
}

// A folder on the way: go on only when it is a real folder.
std::optional<Loaded> folderStop(const ProjectDiscovery& discovery, const std::string& path) {
    // nullopt means go on; a missing folder means no sidecar (the default Missing state), and any
    // other kind refuses with that folder's path.
    switch (discovery.kind(path)) {
        case Kind::directory: return std::nullopt;
        case Kind::missing: return Loaded{};
        case Kind::symlink: return refused(Reason::refusedSymlink(path));
        case Kind::other:
        case Kind::unreadable: return refused(Reason::unreadable(path));
    }
    // Reached only for a kind outside the listed cases; it refuses like an unreadable folder.
    return refused(Reason::unreadable(path));
}

std::vector<Entry> entriesOf(const json& document) {
    std::vector<Entry> entries;
    const auto findings = document.find("findings");
    // A missing findings member, or one that is not an array, gives an empty list while the
    // sidecar itself still counts as read.
    if (findings == document.end() || !findings->is_array()) return entries;
    for (const auto& element : *findings)
        if (!element.is_object()) return {};  // one element that is not an object voids the list
    for (const auto& element : *findings) {
        auto id = JsonMembers::text(element, "finding_id");
        auto severity = JsonMembers::text(element, "severity");
        auto hash = JsonMembers::text(element, "source_sha256");
        auto what = JsonMembers::text(element, "what");
        auto why = JsonMembers::text(element, "why");
        auto next = JsonMembers::text(element, "next");
        // An element lacking any of the six text members is skipped on its own; the rest keep
        // their file order.
        if (!id || !severity || !hash || !what || !why || !next) continue;
        entries.push_back({std::move(*id), std::move(*severity), std::move(*hash),
                           Explanation{std::move(*what), std::move(*why), std::move(*next)}});
    }
    return entries;
}

std::string recordBase(const std::string& recordPath) {
    // Example: "/p/.qev/findings/qev_7.json" gives "qev_7"; a name without ".json" is kept whole,
    // and only one suffix is cut.
    const auto slash = recordPath.rfind('/');
    std::string base = slash == std::string::npos ? recordPath : recordPath.substr(slash + 1);
    if (base.ends_with(".json")) base.resize(base.size() - 5);
    return base;
}

}  // namespace

std::string Rendering::words() const {
    if (const auto* e = std::get_if<Explanation>(&value)) return e->what + " " + e->why + " Next: " + e->next;
    return notMeasuredLine();
}

std::optional<Reason> Rendering::reason() const {
    if (const auto* r = std::get_if<Reason>(&value)) return *r;
    return std::nullopt;
}

std::string notMeasuredLine() { return L10n::shared().t("qev.plain.notMeasuredLine"); }

std::string sidecarPath(const std::string& root, const std::string& recordPath) {
    // With root "/p" and that record this gives "/p/.qev/plain/qev_7.plain.json".
    return root + "/.qev/plain/" + recordBase(recordPath) + ".plain.json";
}

Loaded load(const std::string& root, const std::string& recordPath, const ProjectDiscovery& discovery) {
    const std::string qevFolder = root + "/.qev";
    const std::string plainFolder = qevFolder + "/plain";
    const std::string path = sidecarPath(root, recordPath);
    // The folders are checked outermost first, so a link at .qev refuses before its plain folder
    // is looked at.
    if (auto stop = folderStop(discovery, qevFolder)) return *stop;
    if (auto stop = folderStop(discovery, plainFolder)) return *stop;
    // Only Kind::other goes on to be read; a directory at the sidecar's path counts as unreadable,
    // not missing.
    switch (discovery.kind(path)) {
        case Kind::missing: return Loaded{};
        case Kind::symlink: return refused(Reason::refusedSymlink(path));
        case Kind::directory:
        case Kind::unreadable: return refused(Reason::unreadable(path));
        case Kind::other: break;
    }

    const auto read = QevSafeRead::regularFileOutcomeBelow(path, root, maxSidecarBytes);
    // An empty file refuses just like a failed read.
    if (!read.isData() || read.bytes.empty()) return refused(Reason::unreadable(path));
    const json document = BoundedJson::parse(read.bytes);
    // Malformed JSON, a non-object and an empty object all refuse with the same unreadable reason.
    if (document.is_discarded() || !document.is_object() || document.empty()) return refused(Reason::unreadable(path));
    const auto schemaText = JsonMembers::text(document, "schema");
    const auto statusText = JsonMembers::text(document, "status");
    // The status must be one of the names in kLoadedStatusNames; an unknown one refuses, as does
    // any schema other than the exact constant.
    const auto status = statusText ? fromRawValue<Loaded::Status>(*statusText) : std::nullopt;
    if (!schemaText || *schemaText != schema || !status) return refused(Reason::unreadable(path));

    Loaded loaded;
    loaded.state = Loaded::Read{};
    loaded.status = status;
    // These members are optional: whatever JsonMembers gives for them is kept, and their absence
    // never refuses the sidecar.
    loaded.reviewState = JsonMembers::text(document, "review_state");
    loaded.queued = JsonMembers::integer(document, "queued");
    loaded.dropped = JsonMembers::integer(document, "dropped");
    loaded.failed = JsonMembers::integer(document, "failed");
    loaded.language = JsonMembers::text(document, "language");
    loaded.entries = entriesOf(document);
    return loaded;
}

Loaded loadForRecord(const std::string& recordPath, const ProjectDiscovery& discovery) {
    // The last "/.qev/findings/" marks the root, so "/p/.qev/findings/qev_7.json" loads with root
    // "/p"; a path without it gives the default Missing state.
    const std::size_t at = recordPath.rfind("/.qev/findings/");
    if (at == std::string::npos) return {};
    return load(recordPath.substr(0, at), recordPath, discovery);
}

Rendering rendering(const QevFindingItem& item, const Loaded& sidecar, const QevReaderLexicon* lexicon) {
    // The checks run in this order, so a missing, refused or failed sidecar never reaches entry
    // matching; partial and complete both go on.
    if (std::holds_alternative<Loaded::Missing>(sidecar.state))
        return Rendering::notMeasured(Reason::of(Reason::Kind::noSidecar));
    if (const auto* r = std::get_if<Loaded::Refused>(&sidecar.state)) return Rendering::notMeasured(r->reason);
    if (sidecar.status == Loaded::Status::failed)
        return Rendering::notMeasured(Reason::of(Reason::Kind::sidecarFailed));

    const std::string hash = sourceSHA256(item);
    // With a fingerprint, entries are matched by finding ID; without one, by source hash alone.
    const std::string fingerprint(UnicodeText::trimmed(item.fingerprint.value_or("")));
    std::vector<const Entry*> candidates;
    for (const auto& entry : sidecar.entries) {
        if (fingerprint.empty() ? entry.sourceSHA256 == hash : entry.findingID == fingerprint)
            candidates.push_back(&entry);
    }
    if (candidates.empty()) return Rendering::notMeasured(Reason::of(Reason::Kind::notExplained));
    const Entry* chosen = nullptr;
    for (const auto* entry : candidates) {
        // The first candidate in file order whose hash and severity both match the finding now
        // wins; a candidate found by ID whose hash or severity differs makes the finding stale
        // rather than not explained.
        if (entry->sourceSHA256 == hash && entry->severity == item.severity) {
            chosen = entry;
            break;
        }
    }
    if (!chosen) return Rendering::notMeasured(Reason::of(Reason::Kind::stale));

    const QevReaderLexicon::Language* language = nullptr;
    // The reader floor applies only when the sidecar names a language other than "en" that is a
    // known AppLocale, and the lexicon is given and returns that language; every other case falls
    // back to the English floor.
    if (sidecar.language && *sidecar.language != "en" && fromRawValue<AppLocale>(*sidecar.language) && lexicon)
        language = lexicon->language(*sidecar.language);
    const bool passes = language
                            ? passesReaderFloor(chosen->explanation, item.severity, *language, canonicalSource(item))
                            : passesFloor(chosen->explanation, item.severity);
    if (!passes) return Rendering::notMeasured(Reason::of(Reason::Kind::refusedByGate));
    return Rendering::explained(chosen->explanation);
}

}  // namespace qevkit::QevPlainExplanation
