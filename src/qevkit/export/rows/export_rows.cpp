/*
 * Turns each record kind the export carries into a JSON value: reviews, root health, live
 * sessions, collisions, audit repositories, exchanges and projects, alerts, and the surface-doctor
 * and self-track facts. Almost every free text goes through ExportScrub before it is stored.
 * Identifiers are kept as they stand only when they consist of hex digits and hyphens. Rows are
 * nlohmann::json objects, whose keys come out sorted when printed, so the order they are listed in
 * here does not matter. qevRow must stay byte for byte in line with what ReviewRowText::write
 * produces straight as text.
 */
#include "qevkit/export/rows/export_rows.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <cctype>
#include <ctime>
#include <memory>

#include "qevkit/export/rows/export_scrub.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/name_table.h"
#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/live/sessions/audit_repo.h"
#include "qevkit/live/sessions/live_session.h"
#include "qevkit/review/alerts/alert_item.h"
#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/seats/honest_state.h"
#include "qevkit/review/status/qev_root_health.h"

namespace qevkit::ExportRows {

using nlohmann::json;

namespace {

// The switch covers every listed kind; the trailing return reports a value outside them as never
// opened.
std::string_view honestStateName(HonestState::Kind kind) {
    switch (kind) {
        case HonestState::Kind::neverOpened: return "never_opened";
        case HonestState::Kind::partiallyReviewed: return "partially_reviewed";
        case HonestState::Kind::completeClean: return "complete_clean";
        case HonestState::Kind::completeWithFindings: return "complete_with_findings";
    }
    return "never_opened";
}

// Every text a record carries goes through the scrubber, names, kinds and
// keys included: each of them came from a file, a transcript or git, and a
// key pasted into any of them must not leave in an export.
json scrubbed(std::string_view text) { return ExportScrub::scrubText(text); }
// An absent text becomes null, not an empty string, so a reader can tell the two apart.
json scrubbedOrNull(const std::optional<std::string>& text) { return text ? scrubbed(*text) : json(nullptr); }

// An identifier that is only hex digits and hyphens (a hash, a UUID) holds
// no secret of any shape the scrubber knows, but a full commit hash is as
// long as the encoded runs it takes: such an id stays as held, so rows keep
// their identity. Any other id is scrubbed like the rest.
json identifier(std::string_view id) { return keptAsHeld(id) ? json(std::string(id)) : scrubbed(id); }

template <class T>
json orNull(const std::optional<T>& value) {
    // The value is stored as the json type it converts to; an empty optional gives null.
    return value ? json(*value) : json(nullptr);
}

// Extended grapheme clusters, as a reader counts characters. ASCII without
// a carriage return is one cluster per byte and skips ICU.
std::int64_t graphemeCount(std::string_view text) {
    // The scan stops at the first byte that is non-ASCII or a carriage return. CR counts here
    // because "\r\n" is a single cluster: "a\r\nb" is 4 bytes but 3 clusters.
    bool simple = true;
    for (unsigned char c : text)
        if (c >= 0x80 || c == '\r') {
            simple = false;
            break;
        }
    if (simple) return static_cast<std::int64_t>(text.size());
    UErrorCode status = U_ZERO_ERROR;
    // The UText reads the bytes in place. A failure in opening it or the iterator leaves status
    // failed, and then the byte length is returned, with the UText closed on both return paths.
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        utext_close(utext);
        return static_cast<std::int64_t>(text.size());
    }
    it->setText(utext, status);
    std::int64_t count = 0;
    // Each boundary after the start ends one cluster. For example, "e" followed by a combining
    // acute accent is 3 bytes and a single boundary, so it counts as 1.
    for (int32_t at = it->next(); at != icu::BreakIterator::DONE; at = it->next()) ++count;
    utext_close(utext);
    return count;
}

}  // namespace

