/*
 * Reads and writes the three research files as JSON with nlohmann::json. Decoding walks the tree
 * with small readers that throw LensDocumentRefused on any missing or mistyped member. lensDecode
 * catches that exception and the library's own, so a single bad entry refuses the whole document.
 * Encoding builds one JSON value per record and leaves out unset optionals. lensText then dumps
 * it, returning nothing if dumping throws.
 */
#include "qevkit/workspace/lenses/research_documents.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

namespace {

using LensJson = nlohmann::json;

// Thrown by the readers below; caught by each decode.
struct LensDocumentRefused {};

// Refusing non-objects here lets every reader below be handed any JSON value.
const LensJson& lensMember(const LensJson& object, const char* name) {
    if (!object.is_object() || !object.contains(name)) throw LensDocumentRefused{};
    return object.at(name);
}

// A member present as null counts as absent, so optional fields accept an explicit null.
bool lensHas(const LensJson& object, const char* name) { return object.contains(name) && !object.at(name).is_null(); }

std::string lensString(const LensJson& object, const char* name) {
    const LensJson& value = lensMember(object, name);
    if (!value.is_string()) throw LensDocumentRefused{};
    return value.get<std::string>();
}

std::optional<std::string> lensOptionalString(const LensJson& object, const char* name) {
    if (!lensHas(object, name)) return std::nullopt;
    return lensString(object, name);
}

// Only integer JSON numbers are accepted. Floats, strings and other types refuse the document.
std::int64_t lensInteger(const LensJson& object, const char* name) {
    const LensJson& value = lensMember(object, name);
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::numeric_limits<std::int64_t>::max())
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    throw LensDocumentRefused{};
}

TimePoint lensInstant(const LensJson& object, const char* name) {
    const std::string text = lensString(object, name);
    // Only the 20-character form YYYY-MM-DDThh:mm:ssZ reaches the parser. Fractional seconds or a
    // numeric offset change the length or the last character and are refused.
    const auto parsed =
        text.size() == 20 && text.back() == 'Z' ? IsoTimestamp::parseInternetDateTime(text) : std::nullopt;
    if (!parsed) throw LensDocumentRefused{};
    return *parsed;
}

std::optional<TimePoint> lensOptionalInstant(const LensJson& object, const char* name) {
    if (!lensHas(object, name)) return std::nullopt;
    return lensInstant(object, name);
}

const LensJson& lensArray(const LensJson& object, const char* name) {
    const LensJson& value = lensMember(object, name);
    if (!value.is_array()) throw LensDocumentRefused{};
    return value;
}

