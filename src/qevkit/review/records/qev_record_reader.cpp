#include "qevkit/review/records/qev_record_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/app_locale.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/iso_timestamp.h"

namespace qevkit::QevService {

namespace {

using json = nlohmann::json;

const json* member(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> string(const json& object, const char* key) {
    const json* v = member(object, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<std::string> nonEmptyString(const json& object, const char* key) {
    auto s = string(object, key);
    if (!s || s->empty()) return std::nullopt;
    return s;
}

std::optional<bool> boolean(const json& object, const char* key) {
    const json* v = member(object, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

// A number with its fraction dropped; nothing when it is out of range.
std::optional<std::int64_t> truncatedInteger(const json& object, const char* key) {
    const json* v = member(object, key);
    if (!v) return std::nullopt;
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v->is_number_integer()) return v->get<std::int64_t>();
    if (v->is_number_float()) {
        double d = std::trunc(v->get<double>());
        if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

// A number without a fraction.
std::optional<std::int64_t> exactInteger(const json& object, const char* key) {
    const json* v = member(object, key);
    if (!v) return std::nullopt;
    if (v->is_number_float()) {
        double d = v->get<double>();
        if (std::trunc(d) != d) return std::nullopt;
    }
    return truncatedInteger(object, key);
}

std::optional<std::vector<std::string>> stringArray(const json& object, const char* key) {
    const json* v = member(object, key);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(v->size());
    for (const auto& element : *v) {
        if (!element.is_string()) return std::nullopt;
        out.push_back(element.get<std::string>());
    }
    return out;
}

const json& objectOrEmpty(const json& object, const char* key) {
    static const json empty = json::object();
    const json* v = member(object, key);
    return (v && v->is_object()) ? *v : empty;
}

std::optional<std::string> readerLanguage(const json& root) {
    const json* reader = member(root, "reader");
    if (!reader || !reader->is_object()) return std::nullopt;
    auto language = string(*reader, "language");
    if (!language) return std::nullopt;
    // Only one of the application's languages other than English, matched
    // exactly: "EN", "es-ES" or a bare "zh" give no reader language.
    auto locale = AppLocales::fromId(*language);
    if (!locale || *locale == AppLocale::en) return std::nullopt;
    return language;
}

QevFindingItem finding(const json& object, const std::optional<std::string>& language) {
    QevFindingItem item;
    item.severity = string(object, "severity").value_or("UNKNOWN");
    if (auto title = string(object, "title"))
        item.title = std::move(*title);
    else
        item.title = L10n::shared().t("qev.record.untitledFinding");
    item.detail = string(object, "detail").value_or("");
    item.file = string(object, "file");
    item.line = exactInteger(object, "line");
    item.evidence = string(object, "evidence");
    item.fingerprint = string(object, "fingerprint");
    item.disproof = string(object, "disproof");
    item.issueFingerprint = string(object, "issue_fingerprint");
    item.fix = string(object, "fix");
    if (language) {
        auto readerTitle = string(object, "reader_title");
        if (readerTitle && UnicodeText::hasNonWhitespace(*readerTitle)) {
            item.readerTitle = std::move(readerTitle);
            item.readerLanguage = language;
        }
    }
    return item;
}

QevMemberResult memberResult(const std::string& name, const json& object, const std::optional<std::string>& language) {
    QevMemberResult m;
    m.name = name;
    if (const json* findings = member(object, "findings"); findings && findings->is_array()) {
        bool allObjects = std::all_of(findings->begin(), findings->end(), [](const json& e) { return e.is_object(); });
        if (allObjects)
            for (const auto& element : *findings) m.findings.push_back(finding(element, language));
    }
    bool hasError = member(object, "error") != nullptr;
    auto ran = boolean(object, "ran");
    m.ran = ran.value_or(!hasError && !m.findings.empty());
    m.error = string(object, "error");
    if (auto verdict = string(object, "verdict"))
        m.verdict = std::move(*verdict);
    else
        m.verdict = (hasError || ran == false) ? "FAILED" : "?";
    m.summary = string(object, "summary").value_or("");
    m.model = string(object, "model");
    m.provider = string(object, "provider");
    m.effort = string(object, "effort");
    m.costUSD = jsonDouble(member(object, "cost_usd"));
    m.costSource = string(object, "cost_source");
    m.durationMs = truncatedInteger(object, "duration_ms");
    m.refused = boolean(object, "refused").value_or(false);
    return m;
}

QevReviewTarget target(const json& object) {
    QevReviewTarget t;
    t.kind = string(object, "kind").value_or("");
    t.commitShort = string(object, "commit_short");
    t.fileCount = truncatedInteger(object, "file_count");
    if (const json* commits = member(object, "commits"); commits && commits->is_array())
        t.commitCount = static_cast<std::int64_t>(commits->size());
    t.filesShown = truncatedInteger(object, "files_shown");
    t.filesTruncated = boolean(object, "files_truncated").value_or(false);
    t.diffTruncated = boolean(object, "diff_truncated").value_or(false);
    return t;
}

std::string nameWithoutExtension(std::string_view path) {
    std::string_view name = LexicalPath::lastComponentView(path);
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

std::optional<TimePoint> modificationTime(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return TimePoint{std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds{st.st_mtim.tv_sec} +
                                                                     std::chrono::nanoseconds{st.st_mtim.tv_nsec})};
}

}  // namespace

std::optional<double> jsonDouble(const nlohmann::json* value) {
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

std::optional<std::string> readFromRoot(std::string_view recordPath) {
    std::string folder = LexicalPath::parentFolder(recordPath);
    if (LexicalPath::lastComponentView(folder) != "findings" || folder == "findings") return std::nullopt;
    std::string store = LexicalPath::parentFolder(folder);
    if (LexicalPath::lastComponentView(store) != ".qev" || store == ".qev") return std::nullopt;
    std::string root = LexicalPath::parentFolder(store);
    if (root.empty()) return std::nullopt;
    return root;
}

std::optional<QevReview> parseReview(std::string_view data, const std::string& path, const QevAckedIds& acked,
                                     const Clock& clock) {
    json root = BoundedJson::parse(data);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;

    QevReview review;
    review.id = string(root, "id").value_or(nameWithoutExtension(path));
    std::optional<TimePoint> created;
    if (auto text = string(root, "created_at")) created = IsoTimestamp::parseInternetDateTime(*text);
    if (!created) created = modificationTime(path);
    review.createdAt = created.value_or(clock.now());

    const json& project = objectOrEmpty(root, "project");
    const json& trigger = objectOrEmpty(root, "trigger");
    const json* panel = member(root, "panel");
    if (panel && !panel->is_object()) panel = nullptr;
    auto language = readerLanguage(root);

    if (const json* members = member(root, "members"); members && members->is_object()) {
        for (const auto& [name, value] : members->items())
            if (value.is_object()) review.members.push_back(memberResult(name, value, language));
    }
    std::sort(review.members.begin(), review.members.end(),
              [](const QevMemberResult& a, const QevMemberResult& b) { return a.name < b.name; });

    bool panelSaysComplete = panel ? boolean(*panel, "complete").value_or(false) : false;
    review.panelComplete = panelSaysComplete && review.anySeatRan();

    auto displayName = string(project, "display_name");
    auto projectId = string(project, "id");
    auto scope = string(root, "scope");
    if (auto headline = string(root, "headline")) {
        review.headline = std::move(*headline);
    } else {
        std::string projectPart = displayName ? *displayName
                                  : projectId ? *projectId
                                              : L10n::shared().t("qev.record.fallbackReview");
        std::string scopePart = scope ? *scope : L10n::shared().t("qev.record.fallbackScope");
        review.headline = projectPart + " \xC2\xB7 " + scopePart;
    }

    auto claimed = nonEmptyString(project, "repo_root");
    if (auto fromRoot = readFromRoot(path))
        review.repoRoot = std::move(*fromRoot);
    else if (claimed)
        review.repoRoot = *claimed;
    else
        review.repoRoot = LexicalPath::parentFolder(LexicalPath::parentFolder(LexicalPath::parentFolder(path)));
    review.claimedRepoRoot = claimed;

    review.projectId = projectId.value_or("?");
    review.projectName = displayName ? *displayName : projectId.value_or("?");
    review.scope = scope.value_or("?");
    if (auto event = string(trigger, "event"))
        review.triggerEvent = std::move(*event);
    else
        review.triggerEvent = string(trigger, "source").value_or("?");
    review.triggerSource = string(trigger, "source").value_or("");
    review.model = string(root, "model").value_or("?");
    if (const json* cost = member(root, "cost_usd"); cost && cost->is_number()) review.costUSD = cost->get<double>();

    review.status = acked.contains(review.id) ? "read" : "unread";
    review.readerLanguage = language;
    if (language) {
        if (const json* reader = member(root, "reader")) {
            auto headline = string(*reader, "headline");
            if (headline && UnicodeText::hasNonWhitespace(*headline)) review.readerHeadline = std::move(headline);
        }
    }
    review.triggerSessionId = nonEmptyString(trigger, "session_id");
    review.triggerAgentId = nonEmptyString(trigger, "agent_id");
    review.triggerSessionCwd = nonEmptyString(trigger, "session_cwd");
    review.projectBranch = nonEmptyString(project, "branch");

    if (panel) {
        review.panelExpected = truncatedInteger(*panel, "expected");
        review.panelFailReasons = stringArray(*panel, "failReasons").value_or(std::vector<std::string>{});
        review.panelRan = stringArray(*panel, "ran");
        review.panelFailed = stringArray(*panel, "failed");
        if (const json* obsidian = member(*panel, "obsidian"); obsidian && obsidian->is_object()) {
            ObsidianPanelStatus status;
            status.expected = boolean(*obsidian, "expected").value_or(false);
            if (!boolean(*obsidian, "expected")) {
                status.expected =
                    std::any_of(review.members.begin(), review.members.end(), [](const QevMemberResult& m) {
                        return UnicodeText::lowercased(UnicodeText::trimmed(m.name)) == "obsidian";
                    });
            }
            status.ran = boolean(*obsidian, "ran").value_or(false);
            status.refused = boolean(*obsidian, "refused").value_or(false);
            status.error = string(*obsidian, "error");
            status.reason = string(*obsidian, "reason");
            review.obsidianPanel = std::move(status);
        }
    }
    if (const json* t = member(root, "target"); t && t->is_object()) {
        review.target = target(*t);
        review.targetCommit = nonEmptyString(*t, "commit");
    }
    review.path = path;
    return review;
}

std::optional<QevReview> parseReview(const std::string& path, const QevAckedIds& acked, const Clock& clock) {
    auto outcome = QevSafeRead::regularFileOutcome(path, kRecordByteCap);
    if (!outcome.isData()) return std::nullopt;
    return parseReview(outcome.bytes, path, acked, clock);
}

}  // namespace qevkit::QevService
