#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qevkit {

// What the compiler keeps beside the notes (".vault-manifest.json"): per note
// the digests of what it rendered, of the bytes on disk and of its own
// block, whether the note now belongs to the user, and a file stamp; the
// source key of the last compile that refused nothing; and which note each
// project root was given.
struct VaultManifest {
    static constexpr std::string_view fileName = ".vault-manifest.json";
    static constexpr std::string_view currentSchema = "ivu.vault/1";

    struct Entry {
        std::string rendered;
        std::string file;
        std::string ivuBlock;
        bool userOwned = false;
        std::string stamp;
        bool operator==(const Entry&) const = default;
    };

    std::string schema = std::string(currentSchema);
    std::optional<std::string> sourceKey;
    std::map<std::string, Entry> notes;
    std::optional<std::map<std::string, std::string>> projectNotes;

    bool operator==(const VaultManifest&) const = default;

    // The days that have a daily note ("daily/<yyyy-MM-dd>.md").
    std::vector<std::string> days() const;

    // Pretty-printed JSON, keys sorted.
    std::string encoded() const;
    // None for anything but a well-formed manifest of this schema.
    static std::optional<VaultManifest> decoded(std::string_view bytes);
};

}  // namespace qevkit
