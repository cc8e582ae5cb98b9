/*
 * Writes directives below the lane-bus root. `issue` first makes and sweeps the
 * .autonomous/directives and .autonomous/state folders. For each directive, `issueOne` then
 * rewrites the directive file, writes a state record only when none exists, leaves an empty open
 * marker for the addressed session unless the record says acknowledged, and adds one dated copy to
 * the lane folder. Every check and write signals a refusal by throwing `DirectiveIssuerError`,
 * which `issue` turns into an unexpected outcome. Entry kinds come from `lstat`, so a link is seen
 * as itself. Name predicates tell `sweep` which leftover temporaries belong to the issuer.
 */
#include "qevkit/directives/issuer/directive_issuer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "qevkit/directives/record/directive_identity.h"
#include "qevkit/directives/record/directive_time.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit {

namespace {

// The one way helpers stop the issuer; `issue` catches it and returns the refusal.
[[noreturn]] void refuse(DirectiveRefusal::Kind kind, std::string text) {
    throw DirectiveIssuerError{DirectiveRefusal{kind, std::move(text)}};
}

enum class Entry { missing, folder, regular, other };

Entry entryAt(const std::string& path) {
    struct stat st {};
    // `lstat` reports a symbolic link as other, never as its target's kind, so links are refused
    // by the callers.
    if (::lstat(path.c_str(), &st) != 0) return Entry::missing;
    if (S_ISDIR(st.st_mode)) return Entry::folder;
    if (S_ISREG(st.st_mode)) return Entry::regular;
    return Entry::other;
}

// Names in a folder, without following a link at the folder itself; empty
// when it cannot be listed.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    // `O_DIRECTORY` fails on a non-folder and `O_NOFOLLOW` on a link, and both give an empty list.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return names;
    // On success `fdopendir` takes over the descriptor and `closedir` closes it; on failure it
    // stays open and is closed here.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "/a" gives "/" and "/a/b.md" gives "/a".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// With no slash, `npos + 1` wraps to 0 and the whole path is returned.
std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The names the issuer gives its files: "<id>.md" in directives/,
// "<id>.json" in state/, "<id>" for a marker, "<stamp>-qev-<id>.md" in a lane.
bool isDirectiveName(std::string_view name) {
    // For example, "vld-0123456789abcdef.md" passes, and an uppercase hex digit fails.
    return name.ends_with(".md") && DirectiveIssuer::isDirectiveId(name.substr(0, name.size() - 3));
}
bool isStateName(std::string_view name) {
    return name.ends_with(".json") && DirectiveIssuer::isDirectiveId(name.substr(0, name.size() - 5));
}
bool isMarkerName(std::string_view name) { return DirectiveIssuer::isDirectiveId(name); }
bool isLaneCopyName(std::string_view name) {
    constexpr std::string_view kTail = ".md", kBefore = "-qev-";
    constexpr std::size_t kIdSize = 20;
    // A lane copy must be longer than 28 characters ("-qev-" plus a 20-character id plus ".md"),
    // so at least one stamp character comes first.
    if (name.size() <= kBefore.size() + kIdSize + kTail.size() || !name.ends_with(kTail)) return false;
    // The id is the 20 characters just before ".md", and what precedes it must end in "-qev-".
    const std::string_view id = name.substr(name.size() - kTail.size() - kIdSize, kIdSize);
    return DirectiveIssuer::isDirectiveId(id) &&
           name.substr(0, name.size() - kTail.size() - kIdSize).ends_with(kBefore);
}

// ".<name>.<UUID>": the temporary file of a write of one of the issuer's
// own names, left behind when the write was killed before its rename.
bool isOwnTemporary(std::string_view entry, bool (*ownName)(std::string_view)) {
    constexpr std::size_t kAroundName = 38;  // the leading ".", then "." and 36 characters of UUID
    if (entry.size() <= kAroundName || entry[0] != '.') return false;
    // The name is what lies between the leading "." and the final 37 characters, for example
    // "vld-….md" out of ".vld-….md.<UUID>".
    const std::string_view name = entry.substr(1, entry.size() - kAroundName);
    return OnboardingFileIO::isTemporaryOf(entry, name) && ownName(name);
}

}  // namespace

// For example, `notALaneName("Bad/Lane")`.
std::string DirectiveRefusal::description() const { return std::string(rawValue(kind)) + "(\"" + text + "\")"; }

