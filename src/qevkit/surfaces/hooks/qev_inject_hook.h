#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/surfaces/json/ordered_json.h"

namespace qevkit {

// Which of Claude Code's settings files register one of our hook scripts
// for a watched root, whether the script is there, and what switches hooks
// off. Reads files only; keeps no state.
namespace QevInjectHook {

// The four settings files of a root, in the order the agent layers them.
enum class Scope { managed, user, project, local };

inline constexpr EnumName<Scope> kScopeNames[] = {
    {Scope::managed, "managed"},
    {Scope::user, "user"},
    {Scope::project, "project"},
    {Scope::local, "local"},
};
constexpr std::span<const EnumName<Scope>> enumNames(Scope) { return kScopeNames; }
static_assert(isNameTable(kScopeNames));

// The event our session-inject hook is registered for.
inline constexpr std::string_view kPromptSubmitEvent = "UserPromptSubmit";

struct SettingsFile {
    enum class Kind { unreadable, parsed, missing };
    Kind kind = Kind::missing;
    std::string reason;    // unreadable: "cannot read" or the parse error
    OrderedJSON document;  // parsed

    static SettingsFile missing() { return {}; }
};

// A settings file, links followed as the agent follows them. Files above
// this size are unreadable rather than read.
inline constexpr std::size_t kSettingsReadCap = 4 * 1024 * 1024;
SettingsFile readSettings(const std::string& path);

struct Invocation {
    std::string path;  // standardised, absolute
    bool direct;       // run itself, not through a shell
    bool operator==(const Invocation&) const = default;
};

// Whether `command` runs a script named exactly `scriptName`, with "~",
// $HOME and $CLAUDE_PROJECT_DIR expanded. Command strings (sh -c), lines the
// splitter refuses, and relative script paths are no invocation.
std::optional<Invocation> invocation(std::string_view command, std::string_view home, std::string_view projectDir,
                                     std::string_view scriptName);

// One hook entry that runs the script looked for.
struct Registration {
    Scope scope = Scope::user;
    std::string settingsPath;
    std::string command;     // as written
    std::string scriptPath;  // standardised
    // Direct: an executable file; through a shell: a readable file.
    bool scriptExists = false;
    bool operator==(const Registration&) const = default;
};

struct RootStatus {
    std::string root;                         // as the caller gave it
    std::vector<Registration> registrations;  // file, event, group, entry order
    std::vector<std::string> disabledBy;      // files whose switches turn hooks off
    std::vector<std::string> unreadableSettings;
    bool managedOnly = false;  // only managed-scope entries run

    // What really runs: nothing when hooks are off; otherwise the entries
    // whose script exists (managed ones only, when so restricted).
    std::vector<Registration> workingRegistrations() const;
    bool operator==(const RootStatus&) const = default;
};

struct Query {
    std::vector<std::string> roots;
    std::string home;
    // Unset: no managed file (it counts as missing).
    std::optional<std::string> managedSettingsPath;
    std::vector<std::string> events = {std::string(kPromptSubmitEvent)};
    std::string scriptName;
};

// One status per root, in the order given. The user and managed files are
// read once, each root's project and local files once.
std::vector<RootStatus> evaluate(const Query& query);

// Where each scope's file lies for a root.
std::string settingsPath(Scope scope, const std::string& root, const std::string& home,
                         const std::optional<std::string>& managedSettingsPath);

}  // namespace QevInjectHook

}  // namespace qevkit
