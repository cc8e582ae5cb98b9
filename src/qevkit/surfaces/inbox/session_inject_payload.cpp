/*
 * Turns a QevReview into the "qev.session_inject/1" JSON payload, renders a markdown live page
 * from any such payload, and builds a small cloud event. payload() flattens every member's
 * findings, redacting the home prefix and secrets and capping text lengths. It also derives the
 * panel and target completeness flags that markdown() later reads. markdown() reads only through
 * JsonMembers accessors with defaults, so a missing or mistyped key falls back to a stated value
 * instead of failing. The banner is chosen by a fixed precedence over those flags.
 * cloudEventPayload takes its domain from the first finding whose severity equals the published
 * one.
 */
#include "qevkit/surfaces/inbox/session_inject_payload.h"

#include <vector>

#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"
#include "qevkit/surfaces/inbox/inject_text.h"

namespace qevkit::QevSessionInject {

using nlohmann::json;

namespace {

// An absent value becomes JSON null, so the key is always present.
json optionalInteger(const std::optional<std::int64_t>& value) { return value ? json(*value) : json(nullptr); }

// The file path has its home prefix redacted before secrets. Title and detail are redacted first
// and then cut to 160 and 400 characters, so the caps count shown text. A missing line becomes
// null.
json findingObject(const QevMemberResult& member, const QevFindingItem& finding, std::string_view home) {
    json file = nullptr;
    if (finding.file) file = IvuRedaction::redactSecrets(IvuRedaction::redactHomePrefix(*finding.file, home));
    return json{
        {"member", IvuRedaction::redactSecrets(member.name)},
        {"severity", IvuRedaction::redactSecrets(finding.severity)},
        {"title", InjectText::firstCharacters(InjectText::redactedProse(finding.title, home), 160)},
        {"detail", InjectText::firstCharacters(InjectText::redactedProse(finding.detail, home), 400)},
        {"file", file},
        {"line", optionalInteger(finding.line)},
    };
}

// For example, plural(1, "file") gives "1 file" and plural(0, "file") gives "0 files".
std::string plural(std::int64_t n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

// If only the diff was cut and the total is 12: "a truncated diff across all 12 files". If files
// were cut with 5 shown of 12: "5 of 12 files". With only 5 shown: "5 files of a larger change".
// With only the total: "part of 12 files".
std::string targetPhrase(bool filesTruncated, std::optional<std::int64_t> total, std::optional<std::int64_t> shown) {
    if (!filesTruncated)
        return total ? "a truncated diff across all " + plural(*total, "file") : std::string("a truncated diff");
    if (!total) return shown ? plural(*shown, "file") + " of a larger change" : std::string("part of the change");
    if (shown) return std::to_string(*shown) + " of " + std::to_string(*total) + " files";
    return "part of " + std::to_string(*total) + " files";
}

// The same marker line that consumedText writes at the end of the consumed page.
constexpr const char* kTrailer =
    "<!-- vantorel.qev-live/1 — re-read this file each non-trivial turn (Grok + multi-session) -->";

// Empty when there is no file text. Otherwise it looks like " · ~/src/a.cpp:12", with ":line" only
// when an integer line is present.
std::string location(const json& finding, std::string_view home) {
    auto file = JsonMembers::text(finding, "file");
    if (!file) return {};
    std::string out = " · " + IvuRedaction::redactSecrets(IvuRedaction::redactHomePrefix(*file, home));
    if (auto line = JsonMembers::integer(finding, "line")) out += ":" + std::to_string(*line);
    return out;
}

// Writes one bullet, plus a detail line indented two spaces and capped at 280 characters when the
// detail is non-empty. A missing member, severity or title falls back to "Seat not recorded",
// QevReview::severityUnmeasured or "finding".
void findingLines(const json& finding, std::string_view home, std::vector<std::string>& lines) {
    auto member = JsonMembers::text(finding, "member");
    const std::string seat =
        member ? InjectText::titleCased(IvuRedaction::redactSecrets(*member)) : std::string("Seat not recorded");
    const std::string severity = IvuRedaction::redactSecrets(
        JsonMembers::text(finding, "severity").value_or(std::string(QevReview::severityUnmeasured)));
    const std::string title = InjectText::redactedProse(JsonMembers::text(finding, "title").value_or("finding"), home);
    lines.push_back("- **[" + severity + "] " + seat + "** — " + title + location(finding, home));
    if (auto detail = JsonMembers::text(finding, "detail"); detail && !detail->empty())
        lines.push_back("  " + InjectText::firstCharacters(InjectText::redactedProse(*detail, home), 280));
}

}  // namespace

json payload(const QevReview& review, bool partial, std::string_view home) {
    // A seed review never counts as seats-complete, even when its panel is marked complete.
    const bool seatsComplete = review.panelComplete && !review.isSeed();
    // `panel_complete` also requires that no files and no diff were cut. For example, finished
    // seats with truncated files give seats_complete true and panel_complete false.
    const bool targetCut = review.target && (review.target->filesTruncated || review.target->diffTruncated);
    json findings = json::array();
    for (const auto& member : review.members)
        for (const auto& finding : member.findings) findings.push_back(findingObject(member, finding, home));
    return json{
        {"schema", kSchema},
        {"id", review.id},
        {"created_at", InternetDateTime::utcSeconds(review.createdAt)},
        {"project", review.projectName},
        {"repo_root", review.repoRoot},
        {"scope", review.scope},
        {"headline", InjectText::firstCharacters(InjectText::redactedProse(review.headline, home), 200)},
        {"panel_seats_complete", seatsComplete},
        {"panel_complete", seatsComplete && !targetCut},
        {"target_file_count", review.target ? optionalInteger(review.target->fileCount) : json(nullptr)},
        {"target_files_shown", review.target ? optionalInteger(review.target->filesShown) : json(nullptr)},
        {"target_files_truncated", review.target && review.target->filesTruncated},
        {"target_diff_truncated", review.target && review.target->diffTruncated},
        {"partial", partial},
        {"seed", review.isSeed()},
        {"max_severity", review.publishedSeverity()},
        {"severity_measured", review.anySeatRan()},
        {"findings", std::move(findings)},
        {"consumed", false},
    };
}

// When `panel_seats_complete` is missing, it takes `panel_complete`'s value.
std::string markdown(const json& p, std::string_view home) {
    const std::string project = JsonMembers::text(p, "project").value_or("project not recorded");
    const std::string headline = InjectText::redactedProse(JsonMembers::text(p, "headline").value_or(""), home);
    const bool partial = JsonMembers::flag(p, "partial").value_or(false);
    const bool seed = JsonMembers::flag(p, "seed").value_or(false);
    const bool panelComplete = JsonMembers::flag(p, "panel_complete").value_or(false);
    const bool seatsComplete = JsonMembers::flag(p, "panel_seats_complete").value_or(panelComplete);
    const bool filesTruncated = JsonMembers::flag(p, "target_files_truncated").value_or(false);
    const bool anyTruncated = filesTruncated || JsonMembers::flag(p, "target_diff_truncated").value_or(false);
    std::string repo = JsonMembers::text(p, "repo_root").value_or("");
    if (!repo.empty()) repo = IvuRedaction::redactHomePrefix(repo, home);

    // Precedence: seed, then partial, then finished seats on a cut target, then full panel, else
    // not stated.
    std::string banner;
    if (seed)
        banner = "**SEED / board-proof** — not a live Zizev/Zovo/Duz run. Do **not** treat as independent panel green.";
    else if (partial)
        banner = "**PARTIAL panel** — not all of Zizev / Zovo / Duz have finished.";
    else if (seatsComplete && anyTruncated)
        banner = "**Partial target — the seats examined " +
                 targetPhrase(filesTruncated, JsonMembers::integer(p, "target_file_count"),
                              JsonMembers::integer(p, "target_files_shown")) +
                 "." + " Zizev / Zovo / Duz all finished; they were not shown the whole change.**";
    else if (panelComplete)
        banner = "**Full panel record.**";
    else
        banner =
            "**Panel completeness not stated** — this record does not say that all of Zizev / Zovo / Duz finished.";

    std::vector<std::string> lines{"# QEV finding (independent review — author did not audit themselves)", "", banner};
    // The empty strings pushed when a warning does not apply become blank lines in the page.
    lines.push_back(seed || seatsComplete
                        ? ""
                        : "**⚠ Panel incomplete** — missing auditors; absence of findings is not a green pass.");
    lines.push_back(anyTruncated ? "**⚠ Partial target** — absence of findings says nothing about the files the "
                                   "seats never saw."
                                 : "");
    lines.push_back("");
    lines.push_back("**Project:** " + project);
    lines.push_back("**Headline:** " + headline);
    if (!repo.empty()) lines.push_back("**Repo:** " + repo);
    lines.push_back("");
    lines.push_back("## Findings");
    // If no bullet was added, because the list is missing, empty or holds only non-objects, the
    // placeholder line is used.
    std::size_t before = lines.size();
    if (p.is_object())
        if (auto it = p.find("findings"); it != p.end() && it->is_array())
            for (const auto& finding : *it)
                if (finding.is_object()) findingLines(finding, home, lines);
    if (lines.size() == before)
        lines.push_back("- (no line-level findings in this record — see panel verdicts in Vantorel → QEV)");
    lines.push_back("");
    lines.push_back("Address material findings before claiming the work done. Open Vantorel → QEV for full JSON.");
    lines.push_back("");
    lines.push_back(kTrailer);
    lines.push_back("");

    std::string page;
    // Lines are joined with '\n'. The final element is "", so the page ends with a newline after
    // the trailer.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) page += '\n';
        page += lines[i];
    }
    return page;
}

const std::set<std::string>& cloudEventTypes() {
    // Built once on first call and shared afterwards.
    static const std::set<std::string> types{"finding_created", "finding_updated", "finding_lifecycle",
                                             "posture_changed", "scan_completed"};
    return types;
}

json cloudEventPayload(const QevReview& review, std::string_view type) {
    // An unknown type falls back to "finding_created".
    const std::string kind = cloudEventTypes().contains(std::string(type)) ? std::string(type) : "finding_created";
    const std::string severity = review.publishedSeverity();
    std::string domain = "code";
    bool matched = false;
    // Both loops stop at the first match in member order. With no match, the domain stays "code".
    for (const auto& member : review.members) {
        for (const auto& finding : member.findings)
            if (finding.severity == severity) {
                domain = finding.domain.value_or("code");
                matched = true;
                break;
            }
        if (matched) break;
    }
    return json{
        {"type", kind},
        {"projectId", InjectText::firstCharacters(IvuRedaction::redactSecrets(review.projectId), 128)},
        {"payload",
         {{"finding_id", InjectText::firstCharacters(review.id, 128)},
          {"severity", IvuRedaction::redactSecrets(severity)},
          {"domain", domain}}},
    };
}

}  // namespace qevkit::QevSessionInject
