/*
 * Decides whether a file named in a finding may be opened. check takes the file name's extension
 * through pathExtension and asks refusedByType. That refuses the lowercased extension if it is in
 * the fixed extension list, or if the local type table maps it to a refused identifier or to any
 * refused family. Only for the desktop's default opener does check then stat the file and refuse a
 * regular file with an execute bit.
 */
#include "qevkit/review/records/file_type_risk.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::FileTypeRisk {

namespace {

// Searched before the type table, so an entry here is refused even when the table has no row for
// it, as with "exe" or "deb".
constexpr std::array<std::string_view, 50> kRefusedExtensions = {
    // Scripts, terminal files, automation and applications.
    "sh", "bash", "zsh", "csh", "tcsh", "ksh", "fish", "command", "tool", "terminal", "scpt", "scptd", "applescript",
    "workflow", "action", "app",
    // What this desktop's opener runs or installs: launchers, self-running
    // images and installers, packages, interpreted scripts, and programs the
    // opener hands to a compatibility layer.
    "desktop", "appimage", "run", "bin", "jar", "jnlp", "deb", "rpm", "snap", "flatpak", "flatpakref", "flatpakrepo",
    "py", "pyw", "pyz", "pl", "pm", "rb", "php", "lua", "tcl", "exe", "msi", "bat", "cmd", "com", "ps1", "vbs",
    "kdesktop", "pkg", "mpkg", "xsession", "reg", "scr"};

// Compared with the identifier the type table gives an extension; a match is refused whatever its
// families.
constexpr std::array<std::string_view, 8> kRefusedIdentifiers = {
    "public.shell-script",
    "public.bash-script",
    "public.zsh-script",
    "public.csh-script",
    "public.tcsh-script",
    "public.ksh-script",
    "com.apple.terminal.shell-script",
    "com.apple.terminal.settings",
};

// The type families a refused file conforms to.
enum Family : unsigned {
    appleScript = 1u << 0,
    osaScript = 1u << 1,
    osaScriptBundle = 1u << 2,
    application = 1u << 3,
    applicationBundle = 1u << 4,
    bundle = 1u << 5,
    package = 1u << 6,
    aliasFile = 1u << 7,
    internetLocation = 1u << 8,
};

// One table row: identifier is checked against kRefusedIdentifiers, and families is a bit set of
// Family values, 0 when the type belongs to none.
struct TypeInfo {
    std::string_view identifier;
    unsigned families;
};

// There is no uniform type database on this desktop: this table stands in
// for it, from extension to type identifier and the families it conforms to.
const std::unordered_map<std::string_view, TypeInfo>& typeTable() {
    // A function-local static, built once on first use with thread-safe initialisation; its
    // string_view keys and identifiers point at string literals, which live for the whole program.
    static const std::unordered_map<std::string_view, TypeInfo> table = {
        {"sh", {"public.shell-script", 0}},
        {"bash", {"public.bash-script", 0}},
        {"zsh", {"public.zsh-script", 0}},
        {"csh", {"public.csh-script", 0}},
        {"tcsh", {"public.tcsh-script", 0}},
        {"ksh", {"public.ksh-script", 0}},
        {"command", {"com.apple.terminal.shell-script", 0}},
        {"tool", {"com.apple.terminal.shell-script", 0}},
        {"terminal", {"com.apple.terminal.settings", 0}},
        {"scpt", {"com.apple.applescript.script", appleScript | osaScript}},
        {"applescript", {"com.apple.applescript.text", appleScript}},
        {"scptd", {"com.apple.applescript.script-bundle", osaScriptBundle | bundle | package}},
        {"osax", {"com.apple.scripting-additions", bundle | package}},
        {"app", {"com.apple.application-bundle", application | applicationBundle | bundle | package}},
        {"appex", {"com.apple.application-and-system-extension", bundle | package}},
        {"bundle", {"com.apple.bundle", bundle}},
        {"plugin", {"com.apple.plugin", bundle | package}},
        {"framework", {"com.apple.framework", bundle}},
        {"kext", {"com.apple.kernel-extension", bundle | package}},
        {"xpc", {"com.apple.xpc-service", bundle | package}},
        {"prefpane", {"com.apple.systempreference.prefpane", bundle | package}},
        {"saver", {"com.apple.systempreference.screen-saver", bundle | package}},
        {"qlgenerator", {"com.apple.quicklook.generator", bundle | package}},
        {"mdimporter", {"com.apple.metadata-importer", bundle | package}},
        {"workflow", {"com.apple.automator-workflow", bundle | package}},
        {"action", {"com.apple.automator-action", bundle | package}},
        {"pkg", {"com.apple.installer-package-archive", package}},
        {"mpkg", {"com.apple.installer-package", package}},
        {"alias", {"com.apple.alias-file", aliasFile}},
        {"webloc", {"com.apple.web-internet-location", internetLocation}},
        {"inetloc", {"com.apple.internet-location", internetLocation}},
        {"fileloc", {"com.apple.file-internet-location", internetLocation}},
        {"ftploc", {"com.apple.ftp-internet-location", internetLocation}},
        {"afploc", {"com.apple.afp-internet-location", internetLocation}},
        {"mailloc", {"com.apple.mail-internet-location", internetLocation}},
        {"newsloc", {"com.apple.news-internet-location", internetLocation}},
        {"url", {"com.microsoft.internet-shortcut", internetLocation}},
        {"py", {"public.python-script", 0}},
        {"rb", {"public.ruby-script", 0}},
        {"pl", {"public.perl-script", 0}},
        {"js", {"com.netscape.javascript-source", 0}},
        {"txt", {"public.plain-text", 0}},
        {"md", {"net.daringfireball.markdown", 0}},
        {"json", {"public.json", 0}},
    };
    return table;
}

// Every Family bit is set here, so any row with nonzero families is refused; rows with 0, such as
// "txt" or "json", are refused only through the two lists.
constexpr unsigned kRefusedFamilies = appleScript | osaScript | osaScriptBundle | application | applicationBundle |
                                      bundle | package | aliasFile | internetLocation;

}  // namespace

