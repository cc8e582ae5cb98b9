/*
 * Loads the voice map from voices.json and matches a requested locale to a mapped voice's
 * language. readVoiceMap reads at most 1 MiB, checks the document's shape, and keeps only entries
 * that have all three string members. Any failure is returned as text in `error` rather than
 * thrown.
 */
#include "voice_map.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"

namespace ivuvoiced {

bool MappedVoice::speaks(std::string_view locale) const {
    // Matching is case-sensitive. A voice with language "en-US" speaks "en" and "en-US", but not
    // "en-U" or "en-us".
    if (locale.empty()) return false;
    if (language == locale) return true;
    // The hyphen check stops a prefix from matching inside a subtag.
    return language.size() > locale.size() && language.starts_with(locale) && language[locale.size()] == '-';
}

VoiceMap readVoiceMap(const std::string& path) {
    VoiceMap map;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        map.error = "voices.json could not be opened";
        return map;
    }
    constexpr std::size_t kMaxBytes = 1 << 20;
    std::string bytes;
    bytes.reserve(16384);
    char buffer[8192];
    // The final, partial read sets failbit but still leaves bytes in gcount, which is why gcount
    // keeps the loop going for them.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        // The check runs after each 8 KiB append, so reading stops soon after 1 MiB is passed.
        if (bytes.size() > kMaxBytes) {
            map.error = "voices.json is too large";
            return map;
        }
    }
    const nlohmann::json doc = qevkit::BoundedJson::parse(bytes);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("voices") || !doc["voices"].is_object()) {
        map.error = "voices.json is not a voice map";
        return map;
    }
    for (const auto& [id, entry] : doc["voices"].items()) {
        if (!entry.is_object()) continue;
        const auto text = [&entry](const char* key) -> std::optional<std::string> {
            const auto it = entry.find(key);
            if (it == entry.end() || !it->is_string()) return std::nullopt;
            return it->get<std::string>();
        };
        const auto language = text("language"), espeak = text("espeak"), variant = text("variant");
        // An entry missing any member is skipped silently. An empty "voices" object gives an empty
        // map with no error.
        if (!language || !espeak || !variant) continue;
        map.voices.emplace(id, MappedVoice{*language, *espeak, *variant});
    }
    return map;
}

}  // namespace ivuvoiced
