/*
 * Serialises the scratchpad's one setting and cleans scratchpad text into its stored form.
 * normalize composes the text, turns every line end into a line feed, then walks it by
 * user-visible character. On that walk it drops characters holding a control byte and stops at the
 * first character that would break either cap, and only then trims.
 */
#include "qevkit/history/scratchpad/scratchpad_model.h"

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/history/records/user_characters.h"

namespace qevkit::history {

std::string KestruneScratchpadConfig::json() const {
    return std::string("{\"auto_copy_enabled\":") + (autoCopyEnabled ? "true" : "false") +
           ",\"version\":" + std::to_string(version) + "}";
}

std::optional<KestruneScratchpadConfig> KestruneScratchpadConfig::fromJson(std::string_view text) {
    const nlohmann::json root = BoundedJson::parse(text);
    if (!root.is_object()) return std::nullopt;
    const auto version = JsonMembers::integer(root, "version");
    // Without a version of exactly 1 the whole config is rejected.
    if (!version || *version != 1) return std::nullopt;
    KestruneScratchpadConfig config;
    const auto it = root.find("auto_copy_enabled");
    // A null value reads as absent and leaves the default off; any non-boolean, such as the string
    // "true", rejects the config.
    if (it != root.end() && !it->is_null()) {
        if (!it->is_boolean()) return std::nullopt;
        config.autoCopyEnabled = it->get<bool>();
    }
    return config;
}

namespace {

bool holdsDroppedControl(std::string_view character) {
    // Tab (0x09) and line feed (0x0A) pass, and bytes of multi-byte UTF-8 are 0x80 or above so
    // never match; one matching byte drops the whole cluster.
    for (unsigned char c : character)
        if ((c <= 0x08) || (c >= 0x0B && c <= 0x1F) || c == 0x7F) return true;
    return false;
}

std::string lineFeedsOnly(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Example: "a\r\nb\rc" becomes "a\nb\nc".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string KestruneScratchpadPayload::normalize(std::string_view text) {
    const std::string composed = lineFeedsOnly(UnicodeText::nfc(text));
    std::string kept;
    kept.reserve(std::min(composed.size(), kByteCap));
    std::size_t characters = 0;
    UserCharacters::forEach(composed, [&](std::string_view character) {
        if (holdsDroppedControl(character)) return true;
        // Dropped characters count toward neither cap. Example: 6-byte clusters stop after 2730 of
        // them (16380 bytes), since the next would reach 16386.
        if (characters >= kCharacterCap) return false;
        if (kept.size() + character.size() > kByteCap) return false;
        kept.append(character);
        ++characters;
        return true;
    });
    // Trimming comes after the cut, so leading blanks use cap room and the result can hold fewer
    // characters than the caps allow.
    return std::string(UnicodeText::trimmed(kept));
}

}  // namespace qevkit::history
