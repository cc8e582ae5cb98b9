/*
 * Converts the manifest to and from JSON and derives the daily-note days from its note paths.
 * encoded writes every field with sorted keys and leaves out sourceKey and projectNotes when they
 * are absent. decoded accepts only that shape under the current schema and rejects the whole
 * manifest on any malformed part.
 */
#include "qevkit/vault/manifest/vault_manifest.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

// A path counts as a day when it is "daily/" + middle + ".md", the middle is exactly ten
// characters, and its first code point is a Unicode number. Ill-formed UTF-8 yields a negative
// code point and the path is skipped. The other nine characters are not checked. Days come out in
// the map's path order.
std::vector<std::string> VaultManifest::days() const {
    std::vector<std::string> out;
    for (const auto& [path, entry] : notes) {
        if (!path.starts_with("daily/") || !path.ends_with(".md") || path.size() < 9) continue;
        const std::string middle = path.substr(6, path.size() - 9);
        if (middle.empty() || UnicodeText::characterCount(middle) != 10) continue;
        int32_t i = 0;
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const uint8_t*>(middle.data()), i, static_cast<int32_t>(middle.size()), c);
        if (c < 0) continue;
        const int8_t type = u_charType(c);
        if (type != U_DECIMAL_DIGIT_NUMBER && type != U_LETTER_NUMBER && type != U_OTHER_NUMBER) continue;
        out.push_back(middle);
    }
    return out;
}

std::string VaultManifest::encoded() const {
    nlohmann::json root = nlohmann::json::object();
    nlohmann::json entries = nlohmann::json::object();
    for (const auto& [path, entry] : notes)
        entries[path] = {{"file", entry.file},
                         {"ivuBlock", entry.ivuBlock},
                         {"rendered", entry.rendered},
                         {"stamp", entry.stamp},
                         {"userOwned", entry.userOwned}};
    root["notes"] = std::move(entries);
    if (projectNotes) root["projectNotes"] = *projectNotes;
    root["schema"] = schema;
    if (sourceKey) root["sourceKey"] = *sourceKey;
    // Indents by two spaces and writes non-ASCII as is. Invalid UTF-8 is replaced with U+FFFD
    // instead of throwing, and a final newline ends the text.
    return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Extra keys are ignored. A note that lacks file, ivuBlock, rendered or stamp as strings, or
// userOwned as a boolean, rejects the whole manifest.
std::optional<VaultManifest> VaultManifest::decoded(std::string_view bytes) {
    const nlohmann::json root = BoundedJson::parse(bytes);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    const auto schemaField = root.find("schema");
    const auto notesField = root.find("notes");
    if (schemaField == root.end() || !schemaField->is_string() || *schemaField != currentSchema) return std::nullopt;
    if (notesField == root.end() || !notesField->is_object()) return std::nullopt;
    VaultManifest manifest;
    for (const auto& [path, value] : notesField->items()) {
        if (!value.is_object()) return std::nullopt;
        Entry entry;
        for (const char* key : {"file", "ivuBlock", "rendered", "stamp"}) {
            const auto field = value.find(key);
            if (field == value.end() || !field->is_string()) return std::nullopt;
        }
        const auto owned = value.find("userOwned");
        if (owned == value.end() || !owned->is_boolean()) return std::nullopt;
        entry.file = value["file"].get<std::string>();
        entry.ivuBlock = value["ivuBlock"].get<std::string>();
        entry.rendered = value["rendered"].get<std::string>();
        entry.stamp = value["stamp"].get<std::string>();
        entry.userOwned = owned->get<bool>();
        manifest.notes.emplace(path, std::move(entry));
    }
    // A null sourceKey or projectNotes reads the same as an absent one; any other non-string or
    // non-object value rejects the manifest.
    if (const auto key = root.find("sourceKey"); key != root.end() && !key->is_null()) {
        if (!key->is_string()) return std::nullopt;
        manifest.sourceKey = key->get<std::string>();
    }
    if (const auto map = root.find("projectNotes"); map != root.end() && !map->is_null()) {
        if (!map->is_object()) return std::nullopt;
        std::map<std::string, std::string> paths;
        for (const auto& [projectRoot, value] : map->items()) {
            if (!value.is_string()) return std::nullopt;
            paths.emplace(projectRoot, value.get<std::string>());
        }
        manifest.projectNotes = std::move(paths);
    }
    return manifest;
}

}  // namespace qevkit