// Upper- and lower-case hex both pass: "3fa2-9C" is kept as is, while "3fa2_9c" goes to the
// scrubber.
bool keptAsHeld(std::string_view id) {
    for (char c : id)
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

std::string_view reviewStateName(const QevReview& review) { return honestStateName(HonestState::of(review).kind()); }

json qevRow(const QevReview& held) {
    // The findings' long texts, read again when the cache left them out.
    const auto whole = QevFindingBodies::whole(held);
    // From here on, only the completed copy is read, never held.
    const QevReview& review = *whole.review;
    // With no seat run, high_count is null rather than 0, so an unmeasured review is not read as
    // clean.
    const bool measured = review.anySeatRan();
    json members = json::array();
    for (const QevMemberResult& member : review.members) {
        json findings = json::array();
        for (const QevFindingItem& item : member.findings)
            findings.push_back({
                {"severity", scrubbed(item.severity)},
                {"title", scrubbed(item.title)},
                {"detail", scrubbed(item.detail)},
                {"file", scrubbedOrNull(item.file)},
                {"line", orNull(item.line.toOptional())},
            });
        members.push_back({
            {"name", scrubbed(member.name)},
            {"ran", member.ran},
            {"verdict", scrubbed(member.verdict)},
            {"summary", scrubbed(member.summary)},
            {"error", scrubbedOrNull(member.error)},
            {"findings", std::move(findings)},
        });
    }
    // Complete means a complete panel and, if there is a target, neither its file list nor its
    // diff truncated; without a target, panelComplete stands alone.
    bool complete = review.panelComplete;
    if (complete && review.target) complete = !review.target->filesTruncated && !review.target->diffTruncated;
    const auto& target = review.target;
    // The same fields and rules as ReviewRowText::write, including null for an absent target's
    // counts and false for its truncation flag.
    return {
        {"id", identifier(review.id)},
        {"created_at", InternetDateTime::utcSeconds(review.createdAt)},
        {"project", scrubbed(review.projectName)},
        {"repo_root", scrubbed(review.repoRoot)},
        {"scope", scrubbed(review.scope)},
        {"headline", scrubbed(review.headline)},
        {"max_severity", scrubbed(review.publishedSeverity())},
        {"high_count", measured ? json(review.highCount()) : json(nullptr)},
        {"severity_measured", measured},
        {"panel_complete", review.panelComplete},
        {"review_complete", complete},
        // What the ledger calls the review: a complete panel whose seats gave
        // no reasoning is only partially reviewed, whatever the flags say.
        {"review_state", reviewStateName(review)},
        {"target_file_count", target ? orNull(target->fileCount) : json(nullptr)},
        {"target_files_shown", target ? orNull(target->filesShown) : json(nullptr)},
        {"target_files_truncated", target ? target->filesTruncated : false},
        {"trigger_source", scrubbed(review.triggerSource)},
        {"is_seed", review.isSeed()},
        {"status", scrubbed(review.status)},
        {"path", scrubbed(review.path)},
        {"members", std::move(members)},
    };
}

json rootHealthRow(const QevRootHealth& health) {
    json row = {
        {"root", scrubbed(health.root)},
        {"label", scrubbed(health.label())},
        {"findings_measured", health.findingsCount.has_value()},
        {"unread", health.unreadCount},
    };
    // findings appears only when counted and findings_not_measured only when a note exists;
    // findings_measured says which case the row is.
    if (health.findingsCount) row["findings"] = *health.findingsCount;
    if (health.findingsNote) row["findings_not_measured"] = scrubbed(*health.findingsNote);
    return row;
}

json liveRow(const LiveSession& session) {
    // dirty_measured is the negation of dirtyUnmeasured, so a zero dirty_count can be told apart
    // from one never measured.
    return {
        {"id", identifier(session.id)},
        {"session_short", identifier(session.sessionShort)},
        {"project", scrubbed(session.project)},
        {"cwd", scrubbed(session.cwd)},
        {"git_root", scrubbedOrNull(session.gitRoot)},
        {"branch", scrubbed(session.branch)},
        {"surface", scrubbed(session.surface)},
        {"last_activity", InternetDateTime::utcSeconds(session.lastActivity)},
        {"last_role", scrubbed(session.lastRole)},
        {"files_touched", session.filesTouched},
        {"dirty_count", static_cast<std::int64_t>(session.dirtyPaths.size())},
        {"dirty_measured", !session.dirtyUnmeasured},
        {"attributed_dirty_count", static_cast<std::int64_t>(session.attributedDirtyPaths.size())},
        {"is_active", session.isActive},
    };
}

json collisionRow(const Collision& collision) {
    json paths = json::array();
    for (const std::string& path : collision.overlappingPaths) paths.push_back(scrubbed(path));
    // The title is built, then scrubbed whole: 3 sessions on "api" give "3 agents on api". Only
    // hard severity writes "hard"; any other value writes "soft".
    return {
        {"id", identifier(collision.id)},
        {"title", scrubbed(std::to_string(collision.sessionCount) + " agents on " + collision.projectLabel)},
        {"detail", scrubbed(collision.detail())},
        {"severity", collision.severity == CollisionSeverity::hard ? "hard" : "soft"},
        {"project_label", scrubbed(collision.projectLabel)},
        {"overlapping_paths", std::move(paths)},
    };
}

json surfaceDoctorDict(const SurfaceDoctorFacts& d) {
    // Counts and flags are copied as they are; only the summary, the tone and the hook path are
    // texts, and only they are scrubbed.
    return {
        {"summary", scrubbed(d.summaryLine)},
        {"tone", scrubbed(d.tone)},
        {"notify_pending", d.notifyPending},
        {"global_inject_present", d.globalInjectPresent},
        {"global_inject_unconsumed", d.globalInjectUnconsumed},
        {"global_live_present", d.globalLivePresent},
        {"inject_hook_present", d.injectHookPresent},
        {"inject_hook_registered", d.injectHookRegistered},
        {"inject_hook_dark_root_count", d.injectHookDarkRootCount},
        {"inject_hook_double_registered_root_count", d.injectHookDoubleRegisteredRootCount},
        {"inject_hook_path", scrubbed(d.injectHookPath)},
        {"session_inject_enabled", d.sessionInjectEnabled},
        {"desktop_notifications", d.desktopNotifications},
        {"grok_rule_present", d.grokRulePresent},
        {"grok_session_count", d.grokSessionCount},
        {"runnable_root_count", d.runnableRootCount},
        {"watch_root_count", d.watchRootCount},
        {"self_track_ready", d.selfTrackReady},
        {"tool_present", d.toolPresent},
    };
}

json auditRepoRow(const AuditRepo& repo) {
    json commits = json::array();
    for (const AuditCommit& c : repo.commits)
        commits.push_back({
            {"id", identifier(c.id)},
            {"short_hash", identifier(c.shortHash)},
            {"author", scrubbed(c.author)},
            {"rel_time", scrubbed(c.relTime)},
            {"subject", scrubbed(c.subject)},
        });
    json files = json::array();
    for (const FileChange& f : repo.recentFiles) files.push_back({{"path", scrubbed(f.path)}, {"touches", f.touches}});
    // The repository's path is its id, so "id" and "path" carry the same scrubbed text.
    return {
        {"id", scrubbed(repo.path)},       {"name", scrubbed(repo.name)},   {"path", scrubbed(repo.path)},
        {"branch", scrubbed(repo.branch)}, {"commits", std::move(commits)}, {"recent_files", std::move(files)},
    };
}

json kestruneRow(const KestruneExchange& exchange, bool includeBody) {
    // body_chars counts the clusters of the body before scrubbing, so it gives the held length
    // whether or not the body is included.
    json row = {
        {"id", identifier(exchange.id)},       {"project", scrubbed(exchange.project)},
        {"role", scrubbed(exchange.role)},     {"ts", scrubbed(exchange.ts)},
        {"branch", scrubbed(exchange.branch)}, {"body_chars", graphemeCount(exchange.body)},
    };
    // The body is written only on request, and then scrubbed like the rest.
    if (includeBody) row["body"] = scrubbed(exchange.body);
    return row;
}

json alertRow(const AlertItem& alert) {
    return {
        {"id", identifier(alert.id)},
        {"severity", std::string(rawValue(alert.severity))},
        {"title", scrubbed(alert.title)},
        {"detail", scrubbed(alert.detail)},
        {"deep_link", scrubbedOrNull(alert.deepLink)},
        {"created_at", InternetDateTime::utcSeconds(alert.createdAt)},
    };
}

json selfTrackDict(const SelfTrackFacts& status) {
    json checklist = json::object();
    // Keys are scrubbed too; two keys that scrub to the same text leave one entry, holding the
    // later flag.
    for (const auto& [key, flag] : status.checklist) checklist[ExportScrub::scrubText(key)] = flag;
    return {
        {"ready", status.ready()},
        {"path", scrubbed(status.vantorelPath)},
        {"qev_dir", status.qevDirPresent},
        {"qev_config", status.qevConfigPresent},
        {"qev_auto", status.qevAutoLinkPresent},
        {"qev_disabled", status.qevDisabled},
        {"claude_settings", status.claudeSettingsPresent},
        {"in_watch_roots", status.inWatchRoots},
        {"oxtrel_in_watch_roots", status.oxtrelInWatchRoots},
        {"checklist", std::move(checklist)},
        {"summary", scrubbed(status.summary())},
    };
}

json projectRow(const KestruneProject& project) {
    // The first ten characters of the timestamp text: its day, cut from the
    // scrubbed text so no part of a key survives in it.
    const std::string lastTs = ExportScrub::scrubText(project.lastTs);
    std::string day = lastTs;
    std::size_t bytes = 0;
    // The loop steps through whole UTF-8 sequences by their lead byte, so the cut never splits a
    // character: a 20-byte ASCII text keeps its first 10 bytes.
    for (int chars = 0; bytes < day.size() && chars < 10; ++chars) {
        unsigned char c = static_cast<unsigned char>(day[bytes]);
        bytes += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    // A text of ten characters or fewer, or one whose last step reaches past its end, is kept
    // whole.
    if (bytes < day.size()) day.resize(bytes);
    return {{"name", scrubbed(project.name)}, {"count", project.count}, {"last_ts", lastTs}, {"last_day", day}};
}

}  // namespace qevkit::ExportRows
