/*
 * Writes the bylaw's marker block into each install target and measures how current each target's
 * file is. `install` composes the effective body and hash from the document and resolves the
 * target path through the user's home links. It then either writes the file whole (the mirror, and
 * the cursorRulesHome and grokInstructionsHome files when no crew block goes with them) or
 * rewrites it through PersonAgentFile, so the user's other text in that file survives. `status`
 * reads the same paths back and compares the hash a file names, or the hash of its whole text,
 * with the document's.
 */
#include "qevkit/bylaw/install/bylaw_install.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "qevkit/foundation/core/user_folder_link.h"
#include "qevkit/foundation/core/utf8_valid.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/live/rulefiles/person_agent_file.h"

namespace qevkit {

namespace {

// Takes the part before the last slash: "/a/b/f.md" gives "/a/b", while "/f.md" (slash at index 0)
// and a bare "f.md" both give "/".
std::string installParentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The agents' own files are rewritten through the shared-file rule: links,
// pipes, large and non-text files are refused and left as they are.
std::expected<void, std::string> installRewriteUserFile(const std::string& path, const std::string& home,
                                                        const PersonAgentFile::Transform& transform) {
    // The rewrite's typed error becomes readable text here, so every branch of `install` returns a
    // plain string reason.
    auto done = PersonAgentFile::rewrite(path, home, transform);
    if (!done) return std::unexpected(PersonAgentFile::describe(done.error()));
    return {};
}

// A file of ours written whole: the mirror privately in the support folder,
// the Cursor and Grok files below the home; links refused on the way.
std::expected<void, std::string> installWriteOwnFile(BylawInstallTarget target, const std::string& content,
                                                     const std::string& path, const std::string& below) {
    // Only the mirror goes through writePrivately; the other whole-file targets go through the
    // atomic writer, which is given `below` as the folder its walk starts from.
    const auto written = target == BylawInstallTarget::vlMirror
                             ? OnboardingFileIO::writePrivately(content, path)
                             : AtomicFileWriter::writeAtomically(content, path, below);
    if (!written) return std::unexpected(PrivateWriteReason::of(written.error()));
    return {};
}

}  // namespace

std::optional<std::string> BylawCrew::blockFor(const BylawDocument& doc) const {
    if (!doc.includeCrew) return std::nullopt;
    // When the document turns the crew off, no block is built at all; otherwise the seats, wording
    // and assistant name go to the builder and its block text is returned as it comes.
    return CrewBylawBlock::build(seats, wording, assistant).blockText();
}

namespace BylawService {

// Example: failures at "/x" for "denied" and "/y" for "too large" give "/x — denied; /y — too
// large"; with no failures the result is empty.
std::string InstallFailure::description() const {
    std::string out;
    for (const FailedTarget& f : failed) {
        if (!out.empty()) out += "; ";
        out += f.path + " \u2014 " + f.reason;
    }
    return out;
}

bool agentPresent(BylawInstallTarget target, const BylawPlaces& places) {
    const std::optional<std::string> folder = places.agentFolder(target);
    // A target with no agent folder of its own counts as present, so only targets that have one
    // can be skipped as absent.
    if (!folder) return true;
    std::error_code ec;
    // The error_code overload keeps an unreadable folder from throwing; exists then reports false
    // and the target counts as absent.
    return std::filesystem::exists(*folder, ec);
}

std::expected<std::string, std::string> install(const BylawDocument& doc, BylawInstallTarget target,
                                                const BylawPlaces& places, const BylawCrew& crew) {
    const std::string path = places.resolvedPath(target);
    // The body and hash are composed once and used both by the whole-file block and by the merge
    // inside the transform, so every branch writes the hash that `status` later looks for.
    const EffectiveCompose compose = composeEffective(doc);
    const std::string block = markerBlock(compose.body, doc.version, compose.effectiveHash);
    const std::optional<std::string> crewBlock =
        target == BylawInstallTarget::vlMirror ? std::nullopt : crew.blockFor(doc);

    // The agents' folders in the home may be the user's links (a dotfile
    // manager's): such a link is followed, and the walks start below it.
    const auto place = UserFolderLink::inHome(path, places.home, ::geteuid());
    // A link refused by the home walk stops every target except the mirror before anything is
    // written; the mirror is written at `path` with the home as its base, not at place.path.
    if (target != BylawInstallTarget::vlMirror && place.refused)
        return std::unexpected(PersonAgentFile::linkRefusal(place.refusedLink, *place.refused));

    switch (target) {
        case BylawInstallTarget::vlMirror: {
            // The mirror's content is the bare block plus a trailing newline, replacing whatever
            // was there.
            if (auto done = installWriteOwnFile(target, block + "\n", path, places.home); !done)
                return std::unexpected(done.error());
            return path;
        }
        case BylawInstallTarget::claudeGlobal:
        case BylawInstallTarget::agentsMdHome: {
            // The agent's folder is made (links below the home refused, but
            // for the agent's own folder when the user linked it); the file
            // itself only ever through the shared-file rewrite.
            auto folder = OnboardingFileIO::openFolder(installParentFolder(place.path), place.below, true);
            // If the parent folder cannot be opened or made, nothing is read or written and that
            // reason is returned.
            if (!folder) return std::unexpected(PrivateWriteReason::of(folder.error()));
            // The transform receives the file's current text and captures locals by reference,
            // which holds because rewrite calls it before `install` returns. The bylaw block is
            // merged in first, then the crew block is placed into the merged text.
            auto transform = [&](const std::string& current) -> std::optional<std::string> {
                std::string merged = mergeMarkerBlock(current, compose.body, doc.version, compose.effectiveHash);
                if (auto withCrew = CrewBylawBlock::placed(crewBlock, merged)) return *withCrew;
                return merged;  // crew markers unbalanced: that region stays as it was
            };
            if (auto done = installRewriteUserFile(place.path, place.below, transform); !done)
                return std::unexpected(done.error());
            return path;
        }
        case BylawInstallTarget::cursorRulesHome:
        case BylawInstallTarget::grokInstructionsHome: {
            // These files are rebuilt from scratch on each install rather than merged; the
            // cursorRulesHome file gets the front matter ahead of the block.
            std::string content = target == BylawInstallTarget::cursorRulesHome
                                      ? std::string(cursorFrontMatter()) + block + "\n"
                                      : block + "\n";
            if (!crewBlock) {
                if (auto done = installWriteOwnFile(target, content, place.path, place.below); !done)
                    return std::unexpected(done.error());
                return path;
            }
            // With the user's crew in it the file is theirs too: the
            // shared-file rule decides whether it may be replaced.
            if (auto withCrew = CrewBylawBlock::placed(crewBlock, content)) content = std::move(*withCrew);
            auto folder = OnboardingFileIO::openFolder(installParentFolder(place.path), place.below, true);
            if (!folder) return std::unexpected(PrivateWriteReason::of(folder.error()));
            // The existing text is ignored: going through the rewrite only lets PersonAgentFile's
            // checks decide whether the whole file may be replaced.
            auto transform = [&content](const std::string&) -> std::optional<std::string> { return content; };
            if (auto done = installRewriteUserFile(place.path, place.below, transform); !done)
                return std::unexpected(done.error());
            return path;
        }
    }
    // Reached only for a target value outside the listed cases.
    return std::unexpected(std::string("unknown target"));
}

std::vector<BylawInstallStatus> status(const BylawDocument& doc, const BylawPlaces& places, const BylawCrew* crew) {
    std::vector<BylawInstallStatus> out;
    const EffectiveCompose compose = composeEffective(doc);
    const std::string deviceBodyHash = hash(doc.bodyMarkdown);
    // One entry per target in kAllBylawInstallTargets order. The checks run disabled first, then
    // agent absence, then the file read, so a disabled or absent target is never read.
    for (BylawInstallTarget target : kAllBylawInstallTargets) {
        BylawInstallStatus s;
        s.target = target;
        s.path = places.resolvedPath(target);
        if (!doc.isEnabled(target)) {
            s.skipped = true;
            s.note = "disabled in Bylaw settings";
        } else if (!agentPresent(target, places)) {
            s.skipped = true;
            s.note = "agent root not installed on this computer";
        } else {
            // The read resolves home links the same way `install` does and is capped at
            // PersonAgentFile::kReadCap; a read that yields no data, or bytes that are not valid
            // UTF-8, counts as missing with `present` left false.
            const QevSafeRead::Outcome read = QevSafeRead::regularFileOutcome(
                UserFolderLink::inHome(s.path, places.home, ::geteuid()).path, PersonAgentFile::kReadCap);
            if (!read.isData() || !isValidUtf8(read.bytes)) {
                s.note = "missing";
            } else {
                const std::string& text = read.bytes;
                s.present = true;
                // The whole text is hashed only when it names no hash.
                const std::optional<std::string> named = extractHash(text);
                const std::string recorded = named ? *named : hash(text);
                // Current when the effective hash is the one recorded or appears anywhere in the
                // text, or the same holds for the hash of the raw body markdown. Example: a block
                // naming the effective hash passes the first test, while a file naming no hash
                // passes only if the hash of its whole text equals one of the two, or its text
                // contains one of them.
                const bool current = recorded == compose.effectiveHash ||
                                     text.find(compose.effectiveHash) != std::string::npos ||
                                     recorded == deviceBodyHash || text.find(deviceBodyHash) != std::string::npos;
                if (!current) {
                    s.note = "hash drift";
                } else if (target == BylawInstallTarget::vlMirror || !crew) {
                    s.matchesHash = true;
                    s.note = "ok";
                } else {
                    // Placing the crew's current block into the file must give back the file
                    // unchanged. Any difference is reported as crew drift, and nullopt means the
                    // crew markers in the file are unbalanced.
                    const std::optional<std::string> placedText = CrewBylawBlock::placed(crew->blockFor(doc), text);
                    if (!placedText) {
                        s.note = "crew markers unbalanced";
                    } else if (*placedText != text) {
                        s.note = "crew drift";
                    } else {
                        s.matchesHash = true;
                        s.note = "ok";
                    }
                }
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace BylawService

}  // namespace qevkit
