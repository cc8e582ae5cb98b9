/*
 * Parses and checks the compiled-in persona table and offers lookups over it. `load` turns each
 * row into a persona through `personaFromRow`, which checks shape, then checks content rules and
 * unique ids; any failure discards the whole table. `shippedCasting`, `resolve` and
 * `panelPersonas` each call `load` again and handle a failure in their own way: passing the error
 * on, falling back to a default persona, or listing a single persona.
 */
#include "ivukit/personas/cast/ivu_persona_defaults.h"

#include <set>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"

#include "qevkit/foundation/core/unicode_text.h"

namespace ivukit::IvuPersonaDefaults {

namespace {

using PersonaJson = nlohmann::json;

std::optional<IvuPersona> personaFromRow(const PersonaJson& row) {
    if (!row.is_object()) return std::nullopt;
    // Fails on a non-array or on any non-string element. Items pushed before the failure stay in
    // `out`, but the row is then rejected.
    auto strings = [](const PersonaJson& value, std::vector<std::string>& out) {
        if (!value.is_array()) return false;
        for (const PersonaJson& item : value) {
            if (!item.is_string()) return false;
            out.push_back(item.get<std::string>());
        }
        return true;
    };
    // All nine keys must be present, including the list keys, even when a list is empty.
    for (const char* key : {"id", "witAllowed", "witTargets", "maxSentences", "maxWordsPerSentence",
                            "contractionsAllowed", "registerRules", "extraBannedPhrases", "casting"})
        if (!row.contains(key)) return std::nullopt;
    IvuPersona p;
    if (!row["id"].is_string() || !row["witAllowed"].is_boolean() || !row["maxSentences"].is_number_integer() ||
        !row["maxWordsPerSentence"].is_number_integer() || !row["contractionsAllowed"].is_boolean() ||
        !row["casting"].is_object())
        return std::nullopt;
    p.id = row["id"].get<std::string>();
    p.witAllowed = row["witAllowed"].get<bool>();
    p.maxSentences = row["maxSentences"].get<int>();
    p.maxWordsPerSentence = row["maxWordsPerSentence"].get<int>();
    p.contractionsAllowed = row["contractionsAllowed"].get<bool>();
    if (!strings(row["witTargets"], p.witTargets) || !strings(row["registerRules"], p.registerRules) ||
        !strings(row["extraBannedPhrases"], p.extraBannedPhrases))
        return std::nullopt;
    // Each language key must map to an object with a string "voice" and a numeric "speed"; any bad
    // entry rejects the row.
    for (const auto& [language, cast] : row["casting"].items()) {
        if (!cast.is_object() || !cast.contains("voice") || !cast.contains("speed") || !cast["voice"].is_string() ||
            !cast["speed"].is_number())
            return std::nullopt;
        p.casting[language] = IvuCast{cast["voice"].get<std::string>(), cast["speed"].get<double>()};
    }
    return p;
}

}  // namespace

std::string_view json() {
    // The table text is built into the binary through the include below.
    static constexpr std::string_view text =
#include "ivukit/personas/cast/ivu_persona_table.inc"
        ;
    return text;
}

std::expected<std::vector<IvuPersona>, LoadError> load(std::string_view text) {
    const PersonaJson rows = qevkit::BoundedJson::parse(text);
    // A failed parse, a non-array root or a row that fails the shape check all give the default
    // error, which is notJSON at row 0.
    if (rows.is_discarded() || !rows.is_array()) return std::unexpected(LoadError{});
    std::vector<IvuPersona> personas;
    for (const PersonaJson& row : rows) {
        std::optional<IvuPersona> p = personaFromRow(row);
        if (!p) return std::unexpected(LoadError{});
        personas.push_back(std::move(*p));
    }
    std::set<std::string> seen;
    // The content rules run only after every row has parsed, and they report the index of the
    // failing row.
    for (std::size_t i = 0; i < personas.size(); ++i) {
        const IvuPersona& p = personas[i];
        const int at = static_cast<int>(i);
        if (p.id.empty() || p.maxSentences < 1 || p.maxWordsPerSentence < 1)
            return std::unexpected(LoadError{LoadError::Kind::badRow, at, "empty id or a non-positive ceiling"});
        // The only wit targets allowed are "W1", "W2" and "W3".
        for (const std::string& target : p.witTargets)
            if (target != "W1" && target != "W2" && target != "W3")
                return std::unexpected(LoadError{LoadError::Kind::badRow, at, p.id + " targets a forbidden wit rule"});
        if (!p.witAllowed && !p.witTargets.empty())
            return std::unexpected(LoadError{LoadError::Kind::badRow, at, p.id + " is wit-free but names wit targets"});
        // A repeated id reports row 0 together with the id. The row's own rules are checked before
        // its id.
        if (!seen.insert(p.id).second) return std::unexpected(LoadError{LoadError::Kind::duplicateId, 0, p.id});
    }
    return personas;
}

std::expected<std::map<std::string, std::map<std::string, IvuCast>>, LoadError> shippedCasting(std::string_view text) {
    auto personas = load(text);
    if (!personas) return std::unexpected(personas.error());
    std::map<std::string, std::map<std::string, IvuCast>> casting;
    for (const IvuPersona& p : *personas) casting[p.id] = p.casting;
    return casting;
}

std::string defaultIdFor(const std::optional<std::string>& bundleId, const std::optional<std::string>& executable) {
    // A known bundle id decides on its own, even when the executable would match.
    if (bundleId) return std::string(*bundleId == qevPipelineBundleId ? freshId : defaultId);
    if (executable)
        return std::string(qevkit::UnicodeText::lowercased(*executable) == "qevpipeline" ? freshId : defaultId);
    return std::string(defaultId);
}

IvuPersona resolve(const std::optional<std::string>& personaId, std::string_view defaultPersonaId,
                   std::string_view text) {
    // A table that fails to load is treated as empty, so the search below finds nothing and the
    // fallback persona is returned.
    const std::vector<IvuPersona> personas = load(text).value_or(std::vector<IvuPersona>{});
    const std::string wanted = personaId ? *personaId : std::string(defaultPersonaId);
    // Search order is the wanted id, then the given default, then "ivu". For example, a missing
    // "x" with a present default "fresh" resolves to "fresh".
    for (std::string_view id : {std::string_view(wanted), defaultPersonaId, defaultId})
        for (const IvuPersona& p : personas)
            if (p.id == id) return p;
    return IvuPersona::withId(wanted);
}

std::vector<IvuPersona> panelPersonas(std::string_view text) {
    auto personas = load(text);
    // When the table fails to load, the panel still lists one persona, "ivu", with every rule at
    // its default.
    if (!personas) return {IvuPersona::withId(std::string(defaultId))};
    return *personas;
}

}  // namespace ivukit::IvuPersonaDefaults
