#pragma once
#include <cstddef>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/files/unique_fd.h"
#include "qevkit/vault/manifest/vault_manifest.h"

namespace qevkit {

// The vault code's only way into its folder. The root is opened once, every
// note path is resolved to an open folder plus a leaf name, and no link a
// user could have made is ever followed: folders are opened one component
// at a time with O_NOFOLLOW | O_DIRECTORY (missing ones made 0700), entries
// are stat'ed without following, files are written 0600 through a synced
// temporary file renamed over the name, reads are capped at 16 MiB.
// Nothing here deletes a file. One instance per compile or lint pass; not
// for two threads at once.
class VaultDisk {
public:
    static constexpr std::size_t kReadCap = 16 * 1024 * 1024;

    // The path that could not be opened (the root or a folder below it) and the error number.
    struct Failure {
        std::string path;
        int error = 0;
        bool operator==(const Failure&) const = default;
    };

    struct ManifestRead {
        struct Absent {
            bool operator==(const Absent&) const = default;
        };
        struct Unreadable {
            std::string reason;
            bool operator==(const Unreadable&) const = default;
        };
        std::variant<VaultManifest, Unreadable, Absent> value;
        const VaultManifest* manifest() const { return std::get_if<VaultManifest>(&value); }
        bool operator==(const ManifestRead&) const = default;
    };

    // Opens the root, making it and its missing parents 0700; an existing
    // root is set to 0700.
    static std::expected<std::unique_ptr<VaultDisk>, Failure> open(const std::string& root);

    struct Place {
        int fd;
        std::string name;
    };
    // The folder of a vault-relative path (made when missing) and its leaf.
    std::expected<Place, Failure> folder(std::string_view path);
    // "<type>:<size>:<sec>.<nsec>:<inode>" of the entry, links not followed.
    std::optional<std::string> stamp(std::string_view path);
    // Something other than a regular file stands at the path (or its folder
    // cannot be reached).
    bool isLinkOrSpecial(std::string_view path);
    // The note's bytes, capped; never through a link.
    QevSafeRead::Outcome read(std::string_view path);
    // Replaces the note atomically, mode 0600.
    OnboardingFileIO::Result<void> write(std::string_view path, std::string_view bytes);
    // The same, only while the note still holds `read` (none: while there is
    // still no file), compared just before the rename: a note an editor saved
    // since it was read is kept. False when it was kept.
    OnboardingFileIO::Result<bool> writeIfUnchanged(std::string_view path, std::string_view bytes,
                                                    const std::optional<std::string>& read);

    ManifestRead loadManifest();
    OnboardingFileIO::Result<void> saveManifest(const VaultManifest& manifest);

    // Every Markdown note below the root, sorted; hidden entries and links
    // skipped, at most seven folders deep.
    std::vector<std::string> allNotes() const;

    int rootFd() const { return root_.get(); }
    // The system's text for an error number.
    static std::string errorText(int error);

private:
    explicit VaultDisk(UniqueFd root) : root_(std::move(root)) {}
    UniqueFd root_;
    std::map<std::string, UniqueFd> folders_;
};

}  // namespace qevkit