bool refusedByType(std::string_view pathExtension) {
    std::string extension = UnicodeText::lowercased(pathExtension);
    // pathExtension gives an empty text for names like "Makefile", ".bashrc" or "name.", and those
    // are never refused by kind.
    if (extension.empty()) return false;
    if (std::find(kRefusedExtensions.begin(), kRefusedExtensions.end(), extension) != kRefusedExtensions.end())
        return true;
    const auto& table = typeTable();
    auto it = table.find(extension);
    if (it == table.end()) return false;
    if (std::find(kRefusedIdentifiers.begin(), kRefusedIdentifiers.end(), it->second.identifier) !=
        kRefusedIdentifiers.end())
        return true;
    // Trace: "WebLoc" becomes "webloc", misses the list, finds internetLocation and is refused;
    // "JS" becomes "js", has families 0 and a non-refused identifier, so it is allowed.
    return (it->second.families & kRefusedFamilies) != 0;
}

std::string pathExtension(std::string_view path) {
    std::string_view name = LexicalPath::lastComponentView(path);
    auto dot = name.rfind('.');
    // Only the text after the last dot of the last component counts: "a/b.tar.gz" gives "gz". A
    // leading dot marks a hidden name, so ".sh" gives "", as does a trailing dot.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
    return std::string(name.substr(dot + 1));
}

Verdict check(const std::string& path, Opener opener) {
    if (refusedByType(pathExtension(path))) return Verdict::refusedType;
    // Only the desktop opener may run the file, so only it checks execute bits: an executable
    // "notes.txt" is allowed for the editor launcher but refused here.
    if (opener == Opener::desktopDefault) {
        struct stat st {};
        // stat follows links, so the target's bits count. A failed stat, a folder, or mode 0644
        // falls through to allowed; 0744 is refused.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
            return Verdict::refusedExecutable;
    }
    return Verdict::allowed;
}

// Spans over static arrays, so they stay valid for the whole program.
std::span<const std::string_view> refusedExtensions() { return kRefusedExtensions; }
std::span<const std::string_view> refusedTypeIdentifiers() { return kRefusedIdentifiers; }

}  // namespace qevkit::FileTypeRisk
