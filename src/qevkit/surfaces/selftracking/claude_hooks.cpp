/*
 * Adds the review and session-inject hook registrations to a repository's .claude/settings.json,
 * keeping what is already there. ensureClaudeHooks reads the file through the capped safe read and
 * parses it with OrderedJSON, so member order and number text survive. It then edits a copy of the
 * top-level members with the helpers below. The review hook is added only when no non-project
 * registration covers the repository. The inject hook is added only when its script exists and
 * neither the project nor the user settings already register one. The result is compared with what
 * was read, and the file is written, with a backup folder, only when it changed or did not exist.
 */
#include "qevkit/surfaces/selftracking/claude_hooks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/surfaces/hooks/qev_inject_hook.h"
#include "qevkit/surfaces/hooks/qev_review_hook.h"
#include "qevkit/surfaces/json/ordered_json.h"
#include "qevkit/surfaces/settingswrite/qev_inject_hook_installer.h"

namespace qevkit::ProjectSelfTrack {

namespace {

using Members = std::vector<OrderedJSON::Member>;

// 4 MiB; given to the safe read and quoted in the too-large message.
constexpr std::size_t kSettingsCap = 4 * 1024 * 1024;

// Builds {"type":"command","command":text} and adds "timeout" only when one is given; 5 becomes
// the number text "5".
OrderedJSON command(const std::string& text, std::optional<int> timeout) {
    Members members{{"type", OrderedJSON::string("command")}, {"command", OrderedJSON::string(text)}};
    if (timeout) members.push_back({"timeout", OrderedJSON::number(std::to_string(*timeout))});
    return OrderedJSON::object(std::move(members));
}

// One entry with an empty matcher, holding the single hook.
OrderedJSON group(OrderedJSON hook) {
    return OrderedJSON::object(
        {{"matcher", OrderedJSON::string("")}, {"hooks", OrderedJSON::array({std::move(hook)})}});
}

// Compares keys byte for byte and returns the first match, unlike OrderedJSON::member, which
// matches canonically and returns the last.
Members::iterator firstMember(Members& members, std::string_view key) {
    for (auto it = members.begin(); it != members.end(); ++it)
        if (it->key == key) return it;
    return members.end();
}

// Replacing in place keeps the member's position in the written file; a new key goes at the end.
void putMember(Members& members, const std::string& key, OrderedJSON value) {
    if (auto it = firstMember(members, key); it != members.end())
        it->value = std::move(value);
    else
        members.push_back({key, std::move(value)});
}

// The session-inject registrations among a UserPromptSubmit entry list;
// with `workingOnly`, only those whose script is there to run.
bool registersInjectHook(const std::vector<OrderedJSON>& entries, const std::string& home,
                         const std::string& projectDir, bool workingOnly) {
    // Entries without a "hooks" array and non-object hooks are skipped. A hook is excluded by its
    // type only when the type is a string other than "command". The command text must resolve
    // through QevInjectHook::invocation to count.
    for (const auto& entry : entries) {
        const OrderedJSON* hooks = entry.member("hooks");
        if (!hooks || !hooks->elements()) continue;
        for (const auto& hook : *hooks->elements()) {
            if (!hook.isObject()) continue;
            const OrderedJSON* type = hook.member("type");
            if (type && type->text() && *type->text() != "command") continue;
            const OrderedJSON* text = hook.member("command");
            if (!text || !text->text()) continue;
            auto run = QevInjectHook::invocation(*text->text(), home, projectDir, kInjectHookScriptName);
            if (!run) continue;
            if (!workingOnly) return true;
            // stat follows links. The target must be a regular file, executable when the command
            // runs it directly, otherwise readable.
            struct stat st {};
            if (::stat(run->path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(run->path.c_str(), run->direct ? X_OK : R_OK) == 0)
                return true;
        }
    }
    return false;
}

// Why a settings file that could not be read as it stands is left alone.
Failure leftUnchanged(const std::string& path, const QevSafeRead::Outcome& read) {
    const L10n& l = L10n::shared();
    using Kind = QevSafeRead::Outcome::Kind;
    // Only not-a-regular-file and too-large get their own messages; every other kind gets the
    // unreadable message built from read.error.
    switch (read.kind) {
        case Kind::notARegularFile: return {l.t("vl.app.selfTrackSettingsNotRegular", {{"path", path}})};
        case Kind::tooLarge:
            return {l.t("vl.app.selfTrackSettingsTooLarge", {{"path", path}, {"cap", std::to_string(kSettingsCap)}})};
        case Kind::unreadable:
        case Kind::absent:
        case Kind::data: break;
    }
    return {l.t("vl.app.selfTrackSettingsUnreadable", {{"path", path}, {"reason", std::strerror(read.error)}})};
}

}  // namespace

std::expected<void, Failure> ensureClaudeHooks(const std::string& repoRoot, const HookPlaces& places, TimePoint now) {
    const std::string folder = repoRoot + "/.claude";
    // The .claude folder is opened through the onboarding helper, bounded by the repository root,
    // before the file is touched.
    if (auto made = OnboardingFileIO::openFolder(folder, repoRoot, true); !made)
        return std::unexpected(Failure{folder + ": " + PrivateWriteReason::of(made.error())});
    // The settings file is read and written where it stands: a link there
    // is refused, not followed.
    const std::string target = folder + "/settings.json";

    // Stays empty when the file is absent. Below, that both skips the unchanged check and tells
    // the write there is nothing to back up.
    std::optional<std::string> before;
    Members top;
    auto read = QevSafeRead::regularFileOutcomeBelow(target, repoRoot, kSettingsCap);
    if (read.kind != QevSafeRead::Outcome::Kind::absent) {
        // What cannot be read or parsed is left as it is, and the pass says
        // so: reported as done, the hooks would seem to be there.
        if (!read.isData()) return std::unexpected(leftUnchanged(target, read));
        auto parsed = OrderedJSON::parse(read.bytes);
        if (!parsed)
            return std::unexpected(Failure{L10n::shared().t(
                "vl.app.selfTrackSettingsNotJson", {{"path", target}, {"reason", parsed.error().description()}})});
        // A duplicate key or a non-object top level returns success without touching the file.
        if (parsed->sawDuplicateKey || !parsed->value.isObject()) return {};
        before = read.bytes;
        top = *parsed->value.members();
    }
    // A copy of the members as read, kept for the change check at the end.
    const Members asRead = top;

    Members hooks;
    if (auto it = firstMember(top, "hooks"); it != top.end()) {
        // A "hooks" that is not an object is likewise left alone, without error.
        if (!it->value.isObject()) return {};
        hooks = *it->value.members();
    }

    // The review hook, unless a user, managed or local entry already reviews the repository.
    const auto review = QevReviewHook::evaluate({repoRoot}, places.home, places.managedSettingsPath);
    // Registrations in project scope do not count, so the repository's own entry never suppresses
    // these events.
    bool coveredElsewhere = false;
    for (const auto& root : review)
        for (const auto& registration : root.covering)
            if (registration.scope != QevInjectHook::Scope::project) coveredElsewhere = true;
    if (!coveredElsewhere)
        for (const char* event : {"Stop", "SubagentStop"})
            if (firstMember(hooks, event) == hooks.end())
                hooks.push_back({event, OrderedJSON::array({group(command(kReviewHookCommand, 5))})});

    // The session-inject hook, unless it is registered already.
    [&] {
        std::vector<OrderedJSON> entries;
        auto existing = firstMember(hooks, QevInjectHook::kPromptSubmitEvent);
        if (existing != hooks.end()) {
            // A UserPromptSubmit value that is not an array is left alone.
            if (!existing->value.elements()) return;
            entries = *existing->value.elements();
        }
        const std::string script = repoRoot + "/scripts/" + std::string(kInjectHookScriptName);
        struct stat st {};
        // Registering the hook is pointless unless the repository's script is a readable regular
        // file.
        if (::stat(script.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(script.c_str(), R_OK) != 0) return;
        // Any project registration counts here, even one whose script is missing, so a broken
        // entry is not duplicated.
        if (registersInjectHook(entries, places.home, repoRoot, false)) return;
        // A user-level registration counts only if its script can actually run.
        auto user = QevInjectHook::readSettings(places.home + "/.claude/settings.json");
        if (user.kind == QevInjectHook::SettingsFile::Kind::parsed)
            if (const auto* userHooks = user.document.member("hooks"); userHooks && userHooks->isObject())
                if (const auto* userEntries = userHooks->member(QevInjectHook::kPromptSubmitEvent);
                    userEntries && userEntries->elements() &&
                    registersInjectHook(*userEntries->elements(), places.home, repoRoot, true))
                    return;
        // Appended after the existing entries; putMember keeps the event's place among the hooks.
        entries.push_back(group(command(kInjectHookCommand, 5)));
        putMember(hooks, std::string(QevInjectHook::kPromptSubmitEvent), OrderedJSON::array(std::move(entries)));
    }();

    // The hooks object is put back even when unchanged; the comparison below decides whether
    // anything is written.
    putMember(top, "hooks", OrderedJSON::object(std::move(hooks)));
    auto marker = firstMember(top, "_vantorel_self_track");
    // The marker is added when missing, and set when it is not the boolean true.
    if (marker == top.end())
        top.push_back({"_vantorel_self_track", OrderedJSON::boolean(true)});
    else if (!marker->value.boolValue() || !*marker->value.boolValue())
        marker->value = OrderedJSON::boolean(true);

    // Structural equality compares numbers by text, so a file that needed nothing is not
    // rewritten.
    if (before && top == asRead) return {};
    // The whole file is rewritten in the fixed two-space layout.
    const std::string bytes = OrderedJSON::object(std::move(top)).document();
    auto written = QevInjectHookInstaller::commitSettingsWrite(bytes, target, repoRoot, before,
                                                               places.shared.settingsBackupsFolder, now);
    if (!written) return std::unexpected(Failure{"settings write refused: " + written.error().description()});
    return {};
}

}  // namespace qevkit::ProjectSelfTrack
