/*
 * Builds the paths where an IDE may be installed and inspects each one without following links.
 * applicationDirs derives desktop-entry folders from the XDG variables with their standard
 * fallbacks, then adds the Flatpak and Snap exports; paths expands each probe against those
 * folders and the home folder; detect inspects every resulting path once and classifies the entry
 * as found, not found or could not check.
 */
#include "qevkit/connectors/doctor/ide_detection.h"

#include <algorithm>
#include <cstdlib>

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

std::string userApplicationsFolder(const std::string& home) { return home + "/.local/share/applications"; }

// An XDG variable's value when it is absolute.
std::optional<std::string> absoluteXdg(const AppPaths::EnvLookup& env, const char* name) {
    auto v = env(name);
    // Empty or relative values are ignored, as the XDG rules require, so the caller's fallback
    // applies.
    if (v && !v->empty() && (*v)[0] == '/') return v;
    return std::nullopt;
}

void addApplicationsFolder(std::vector<std::string>& out, std::string folder) {
    // Keeps only the first occurrence at its first position, so the order of precedence survives
    // duplicates.
    if (std::find(out.begin(), out.end(), folder) == out.end()) out.push_back(std::move(folder));
}

}  // namespace

std::vector<std::string> IDEDetection::applicationDirs(const AppPaths::EnvLookup& env, const std::string& home) {
    std::vector<std::string> out;
    const std::string dataHome = absoluteXdg(env, "XDG_DATA_HOME").value_or(home + "/.local/share");
    addApplicationsFolder(out, dataHome + "/applications");
    std::string dataDirs = env("XDG_DATA_DIRS").value_or("");
    // An unset or empty XDG_DATA_DIRS falls back to the standard default list.
    if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // The <= visits the piece after the last colon, even an empty one: for "/a:" it takes "/a",
    // then an empty piece at start 3, and stops once start reaches 4.
    while (start <= dataDirs.size()) {
        const std::size_t colon = std::min(dataDirs.find(':', start), dataDirs.size());
        std::string dir = dataDirs.substr(start, colon - start);
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        // Empty and relative pieces are skipped.
        if (!dir.empty() && dir[0] == '/') addApplicationsFolder(out, dir + "/applications");
        start = colon + 1;
    }
    addApplicationsFolder(out, home + "/.local/share/flatpak/exports/share/applications");
    addApplicationsFolder(out, "/var/lib/flatpak/exports/share/applications");
    addApplicationsFolder(out, "/var/lib/snapd/desktop/applications");
    return out;
}

std::vector<std::string> IDEDetection::applicationDirs(const std::string& home) {
    return applicationDirs(
        [](const std::string& name) -> std::optional<std::string> {
            if (const char* v = std::getenv(name.c_str())) return std::string(v);
            return std::nullopt;
        },
        home);
}

std::vector<std::string> IDEDetection::paths(const IDEProbe& probe, const std::string& home,
                                             const std::vector<std::string>& applicationDirs) {
    switch (probe.kind) {
        case IDEProbe::Kind::app: {
            std::vector<std::string> folders = applicationDirs;
            const std::string own = userApplicationsFolder(home);
            // The user's own folder is appended last only when absent, so a custom XDG_DATA_HOME
            // does not drop it from the search.
            if (std::find(folders.begin(), folders.end(), own) == folders.end()) folders.push_back(own);
            std::vector<std::string> out;
            for (const std::string& f : folders) out.push_back(f + "/" + probe.text + ".desktop");
            return out;
        }
        case IDEProbe::Kind::homePath: return {home + "/" + probe.text};
        case IDEProbe::Kind::binary:
            // Only a leading "~/" is expanded: "~/bin/x" becomes "<home>/bin/x"; any other text
            // passes unchanged.
            if (probe.text.starts_with("~/")) return {home + probe.text.substr(1)};
            return {probe.text};
    }
    return {};
}

IDEDetectionFinding IDEDetection::detect(const IDEConnectorEntry& entry, const std::string& home,
                                         const std::vector<std::string>& applicationDirs, const ProjectDiscovery& fs) {
    std::vector<std::string> lookedAt;
    std::vector<std::string> evidence;
    std::vector<std::string> unreadable;
    for (const IDEProbe& probe : entry.probes) {
        for (const std::string& path : paths(probe, home, applicationDirs)) {
            // Different probes can yield the same path; each is inspected once and listed once in
            // lookedAt.
            if (std::find(lookedAt.begin(), lookedAt.end(), path) != lookedAt.end()) continue;
            lookedAt.push_back(path);
            switch (fs.kind(path)) {
                case ProjectDiscovery::EntryKind::directory:
                // Both directory and other count as present; a link also counts, but is recorded
                // as localised words and never followed.
                case ProjectDiscovery::EntryKind::other: evidence.push_back(path); break;
                case ProjectDiscovery::EntryKind::symlink:
                    evidence.push_back(L10n::shared().t("qev.connectors.evidence.link", {{"path", path}}));
                    break;
                case ProjectDiscovery::EntryKind::missing: break;
                case ProjectDiscovery::EntryKind::unreadable: unreadable.push_back(path); break;
            }
        }
    }
    // Any evidence wins over unreadable paths: one present path makes the entry found.
    if (!evidence.empty()) return IDEDetectionFinding::found(std::move(evidence));
    if (!unreadable.empty()) return IDEDetectionFinding::couldNotCheck(std::move(unreadable), std::move(lookedAt));
    return IDEDetectionFinding::notFound(std::move(lookedAt));
}

}  // namespace qevkit
