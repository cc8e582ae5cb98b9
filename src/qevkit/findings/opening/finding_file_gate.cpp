#include "qevkit/findings/opening/finding_file_gate.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/file_type_risk.h"

namespace qevkit::FindingFileGate {

namespace {

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos; }

std::vector<std::string_view> pieces(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t slash = text.find('/', start);
        if (slash == std::string_view::npos) slash = text.size();
        if (slash > start) out.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    return out;
}

// Where the walk starts and what it walks, or why it never starts.
struct Walk {
    std::string from;
    std::string_view rest;
};

std::expected<Walk, Refusal> walkStart(std::string_view file, const std::string& root, const std::string& realRoot) {
    if (!file.starts_with('/')) return Walk{root, file};
    auto after = [&](const std::string& folder) {
        return file.substr(folder.ends_with('/') ? folder.size() : folder.size() + 1);
    };
    if (isInside(file, root)) return Walk{root, after(root)};
    if (isInside(file, realRoot)) return Walk{realRoot, after(realRoot)};
    return std::unexpected(Refusal::outsideProject);
}

}  // namespace

std::string words(Refusal refusal, const std::string& app) {
    const L10n& l10n = L10n::shared();
    switch (refusal) {
        case Refusal::noFile: return l10n.t("qev.findingOpen.noFile");
        case Refusal::notFound: return l10n.t("qev.findingOpen.notFound");
        case Refusal::outsideProject: return l10n.t("qev.findingOpen.outsideProject", {{"app", app}});
        case Refusal::link: return l10n.t("qev.findingOpen.link", {{"app", app}});
        case Refusal::notAPlainFile: return l10n.t("qev.findingOpen.notAPlainFile", {{"app", app}});
        case Refusal::executable: return l10n.t("qev.findingOpen.executable", {{"app", app}});
    }
    return {};
}

std::optional<std::string> realPath(const std::string& path) {
    if (path.find('\0') != std::string::npos) return std::nullopt;
    std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

bool isInside(std::string_view path, std::string_view folder) {
    if (folder.empty() || path.size() <= folder.size() || !path.starts_with(folder)) return false;
    return folder.ends_with('/') || path[folder.size()] == '/';
}

// Between this walk and the moment the editor opens the path, a component
// may still be swapped for a link or the file for a FIFO: the gate checks
// names, not an open descriptor, because the editor opens the path itself.
// What it prevents is opening something the record pointed at on purpose.
std::expected<std::string, Refusal> resolve(const std::optional<std::string>& file, const std::string& root) {
    if (!file || isBlank(*file)) return std::unexpected(Refusal::noFile);
    // A name with a NUL in it cannot exist; the C calls below would look at
    // the part before it.
    if (file->find('\0') != std::string::npos) return std::unexpected(Refusal::notFound);
    const std::optional<std::string> realRoot = realPath(root);
    if (!realRoot) return std::unexpected(Refusal::notFound);

    auto start = walkStart(*file, root, *realRoot);
    if (!start) return std::unexpected(start.error());

    std::string current = start->from;
    for (std::string_view piece : pieces(start->rest)) {
        if (piece == ".") continue;
        const std::string parent = current;
        current += '/';
        current += piece;
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            const std::optional<std::string> realParent = realPath(parent);
            if (!realParent) return std::unexpected(Refusal::notFound);
            if (*realParent == *realRoot || isInside(*realParent, *realRoot)) return std::unexpected(Refusal::notFound);
            return std::unexpected(Refusal::outsideProject);
        }
        if (S_ISLNK(st.st_mode)) return std::unexpected(Refusal::link);
    }

    const std::optional<std::string> real = realPath(current);
    if (!real) return std::unexpected(Refusal::notFound);
    if (!isInside(*real, *realRoot)) return std::unexpected(Refusal::outsideProject);
    struct stat st {};
    if (::lstat(real->c_str(), &st) != 0) return std::unexpected(Refusal::notFound);
    if (!S_ISREG(st.st_mode)) return std::unexpected(Refusal::notAPlainFile);
    if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return std::unexpected(Refusal::executable);
    if (FileTypeRisk::refusedByType(FileTypeRisk::pathExtension(*real))) return std::unexpected(Refusal::executable);
    return *real;
}

}  // namespace qevkit::FindingFileGate
