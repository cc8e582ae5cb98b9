#include "qevkit/export/rows/export_review_text.h"

#include "qevkit/export/rows/export_json_text.h"
#include "qevkit/export/rows/export_rows.h"
#include "qevkit/export/rows/export_scrub.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit::ExportRows {

namespace {

// Texts up to this long are remembered once scrubbed; longer ones (details,
// summaries) rarely repeat. The memo is dropped whole when it grows past
// its bound, so an export of many distinct short texts stays small.
constexpr std::size_t kRememberedLength = 96;
constexpr std::size_t kRememberedTexts = 20'000;

}  // namespace

ReviewRowText::ReviewRowText() : memo_(kRememberedTexts) {}

void ReviewRowText::scrubbedTo(ExportJsonText& out, std::string_view text) {
    // A long text is written from where it lies when the scrub changes nothing.
    if (text.size() > kRememberedLength) return out.string(ExportScrub::scrubTextInto(text, scratch_));
    // A short one is remembered as the export writes it, scrubbed and quoted.
    const std::string* quoted = memo_.find(text);
    if (!quoted) {
        std::string written;
        ExportJsonText::appendString(written, ExportScrub::scrubText(text));
        quoted = &memo_.remember(text, std::move(written));
    }
    out.rawValue(*quoted);
}

// The keys of each object in ascending order; the values as qevRow() has them.
void ReviewRowText::write(ExportJsonText& out, const QevReview& review) {
    // The export carries the findings' long texts: read again from the record
    // when the cache left them out (and left out still when that record
    // changed since), without copying the review.
    const bool readAgain = QevFindingBodies::readAgain(review, bodies_) == QevFindingBodies::Reading::readAgain;
    std::size_t finding = 0;
    const bool measured = review.anySeatRan();
    bool complete = review.panelComplete;
    if (complete && review.target) complete = !review.target->filesTruncated && !review.target->diffTruncated;
    const auto& target = review.target;
    auto optionalInteger = [&out](const auto& value) {
        if (value)
            out.integer(static_cast<std::int64_t>(*value));
        else
            out.null();
    };

    out.beginObject();
    out.key("created_at");
    out.string(InternetDateTime::utcSeconds(review.createdAt));
    out.key("headline");
    scrubbedTo(out, review.headline);
    out.key("high_count");
    if (measured)
        out.integer(review.highCount());
    else
        out.null();
    out.key("id");
    if (keptAsHeld(review.id))
        out.string(review.id);
    else
        scrubbedTo(out, review.id);
    out.key("is_seed");
    out.boolean(review.isSeed());
    out.key("max_severity");
    scrubbedTo(out, review.publishedSeverity());
    out.key("members");
    out.beginArray();
    for (const QevMemberResult& member : review.members) {
        out.beginObject();
        out.key("error");
        if (member.error)
            scrubbedTo(out, *member.error);
        else
            out.null();
        out.key("findings");
        out.beginArray();
        for (const QevFindingItem& item : member.findings) {
            out.beginObject();
            out.key("detail");
            scrubbedTo(out, readAgain ? bodies_.texts[finding].detail : item.detail);
            ++finding;
            out.key("file");
            if (item.file)
                scrubbedTo(out, *item.file);
            else
                out.null();
            out.key("line");
            optionalInteger(item.line);
            out.key("severity");
            scrubbedTo(out, item.severity);
            out.key("title");
            scrubbedTo(out, item.title);
            out.endObject();
        }
        out.endArray();
        out.key("name");
        scrubbedTo(out, member.name);
        out.key("ran");
        out.boolean(member.ran);
        out.key("summary");
        scrubbedTo(out, member.summary);
        out.key("verdict");
        scrubbedTo(out, member.verdict);
        out.endObject();
    }
    out.endArray();
    out.key("panel_complete");
    out.boolean(review.panelComplete);
    out.key("path");
    // Each review's own: never met again, so not remembered.
    out.string(ExportScrub::scrubTextInto(review.path, scratch_));
    out.key("project");
    scrubbedTo(out, review.projectName);
    out.key("repo_root");
    scrubbedTo(out, review.repoRoot);
    out.key("review_complete");
    out.boolean(complete);
    out.key("review_state");
    out.string(reviewStateName(review));
    out.key("scope");
    scrubbedTo(out, review.scope);
    out.key("severity_measured");
    out.boolean(measured);
    out.key("status");
    scrubbedTo(out, review.status);
    out.key("target_file_count");
    if (target)
        optionalInteger(target->fileCount);
    else
        out.null();
    out.key("target_files_shown");
    if (target)
        optionalInteger(target->filesShown);
    else
        out.null();
    out.key("target_files_truncated");
    out.boolean(target ? target->filesTruncated : false);
    out.key("trigger_source");
    scrubbedTo(out, review.triggerSource);
    out.endObject();
}

}  // namespace qevkit::ExportRows
