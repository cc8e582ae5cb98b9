/*
 * Turns a review record's JSON bytes into a QevReview. simdjson parses each record, and the
 * bounded nlohmann parser takes over whenever simdjson fails. The same template readers then run
 * over either node type. reviewFrom reads the root, its seats and their findings, filling gaps
 * from the path, the file's modification time, the clock or localized strings, and interning texts
 * through an optional QevTextPool. A review read without the long finding texts can have them
 * fetched later by findingTexts. It re-parses the record, checks that its seats and findings still
 * line up with the held review, and only then hands back the texts.
 */
#include "qevkit/review/records/qev_record_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/file_time.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/app_locale.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_text_pool.h"
#include "qevkit/review/records/record_json.h"

namespace qevkit::QevService {

namespace {

using json = nlohmann::json;
using RecordJson::Number;

// The helpers read any node type of RecordJson; an absent object (a member
// that is missing or not an object) reads as an empty one.
template <class Node>
std::optional<Node> member(const std::optional<Node>& object, const char* key) {
    // An absent object yields absent members, so nested lookups such as member(objectMember(root,
    // "a"), "b") need no checks between steps.
    if (!object) return std::nullopt;
    return object->member(key);
}

template <class Node>
std::optional<std::string> string(const std::optional<Node>& object, const char* key) {
    auto v = member(object, key);
    // A member of the wrong type reads as absent and is not converted: a number under a string key
    // gives nullopt.
    if (!v || !v->isString()) return std::nullopt;
    return std::string(v->text());
}

template <class Node>
std::optional<std::string> nonEmptyString(const std::optional<Node>& object, const char* key) {
    auto s = string(object, key);
    // An empty string counts as missing, so callers fall back exactly as they would for an absent
    // key.
    if (!s || s->empty()) return std::nullopt;
    return s;
}

// An optional text of the record, the pool's block for it when there is a
// pool: texts that repeat across records are stored once.
template <class Node>
QevOptionalText text(const std::optional<Node>& object, const char* key, QevTextPool* texts) {
    auto v = member(object, key);
    if (!v || !v->isString()) return {};
    // Without a pool, each call allocates a block of its own for the text.
    return texts ? texts->intern(v->text()) : QevOptionalText(v->text());
}

// A word of the record that repeats across records, stored once when there
// is a pool.
QevSharedText pooledWord(std::string_view text, QevTextPool* texts) {
    return texts ? texts->word(text) : QevSharedText(text);
}

template <class Node>
QevOptionalText nonEmptyText(const std::optional<Node>& object, const char* key, QevTextPool* texts) {
    auto v = member(object, key);
    // Unlike text(), this reads an empty string as absent.
    if (!v || !v->isString() || v->text().empty()) return {};
    return texts ? texts->intern(v->text()) : QevOptionalText(v->text());
}

template <class Node>
std::optional<bool> boolean(const std::optional<Node>& object, const char* key) {
    auto v = member(object, key);
    // Only a JSON boolean counts: 0, 1 or "true" read as absent.
    if (!v || !v->isBool()) return std::nullopt;
    return v->boolean();
}

template <class Node>
std::optional<double> number(const std::optional<Node>& value) {
    // Any numeric kind, including large unsigned and floating values, is read as a double, while a
    // value that is not a number gives nullopt.
    if (!value || value->number() == Number::none) return std::nullopt;
    return value->asDouble();
}

// A number with its fraction dropped; nothing when it is out of range.
template <class Node>
std::optional<std::int64_t> truncatedIntegerOf(const std::optional<Node>& v) {
    if (!v) return std::nullopt;
    switch (v->number()) {
        case Number::integer: return v->integer();
        case Number::floating: {
            double d = std::trunc(v->asDouble());
            // The ±9.2e18 bound stays inside int64's range of about ±9.22e18, so the cast cannot
            // overflow. For example, 3.9 gives 3, -3.9 gives -3, and 1e19 gives nothing.
            if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
            return static_cast<std::int64_t>(d);
        }
        // A value too large for a signed 64-bit integer reads as absent and is not wrapped.
        case Number::largeUnsigned:
        case Number::none: return std::nullopt;
    }
    return std::nullopt;
}

template <class Node>
std::optional<std::int64_t> truncatedInteger(const std::optional<Node>& object, const char* key) {
    return truncatedIntegerOf(member(object, key));
}

// A number without a fraction.
template <class Node>
std::optional<std::int64_t> exactIntegerOf(const std::optional<Node>& v) {
    if (!v) return std::nullopt;
    if (v->number() == Number::floating) {
        double d = v->asDouble();
        // 3.0 passes and becomes 3, while 3.5 is refused here, although truncatedIntegerOf alone
        // would give 3.
        if (std::trunc(d) != d) return std::nullopt;
    }
    return truncatedIntegerOf(v);
}

template <class Node>
std::optional<std::int64_t> exactInteger(const std::optional<Node>& object, const char* key) {
    return exactIntegerOf(member(object, key));
}

template <class Node>
std::optional<std::vector<std::string>> stringArray(const std::optional<Node>& object, const char* key) {
    auto v = member(object, key);
    if (!v || !v->isArray()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(v->size());
    bool allStrings = true;
    // Copying stops once a non-string element is met, but the walk goes on to the end. The whole
    // array then reads as absent, so ["a", 1] gives nullopt while [] gives an empty list.
    v->forEachElement([&](const Node& element) {
        if (!element.isString()) allStrings = false;
        if (allStrings) out.emplace_back(element.text());
    });
    if (!allStrings) return std::nullopt;
    return out;
}

template <class Node>
std::optional<Node> objectMember(const std::optional<Node>& object, const char* key) {
    auto v = member(object, key);
    if (!v || !v->isObject()) return std::nullopt;
    return v;
}

template <class Node>
std::optional<std::string> readerLanguage(const std::optional<Node>& root) {
    auto reader = objectMember(root, "reader");
    if (!reader) return std::nullopt;
    auto language = string(reader, "language");
    if (!language) return std::nullopt;
    // Only one of the application's languages other than English, matched
    // exactly: "EN", "es-ES" or a bare "zh" give no reader language.
    auto locale = fromRawValue<AppLocale>(*language);
    // The raw string is handed back as written in the record, not the parsed locale value.
    if (!locale || *locale == AppLocale::en) return std::nullopt;
    return language;
}

// A finding's severity and title as read, with what stands in when the
// record has none: what places a finding, with its file and line.
constexpr std::string_view kNoSeverity = "UNKNOWN";
// placedAs compares a titleless finding against this same string, so both places must produce the
// same text for a record's findings to match.
std::string untitledFinding() { return L10n::shared().t("qev.record.untitledFinding"); }

// The four long texts, which only a card, a copy or an export shows.
template <class Node>
void longTexts(const std::optional<Node>& object, QevFindingTexts& out, QevTextPool* texts) {
    // detail is held as a plain string that is empty when absent, while the other three stay
    // optional.
    out.detail = string(object, "detail").value_or("");
    out.evidence = text(object, "evidence", texts);
    out.disproof = text(object, "disproof", texts);
    out.fix = text(object, "fix", texts);
}

template <class Node>
QevFindingItem finding(const std::optional<Node>& object, const QevOptionalText& language, QevTextPool* texts,
                       FindingBodies bodiesRead) {
    QevFindingItem item;
    // A missing or non-string severity becomes "UNKNOWN", the same fallback placedAs compares
    // against.
    item.severity = pooledWord(string(object, "severity").value_or(std::string(kNoSeverity)), texts);
    if (auto title = text(object, "title", texts))
        item.title = QevSharedText(std::move(title));
    else
        item.title = pooledWord(untitledFinding(), texts);
    item.file = text(object, "file", texts);
    // Only an integral number counts as a line: 12 and 12.0 give 12, while 12.5 or "12" give none.
    item.line = exactInteger(object, "line");
    // Left out, they are never made: the parser has already stepped past them.
    if (bodiesRead == FindingBodies::read) {
        // With any other FindingBodies value these four stay empty. findingTexts can read them
        // later in the same seat-then-finding order.
        QevFindingTexts bodies;
        longTexts(object, bodies, texts);
        item.detail = std::move(bodies.detail);
        item.evidence = std::move(bodies.evidence);
        item.disproof = std::move(bodies.disproof);
        item.fix = std::move(bodies.fix);
    }
    // Each finding's own: not worth a place in the pool.
    item.fingerprint = text(object, "fingerprint", nullptr);
    item.issueFingerprint = text(object, "issue_fingerprint", texts);
    // A reader title is kept only when the record has a supported reader language and the title
    // has a non-whitespace character. The language copy shares the review's block.
    if (language) {
        auto readerTitle = member(object, "reader_title");
        if (readerTitle && readerTitle->isString() && UnicodeText::hasNonWhitespace(readerTitle->text())) {
            item.readerTitle = text(object, "reader_title", texts);
            item.readerLanguage = language;
        }
    }
    return item;
}

template <class Node>
QevMemberResult memberResult(std::string_view name, const std::optional<Node>& object, const QevOptionalText& language,
                             QevTextPool* texts, FindingBodies bodies) {
    QevMemberResult m;
    m.name = pooledWord(name, texts);
    // Findings are taken only if every element is an object, so one stray value drops the whole
    // list. findingList applies the same rule so that a later texts read counts the same findings.
    if (auto findings = member(object, "findings"); findings && findings->isArray()) {
        bool allObjects = true;
        findings->forEachElement([&](const Node& e) { allObjects = allObjects && e.isObject(); });
        if (allObjects) {
            m.findings.reserve(findings->size());
            findings->forEachElement([&](const Node& element) {
                m.findings.push_back(finding(std::optional<Node>(element), language, texts, bodies));
            });
        }
    }
    bool hasError = member(object, "error").has_value();
    auto ran = boolean(object, "ran");
    // Without an explicit boolean "ran", a seat counts as run when it has no error key and at
    // least one finding. For example, {"findings":[{}]} gives true, and {"error":null} gives false
    // because the key is present.
    m.ran = ran.value_or(!hasError && !m.findings.empty());
    m.error = text(object, "error", texts);
    if (auto verdict = string(object, "verdict"))
        m.verdict = pooledWord(*verdict, texts);
    else
        m.verdict = pooledWord((hasError || ran == false) ? "FAILED" : "?", texts);
    m.summary = QevSharedText(text(object, "summary", texts));
    m.model = text(object, "model", texts);
    m.provider = text(object, "provider", texts);
    m.effort = text(object, "effort", texts);
    // Any numeric cost is taken, including negative or fractional values.
    m.costUSD = number(member(object, "cost_usd"));
    m.costSource = text(object, "cost_source", texts);
    // Fractions of a millisecond are dropped: 1500.9 reads as 1500.
    m.durationMs = truncatedInteger(object, "duration_ms");
    m.refused = boolean(object, "refused").value_or(false);
    return m;
}

template <class Node>
QevReviewTarget target(const std::optional<Node>& object, QevTextPool* texts) {
    QevReviewTarget t;
    t.kind = string(object, "kind").value_or("");
    t.commitShort = text(object, "commit_short", texts);
    t.fileCount = truncatedInteger(object, "file_count");
    // Only the number of commit entries is kept, whatever type each entry has.
    if (auto commits = member(object, "commits"); commits && commits->isArray())
        t.commitCount = static_cast<std::int64_t>(commits->size());
    t.filesShown = truncatedInteger(object, "files_shown");
    t.filesTruncated = boolean(object, "files_truncated").value_or(false);
    t.diffTruncated = boolean(object, "diff_truncated").value_or(false);
    return t;
}

std::string nameWithoutExtension(std::string_view path) {
    std::string_view name = LexicalPath::lastComponentView(path);
    auto dot = name.rfind('.');
    // The dot > 0 test keeps dotfiles whole: ".hidden" stays ".hidden", while "a.b.json" gives
    // "a.b".
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

std::optional<TimePoint> modificationTime(const std::string& path) {
    struct stat st {};
    // lstat reports on a symbolic link itself and not on its target. Any failure leaves the time
    // absent.
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return timePointOf(st.st_mtim);
}

template <class Node>
QevReview reviewFrom(const std::optional<Node>& root, const std::string& path, const QevAckedIds& acked,
                     const Clock& clock, QevTextPool* texts, FindingBodies bodies = FindingBodies::read) {
    QevReview review;
    // A record without a string id is known by its file name: ".../findings/abc123.json" gives
    // "abc123".
    review.id = string(root, "id").value_or(nameWithoutExtension(path));
    std::optional<TimePoint> created;
    if (auto text = string(root, "created_at")) created = IsoTimestamp::parseInternetDateTime(*text);
    // created_at comes first, then the file's modification time, then the clock's now, so every
    // review ends up with a time even when its timestamp does not parse.
    if (!created) created = modificationTime(path);
    review.createdAt = created.value_or(clock.now());

    const auto project = objectMember(root, "project");
    const auto trigger = objectMember(root, "trigger");
    const auto panel = objectMember(root, "panel");
    QevOptionalText language;
    if (auto found = readerLanguage(root))
        language = texts ? texts->intern(std::string_view(*found)) : QevOptionalText(*found);

    if (auto members = objectMember(root, "members")) {
        // Counted first: tens of thousands of records are held at once, and
        // a grown list keeps up to a third of its room empty.
        std::size_t seats = 0;
        members->forEachMember([&](std::string_view, const Node& value) { seats += value.isObject() ? 1 : 0; });
        review.members.reserve(seats);
        members->forEachMember([&](std::string_view name, const Node& value) {
            if (value.isObject())
                review.members.push_back(memberResult(name, std::optional<Node>(value), language, texts, bodies));
        });
    }
    // Sorting by name fixes the seat order. textsFrom walks seats in the record's own iteration
    // order and requires it to match this sorted order.
    std::sort(review.members.begin(), review.members.end(),
              [](const QevMemberResult& a, const QevMemberResult& b) { return a.name < b.name; });

    bool panelSaysComplete = boolean(panel, "complete").value_or(false);
    // The panel is complete only when it says so and at least one seat ran, so a complete flag
    // beside seats that never ran is ignored.
    review.panelComplete = panelSaysComplete && review.anySeatRan();

    auto displayName = string(project, "display_name");
    auto projectId = string(project, "id");
    auto scope = string(root, "scope");
    if (auto headline = text(root, "headline", texts)) {
        review.headline = QevSharedText(std::move(headline));
    } else {
        // With no headline of its own, the project part prefers the display name, then the project
        // id, then a localized placeholder. The scope part falls back the same way, and the two
        // are joined by the separator literal.
        std::string projectPart = displayName ? *displayName
                                  : projectId ? *projectId
                                              : L10n::shared().t("qev.record.fallbackReview");
        std::string scopePart = scope ? *scope : L10n::shared().t("qev.record.fallbackScope");
        review.headline = pooledWord(projectPart + " \xC2\xB7 " + scopePart, texts);
    }

    // The repository root comes first from the record's path when it lies under
    // <root>/.qev/findings/, then from the record's non-empty repo_root, and otherwise from three
    // folders above the path.
    auto claimed = nonEmptyString(project, "repo_root");
    if (auto fromRoot = readFromRoot(path))
        review.repoRoot = pooledWord(*fromRoot, texts);
    else if (claimed)
        review.repoRoot = pooledWord(*claimed, texts);
    else
        review.repoRoot =
            pooledWord(LexicalPath::parentFolder(LexicalPath::parentFolder(LexicalPath::parentFolder(path))), texts);
    // claimedRepoRoot holds the record's own non-empty repo_root even when the path decided
    // repoRoot.
    if (claimed) review.claimedRepoRoot = texts ? texts->intern(std::string_view(*claimed)) : QevOptionalText(*claimed);

    review.projectId = pooledWord(projectId.value_or("?"), texts);
    // The display name wins, and without one the project id stands in, then "?".
    review.projectName = pooledWord(displayName ? *displayName : projectId.value_or("?"), texts);
    review.scope = pooledWord(scope.value_or("?"), texts);
    // An absent event falls back to the trigger's source, and then to "?".
    if (auto event = string(trigger, "event"))
        review.triggerEvent = pooledWord(*event, texts);
    else
        review.triggerEvent = pooledWord(string(trigger, "source").value_or("?"), texts);
    // Unlike triggerEvent, an absent source here is empty and not "?".
    review.triggerSource = pooledWord(string(trigger, "source").value_or(""), texts);
    review.model = pooledWord(string(root, "model").value_or("?"), texts);
    // costUSD keeps its default when the root has no numeric cost_usd.
    if (auto cost = number(member(root, "cost_usd"))) review.costUSD = *cost;

    // The status comes only from the acknowledged ids, and no status member of the record is read.
    review.status = pooledWord(acked.contains(review.id) ? "read" : "unread", texts);
    review.readerLanguage = language;
    // A reader headline is kept only alongside a supported reader language, and only when it has a
    // visible character.
    if (language) {
        if (auto reader = member(root, "reader")) {
            auto headline = string(reader, "headline");
            if (headline && UnicodeText::hasNonWhitespace(*headline)) review.readerHeadline = std::move(*headline);
        }
    }
    // Empty strings read as absent for these trigger and project fields.
    review.triggerSessionId = nonEmptyText(trigger, "session_id", texts);
    review.triggerAgentId = nonEmptyText(trigger, "agent_id", texts);
    review.triggerSessionCwd = nonEmptyText(trigger, "session_cwd", texts);
    review.projectBranch = nonEmptyText(project, "branch", texts);

    if (panel) {
        review.panelExpected = truncatedInteger(panel, "expected");
        // An empty failReasons list is treated like a missing one, while ran and failed keep an
        // empty list as distinct from an absent one.
        if (auto reasons = stringArray(panel, "failReasons"); reasons && !reasons->empty())
            review.panelFailReasons = std::move(*reasons);
        review.panelRan = stringArray(panel, "ran");
        review.panelFailed = stringArray(panel, "failed");
        if (auto obsidian = objectMember(panel, "obsidian")) {
            ObsidianPanelStatus status;
            status.expected = boolean(obsidian, "expected").value_or(false);
            // Without an explicit boolean for expected, the obsidian panel counts as expected when
            // any seat is named obsidian, ignoring case and surrounding whitespace.
            if (!boolean(obsidian, "expected")) {
                status.expected =
                    std::any_of(review.members.begin(), review.members.end(), [](const QevMemberResult& m) {
                        return UnicodeText::lowercased(UnicodeText::trimmed(m.name)) == "obsidian";
                    });
            }
            status.ran = boolean(obsidian, "ran").value_or(false);
            status.refused = boolean(obsidian, "refused").value_or(false);
            status.error = text(obsidian, "error", texts);
            status.reason = text(obsidian, "reason", texts);
            review.obsidianPanel = std::move(status);
        }
    }
    // target is read only when it is an object, and an empty commit string leaves targetCommit
    // absent.
    if (auto t = objectMember(root, "target")) {
        review.target = target(t, texts);
        review.targetCommit = nonEmptyText(t, "commit", texts);
    }
    review.path = path;
    return review;
}

// simdjson for speed; what it refuses (malformed bytes, numbers past its
// range, nesting near the bound) is settled afresh by nlohmann under the
// common depth bound. Records up to this size reuse one parser per thread.
constexpr std::size_t kReusedParserBytes = 256 * 1024;
// The margin keeps the depth simdjson accepts below BoundedJson::kMaxDepth.
constexpr std::size_t kFastParserDepth = BoundedJson::kMaxDepth - 8;

// `read` over the record's root object; `notAnObject` for bytes that are
// no JSON object. The root stays valid only during `read`.
template <class Answer, class Read>
Answer withRecordRoot(std::string_view data, Answer notAnObject, Read&& read) {
    // The thread-local parser is allocated on the thread's first record that fits, sized to the
    // larger of that record's size and 4096 bytes. It is then reused without another allocate
    // call. Larger records get a fresh parser that is destroyed when the call returns.
    thread_local simdjson::dom::parser reused;
    thread_local bool reusedReady = false;
    simdjson::dom::parser own;
    const bool reuse = data.size() <= kReusedParserBytes;
    simdjson::dom::parser& parser = reuse ? reused : own;
    bool ready = reuse && reusedReady;
    // If allocation fails, ready stays false and the record goes straight to the nlohmann path. A
    // reused parser that failed is tried again on the next call.
    if (!ready && parser.allocate(std::max<std::size_t>(data.size(), 4096), kFastParserDepth) == simdjson::SUCCESS) {
        ready = true;
        if (reuse) reusedReady = true;
    }
    simdjson::dom::element root;
    // The true argument lets simdjson copy the bytes into padded storage, since a string_view
    // guarantees no padding past its end.
    if (ready && parser.parse(data.data(), data.size(), true).get(root) == simdjson::SUCCESS) {
        // Valid JSON that is not an object is final and is not retried with nlohmann.
        if (!root.is_object()) return notAnObject;
        return read(std::optional<RecordJson::SimdNode>(RecordJson::SimdNode(root)));
    }
    // Any simdjson failure, including a failed allocation, is retried with the bounded general
    // parser. Discarded or non-object input then gives notAnObject.
    const json general = BoundedJson::parse(data);
    if (general.is_discarded() || !general.is_object()) return notAnObject;
    return read(std::optional<RecordJson::NlohmannNode>(RecordJson::NlohmannNode(general)));
}

// The members of a finding object the long texts and their place need,
// gathered in one pass over its fields; the last of a name counts, as
// member() reads it.
template <class Node>
struct FindingFields {
    std::optional<Node> severity, title, file, line, detail, evidence, disproof, fix;

    // One walk over the fields replaces a member() lookup per key, which matters because every
    // finding of every seat is visited.
    explicit FindingFields(const Node& object) {
        object.forEachField([this](std::string_view key, const Node& value) {
            if (key == "severity")
                severity = value;
            else if (key == "title")
                title = value;
            else if (key == "file")
                file = value;
            else if (key == "line")
                line = value;
            else if (key == "detail")
                detail = value;
            else if (key == "evidence")
                evidence = value;
            else if (key == "disproof")
                disproof = value;
            else if (key == "fix")
                fix = value;
        });
    }
};

template <class Node>
std::string_view textOr(const std::optional<Node>& value, std::string_view fallback) {
    return value && value->isString() ? value->text() : fallback;
}

template <class Node>
QevOptionalText optionalText(const std::optional<Node>& value) {
    return value && value->isString() ? QevOptionalText(value->text()) : QevOptionalText();
}

// Whether the finding is in the place of `item`: the same severity, title,
// file and line as a read of the record gives.
template <class Node>
bool placedAs(const FindingFields<Node>& fields, const QevFindingItem& item) {
    // A missing severity compares as "UNKNOWN", as finding() stores it.
    if (textOr(fields.severity, kNoSeverity) != item.severity.view()) return false;
    // A string title must equal the item's title. A missing or non-string title matches only an
    // item holding the localized untitled text.
    if (fields.title && fields.title->isString()) {
        if (fields.title->text() != item.title) return false;
    } else if (item.title != untitledFinding()) {
        return false;
    }
    // Presence must agree as well as text, so a string file against an absent one, or the reverse,
    // fails.
    const bool hasFile = fields.file && fields.file->isString();
    if (hasFile != item.file.has_value() || (hasFile && fields.file->text() != *item.file)) return false;
    // Lines compare as optionals, so absent equals absent and 12.0 equals 12.
    return exactIntegerOf(fields.line) == item.line;
}

// The findings of an object-valued seat as a read takes them: a list of
// objects only, else none.
template <class Node>
std::optional<Node> findingList(const std::optional<Node>& seat) {
    // This uses the same all-objects rule as memberResult, so both count the same findings for a
    // seat.
    auto findings = member(seat, "findings");
    if (!findings || !findings->isArray()) return std::nullopt;
    bool allObjects = true;
    findings->forEachElement([&](const Node& e) { allObjects = allObjects && e.isObject(); });
    if (!allObjects) return std::nullopt;
    return findings;
}

template <class Node>
QevTextsRead textsFrom(const std::optional<Node>& root, const std::string& path, const QevReview& review,
                       std::vector<QevFindingTexts>& out) {
    const auto id = member(root, "id");
    // A different id means the path now holds another record, and none of its texts are taken.
    if ((id && id->isString() ? std::string(id->text()) : nameWithoutExtension(path)) != review.id)
        return QevTextsRead::otherFindings;
    // Seats come in order of name, once each, as a read sorts them.
    bool same = true;
    std::size_t seat = 0;
    if (auto members = objectMember(root, "members")) {
        members->forEachMember([&](std::string_view name, const Node& value) {
            // Non-object seats are skipped, as reviewFrom skips them, so they do not shift the
            // seat index.
            if (!same || !value.isObject()) return;
            // A seat beyond the held ones, or with another name, ends the match. Every later
            // callback returns at once because same is false.
            if (seat == review.members.size() || name != review.members[seat].name.view()) {
                same = false;
                return;
            }
            const auto& held = review.members[seat++].findings;
            const auto findings = findingList(std::optional<Node>(value));
            // The counts must agree first, so the index at below can never run past held.
            if ((findings ? findings->size() : 0) != held.size()) {
                same = false;
                return;
            }
            // A seat without a finding list matched zero held findings and adds no texts.
            if (!findings) return;
            std::size_t at = 0;
            findings->forEachElement([&](const Node& element) {
                if (!same) return;
                const FindingFields<Node> fields(element);
                if (!placedAs(fields, held[at++])) {
                    same = false;
                    return;
                }
                // Texts are appended in seat-then-finding order, the flat order of the review's
                // findings, so entry n belongs to the nth finding overall.
                QevFindingTexts& texts = out.emplace_back();
                // These texts bypass the pool.
                texts.detail = QevSharedText(textOr(fields.detail, ""));
                texts.evidence = optionalText(fields.evidence);
                texts.disproof = optionalText(fields.disproof);
                texts.fix = optionalText(fields.fix);
            });
        });
    }
    // Every held seat must also have been met in the record, so a record with fewer seats counts
    // as other findings.
    if (!same || seat != review.members.size()) return QevTextsRead::otherFindings;
    return QevTextsRead::taken;
}

std::optional<QevReview> parseWithGeneralParser(std::string_view data, const std::string& path,
                                                const QevAckedIds& acked, const Clock& clock, QevTextPool* texts) {
    // Reached from parseReviewWithGeneralParser, this skips simdjson entirely, and every finding
    // body is read.
    json root = BoundedJson::parse(data);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    return reviewFrom(std::optional<RecordJson::NlohmannNode>(RecordJson::NlohmannNode(root)), path, acked, clock,
                      texts);
}

}  // namespace

// Any JSON number converts, integers included. A null pointer or a value that is not a number
// gives nullopt.
std::optional<double> jsonDouble(const nlohmann::json* value) {
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

std::optional<std::string> readFromRoot(std::string_view recordPath) {
    // Views into the path: one allocation, for the root handed back.
    std::string_view folder = LexicalPath::parentFolderView(recordPath);
    // The record must sit in a folder named findings that has a parent, so a bare "findings"
    // folder gives nothing.
    if (LexicalPath::lastComponentView(folder) != "findings" || folder == "findings") return std::nullopt;
    std::string_view store = LexicalPath::parentFolderView(folder);
    // The same rule applies one level up: ".../.qev/findings/r.json" passes, and
    // "proj/findings/r.json" gives nothing.
    if (LexicalPath::lastComponentView(store) != ".qev" || store == ".qev") return std::nullopt;
    std::string_view root = LexicalPath::parentFolderView(store);
    // For example, "/repo/.qev/findings/r.json" gives "/repo". An empty parent gives nothing.
    if (root.empty()) return std::nullopt;
    return std::string(root);
}

std::optional<QevReview> parseReview(std::string_view data, const std::string& path, const QevAckedIds& acked,
                                     const Clock& clock, QevTextPool* texts, FindingBodies bodies) {
    // Unparseable bytes, or bytes that are not a JSON object, give nullopt. The root node is
    // passed only inside this lambda.
    return withRecordRoot(data, std::optional<QevReview>(), [&](const auto& root) -> std::optional<QevReview> {
        return reviewFrom(root, path, acked, clock, texts, bodies);
    });
}

QevTextsRead findingTexts(std::string_view data, const std::string& path, const QevReview& review,
                          std::vector<QevFindingTexts>& texts) {
    // The output is cleared first and again on any result but taken, so a caller never sees a
    // partial list. A result of unparsed means the bytes were no JSON object.
    texts.clear();
    const QevTextsRead read = withRecordRoot(data, QevTextsRead::unparsed,
                                             [&](const auto& root) { return textsFrom(root, path, review, texts); });
    if (read != QevTextsRead::taken) texts.clear();
    return read;
}

std::optional<QevReview> parseReviewWithGeneralParser(std::string_view data, const std::string& path,
                                                      const QevAckedIds& acked, const Clock& clock) {
    // This path never uses a pool and reads every finding body.
    return parseWithGeneralParser(data, path, acked, clock, nullptr);
}

std::optional<QevReview> parseReview(const std::string& path, const QevAckedIds& acked, const Clock& clock) {
    // Any outcome other than data gives nullopt without any parsing being tried.
    auto outcome = QevSafeRead::regularFileOutcome(path, kRecordByteCap);
    if (!outcome.isData()) return std::nullopt;
    // No pool is passed, so every text of this review has a block of its own.
    return parseReview(outcome.bytes, path, acked, clock);
}

}  // namespace qevkit::QevService