DirectiveIssuer DirectiveIssuer::live(const std::string& home) { return DirectiveIssuer(home + "/.tessary/lane-bus"); }

bool DirectiveIssuer::isDirectiveId(std::string_view id) {
    // "vld-" followed by 16 lowercase hex digits; any other length, prefix or character is
    // rejected.
    if (id.size() != 20 || !id.starts_with("vld-")) return false;
    for (const char c : id.substr(4))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool DirectiveIssuer::isLaneName(std::string_view lane) {
    // One to 81 characters. The first is a lowercase letter or digit, and the rest may also be
    // "-", so a lane can hold neither "/" nor "..".
    if (lane.empty() || lane.size() > 81) return false;
    auto plain = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    if (!plain(lane[0])) return false;
    for (const char c : lane.substr(1))
        if (!plain(c) && c != '-') return false;
    return true;
}

std::string DirectiveIssuer::realDirectory(const std::string& path) const {
    // Below the root means the root itself or a path under "<root>/", so a
    // sibling such as "<root>-other" is not taken for it.
    if (!(path == busRoot_ || path.starts_with(busRoot_ + "/")) || path.find("/../") != std::string::npos ||
        path.ends_with("/.."))
        refuse(DirectiveRefusal::Kind::outsideTheBusRoot, path);
    // An existing real folder is returned untouched. A link, file or other entry is refused rather
    // than replaced.
    switch (entryAt(path)) {
        case Entry::folder: return path;
        case Entry::regular:
        case Entry::other: refuse(DirectiveRefusal::Kind::linkOrNotAFolder, path);
        case Entry::missing: break;
    }
    // Make every missing folder on the way, each private.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string prefix = path.substr(0, at);
        if (::mkdir(prefix.c_str(), OnboardingFileIO::kPrivateFolderMode) != 0 && errno != EEXIST)
            refuse(DirectiveRefusal::Kind::writeFailed, prefix + ": " + std::strerror(errno));
    }
    if (::mkdir(path.c_str(), OnboardingFileIO::kPrivateFolderMode) != 0 && errno != EEXIST)
        refuse(DirectiveRefusal::Kind::writeFailed, path + ": " + std::strerror(errno));
    // `EEXIST` is accepted above, so this re-check refuses a link or file found at the path
    // instead of a folder.
    if (entryAt(path) != Entry::folder) refuse(DirectiveRefusal::Kind::linkOrNotAFolder, path);
    return path;
}

bool DirectiveIssuer::refuseNonRegular(const std::string& path) const {
    switch (entryAt(path)) {
        case Entry::missing: return false;
        case Entry::regular: return true;
        case Entry::folder:
        case Entry::other: refuse(DirectiveRefusal::Kind::linkOrNotARegularFile, path);
    }
    // Reached only for an `Entry` value outside the listed cases.
    return false;
}

void DirectiveIssuer::write(std::string_view text, const std::string& path) const {
    // The parent is opened through the bus root; failing to open it is a `writeFailed` refusal
    // carrying the reason text.
    auto folder = OnboardingFileIO::openFolder(parentOf(path), busRoot_, false);
    if (!folder) refuse(DirectiveRefusal::Kind::writeFailed, PrivateWriteReason::of(folder.error()));
    auto written =
        OnboardingFileIO::replaceAtomically(text, nameOf(path), folder->get(), OnboardingFileIO::kPrivateFileMode);
    if (!written) refuse(DirectiveRefusal::Kind::writeFailed, PrivateWriteReason::of(written.error()));
}

void DirectiveIssuer::sweep(const std::string& folder, bool (*ownName)(std::string_view)) const {
    // The names are new with every directive and every copy, so no later
    // write of the same name would sweep them as the fixed-name stores'
    // writes do; agents read these folders.
    auto opened = OnboardingFileIO::openFolder(folder, busRoot_, false);
    // A folder that cannot be opened is left unswept without a refusal, so sweeping never stops an
    // issue.
    if (!opened) return;
    OnboardingFileIO::sweepStaleTemporaries(
        opened->get(), [ownName](std::string_view entry) { return isOwnTemporary(entry, ownName); });
}

bool DirectiveIssuer::acknowledged(const std::string& statePath) const {
    // When no bytes come back for the record, the directive counts as not acknowledged.
    const auto bytes = QevSafeRead::regularFile(statePath, kStateCap);
    if (!bytes) return false;
    const nlohmann::json state = BoundedJson::parse(*bytes);
    if (!state.is_object()) return false;
    const auto status = state.find("status");
    // Any status beginning with "acknowledged" counts, including longer values with that prefix.
    return status != state.end() && status->is_string() && status->get<std::string>().starts_with("acknowledged");
}

