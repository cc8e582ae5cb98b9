#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qevkit/vault/disk/vault_disk.h"
#include "qevkit/vault/manifest/vault_manifest.h"
#include "qevkit/vault/model/vault_input.h"
#include "qevkit/vault/render/vault_renderer.h"

namespace qevkit {

// What one compile did.
struct VaultCompileResult {
    struct Refusal {
        std::string note;
        std::string reason;
        bool operator==(const Refusal&) const = default;
    };
    std::vector<std::string> written;           // in render order, merged notes included
    std::int64_t unchanged = 0;                 // left alone, or adopted as the compiler's
    std::vector<std::string> keptForThePerson;  // the user's notes merged or adopted
    std::vector<Refusal> refused;
    bool fastPath = false;  // nothing changed: nothing rendered, read or written
    bool operator==(const VaultCompileResult&) const = default;
};

// The two errors that end a compile.
struct VaultCompileError {
    struct RootRefused {
        std::string path;
        std::string reason;
        bool operator==(const RootRefused&) const = default;
    };
    struct ManifestNotSaved {
        std::string reason;
        bool operator==(const ManifestNotSaved&) const = default;
    };
    std::variant<RootRefused, ManifestNotSaved> value;
    // In the shared service's active language.
    std::string description() const;
    bool operator==(const VaultCompileError&) const = default;
};

// Compiles one vault input into the vault folder at `root`. A note the user
// edited is never overwritten (their text stays above the marker line, the
// compiler's block goes below it, and a note saved by someone else between
// its read and its replace is kept and left for the next compile); a note
// no longer rendered is never deleted; nothing is written through a link or into anything but a
// regular file; a compile whose sources did not change writes nothing.
// Blocking: call it off the GUI thread.
class VaultCompiler {
public:
    static constexpr std::string_view version = "vault-compiler/2";

    // `refusedRoot`, when given, is a folder this compiler must never write
    // into, nor below (tests pass the application's own vault).
    explicit VaultCompiler(std::string root, std::optional<std::string> refusedRoot = std::nullopt)
        : root_(std::move(root)), refusedRoot_(std::move(refusedRoot)) {}

    // "<support folder>/vault".
    static std::string defaultRoot(std::string_view supportFolder);
    // Why `root` may not be used when `refused` is the forbidden folder:
    // equal to it or inside it (links and dot components resolved).
    static std::optional<std::string> productionRootRefusal(const std::string& root, const std::string& refused);

    std::expected<VaultCompileResult, VaultCompileError> compile(const VaultInput& input) const;
    const std::string& root() const { return root_; }
    // Called between reading a note and replacing it (tests save an edit
    // there, as a notes editor could).
    void setBeforeReplace(std::function<void(const std::string& note)> hook) { beforeReplace_ = std::move(hook); }

    // The plan for a note whose file could be read (exposed for tests).
    struct Plan {
        enum class Kind { adopt, write };
        Kind kind = Kind::adopt;
        std::string bytes;
        std::string ivuBlock;
        bool userOwned = false;
        bool operator==(const Plan&) const = default;
    };
    static Plan ownership(const VaultNote& note, const std::string& rendered,
                          const std::optional<VaultManifest::Entry>& entry, const std::optional<std::string>& existing,
                          const std::string& marker);

private:
    std::string root_;
    std::optional<std::string> refusedRoot_;
    std::function<void(const std::string&)> beforeReplace_;
};

}  // namespace qevkit
