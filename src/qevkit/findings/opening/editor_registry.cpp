/*
 * Finds which supported editors are installed and which one the desktop would open a given file
 * with. EditorPlaces::fromEnvironment turns PATH and the XDG variables into a search path and an
 * ordered list of mimeapps.list files. EditorRegistry searches that path for each editor's
 * launcher, and reads the lists for the default desktop id of a file's MIME types, matching it
 * against each editor's desktop ids. InstalledEditors holds the registry by reference, so the
 * registry must outlive it; it runs installed() once, on the first list().
 */
#include "qevkit/findings/opening/editor_registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit {

namespace {

// The cap, 1 << 20 = 1048576, is handed to the safe read for each list.
constexpr std::size_t kMimeAppsCap = 1 << 20;

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The <= keeps a trailing empty field: "a:" gives "a" and "", and an empty text gives one
    // empty string.
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The folders of a colon-separated XDG list; relative entries are ignored,
// as the base-directory rules ask.
std::vector<std::string> absoluteFolders(const std::optional<std::string>& value, std::string_view fallback) {
    std::vector<std::string> out;
    // An unset or empty variable falls back to the default list, e.g. an unset XDG_DATA_DIRS gives
    // /usr/local/share, then /usr/share.
    for (std::string& folder : split(value && !value->empty() ? *value : std::string(fallback), ':'))
        if (folder.starts_with('/')) out.push_back(std::move(folder));
    return out;
}

std::string oneFolder(const std::optional<std::string>& value, const std::string& fallback) {
    // An unset, empty or relative value falls back to the given folder.
    return value && value->starts_with('/') ? *value : fallback;
}

// The first desktop id listed for `mimeType` in the [Default Applications]
// group of one mimeapps.list text.
std::optional<std::string> defaultIn(std::string_view text, const std::string& mimeType) {
    bool inDefaults = false;
    for (const std::string& raw : split(text, '\n')) {
        std::string_view line = trimmedOf(raw);
        if (line.empty() || line.starts_with('#')) continue;
        if (line.starts_with('[')) {
            // Any other group header ends the defaults group, so entries under other groups such
            // as [Added Associations] are ignored.
            inDefaults = line == "[Default Applications]";
            continue;
        }
        if (!inDefaults) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || trimmedOf(line.substr(0, equals)) != mimeType) continue;
        // The value is a semicolon list, and the first non-empty id wins, so "=;b.desktop;" gives
        // b.desktop. If every id is empty, scanning goes on with the later lines.
        for (const std::string& id : split(line.substr(equals + 1), ';')) {
            std::string_view trimmed = trimmedOf(id);
            if (!trimmed.empty()) return std::string(trimmed);
        }
    }
    return std::nullopt;
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    // stat follows symlinks, so a link to an executable regular file counts. access checks execute
    // permission for the real user and group ids.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

EditorPlaces EditorPlaces::fromEnvironment(const std::function<std::optional<std::string>(const char*)>& env,
                                           const std::string& home) {
    EditorPlaces places;
    places.searchPath = env("PATH").value_or("");

    std::vector<std::string> desktops;
    // Names are lowercased and empty ones dropped, so XDG_CURRENT_DESKTOP="GNOME:" yields
    // gnome-mimeapps.list before mimeapps.list in each folder.
    for (const std::string& name : split(env("XDG_CURRENT_DESKTOP").value_or(""), ':'))
        if (!name.empty()) desktops.push_back(UnicodeText::lowercased(name));

    auto addFolder = [&](const std::string& folder) {
        for (const std::string& desktop : desktops)
            places.mimeAppsLists.push_back(folder + "/" + desktop + "-mimeapps.list");
        places.mimeAppsLists.push_back(folder + "/mimeapps.list");
    };
    // The order of the addFolder calls sets precedence: config home, config dirs, data home, then
    // data dirs.
    addFolder(oneFolder(env("XDG_CONFIG_HOME"), home + "/.config"));
    for (const std::string& folder : absoluteFolders(env("XDG_CONFIG_DIRS"), "/etc/xdg")) addFolder(folder);
    addFolder(oneFolder(env("XDG_DATA_HOME"), home + "/.local/share") + "/applications");
    for (const std::string& folder : absoluteFolders(env("XDG_DATA_DIRS"), "/usr/local/share:/usr/share"))
        addFolder(folder + "/applications");
    return places;
}

EditorRegistry::EditorRegistry(EditorPlaces places, MimeTypesOf mimeTypesOf)
    : places_(std::move(places)), mimeTypesOf_(std::move(mimeTypesOf)) {}

// Only absolute PATH folders are searched: an empty or relative entry would
// let the working folder decide which program runs.
std::optional<std::string> EditorRegistry::findOnPath(std::string_view name) const {
    // A name containing a slash is refused, so a program can be found only through PATH lookup. An
    // empty name matches nothing.
    if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    for (const std::string& folder : split(places_.searchPath, ':')) {
        if (!folder.starts_with('/')) continue;
        std::string candidate = folder;
        // The separator is added only when missing, so "/usr/bin/" and "/usr/bin" both give
        // /usr/bin/name.
        if (!candidate.ends_with('/')) candidate += '/';
        candidate += name;
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> EditorRegistry::launcher(FindingEditor editor) const {
    return findOnPath(launcherName(editor));
}

std::vector<FindingEditor> EditorRegistry::installed() const {
    std::vector<FindingEditor> out;
    for (FindingEditor editor : allFindingEditors)
        if (launcher(editor)) out.push_back(editor);
    return out;
}

std::optional<std::string> EditorRegistry::defaultDesktopId(const std::string& mimeType) const {
    for (const std::string& list : places_.mimeAppsLists) {
        // Lists are tried in places_ order, and the first that names a default wins. Lists that do
        // not read as data are passed over.
        const QevSafeRead::Outcome read = QevSafeRead::regularFileOutcome(list, kMimeAppsCap);
        if (!read.isData()) continue;
        if (auto id = defaultIn(read.bytes, mimeType)) return id;
    }
    return std::nullopt;
}

std::optional<FindingEditor> EditorRegistry::preferred(const std::string& path) const {
    // Without a MIME lookup function there is nothing to match against, so no editor is preferred.
    if (!mimeTypesOf_) return std::nullopt;
    // Types without a default are skipped. The first type with a default settles the result, so a
    // less specific parent type is not consulted after it.
    for (const std::string& mimeType : mimeTypesOf_(path)) {
        const std::optional<std::string> id = defaultDesktopId(mimeType);
        if (!id) continue;
        // The desktop opens the file with this application; when it is not
        // one of ours there is no preferred editor.
        for (FindingEditor editor : allFindingEditors) {
            const auto ids = desktopIds(editor);
            if (std::find(ids.begin(), ids.end(), *id) != ids.end()) return editor;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

const std::vector<FindingEditor>& InstalledEditors::list() const {
    // call_once makes concurrent first calls wait for a single installed() run, and later calls
    // return the stored list without searching PATH. If installed() throws, the flag stays unset
    // and the next call tries again.
    std::call_once(once_, [this] { list_ = registry_.installed(); });
    return list_;
}

}  // namespace qevkit