void DirectiveIssuer::laneCopy(const AutonomousDirective& directive, TimePoint now) const {
    if (!isLaneName(directive.lane)) refuse(DirectiveRefusal::Kind::notALaneName, directive.lane);
    // The lane name was checked first, so the lane folder is a direct child of the root.
    const std::string lane = realDirectory(busRoot_ + "/" + directive.lane);
    const std::string suffix = "-qev-" + directive.id + ".md";
    // A copy already moved to done counts: marking it done must not bring a second one.
    for (const std::string& folder : {lane, lane + "/done"})
        for (const std::string& name : namesIn(folder))
            if (name.ends_with(suffix)) return;
    // The stamp from `now` starts the name, so each copy gets a new name; the suffix lets the loop
    // above find it again.
    write(directive.fileText(), lane + "/" + DirectiveTime::laneStamp(now) + suffix);
    sweep(lane, isLaneCopyName);
}

void DirectiveIssuer::issueOne(const AutonomousDirective& d, TimePoint now, Issued& issued) const {
    if (!isDirectiveId(d.id)) refuse(DirectiveRefusal::Kind::notADirectiveId, d.id);
    const std::string autonomous = busRoot_ + "/.autonomous";

    const std::string directivePath = autonomous + "/directives/" + d.id + ".md";
    // Only decides between fresh and reissued; the directive file is rewritten either way.
    const bool existed = refuseNonRegular(directivePath);
    write(d.fileText(), directivePath);

    const std::string statePath = autonomous + "/state/" + d.id + ".json";
    bool acknowledged = false;
    // An existing record is only read, so an acknowledgment already in it survives reissuing.
    if (refuseNonRegular(statePath)) {
        acknowledged = this->acknowledged(statePath);
    } else {
        const nlohmann::json state = {
            {"issued_at", InternetDateTime::utcSeconds(now)}, {"review_id", d.reviewId}, {"status", "issued"}};
        // Compact output with non-ASCII kept; invalid UTF-8 becomes U+FFFD rather than throwing.
        std::string text = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // This record escapes "/" as "\/"; "/" only ever occurs inside its strings.
        std::string escaped;
        escaped.reserve(text.size() + 8);
        for (const char c : text) {
            // For example, "a/b" inside a value is written as "a\/b".
            if (c == '/') escaped += '\\';
            escaped += c;
        }
        write(escaped + "\n", statePath);
    }

    if (!acknowledged) {
        // The marker folder is keyed by the target's session, else by the orchestrator's; without
        // a key, or with one `isPathSafe` rejects, no marker is left.
        const std::optional<std::string> key = d.target ? std::optional(d.target->sessionId) : d.orchestratorSessionId;
        if (key && DirectiveIdentity::isPathSafe(*key)) {
            const std::string open = realDirectory(autonomous + "/open");
            const std::string session = realDirectory(open + "/" + *key);
            const std::string marker = session + "/" + d.id;
            // An existing marker is kept as it is; only a new one triggers the sweep.
            if (!refuseNonRegular(marker)) {
                write("", marker);
                sweep(session, isMarkerName);
            }
        }
    }

    // The lane copy is made even for an acknowledged directive; `laneCopy` itself skips it when
    // one already exists.
    laneCopy(d, now);
    (existed ? issued.reissued : issued.fresh).push_back(d.id);
}

DirectiveIssuer::Outcome DirectiveIssuer::issue(const std::vector<AutonomousDirective>& directives,
                                                TimePoint now) const {
    try {
        // Both root folders are made and swept once, before any directive. A refusal on a later
        // directive leaves the earlier ones written.
        const std::string autonomous = realDirectory(busRoot_ + "/.autonomous");
        sweep(realDirectory(autonomous + "/directives"), isDirectiveName);
        sweep(realDirectory(autonomous + "/state"), isStateName);
        Issued issued;
        for (const AutonomousDirective& directive : directives) issueOne(directive, now, issued);
        return issued;
    } catch (const DirectiveIssuerError& error) {
        return std::unexpected(error.refusal);
    } catch (const std::exception& error) {
        return std::unexpected(DirectiveRefusal{DirectiveRefusal::Kind::writeFailed, error.what()});
    }
}

}  // namespace qevkit
