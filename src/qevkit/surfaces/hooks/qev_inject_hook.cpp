/*
 * Finds, for each watched root, the hook entries in Claude Code's managed, user, project and local
 * settings that run a named script, and what turns hooks off. evaluate reads each settings file,
 * and readSettings classes each one as missing, unreadable or parsed. collect walks a parsed hooks
 * tree and asks invocation whether each command runs the script. Results land in one RootStatus
 * per root, in scope order, and workingRegistrations then filters them. Nothing is cached between
 * calls.
 */
#include "qevkit/surfaces/hooks/qev_inject_hook.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/surfaces/shellwords/shell_command_words.h"

namespace qevkit::QevInjectHook {

namespace {

// Any stat success counts, so a folder counts as present. A link counts if its target exists; a
// dangling link fails stat, so its file reads as missing.
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// At most `cap` bytes from a descriptor QevSafeRead opened (non-blocking).
std::optional<std::string> readAll(int fd, std::size_t cap) {
    std::string bytes;
    char chunk[64 * 1024];
    // Reads in 64 KiB chunks until end of file, retrying EINTR; any other read error gives no
    // result. The size check follows each append, so exactly `cap` bytes is accepted and one byte
    // more refuses the whole file.
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) return bytes;
        bytes.append(chunk, static_cast<std::size_t>(n));
        if (bytes.size() > cap) return std::nullopt;
    }
}

bool isShell(std::string_view name) {
    return name == "bash" || name == "sh" || name == "zsh" || name == "dash" || name == "ksh";
}

