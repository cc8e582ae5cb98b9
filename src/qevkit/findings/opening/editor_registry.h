#pragma once
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/findings/opening/finding_editor.h"

namespace qevkit {

// Where the desktop keeps what the editor registry reads.
struct EditorPlaces {
    std::string searchPath;                  // PATH's value
    std::vector<std::string> mimeAppsLists;  // mimeapps.list files, most important first

    // From the environment as the XDG base-directory and MIME-applications
    // rules lay it out (per-desktop lists before the shared ones, the user's
    // before the system's); `env` gives a variable's value or none.
    static EditorPlaces fromEnvironment(const std::function<std::optional<std::string>(const char*)>& env,
                                        const std::string& home);
};

// The MIME types of a file, most specific first (its own type, then the
// types it inherits from); the desktop's MIME database answers this.
using MimeTypesOf = std::function<std::vector<std::string>(const std::string& path)>;

// Which supported editors this computer has: an editor is installed when
// its launcher is on PATH. The editor the desktop opens a file with is the
// default application for the file's MIME type, when that is one of the
// supported editors' desktop entries.
class EditorRegistry {
public:
    EditorRegistry(EditorPlaces places, MimeTypesOf mimeTypesOf);

    // The launcher's absolute path; none when it is not on PATH.
    std::optional<std::string> launcher(FindingEditor editor) const;
    // The installed editors in their fixed order; looks afresh every call.
    std::vector<FindingEditor> installed() const;
    // The editor the desktop opens the file at `path` with, or none.
    std::optional<FindingEditor> preferred(const std::string& path) const;
    // The desktop id of the default application for a MIME type, or none.
    std::optional<std::string> defaultDesktopId(const std::string& mimeType) const;
    // An executable regular file named `name` in an absolute PATH folder.
    std::optional<std::string> findOnPath(std::string_view name) const;

    const EditorPlaces& places() const { return places_; }

private:
    EditorPlaces places_;
    MimeTypesOf mimeTypesOf_;
};

// The installed editors, taken once on first use and kept: an editor
// installed or removed while the application runs is seen after a restart.
class InstalledEditors {
public:
    explicit InstalledEditors(const EditorRegistry& registry) : registry_(registry) {}
    const std::vector<FindingEditor>& list() const;

private:
    const EditorRegistry& registry_;
    mutable std::once_flag once_;
    mutable std::vector<FindingEditor> list_;
};

}  // namespace qevkit
