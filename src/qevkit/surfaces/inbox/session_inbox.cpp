/*
 * Delivers a review's JSON payload and its rendered live page to a set of inbox folders, and later
 * marks those records consumed. writeInbox gets its folders from fanoutTargets: the standardised
 * primary repository, then the extra roots, then any running Grok session folder that lies inside
 * one of them. It writes each target's `.qev/inbox` and root live file, then the global inbox in
 * the support folder, then the Grok rule, and finally hands each target to the platform fan-out
 * callback. markConsumed visits the global inbox, every root and every Grok folder inside a root,
 * rewrites matching `active.json` records and their pages, then calls clearInject on each folder.
 * Every write goes through writeFile: an inbox with an anchor writes below that watch root at
 * 0644, and one without writes in the application's own folder at 0600.
 */
#include "qevkit/surfaces/inbox/session_inbox.h"

#include <sys/stat.h>

#include <algorithm>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/surfaces/inbox/inject_text.h"
#include "qevkit/surfaces/inbox/link_refusing_write.h"
#include "qevkit/surfaces/inbox/session_inject_payload.h"

namespace qevkit::QevSessionInject {

using nlohmann::json;

namespace {

// Inbox records and the session list are small; anything larger is not
// one of them and is left unread.
constexpr std::size_t kRecordCap = 8u << 20;
// 4u << 20 is 4 MiB. It caps the read of Grok's active_sessions.json; inbox records use the 8 MiB
// cap above.
constexpr std::size_t kSessionListCap = 4u << 20;

// Used for files under a watch root and for the Grok rule under the home folder.
constexpr mode_t kProjectFileMode = 0644;
// Used only when an inbox has no anchor, that is, in the application's own folder.
constexpr mode_t kOwnFileMode = 0600;

constexpr const char* kActive = "active.json";
constexpr const char* kSessionInject = "SESSION_INJECT.md";

// Expands "~" against `home`, then standardises lexically. Any result that does not start with '/'
// comes back empty, and every caller treats that as "skip". For example, a relative "src" yields
// "".
std::string standardised(const std::string& path, const std::string& home) {
    const std::string out = LexicalPath::standardize(LexicalPath::expandHome(path, home));
    return out.starts_with('/') ? out : std::string();
}

// stat follows links, and any failure counts as absent, not only a missing path.
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Lexical containment on whole components: "/a/b/c" is inside "/a/b" but "/a/bc" is not, because
// the character after the root must be '/'. A path equal to the root counts as inside, and the
// root "/" contains every absolute path.
bool isInside(const std::string& path, const std::string& root) {
    if (path == root) return true;
    if (root == "/") return path.starts_with('/');
    return path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/';
}

// One inbox folder and how to reach it: below a watch root, or in the
// application's own support folder.
struct Inbox {
    // The folder written into. When an anchor is set, the walk to this folder starts at the
    // anchor.
    std::string dir;
    std::string anchor;  // empty: the application's own folder
};

// Only success is reported, and the error detail is dropped. An empty anchor walks from "/" with
// owner-only files; any other anchor writes below it.
bool writeFile(const Inbox& inbox, const std::string& folder, const std::string& name, std::string_view bytes) {
    if (inbox.anchor.empty()) return LinkRefusingWrite::writeOwn(folder, name, bytes, kOwnFileMode).has_value();
    return LinkRefusingWrite::write(inbox.anchor, folder, name, bytes, kProjectFileMode).has_value();
}

// Two-space indent, with non-ASCII left unescaped. Invalid UTF-8 is replaced instead of throwing,
// and a trailing newline is added.
std::string serialised(const json& value) { return value.dump(2, ' ', false, json::error_handler_t::replace) + "\n"; }

// A per-record copy's name: one path component, whatever the id holds.
std::string recordCopyName(const std::string& id) {
    std::string name = id;
    std::replace(name.begin(), name.end(), '/', '_');
    // NUL is replaced as well as '/'. For example, the id "a/b" gives "a_b.json".
    std::replace(name.begin(), name.end(), '\0', '_');
    return name + ".json";
}

// `active.json` decides the result. If it fails, nothing else is written and false is returned.
// The two page files and the per-id copy are best-effort and do not change the result.
bool writeInboxDir(const Inbox& inbox, const json& payload, const std::string& page) {
    const std::string bytes = serialised(payload);
    if (!writeFile(inbox, inbox.dir, kActive, bytes)) return false;
    writeFile(inbox, inbox.dir, kSessionInject, page);
    writeFile(inbox, inbox.dir, kLiveFileName, page);
    if (payload.is_object())
        if (auto id = payload.find("id"); id != payload.end() && id->is_string())
            writeFile(inbox, inbox.dir, recordCopyName(id->get<std::string>()), bytes);
    return true;
}

// Follows the same anchor rule as writeFile, so a record is read the same way it was written.
QevSafeRead::Outcome readBelow(const Inbox& inbox, const std::string& path, std::size_t cap) {
    if (inbox.anchor.empty()) return QevSafeRead::regularFileOutcome(path, cap);
    return QevSafeRead::regularFileOutcomeBelow(path, inbox.anchor, cap);
}

}  // namespace

std::string globalLivePath(const Places& places) { return places.shared.sessionInjectFolder + "/" + kLiveFileName; }

// Returns nothing when the file is missing, unreadable, over the cap or not an array. Entries
// without a non-empty string `cwd` are skipped. Paths that are not absolute, do not exist or were
// already seen are dropped, and the list order is kept.
std::vector<std::string> grokActiveSessionCwds(const std::string& home) {
    auto read = QevSafeRead::regularFileOutcome(home + "/.grok/active_sessions.json", kSessionListCap);
    if (!read.isData()) return {};
    json list = BoundedJson::parse(read.bytes);
    if (!list.is_array()) return {};
    std::vector<std::string> out;
    for (const auto& session : list) {
        // One element that is not an object discards the whole list instead of returning part of
        // it.
        if (!session.is_object()) return {};
        auto cwd = session.find("cwd");
        if (cwd == session.end() || !cwd->is_string() || cwd->get<std::string>().empty()) continue;
        std::string path = standardised(cwd->get<std::string>(), home);
        if (path.empty() || !exists(path) || std::find(out.begin(), out.end(), path) != out.end()) continue;
        out.push_back(std::move(path));
    }
    return out;
}

std::vector<FanoutRoot> fanoutTargets(const std::string& primaryRepo, const std::vector<std::string>& extraRoots,
                                      const std::string& home, bool includeGrokSessions) {
    std::vector<FanoutRoot> out;
    // Deduplicates by exact path and the first entry wins. A path that is both a root and a Grok
    // folder therefore keeps the root's own watch root.
    auto keep = [&](const std::string& path, const std::string& watchRoot) {
        if (path.empty() || !exists(path)) return;
        for (const auto& kept : out)
            if (kept.path == path) return;
        out.push_back({path, watchRoot});
    };
    // The primary repository goes first. If it is not absolute it becomes "" and `keep` drops it.
    std::vector<std::string> roots{standardised(primaryRepo, home)};
    for (const auto& root : extraRoots) roots.push_back(standardised(root, home));
    // Each listed root serves as its own watch root.
    for (const auto& root : roots) keep(root, root);
    if (!includeGrokSessions) return out;
    // Each Grok folder is attributed to the first existing root that contains it, and `break`
    // stops there. For example, with roots "/w" then "/w/sub", the folder "/w/sub/x" gets the
    // watch root "/w".
    for (const auto& cwd : grokActiveSessionCwds(home)) {
        for (const auto& root : roots) {
            if (root.empty() || !exists(root) || !isInside(cwd, root)) continue;
            keep(cwd, root);
            break;
        }
    }
    return out;
}

// Same order and filtering as fanoutTargets, with the watch roots discarded.
std::vector<std::string> fanoutRoots(const std::string& primaryRepo, const std::vector<std::string>& extraRoots,
                                     const std::string& home, bool includeGrokSessions) {
    std::vector<std::string> out;
    for (auto& target : fanoutTargets(primaryRepo, extraRoots, home, includeGrokSessions))
        out.push_back(std::move(target.path));
    return out;
}

// Static text with `livePath` spliced into the first read step. `q` builds the quoted phrases.
std::string grokLiveRule(const std::string& livePath) {
    const char* q = "\"";
    const std::vector<std::string> lines{
        "# QEV live findings — multi-session inject (docs/48)",
        "",
        "**Standing. Every Grok session. Every project.**",
        "",
        "## How this enters context",
        "",
        "- **Once at session start:** Grok loads this file from `~/.grok/rules/00-qev-live-check.md` into the "
        "session instruction context (home rules scan). That is the **one-time** load.",
        "- **Mid-session:** UserPromptSubmit / SessionStart **stdout is ignored** on Grok. New findings **fan out "
        "to disk** (`QEV_LIVE_FINDINGS.md` + `.qev/inbox/`). You must **re-read** those files — they are not "
        "re-injected as chat context.",
        "",
        "Grok does **not** inject UserPromptSubmit stdout into context. QEV therefore writes live findings to "
        "disk; **you must re-read them as you go**.",
        "",
        "## Every non-trivial turn (and after any QEV / Vantorel activity)",
        "",
        "1. **Read** the first path that exists (prefer global):",
        "   - `" + livePath + "` (global)",
        "   - `./QEV_LIVE_FINDINGS.md` (cwd — shared when multiple Grok sessions share a cwd)",
        "   - `./.qev/inbox/SESSION_INJECT.md` or `./.qev/inbox/QEV_LIVE_FINDINGS.md` or `./.qev/inbox/active.json`",
        "2. If `max_severity` is **HIGH** or **MED**, or the panel is **partial/incomplete**: address material "
        "findings **before** claiming done. Do not ignore another project's finding if the path/repo is in your "
        "scope or you share the operator fleet.",
        "3. Multi-session: **every** concurrent Grok session receives the same fan-out on disk. Iterate in real "
        "time — re-read after tool batches that touch QEV, notify, or inject code.",
        "4. If the live file says **SEED / board-proof**, that is **not** a live triad green pass.",
        "",
        "## Never",
        "",
        std::string("- Assume ") + q + "no inject in chat" + q + " means " + q + "no findings" + q + ".",
        "- Treat a missing Claude-style `additionalContext` as green.",
        "",
        "Full JSON: Vantorel → QEV · finding repo `.qev/findings/`.",
    };
    std::string text;
    // Every line, including the last, ends in "\n", so the text ends with a newline.
    for (const auto& line : lines) text += line + "\n";
    return text;
}

bool ensureGrokLiveRule(const std::string& home, const std::string& livePath) {
    const std::string grok = home + "/.grok";
    // Returns false only when neither `~/.grok` nor `~/.grok/rules` exists. The write is anchored
    // at `home`, so both folders are walked refusing links.
    if (!exists(grok) && !exists(grok + "/rules")) return false;
    return LinkRefusingWrite::write(home, grok + "/rules", kGrokRuleName, grokLiveRule(livePath), kProjectFileMode)
        .has_value();
}

// The page is rendered once and reused for every folder, and the result is the OR of every
// individual write.
bool writeInbox(const std::string& repoRoot, const json& payload, const Places& places,
                const std::vector<std::string>& extraRoots, bool includeGrokSessions,
                const PlatformSurfaces& platforms) {
    const std::string page = markdown(payload, places.home);
    const auto targets = fanoutTargets(repoRoot, extraRoots, places.home, includeGrokSessions);
    bool any = false;
    for (const auto& target : targets) {
        const Inbox inbox{target.path + "/.qev/inbox", target.watchRoot};
        // The write is on the left of `||` so it still runs after an earlier success; putting
        // `any` first would short-circuit the remaining targets.
        any = writeInboxDir(inbox, payload, page) || any;
        any = writeFile(inbox, target.path, kLiveFileName, page) || any;
    }
    const std::string global = places.shared.sessionInjectFolder;
    // The empty anchor makes the global inbox owner-only.
    const Inbox globalInbox{global, {}};
    any = writeInboxDir(globalInbox, payload, page) || any;
    // Again on its own: the live page is there even when the record was not.
    any = writeFile(globalInbox, global, kLiveFileName, page) || any;
    // Its result is ignored and does not affect the return value.
    ensureGrokLiveRule(places.home, globalLivePath(places));
    // Called for every target, whether or not the writes to that target succeeded.
    if (platforms.fanOut)
        for (const auto& target : targets) platforms.fanOut(page, payload, target.path, target.watchRoot);
    return any;
}

// Missing, unreadable, oversized or non-object files give false. A `consumed` member that is
// absent, not a boolean or false gives true, so {"consumed":"yes"} still counts as unconsumed.
bool isUnconsumedInboxFile(const std::string& path) {
    if (path.empty()) return false;
    auto read = QevSafeRead::regularFileOutcome(path, kRecordCap);
    if (!read.isData()) return false;
    json record = BoundedJson::parse(read.bytes);
    if (!record.is_object()) return false;
    auto consumed = record.find("consumed");
    return !(consumed != record.end() && consumed->is_boolean() && consumed->get<bool>());
}

std::string consumedText(const std::string& id) {
    return "# QEV live findings\n\n**Consumed** — Vantorel operator Ack for `" + id +
           "`.\nNo untriaged findings on this surface. Do **not** re-open as an active panel.\n\n"
           "<!-- vantorel.qev-live/1 — re-read this file each non-trivial turn (Grok + multi-session) -->\n";
}

int markConsumed(const std::set<std::string>& ids, const std::vector<std::string>& repoRoots, const Places& places,
                 TimePoint now, const PlatformSurfaces& platforms) {
    // An empty `ids` set returns 0 before any file is read.
    if (ids.empty()) return 0;
    std::vector<std::string> roots;
    // Roots are standardised and non-absolute ones dropped. Unlike fanoutTargets, existence is not
    // checked here.
    for (const auto& root : repoRoots)
        if (auto path = standardised(root, places.home); !path.empty()) roots.push_back(path);
    std::vector<std::string> grokFolders;
    for (const auto& cwd : grokActiveSessionCwds(places.home))
        if (std::any_of(roots.begin(), roots.end(), [&](const std::string& r) { return isInside(cwd, r); }))
            grokFolders.push_back(cwd);
    // Returns the first root that contains the folder, or the folder itself when none does.
    auto anchorOf = [&](const std::string& folder) {
        for (const auto& root : roots)
            if (isInside(folder, root)) return root;
        return folder;
    };

    // Order of visits: the global inbox, then each root, then each Grok folder.
    std::vector<Inbox> inboxes{{places.shared.sessionInjectFolder, {}}};
    for (const auto& root : roots) inboxes.push_back({root + "/.qev/inbox", root});
    for (const auto& folder : grokFolders) inboxes.push_back({folder + "/.qev/inbox", anchorOf(folder)});

    // One timestamp per call, so every record marked in this call gets the same `consumed_at`.
    const std::string stamp = InternetDateTime::utcSeconds(now);
    // Page paths already rewritten, so a file reached through two inboxes is written once.
    std::set<std::string> seen;
    int count = 0;
    for (const auto& inbox : inboxes) {
        auto read = readBelow(inbox, inbox.dir + "/" + kActive, kRecordCap);
        if (!read.isData()) continue;
        json record = BoundedJson::parse(read.bytes);
        if (!record.is_object()) continue;
        auto idField = record.find("id");
        // Records whose id is not requested are left alone, including their pages.
        if (idField == record.end() || !idField->is_string() || !ids.contains(idField->get<std::string>())) continue;
        const std::string id = idField->get<std::string>();

        auto consumed = record.find("consumed");
        auto by = record.find("consumed_by");
        const bool alreadyConsumed = consumed != record.end() && consumed->is_boolean() && consumed->get<bool>();
        const bool byKnown = by != record.end() && by->is_string() && !by->get<std::string>().empty();
        // Only a record that is both consumed and has a `consumed_by` is left unwritten. An
        // unconsumed record gets the flag and a new `consumed_at`. A consumed record without
        // `consumed_by` keeps its existing `consumed_at`, or gets one if it has none. The count is
        // of successful writes, so one id found in three inboxes counts 3.
        if (!(alreadyConsumed && byKnown)) {
            if (!alreadyConsumed) {
                record["consumed"] = true;
                record["consumed_at"] = stamp;
            } else if (!record.contains("consumed_at")) {
                record["consumed_at"] = stamp;
            }
            record["consumed_by"] = "vantorel-ack";
            if (writeFile(inbox, inbox.dir, kActive, serialised(record))) ++count;
        }

        // Pages are replaced even when the record itself needed no rewrite.
        std::vector<std::pair<std::string, std::string>> targets{{inbox.dir, kLiveFileName},
                                                                 {inbox.dir, kSessionInject}};
        // For `<root>/.qev/inbox`, two parents up is `<root>`, whose own live file is replaced
        // too.
        if (inbox.dir.ends_with("/.qev/inbox")) {
            const std::string two = LexicalPath::parentFolder(LexicalPath::parentFolder(inbox.dir));
            if (!two.empty()) targets.push_back({two, kLiveFileName});
        }
        const std::string text = consumedText(id);
        for (const auto& [folder, name] : targets) {
            const std::string path = LexicalPath::standardize(folder + "/" + name);
            // Skips paths that standardise to empty and paths already written.
            if (path.empty() || !seen.insert(path).second) continue;
            writeFile(inbox, folder, name, text);
        }
    }

    // Runs for every root and Grok folder whether or not any record matched.
    if (platforms.clearInject) {
        for (const auto& root : roots) platforms.clearInject(root, root);
        for (const auto& folder : grokFolders) platforms.clearInject(folder, anchorOf(folder));
    }
    return count;
}

}  // namespace qevkit::QevSessionInject