// A shell variable-assignment prefix: a letter or underscore, then letters, digits or underscores
// up to '='. "A_1=x" is one; "1A=x", "=x" and a bare "A" are not.
bool isAssignment(std::string_view word) {
    if (word.empty() || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_')) return false;
    for (std::size_t i = 1; i < word.size(); ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        if (c == '=') return true;
        if (!(std::isalnum(c) || c == '_')) return false;
    }
    return false;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// True only for a present JSON boolean that is true; a missing member or a non-boolean such as the
// string "true" gives false.
bool isTrue(const OrderedJSON* v) { return v && v->boolValue() && *v->boolValue(); }

}  // namespace

SettingsFile readSettings(const std::string& path) {
    if (!exists(path)) return SettingsFile::missing();
    SettingsFile out;
    // Starts as unreadable so every early return below reports it without more bookkeeping; only a
    // successful parse switches it to parsed with no reason.
    out.kind = SettingsFile::Kind::unreadable;
    out.reason = "cannot read";
    // Links are followed: the agent reads its settings through them, and a
    // dotfile manager's link is the common case. Only regular files are
    // read, never blocking, and never more than the cap.
    auto handle = QevSafeRead::regularFileHandle(path, true);
    const auto* fd = std::get_if<UniqueFd>(&handle);
    if (!fd) return out;
    auto bytes = readAll(fd->get(), kSettingsReadCap);
    if (!bytes) return out;
    auto parsed = OrderedJSON::parse(*bytes);
    if (!parsed) {
        out.reason = parsed.error().description();
        return out;
    }
    out.kind = SettingsFile::Kind::parsed;
    out.reason.clear();
    out.document = std::move(parsed->value);
    return out;
}

std::optional<Invocation> invocation(std::string_view command, std::string_view home, std::string_view projectDir,
                                     std::string_view scriptName) {
    auto split = ShellCommandWords::split(command);
    if (!split || split->empty()) return std::nullopt;
    std::vector<std::string> words = std::move(*split);
    std::size_t first = 0;
    while (first < words.size() && isAssignment(words[first])) ++first;
    if (first >= words.size()) return std::nullopt;

    // A trailing bare "env" is not taken as a wrapper, which keeps candidate in range. Example:
    // "FOO=1 env bash -e ~/x/s.sh" skips FOO=1, sees env, and candidate is "bash".
    const bool viaEnv = LexicalPath::lastComponent(words[first]) == "env" && first + 1 < words.size();
    const std::size_t candidate = viaEnv ? first + 1 : first;
    std::optional<std::size_t> script;
    bool direct = false;
    // Through a shell, the script is the first non-option word, or the word after "--". Continuing
    // the example, "-e" is skipped and "~/x/s.sh" becomes the script; "-o" and "+o" also consume
    // the option name that follows.
    if (isShell(LexicalPath::lastComponent(words[candidate]))) {
        for (std::size_t i = candidate + 1; i < words.size(); ++i) {
            const std::string& w = words[i];
            if (w == "--") {
                if (i + 1 < words.size()) script = i + 1;
                break;
            }
            if (!w.empty() && (w[0] == '-' || w[0] == '+')) {
                // Any "c" among the option letters runs a command string.
                if (w.find('c', 1) != std::string::npos) return std::nullopt;
                if (w == "-o" || w == "+o") ++i;
                continue;
            }
            script = i;
            break;
        }
        if (!script) return std::nullopt;
    } else {
        // env followed by a non-shell program is no match; without env, the first word itself is
        // the script, so it must be executable.
        if (viaEnv) return std::nullopt;
        script = candidate;
        direct = true;
    }
    auto expanded = ShellCommandWords::expand(words[*script], home, projectDir);
    // Expansion must give an absolute path, and the last component after standardising must equal
    // scriptName exactly.
    if (!expanded || !expanded->starts_with('/')) return std::nullopt;
    std::string path = LexicalPath::standardize(*expanded);
    if (LexicalPath::lastComponent(path) != scriptName) return std::nullopt;
    return Invocation{std::move(path), direct};
}

std::vector<Registration> RootStatus::workingRegistrations() const {
    std::vector<Registration> out;
    // Any file that disables hooks empties the list, whatever the managed-only setting.
    if (!disabledBy.empty()) return out;
    for (const auto& r : registrations)
        if (r.scriptExists && (!managedOnly || r.scope == Scope::managed)) out.push_back(r);
    return out;
}

std::string settingsPath(Scope scope, const std::string& root, const std::string& home,
                         const std::optional<std::string>& managedSettingsPath) {
    switch (scope) {
        case Scope::managed: return managedSettingsPath.value_or("");
        case Scope::user: return home + "/.claude/settings.json";
        case Scope::project: return root + "/.claude/settings.json";
        case Scope::local: return root + "/.claude/settings.local.json";
    }
    return {};
}

namespace {

void collect(const OrderedJSON& doc, Scope scope, const std::string& path, const std::string& root, const Query& q,
             RootStatus& status) {
    if (!doc.isObject()) return;
    // disableAllHooks counts from any scope, but allowManagedHooksOnly only from the managed file;
    // once true it stays true for the later files.
    if (isTrue(doc.member("disableAllHooks"))) status.disabledBy.push_back(path);
    if (scope == Scope::managed)
        if (const auto* only = doc.member("allowManagedHooksOnly"); only && only->boolValue())
            status.managedOnly = status.managedOnly || *only->boolValue();
    const OrderedJSON* hooks = doc.member("hooks");
    if (!hooks || !hooks->isObject()) return;
    for (const auto& event : q.events) {
        const OrderedJSON* groups = hooks->member(event);
        if (!groups || !groups->elements()) continue;
        for (const auto& group : *groups->elements()) {
            const OrderedJSON* entries = group.member("hooks");
            if (!entries || !entries->elements()) continue;
            for (const auto& entry : *entries->elements()) {
                if (!entry.isObject()) continue;
                const OrderedJSON* type = entry.member("type");
                // An entry with no text type is treated as a command entry; only a type naming
                // something else is skipped.
                if (type && type->text() && *type->text() != "command") continue;
                const OrderedJSON* command = entry.member("command");
                if (!command || !command->text()) continue;
                auto inv = invocation(*command->text(), q.home, root, q.scriptName);
                if (!inv) continue;
                // A direct invocation needs execute permission, a shell one only read permission,
                // both checked on the standardised path.
                const bool present =
                    isRegularFile(inv->path) && ::access(inv->path.c_str(), inv->direct ? X_OK : R_OK) == 0;
                status.registrations.push_back({scope, path, *command->text(), inv->path, present});
            }
        }
    }
}

}  // namespace

std::vector<RootStatus> evaluate(const Query& q) {
    // The user and managed files are read before the loop, so every root sees the same contents
    // however many roots are given.
    const std::string userPath = settingsPath(Scope::user, "", q.home, std::nullopt);
    const SettingsFile user = readSettings(userPath);
    const SettingsFile managed = q.managedSettingsPath ? readSettings(*q.managedSettingsPath) : SettingsFile::missing();
    std::vector<RootStatus> out;
    for (const auto& root : q.roots) {
        RootStatus status;
        status.root = root;
        const std::string projectPath = settingsPath(Scope::project, root, q.home, std::nullopt);
        const std::string localPath = settingsPath(Scope::local, root, q.home, std::nullopt);
        const SettingsFile project = readSettings(projectPath);
        const SettingsFile local = readSettings(localPath);
        // Listed in Scope order, so registrations come out managed, user, project, then local.
        const struct {
            Scope scope;
            const std::string& path;
            const SettingsFile& file;
        } files[] = {{Scope::managed, q.managedSettingsPath ? *q.managedSettingsPath : userPath, managed},
                     {Scope::user, userPath, user},
                     {Scope::project, projectPath, project},
                     {Scope::local, localPath, local}};
        for (const auto& f : files) {
            switch (f.file.kind) {
                case SettingsFile::Kind::missing: break;
                case SettingsFile::Kind::unreadable:
                    status.unreadableSettings.push_back(f.path);
                    // A managed file we cannot read may be the one that switches
                    // hooks off; count it as doing so.
                    if (f.scope == Scope::managed) status.disabledBy.push_back(f.path);
                    break;
                case SettingsFile::Kind::parsed: collect(f.file.document, f.scope, f.path, root, q, status); break;
            }
        }
        out.push_back(std::move(status));
    }
    return out;
}

}  // namespace qevkit::QevInjectHook
