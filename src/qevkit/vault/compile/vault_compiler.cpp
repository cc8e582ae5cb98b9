/*
 * Compiles a vault input into notes on disk and tracks each note in a manifest of hashes and file
 * stamps. compile refuses a forbidden root, opens the folder and loads the manifest. It then takes
 * a fast path when the source key and every recorded stamp still match. Otherwise it renders every
 * note and lets ownership decide per note whether to write, adopt, or merge below a marker line.
 * It records refusals instead of failing, updates the stamps of notes no longer rendered, and
 * saves the manifest.
 */
#include "qevkit/vault/compile/vault_compiler.h"

#include <cerrno>
#include <cstdlib>
#include <set>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/log.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/vault/text/vault_text.h"

namespace qevkit {

std::string VaultCompileError::description() const {
    const L10n& l10n = L10n::shared();
    if (const auto* refused = std::get_if<RootRefused>(&value))
        return l10n.t("qev.vault.error.rootRefused", {{"path", refused->path}, {"reason", refused->reason}});
    return l10n.t("qev.vault.error.manifestNotSaved", {{"reason", std::get<ManifestNotSaved>(value).reason}});
}

std::string VaultCompiler::defaultRoot(std::string_view supportFolder) { return std::string(supportFolder) + "/vault"; }

namespace {

const Log& vaultLog() {
    static const Log log = Log::application("vault");
    return log;
}

// The path made standard with its links resolved as far as it exists; the
// rest is appended as written.
std::string vaultResolved(const std::string& path) {
    // Example: if /a exists and /a/b/c does not, realpath fails on /a/b/c and /a/b and succeeds on
    // /a. The result is the real /a followed by "/b/c".
    std::string standard = LexicalPath::standardize(LexicalPath::absolute(path));
    std::string existing = standard;
    std::string rest;
    while (true) {
        if (char* real = ::realpath(existing.c_str(), nullptr)) {
            std::string out(real);
            std::free(real);
            return rest.empty() ? out : LexicalPath::standardize(out + "/" + rest);
        }
        // Nothing along the path exists, up to the root, so the lexically standard path is used as
        // it is.
        if (existing == "/" || existing.empty()) return standard;
        const std::string leaf = LexicalPath::lastComponent(existing);
        rest = rest.empty() ? leaf : leaf + "/" + rest;
        existing = LexicalPath::parentFolder(existing);
    }
}

}  // namespace

std::optional<std::string> VaultCompiler::productionRootRefusal(const std::string& root, const std::string& refused) {
    const std::string p = vaultResolved(refused);
    const std::string q = vaultResolved(root);
    // "/" is special-cased because "//" would prefix nothing. With p "/vault", the root
    // "/vault-old" is allowed while "/vault/x" is refused.
    if (q == p || q.starts_with(p == "/" ? p : p + "/")) return VaultDisk::errorText(EPERM);
    return std::nullopt;
}

VaultCompiler::Plan VaultCompiler::ownership(const VaultNote& note, const std::string& rendered,
                                             const std::optional<VaultManifest::Entry>& entry,
                                             const std::optional<std::string>& existing, const std::string& marker) {
    const std::string& d = rendered;
    // No file yet: the rendered text is written and the note belongs to the compiler.
    if (!existing) return {Plan::Kind::write, note.text, d, false};
    // The file already holds exactly the rendered text, so nothing is written. Ownership stays as
    // recorded, and is the compiler's for an untracked file.
    if (*existing == note.text) return {Plan::Kind::adopt, {}, {}, entry ? entry->userOwned : false};
    const std::string h = VaultText::sha256(*existing);
    bool merge = false;
    // Four cases merge: an untracked file with other text, a user-owned note whose rendering
    // changed, and a compiler file edited since its write whose rendering also changed. A compiler
    // file untouched since its last write is overwritten. An edited file whose rendering is
    // unchanged is adopted as the user's.
    if (!entry) {
        merge = true;
    } else if (entry->userOwned) {
        if (entry->rendered == d) return {Plan::Kind::adopt, {}, {}, true};
        merge = true;
    } else if (h == entry->file) {
        return {Plan::Kind::write, note.text, d, false};
    } else if (entry->rendered == d) {
        return {Plan::Kind::adopt, {}, {}, true};
    } else {
        merge = true;
    }
    (void)merge;
    // The user's text is passed through repairedUtf8 before the compiler's block is appended to
    // it.
    const std::string u = repairedUtf8(*existing);
    const std::string block = marker + "\n" + note.text;
    std::string kept;
    bool replaced = false;
    // The old block below the last marker is replaced only when its hash equals the recorded one.
    // A block the user edited stays, and a fresh block is appended after it.
    if (entry) {
        if (const auto at = VaultText::lastMarker(u);
            at && VaultText::sha256(std::string_view(u).substr(*at)) == entry->ivuBlock) {
            kept = u.substr(0, *at);
            replaced = true;
        }
    }
    // Example: "notes\n" becomes "notes\n\n" followed by the block, and "notes" becomes the same.
    // Either way one blank line precedes the marker.
    if (!replaced) kept = u + (u.ends_with('\n') ? "\n" : "\n\n");
    // The hash of the marker plus the block is kept as ivuBlock, so the next compile can find and
    // replace exactly this block.
    return {Plan::Kind::write, kept + block, VaultText::sha256(block), true};
}

std::expected<VaultCompileResult, VaultCompileError> VaultCompiler::compile(const VaultInput& input) const {
    // The forbidden-root check runs before the folder is opened, so a refused root is never
    // touched.
    if (refusedRoot_)
        if (auto reason = productionRootRefusal(root_, *refusedRoot_))
            return std::unexpected(VaultCompileError{VaultCompileError::RootRefused{root_, *reason}});
    auto opened = VaultDisk::open(root_);
    if (!opened)
        return std::unexpected(
            VaultCompileError{VaultCompileError::RootRefused{root_, VaultDisk::errorText(opened.error().error)}});
    VaultDisk& disk = **opened;

    VaultManifest manifest;
    // An unreadable manifest rules out the fast path. The compile then starts from a default
    // manifest, and its save replaces the unreadable file.
    bool skipAllowed = true;
    {
        auto loaded = disk.loadManifest();
        if (auto* read = std::get_if<VaultManifest>(&loaded.value))
            manifest = std::move(*read);
        else if (std::holds_alternative<VaultDisk::ManifestRead::Unreadable>(loaded.value))
            skipAllowed = false;
    }
    const std::string key = input.sourceKey();
    VaultCompileResult result;

    // The fast path needs the same source key, no source that failed to stat, and an unchanged
    // stamp (type, size, mtime, inode) for every tracked note. Nothing is then rendered, read or
    // written.
    if (skipAllowed && !input.hasUnstatableSource() && manifest.sourceKey == key && !manifest.notes.empty()) {
        bool same = true;
        for (const auto& [path, entry] : manifest.notes) {
            const auto now = disk.stamp(path);
            if (!now || *now != entry.stamp) {
                same = false;
                break;
            }
        }
        if (same) {
            result.unchanged = static_cast<std::int64_t>(manifest.notes.size());
            result.fastPath = true;
            return result;
        }
    }

    const VaultWords words = input.words();
    // Paths already reserved in the manifest are passed in so each project keeps its note path.
    // New assignments are merged over them, and the paths of projects no longer present stay
    // reserved.
    const VaultRenderer::Paths reserved = manifest.projectNotes.value_or(VaultRenderer::Paths{});
    const VaultRenderer::Paths paths = VaultRenderer::projectPaths(input.projects, reserved, words);
    const std::vector<VaultNote> notes = VaultRenderer::render(input, manifest.days(), paths);
    VaultRenderer::Paths projectNotes = reserved;
    for (const auto& [root, path] : paths) projectNotes[root] = path;
    const std::string marker = VaultText::marker(words);

    const auto refuse = [&](const std::string& note, std::string reason) {
        result.refused.push_back({note, std::move(reason)});
    };
    const auto refusalOf = [&](const QevSafeRead::Outcome& outcome) -> std::optional<std::string> {
        using Kind = QevSafeRead::Outcome::Kind;
        switch (outcome.kind) {
            case Kind::notARegularFile: return words.t("qev.vault.refused.linkOrSpecial");
            case Kind::tooLarge: return words.t("qev.vault.refused.tooLarge");
            case Kind::unreadable: return VaultDisk::errorText(outcome.error);
            default: return std::nullopt;
        }
    };

    std::set<std::string> rendered;
    for (const VaultNote& note : notes) {
        rendered.insert(note.path);
        const std::string d = VaultText::sha256(note.text);
        const auto found = manifest.notes.find(note.path);
        const std::optional<VaultManifest::Entry> entry =
            found == manifest.notes.end() ? std::nullopt : std::optional(found->second);
        // A link or non-regular file at the note's path, or a folder along it that cannot be
        // walked, is refused before anything is read.
        if (disk.isLinkOrSpecial(note.path)) {
            refuse(note.path, words.t("qev.vault.refused.linkOrSpecial"));
            continue;
        }
        // When both the rendering hash and the stamp match the manifest, the file is neither read
        // nor written.
        if (entry && entry->rendered == d && disk.stamp(note.path) == std::optional(entry->stamp)) {
            ++result.unchanged;
            continue;
        }
        // The folder was already walked and cached above. A failure here is reported as
        // not-a-folder whatever the cause.
        if (!disk.folder(note.path)) {
            refuse(note.path, VaultDisk::errorText(ENOTDIR));
            continue;
        }
        const QevSafeRead::Outcome outcome = disk.read(note.path);
        if (auto reason = refusalOf(outcome)) {
            refuse(note.path, std::move(*reason));
            continue;
        }
        // Absent, notARegularFile, tooLarge and unreadable are the outcomes other than data. Every
        // one except absent was refused above, so an empty existing means an absent file, which
        // ownership writes fresh.
        std::optional<std::string> existing;
        std::string h;
        if (outcome.isData()) {
            h = VaultText::sha256(outcome.bytes);
            existing = outcome.bytes;
        }
        const Plan plan = ownership(note, d, entry, existing, marker);
        VaultManifest::Entry next;
        if (plan.kind == Plan::Kind::write) {
            if (beforeReplace_) beforeReplace_(note.path);
            // The file is compared again with what was read, or with its absence, before it is
            // replaced. A false result means someone saved it meanwhile.
            const auto written = disk.writeIfUnchanged(note.path, plan.bytes, existing);
            if (!written) {
                const std::string reason = VaultDisk::errorText(written.error().error);
                vaultLog().error("not written: " + note.path + ": " + reason);
                refuse(note.path, reason);
                continue;
            }
            // Saved by someone else since it was read: theirs stands, and
            // with no source key saved the next compile reads it again.
            if (!*written) {
                vaultLog().info("changed while it was written, left for the next compile: " + note.path);
                refuse(note.path, words.t("qev.vault.refused.changedMeanwhile"));
                continue;
            }
            // The entry stores the rendering hash, the written file's hash, the block hash, the
            // ownership and the stamp after writing. A failed stat stores VaultProject::unstatable
            // as the stamp.
            next = {d, VaultText::sha256(plan.bytes), plan.ivuBlock, plan.userOwned,
                    disk.stamp(note.path).value_or(std::string(VaultProject::unstatable))};
            result.written.push_back(note.path);
            if (plan.userOwned) result.keptForThePerson.push_back(note.path);
        } else {
            // Adopted: the file hash is the one just read. The block hash carries over, or is the
            // rendering hash for an untracked note.
            next = {d, h, entry ? entry->ivuBlock : d, plan.userOwned,
                    disk.stamp(note.path).value_or(std::string(VaultProject::unstatable))};
            if (plan.userOwned)
                result.keptForThePerson.push_back(note.path);
            else
                ++result.unchanged;
        }
        manifest.notes[note.path] = std::move(next);
    }

    // Notes no longer rendered are never deleted. Their entries stay so later edits are noticed,
    // and an entry is dropped only when the file can no longer be stat'ed.
    for (auto it = manifest.notes.begin(); it != manifest.notes.end();) {
        if (rendered.contains(it->first)) {
            ++it;
            continue;
        }
        VaultManifest::Entry& entry = it->second;
        const auto now = disk.stamp(it->first);
        if (!now) {
            it = manifest.notes.erase(it);
            continue;
        }
        // A changed stamp with a changed hash marks the note as the user's. The new stamp is
        // stored either way, so an unchanged file is not read again.
        if (*now != entry.stamp) {
            const QevSafeRead::Outcome outcome = disk.read(it->first);
            if (outcome.isData()) {
                const std::string h = VaultText::sha256(outcome.bytes);
                if (h != entry.file) {
                    entry.file = h;
                    entry.userOwned = true;
                }
            }
            entry.stamp = *now;
        }
        ++it;
    }

    manifest.schema = std::string(VaultManifest::currentSchema);
    // Example: one refusal among ten notes saves no key, so the next compile skips the fast path
    // and retries the refused note.
    manifest.sourceKey = result.refused.empty() ? std::optional(key) : std::nullopt;
    manifest.projectNotes = std::move(projectNotes);
    // A failed save ends the compile with an error, although notes written above stay on disk.
    if (auto saved = disk.saveManifest(manifest); !saved)
        return std::unexpected(
            VaultCompileError{VaultCompileError::ManifestNotSaved{VaultDisk::errorText(saved.error().error)}});
    return result;
}

}  // namespace qevkit