// Parses the text and runs read on the root. A refusal or any library exception becomes nullopt,
// so callers get either a whole document or none.
template <class Document, class Read>
std::optional<Document> lensDecode(std::string_view json, Read read) {
    try {
        const LensJson root = LensJson::parse(json);
        if (!root.is_object()) return std::nullopt;
        return read(root);
    } catch (const LensDocumentRefused&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Invalid UTF-8 in a text cannot be written: the change is not encoded.
std::optional<std::string> lensText(const LensJson& root) {
    try {
        // Uses an indent of two spaces and adds a final newline. A string the library refuses to
        // dump yields no text instead of a partly written file.
        return root.dump(2) + "\n";
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

ResearchCollectionMember lensMemberOf(const LensJson& object) {
    // Braced initialisation evaluates left to right, so the first missing or mistyped field is the
    // one that refuses the entry. A missing or null digest decodes as none.
    return {lensString(object, "id"),         lensString(object, "title"),          lensString(object, "path"),
            lensString(object, "sourceKind"), lensOptionalString(object, "digest"), lensInstant(object, "filedAt")};
}

LensJson lensMemberJson(const ResearchCollectionMember& member) {
    LensJson out = {{"id", member.id},
                    {"title", member.title},
                    {"path", member.path},
                    {"sourceKind", member.sourceKind},
                    {"filedAt", InternetDateTime::utcSeconds(member.filedAt)}};
    // The digest is written only when set, so a member decoded without one encodes again without
    // it.
    if (member.digest) out["digest"] = *member.digest;
    return out;
}

ResearchSavedSearch lensSearchOf(const LensJson& object) {
    ResearchSavedSearch search{lensString(object, "id"), lensString(object, "name"), lensString(object, "query"),
                               lensInstant(object, "createdAt"), lensOptionalInstant(object, "lastRunAt")};
    if (lensHas(object, "lastRunOutcome")) {
        // The stored text must name a known outcome in the name table; an unknown value refuses
        // the document.
        const auto outcome = fromRawValue<ResearchSavedSearchOutcome>(lensString(object, "lastRunOutcome"));
        if (!outcome) throw LensDocumentRefused{};
        search.lastRunOutcome = *outcome;
    }
    // lastRunMatchCount, when present, must be an integer; an absent or null value leaves it
    // unset.
    if (lensHas(object, "lastRunMatchCount")) search.lastRunMatchCount = lensInteger(object, "lastRunMatchCount");
    search.lastRunQuery = lensOptionalString(object, "lastRunQuery");
    return search;
}

LensJson lensSearchJson(const ResearchSavedSearch& search) {
    LensJson out = {{"id", search.id},
                    {"name", search.name},
                    {"query", search.query},
                    {"createdAt", InternetDateTime::utcSeconds(search.createdAt)}};
    if (search.lastRunAt) out["lastRunAt"] = InternetDateTime::utcSeconds(*search.lastRunAt);
    if (search.lastRunOutcome) out["lastRunOutcome"] = std::string(rawValue(*search.lastRunOutcome));
    if (search.lastRunMatchCount) out["lastRunMatchCount"] = *search.lastRunMatchCount;
    if (search.lastRunQuery) out["lastRunQuery"] = *search.lastRunQuery;
    return out;
}

ResearchRunRecord lensRunOf(const LensJson& object) {
    ResearchRunRecord run{lensString(object, "id"), lensInstant(object, "recordedAt"),
                          lensString(object, "requestSummary"), std::nullopt,
                          lensOptionalString(object, "unreportedReason")};
    if (lensHas(object, "receipt")) {
        // The receipt is dumped and passed to AutoResearchJson, so that decoder decides whether it
        // is valid. A receipt it refuses refuses the whole runs document.
        auto receipt = AutoResearchJson::decodeReceipt(object.at("receipt").dump());
        if (!receipt) throw LensDocumentRefused{};
        run.receipt = std::move(*receipt);
    }
    return run;
}

}  // namespace

bool ResearchSavedSearch::definitionChangedSinceLastRun() const {
    // True only when a run is recorded together with its query, and UnicodeText::canonicalCompare
    // finds that query different from the current one.
    return lastRunAt && lastRunQuery && UnicodeText::canonicalCompare(*lastRunQuery, query) != 0;
}

std::optional<ResearchCollectionsDocument> ResearchCollectionsDocument::decode(std::string_view json) {
    return lensDecode<ResearchCollectionsDocument>(json, [](const LensJson& root) {
        // The stored version is kept as read, so the next encode writes it back unchanged.
        ResearchCollectionsDocument document{lensInteger(root, "version"), {}};
        for (const LensJson& entry : lensArray(root, "collections")) {
            ResearchCollection collection{lensString(entry, "id"),
                                          lensString(entry, "name"),
                                          lensInstant(entry, "createdAt"),
                                          lensInstant(entry, "updatedAt"),
                                          {}};
            // The members array is required even when empty. A collection without one refuses the
            // document.
            for (const LensJson& member : lensArray(entry, "members"))
                collection.members.push_back(lensMemberOf(member));
            document.collections.push_back(std::move(collection));
        }
        return document;
    });
}

std::optional<std::string> ResearchCollectionsDocument::encode() const {
    LensJson collectionsJson = LensJson::array();
    for (const auto& collection : collections) {
        LensJson members = LensJson::array();
        for (const auto& member : collection.members) members.push_back(lensMemberJson(member));
        collectionsJson.push_back({{"id", collection.id},
                                   {"name", collection.name},
                                   {"createdAt", InternetDateTime::utcSeconds(collection.createdAt)},
                                   {"updatedAt", InternetDateTime::utcSeconds(collection.updatedAt)},
                                   {"members", std::move(members)}});
    }
    return lensText({{"version", version}, {"collections", std::move(collectionsJson)}});
}

std::optional<ResearchSavedSearchesDocument> ResearchSavedSearchesDocument::decode(std::string_view json) {
    return lensDecode<ResearchSavedSearchesDocument>(json, [](const LensJson& root) {
        ResearchSavedSearchesDocument document{lensInteger(root, "version"), {}};
        // Each search goes through lensSearchOf, so one refused search refuses the file.
        for (const LensJson& entry : lensArray(root, "searches")) document.searches.push_back(lensSearchOf(entry));
        return document;
    });
}

std::optional<std::string> ResearchSavedSearchesDocument::encode() const {
    LensJson searchesJson = LensJson::array();
    for (const auto& search : searches) searchesJson.push_back(lensSearchJson(search));
    return lensText({{"version", version}, {"searches", std::move(searchesJson)}});
}

std::optional<ResearchRunsDocument> ResearchRunsDocument::decode(std::string_view json) {
    return lensDecode<ResearchRunsDocument>(json, [](const LensJson& root) {
        ResearchRunsDocument document{lensInteger(root, "version"), {}};
        for (const LensJson& entry : lensArray(root, "runs")) document.runs.push_back(lensRunOf(entry));
        return document;
    });
}

std::optional<std::string> ResearchRunsDocument::encode() const {
    LensJson runsJson = LensJson::array();
    for (const auto& run : runs) {
        LensJson out = {{"id", run.id},
                        {"recordedAt", InternetDateTime::utcSeconds(run.recordedAt)},
                        {"requestSummary", run.requestSummary}};
        if (run.receipt) {
            // A receipt that cannot be encoded makes the whole document unencodable rather than
            // being dropped.
            const auto compact = AutoResearchJson::encode(*run.receipt);
            if (!compact) return std::nullopt;
            // The compact text is parsed back into a JSON value so the receipt nests as an object,
            // not as a string.
            out["receipt"] = LensJson::parse(*compact);
        }
        // A run with neither a receipt nor an unreportedReason is written with only its id,
        // recordedAt and requestSummary.
        if (run.unreportedReason) out["unreportedReason"] = *run.unreportedReason;
        runsJson.push_back(std::move(out));
    }
    return lensText({{"version", version}, {"runs", std::move(runsJson)}});
}

}  // namespace qevkit
